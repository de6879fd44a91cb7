#pragma once
// The keyword tools ("Keyword Tools"): the modal window in which the user gathers candidate
// keywords for the active list of the keyword manager, on one of four pages (the page tabs are
// hidden): suggestions for a base keyword, keyword services in a browser with the user's
// service accounts, phrases of competitor pages, and combinations of three word lists. All
// pages fill one result tree with check boxes; OK hands the checked keywords back.

#include "keywords/qvKeywordResults.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QPushButton;
class QSplitter;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QsciScintilla;
class TWebBrowser2;
namespace qv {
struct TFormFill;
struct TSubmission;
class TSubmissionWatch;
}

namespace qvKeywords {

enum TKeywordToolsPage { kpSuggest, kpServices, kpCompetitors, kpCombinations };

class TfrmKeywordTools : public QDialog {
    Q_OBJECT
public:
    explicit TfrmKeywordTools(QWidget *parent = nullptr);
    ~TfrmKeywordTools() override;

    QStackedWidget *mainPC = nullptr;
    QTreeWidget *SuggestTreeRight = nullptr; // moved onto the active page
    // Suggest
    QComboBox *cbKeyword = nullptr;
    QSpinBox *seMaxResults = nullptr;
    // Services
    QComboBox *cbAccounts = nullptr;
    QComboBox *cbWebService = nullptr;
    TWebBrowser2 *wbKeys = nullptr; // in PageControl5, beside the page's result tree
    QSplitter *PageControl5 = nullptr; // below the Services page, shown with it
    // Competitors
    QComboBox *cbURL = nullptr;
    QSpinBox *seMinOccur = nullptr;
    QTreeWidget *CompetirorsTree = nullptr;
    // Combinations
    QsciScintilla *SynEdit1 = nullptr, *SynEdit2 = nullptr, *SynEdit3 = nullptr;
    QSpinBox *seMaxCombinations = nullptr;
    QList<QPushButton *> LoadButtons, PasteButtons, ClearButtons; // Tag 1, 2, 3 in order

    QAction *acGetKeywords = nullptr, *acExtractKeywords = nullptr;
    QAction *acNewAccount = nullptr, *acEditAccount = nullptr, *acDeleteAccount = nullptr, *acSignIn = nullptr;
    QAction *actGoBack = nullptr, *actGoForward = nullptr;
    QAction *acAddURL = nullptr, *acCheckURL = nullptr, *acDeleteURL = nullptr, *acOpenURLs = nullptr;
    QAction *acClipboard = nullptr, *acGetTopURLs = nullptr, *acScan = nullptr, *acSelectAll = nullptr;
    QAction *acGenerateCombinations = nullptr;
    QAction *acCheckAll = nullptr, *acUncheckAll = nullptr, *acInvertChecks = nullptr, *acDeleteAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    TPhraseList KeywordResults; // the candidates; a count of 0 shows as 1
    QStringList CompetitorList; // sorted, every address once
    TServiceAccounts AccountList;
    QString AccountFileName;    // "google.bin" of the user data folder

    int ActivePage() const;
    // Shows a page: moves the result tree onto it, sets its columns and help context.
    void SetActivePage(int page);
    void FillServices();
    void FillAccounts();

    // The checked keywords in tree order.
    QStringList CheckedKeywords() const;
    // Rebuilds the result tree from KeywordResults.
    void RebuildResults();
    void SortResults(int column, bool descending);
    void UpdateActions();

    void acGetKeywordsExecute();
    // Enter in the base keyword: the warning for operator characters, then the suggestions.
    void cbKeywordEnter();
    void acNewAccountExecute();
    void acEditAccountExecute();
    void acDeleteAccountExecute();
    void cbWebServiceChange();
    void acSignInExecute();
    // Loads the provider's login page for the service and, when it is of the provider's
    // origin, fills in the account, submits it and waits for the provider's answer; a page of
    // another origin is named to the user, before the fill or when the page refused it, and so
    // is every other end without that answer (no form, no fill, the page went elsewhere, the
    // answer failed). Errors are shown, never raised. Does nothing while a sign-in runs;
    // closing the window ends it silently, opening another service or page ends it with a
    // message that says so.
    void SignIn(const QString &name, const QString &password, const QString &serviceURL);
    // Loads the sign-in page and waits for it; raises that it did not load in time when it
    // stays below interactive, the silent abort when the window closes, the sign-in's end when
    // the user leaves it.
    void NavigateServicePage(const QString &url);
    void BrowserWaitStep();
    void acExtractKeywordsExecute();
    void acAddURLExecute();
    void AddCompetitorLines(const QStringList &lines);
    void acOpenURLsExecute();
    void acClipboardExecute();
    void acGetTopURLsExecute();
    void acDeleteURLExecute();
    void acScanExecute();
    void seMinOccurChange();
    void acGenerateCombinationsExecute();
    void acDeleteAllExecute();
    void SetAllChecks(int mode); // 0 uncheck, 1 check, 2 invert
    void LoadClick(int tag);
    void PasteClick(int tag);
    void clearClick(int tag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildSuggestPage();
    QWidget *BuildServicesPage();
    QWidget *BuildCompetitorsPage();
    QWidget *BuildCombinationsPage();
    void EnsureBrowser();
    void RebuildCompetitors();
    void FitResultColumns();
    void ApplyOccurrenceChecks();
    QsciScintilla *Editor(int tag) const;
    void LoadSettings();
    void SaveSettings();

    // A splitter section whose size the registry keeps; the sections beside it stretch.
    struct TStoredPane {
        QSplitter *Split;
        int Index;
        QString Section, Name;
        int Size;
    };
    void AddStoredPane(QSplitter *split, int index, const QString &section, const QString &name, int defaultSize);
    void ApplyStoredPanes();
    QList<TStoredPane> FStoredPanes;

    // Ends a running sign-in for the reason (a text key) when the user opens another page.
    void LeaveSignIn(const char *reasonKey);
    // Raises the silent abort once the window closed, and the sign-in's end once it was left.
    void EndIfInterrupted() const;
    // Waits up to the time-out for the provider's answer to the submitted account; raises what
    // the user is told when it does not come.
    void WaitForSignInAnswer(const qv::TSubmissionWatch &submission);

    QList<QVBoxLayout *> FResultHosts; // where each page holds the result tree
    bool FSigningIn = false; // a sign-in waits for its page
    bool FSignInSent = false; // the running sign-in's account went out: it waits for the answer
    QString FSignInLeft;     // why the user left the running sign-in; empty while it goes on
    bool FClosed = false;    // closed since it was last shown: a wait in progress ends
    int FSortColumn = 0;
    bool FSortDescending = false;
};

// Scheme and host of the keyword services' account provider: the setting "AccountLoginServer"
// of the section "Settings". Accounts are filled in only on pages of this address's origin.
QString AccountLoginServer();
// The provider's login page that continues to the service after signing in.
QString ServiceLoginURL(const QString &loginServer, const QString &serviceURL);
// What the user is told of the sign-in form's fill: nothing when it was sent; when the page
// refused it for being of another origin, that origin (or, for a page without one, its
// address); when the page has no such form, that nothing was filled in there; when the page
// never answered, that the sign-in may not have been sent.
QString SignInFillMessage(const qv::TFormFill &fill);
// What the user is told of the sent account: nothing when the provider answered it (its page
// says how); else that the user may not be signed in, and where the page went instead or why
// the answer did not come (no answer within timeoutSeconds).
QString SignInAnswerMessage(const qv::TSubmission &submission, int timeoutSeconds);

// Opens the tools on a page (0 Suggest, 1 Services, 2 Competitors, 3 Combinations); on OK the
// list takes the checked keywords in tree order.
bool ShowKeywordTools(QWidget *owner, QStringList &keywords, int page);

} // namespace qvKeywords
