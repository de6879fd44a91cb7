#pragma once
// The pages of project data that the project properties dialog and the new project wizard
// share: website data, keywords, access data, advanced settings and competitors. The editor
// binds its controls to a TProjectForm; the two windows arrange the pages and add their own.

#include "qvProjectForm.h"

#include <QObject>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace qv {

// The window's own text keys for the messages the editor shows (the two windows number them apart).
struct TEditorTextKeys {
    TConnectionTextKeys connection;
    const char *pleaseWait;       // "Please wait..."
    const char *success;          // "Connection successful!"
    const char *failed;           // "Connection failed."
    const char *error;            // "Error:"
    const char *notVerified;      // "Connection is not verified."
    const char *verified;         // "Connection verified."
    const char *wrongData;        // "Wrong connection data!"
    const char *noScreenshot;     // "No screenshot available"
};
// Where the choices of the engine and template boxes come from; the main window installs
// them with its shared stores (none in tests: the boxes stay empty).
struct TProjectFormChoices {
    std::function<QStringList()> engineNames;
    std::function<QStringList()> submissionTemplates;
    std::function<QStringList()> customerTemplates;
    std::function<QStringList()> reportTemplates;
};
void SetProjectFormChoices(TProjectFormChoices choices);
// The installed choices, read again each time a window opens.
QStringList EngineChoices();
QStringList SubmissionTemplateChoices();
QStringList CustomerTemplateChoices();
QStringList ReportTemplateChoices();

// Ticked keywords of a stored keyword list, chosen in the keyword selection dialog of the
// ranking tools, which installs the hook; false when the user cancelled. Without a hook
// "Load from Collection" stays disabled.
using KeywordCollectionHook = std::function<bool(QStringList &keywords)>;
void SetKeywordCollectionHook(KeywordCollectionHook hook);
bool HasKeywordCollectionHook();

// The most characters a multi-line field (comments, keywords, competitors) shows whole and
// editable. Measured with the fields' wrapping at word boundaries: 100,000 characters open and
// take a keystroke in about 150 ms even as one unbroken line (wrapping anywhere took 1.3 s, and
// 200,000 characters in words 0.3 s a keystroke). A longer text is shown cut and kept as stored.
inline constexpr qsizetype kShownMemoChars = 100000;

extern const TEditorTextKeys kPropertiesTextKeys;
extern const TEditorTextKeys kWizardTextKeys;

class TProjectFormEditor : public QObject {
    Q_OBJECT
public:
    TProjectFormEditor(QWidget *parent, const TEditorTextKeys &keys, int maxRankResults);

    QWidget *WebsitePage = nullptr;
    QWidget *KeywordsPage = nullptr;
    QWidget *AccessPage = nullptr;
    QWidget *AdvancedPage = nullptr;
    QWidget *CompetitorsPage = nullptr;

    // Website data
    QLineEdit *edtTitle = nullptr;
    QLineEdit *edtURL = nullptr;
    QComboBox *cbLanguage = nullptr;
    QLineEdit *edtDescriptionShort = nullptr;
    QComboBox *cbCountry = nullptr;
    QPlainTextEdit *reComments = nullptr;
    QLabel *imgScreenshot = nullptr;
    // Keywords
    QComboBox *cbPreferredEngine = nullptr;
    QComboBox *cbPrimaryKeyword = nullptr;
    QPlainTextEdit *memKeywords = nullptr;
    QSpinBox *seMaxTop100 = nullptr;
    QPushButton *btnAddKeywords = nullptr;
    QPushButton *btnLoadFromFile = nullptr;
    QPushButton *btnAddCollection = nullptr; // "Load from Collection"
    // Access data
    QComboBox *cbLocationType = nullptr;
    QLineEdit *edtLocalFolder = nullptr;
    QLineEdit *edtHost = nullptr;
    QLineEdit *edtPort = nullptr;
    QLineEdit *edtPath = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLineEdit *edtPassword = nullptr;
    QCheckBox *chkMaskPassword = nullptr;
    QCheckBox *chkPasvMode = nullptr;
    QComboBox *cbDefFileName = nullptr;
    QCheckBox *chkNoAccess = nullptr;
    QPushButton *btnTestConnection = nullptr;
    QLabel *lblVerified = nullptr;
    // Advanced
    QCheckBox *chkLimitMaxScan = nullptr;
    QSpinBox *seMaxScanLevel = nullptr;
    QSpinBox *seMaxScanPages = nullptr;
    QSpinBox *seMaxRankPages = nullptr;
    QCheckBox *chkScanSubdomains = nullptr;
    QCheckBox *chkExternalLinks = nullptr;
    QComboBox *cbSkipURL = nullptr;
    QComboBox *cbSessionIDs = nullptr;
    QComboBox *cbSubmissionTemplates = nullptr;
    QComboBox *cbCustomerTemplates = nullptr;
    QComboBox *cbReportTemplates = nullptr;
    QCheckBox *chkLogActive = nullptr;
    // Competitors
    QRadioButton *rbCompetNone = nullptr;
    QRadioButton *rbCompetAuto = nullptr;
    QRadioButton *rbCompetManual = nullptr;
    QPlainTextEdit *memCompetitors = nullptr;

    // Engine names for the preferred engine, template names for the three template boxes.
    void SetEngineNames(const QStringList &names);
    void SetTemplateNames(const QStringList &submission, const QStringList &customer, const QStringList &report);

    // The project's own texts (title, address, descriptions, comments, keywords, competitors)
    // are shown whole up to their field's bound; a field over it is shown cut and read only, and
    // its page says that it is kept as stored. A field or keyword line the user leaves untouched
    // gives back its text whole and as stored.
    void Fill(const TProjectForm &form);
    TProjectForm Collect() const;
    // Fills the fields again with their values as collected and changed by load (a template's
    // values, the site's): a field is shown whole or cut, read only or editable, by its new value.
    void Refill(const std::function<void(TProjectForm &)> &load);
    // An address the window settled on (the canonical form of the typed one), kept as given.
    void ShowURL(const QString &url);
    int LocationVerified() const { return m_form.LocationVerified; }
    // The competitors are shown cut and untouched: they are kept, not checked again.
    bool CompetitorsKeptAsStored() const;

    // Runs the connection test with the current access data and shows the outcome.
    void TestConnectionClick();
    void ShowScreenshot(const QString &fileName);
    // The keyword editor turns "," and ";" into line breaks as they are typed (the wizard).
    void SetSplitKeywordsWhileTyping(bool on) { m_splitWhileTyping = on; }
    // "Load from Collection" appends the chosen keywords instead of replacing the keywords
    // (the wizard).
    void SetAppendCollection(bool on) { m_appendCollection = on; }
    void AddCollectionClick();

private:
    void BuildWebsitePage();
    void BuildKeywordsPage();
    void BuildAccessPage();
    void BuildAdvancedPage();
    void BuildCompetitorsPage();
    void AccessEdited();
    void LocationTypeChanged(int index);
    void NoAccessChanged();
    void KeywordsChanged();
    // Characters of the keyword editor's text, from a position on.
    struct TTextSpan {
        int from = 0, chars = 0;
    };
    // Turns the "," and ";" of the entered span into line breaks; true when there were any.
    bool SplitEnteredKeywords(TTextSpan entered);
    // Replaces the keywords with ones the window places (loaded, chosen): nothing of them is split.
    void ShowKeywords(const QString &text);
    void UpdatePrimaryKeywordList();
    // The stored keyword of the entry picked from the primary keyword list, while the box shows
    // that entry's text; none for a typed keyword.
    std::optional<QString> PickedPrimaryKeyword() const;
    // The keyword the primary keyword box stands for: as stored while untouched, as stored in
    // the list when picked, else as typed.
    QString PrimaryKeyword() const;
    void ShowPrimaryKeywordChoice(int index);
    void UpdateVerifiedLabel();
    void UpdateLocationGroups();
    QString T(const char *key, const QStringList &args = {}) const;
    static QString L(const char *key);

    // What the text fields held right after they were filled: a field that still holds it was
    // not edited, whatever the widget made of the text it was given.
    struct TFilledTexts {
        QString title, url, description, comments, primaryKeyword;
        QStringList keywords, competitors;
    };
    void RememberFilledTexts();

    const TEditorTextKeys &m_keys;
    mutable TProjectForm m_form; // values of fields without a control of their own, and the
                                 // stored texts the text fields show
    TFilledTexts m_filled;
    // The last pick from the primary keyword list, kept across the list's refills.
    struct TPickedKeyword {
        QString shown, stored;
    };
    std::optional<TPickedKeyword> m_picked;
    // What the user typed in the primary keyword box, while the box shows it.
    std::optional<QString> m_typedPrimaryKeyword;
    // The user picked an entry of the primary keyword list since the box was filled: the one it
    // opened on too, which may hold another keyword of the same letters.
    bool m_primaryKeywordPicked = false;
    bool m_loading = false;
    bool m_splitWhileTyping = false;
    bool m_placingKeywords = false;
    TTextSpan m_enteredKeywords; // the keyword editor's last change, until it is handled
    bool m_appendCollection = false;
    QWidget *m_localGroup = nullptr;
    QWidget *m_serverGroup = nullptr;
    // "Kept as stored" notes of the pages with a field shown cut.
    QLabel *m_websiteKept = nullptr;
    QLabel *m_keywordsKept = nullptr;
    QLabel *m_competitorsKept = nullptr;
    bool m_competitorsCut = false;
};

} // namespace qv
