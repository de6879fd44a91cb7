#pragma once
// The site value analyzer ("Site Rating Analyzer"): a small window that determines the fifteen
// factors of the site value index for one site, or for several sites one after another, and
// exchanges the result with the maker's site value service. It is shown without being modal
// while the main window is disabled; everything runs in the main thread, which processes
// events between the steps. AnalyzeSiteValue and AnalyzeSiteValues open it.
//
// A run ends OK (the factors were determined and sent, or a determination less than a day old
// was taken over), Ignore (some factor failed: the project comes back marked Failed and the
// service gets nothing) or Abort (Cancel or the program's end).
//
// Deliberate deviations from the classic behaviour:
// - a determination dated later than now counts as stale;
// - the HTML check fails when the checker did not run to its end, instead of giving full marks;
// - values put into page scripts are quoted as JSON, and hosts and addresses put into outside
//   page addresses are percent-encoded;
// - the fixed waits for outside pages let the window repaint (a Cancel acts at the next pause).

#include "qvSVIProject.h"
#include "qvSVIService.h"
#include "qvSVISettings.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TWebBrowser2;
class TfrmBrowserChromium;
class THTMLParser;
class TsviValueItemX;

namespace qvSVIAnalyzer {

enum class TSVIOutcome { OK, Ignore, Abort };

class TfrmSVIAnalyzer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSVIAnalyzer(QWidget *parent = nullptr);
    ~TfrmSVIAnalyzer() override;

    TSVIHttpClient HttpCli1;
    QPushButton *btnCancel = nullptr;
    QLabel *lblMainInstruction = nullptr;
    QLabel *lblKeyword = nullptr;  // names the current step
    QProgressBar *ProgressBar1 = nullptr;
    TWebBrowser2 *WebBrowser = nullptr;                 // owned by the window
    TfrmBrowserChromium *frmBrowserChromium = nullptr;  // owned by the window
    THTMLParser *HTMLParser = nullptr;                  // owned by the window

    // Determines the factors of FProject for FBaseURL; the outcome is also ModalResult().
    TSVIOutcome RunAnalysis();
    TSVIOutcome ModalResult() const { return FModalResult; }
    void btnCancelClick() { FAborted = true; }

    // The service exchange; each true on success. A failure only notes FErrorDesc.
    bool InitHTTPClient();
    bool CheckURLExists();
    bool LoadDataFromServer();
    bool PostDataToServer();

    // The page step: loads the site's start page and reads its facts.
    bool GetSiteAnalysis();
    // The factor steps; a failing step marks its factor Failed and sets FLastError.
    bool GetGooglePageRank();
    bool GetYahooRank();
    bool GetSiteAge();
    bool GetSEOmozLinks();
    bool GetAlexaRank();
    bool GetAlexaReputation();
    bool GetDomainAuthority();
    bool GetSocialDELICIOUS();
    bool GetSocialLinkARENA();
    bool GetHTMLCheck();
    bool GetNoFrames();
    bool GetNoScripts();
    bool GetNoCSSs();
    bool GetSiteMapFiles();
    bool GetTextToImages();

    // Processes pending events, waits up to the pause for new input, processes them, then ends
    // the run with qv::EAbort after Cancel or when the program is ending.
    void ProcessAndCheckAbort();

    QString FBaseURL;              // the site being analysed
    TsviProject *FProject;         // the working copy, owned
    bool FAborted = false;
    QString FLastError;            // the failing step's status line, CR LF, the reason
    QString FErrorDesc;            // the last failed service request's reason

    // What the page step found on the site's start page.
    QByteArray FDocSource;         // source in the single-byte code page
    bool FDoc = false;             // the browser control holds a document
    QString FLocalCopy;            // temporary file with the saved page
    QString FLocalCopyEncoding;    // tidy's name of its encoding
    QString FBody;                 // the body's inner text
    qint64 FImagesArea = 0;        // width x height summed over the page's images

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    TSVIOutcome Run();
    void ShowStatus(const QString &text);
    QString Text(const char *key) const;
    // The frame of the fifteen factor steps: progress, status, the factor found by name, its
    // Failed flag cleared and maximum set, then `determine`; a failure marks the factor.
    bool FactorStep(const char *statusKey, const char *factorName,
                    const std::function<void(TsviValueItemX &)> &determine);
    bool ServiceRequest(const char *statusKey, const char *verb, const QByteArray *postBody,
                        const std::function<bool(const QByteArray &, QString &)> &takeReply);

    // The browser control: load and wait, then the document's source ("" after a failed load
    // or for an empty document).
    void NavigateBrowser(const QString &url);
    QString BrowserSource();
    void ReadPageFacts();
    // The traffic rank site's page of the site, kept in FDocSource; fails the step when empty.
    QString LoadTrafficRankPage();
    // Waits while the windows repaint and take input.
    void Wait(int ms);
    QString SiteURL() const;

    TSVIServiceHosts FHosts;
    TSVIOutcome FModalResult = TSVIOutcome::Abort;
    bool FBrowserBusy = false;        // NavigateBrowser's load has not ended
    bool FBrowserFailed = false;      // it ended without a document
    bool FAwaitingLoadStart = false;  // its load has not started yet
    bool FBrowserLoading = false;     // the control is loading, whoever started it
};

// Analyses one project in a new window. True for OK or Ignore: the project then takes the
// determined values (and is marked Failed on Ignore). ErrorText gets the last failure's text.
bool AnalyzeSiteValue(TsviProject &Project, QString &ErrorText);
// Analyses the projects in order in one window and returns true. A cancelled run ends the list
// with qv::EAbort: the later projects stay untouched.
bool AnalyzeSiteValues(const TsviProjectsArray &Projects, QString &ErrorText);

} // namespace qvSVIAnalyzer
