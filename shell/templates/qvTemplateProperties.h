#pragma once
// The template editor: one modal dialog for an item of any of the six template kinds, showing
// only the page of that kind. The caller owns the item and locks and saves its store.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QsciScintilla;
class TBaseTemplateItem;

namespace qv {

// Page index of each template kind.
enum class TTemplateKind { Website = 0, Keywords = 1, Customer = 2, Submission = 3, Access = 4, Report = 5 };
TTemplateKind TemplateKindOf(const TBaseTemplateItem *item);

// The keywords of a page, found by the keyword analyzer of the ranking tools, which installs
// this hook; raises std::exception with the reason on failure.
using KeywordAnalyzerHook = std::function<QStringList(const QString &url)>;
void SetKeywordAnalyzerHook(KeywordAnalyzerHook hook);
bool HasKeywordAnalyzerHook();
KeywordAnalyzerHook CurrentKeywordAnalyzerHook();

class TfrmTemplateEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTemplateEditor(QWidget *parent = nullptr);

    TBaseTemplateItem *FTemplate = nullptr; // not owned
    bool FIsNew = false;

    QTabWidget *PageControl = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    // 0 website
    QLineEdit *edtWebsiteName = nullptr, *edtTitle = nullptr, *edtURL = nullptr;
    QPlainTextEdit *edtDescriptionShort = nullptr;
    QComboBox *cbLanguage = nullptr, *cbCountry = nullptr;
    // 1 keywords
    QLineEdit *edtKeywordName = nullptr, *edtKeyword = nullptr;
    QListWidget *memKeywords = nullptr;
    QPushButton *btnAdd = nullptr, *btnReplace = nullptr, *btnDelete = nullptr, *btnClear = nullptr;
    QPushButton *btnFromFile = nullptr, *btnClipboard = nullptr, *btnFromURL = nullptr, *Button1 = nullptr;
    // 2 customer
    QLineEdit *edtCustomerName = nullptr, *edtCustomerFirstName = nullptr, *edtCustomerLastName = nullptr;
    QComboBox *cbCustomerSalutation = nullptr, *cbCustomerCountry = nullptr;
    QLineEdit *edtCustomerEmail = nullptr, *edtCustomerCompany = nullptr, *edtCustomerState = nullptr;
    QLineEdit *edtCustomerPostalCode = nullptr, *edtCustomerCity = nullptr, *edtCustomerAddress = nullptr;
    QLineEdit *edtCustomerPhone = nullptr, *edtCustomerFax = nullptr;
    // 3 submission
    QLineEdit *edtSubmitName = nullptr, *edtSubmitFirstName = nullptr, *edtSubmitLastName = nullptr;
    QComboBox *cbSubmitSalutation = nullptr, *cbSubmitCountry = nullptr;
    QLineEdit *edtSubmitEmail = nullptr, *edtSubmitUsername = nullptr, *edtSubmitPassword = nullptr;
    QCheckBox *chkMaskUserPass = nullptr;
    QLineEdit *edtSubmitCompany = nullptr, *edtSubmitState = nullptr, *edtSubmitPostalCode = nullptr;
    QLineEdit *edtSubmitCity = nullptr, *edtSubmitAddress = nullptr, *edtSubmitPhone = nullptr, *edtSubmitFax = nullptr;
    // 4 access
    QLineEdit *edtAccessName = nullptr;
    QComboBox *cbLocationType = nullptr;
    QGroupBox *grpLocal = nullptr, *grpFTP = nullptr;
    QLineEdit *edtLocalFolder = nullptr;
    QPushButton *btnBrowse = nullptr;
    QLineEdit *edtHost = nullptr, *edtPath = nullptr, *edtUserName = nullptr, *edtPassword = nullptr;
    QSpinBox *edtPort = nullptr;
    QCheckBox *chkPasvMode = nullptr, *chkMask = nullptr;
    QComboBox *cbDefFileName = nullptr;
    // 5 report
    QLineEdit *edtReportName = nullptr;
    QComboBox *cbReportCSS = nullptr; // item data: the stored style value
    QLabel *lblCustomCSS = nullptr;
    QLineEdit *edtCustomCSS = nullptr;
    QPushButton *btnSelectCSS = nullptr;
    QsciScintilla *memReportDesc = nullptr;
    QLineEdit *edtFooter = nullptr;
    QLineEdit *edtReportLogo = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lblLogoPanel = nullptr; // the text behind the picture
    QPushButton *btnSelectLogo = nullptr, *btnRestoreDefault = nullptr;

    // Shows the item's page filled from the item.
    void LoadTemplate(TBaseTemplateItem *item, bool isNew);
    // Writes the page into the item.
    void StoreTemplate();
    TTemplateKind Kind() const { return m_kind; }
    QLineEdit *NameEdit() const;
    int HelpContext() const;
    // The checks of OK; false keeps the dialog open.
    bool FormCloseQuery();
    void UpdateActions();
    void accept() override;

    // Keyword page
    bool IsListed(const QString &keyword) const;
    // Appends each keyword that is neither empty nor listed, without the blanks at its ends
    // (TrimmedASCIIWhiteSpace: a no-break space of a page's keyword stays).
    void AppendKeywords(const QStringList &keywords);
    QStringList KeywordLines() const;
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void LoadKeywordsFromFile(const QString &fileName);
    void LoadKeywordsFromURL(const QString &url);
    void CurrentProjectClick();
    // Report page
    void RestoreDefaultLogo();
    // Shows the picture; false with the reason in `error`.
    bool ShowLogo(const QString &fileName, QString *error);
    void SelectLogoFile(const QString &fileName);
    void ReportCSSChanged();

private:
    QWidget *BuildWebsitePage();
    QWidget *BuildKeywordsPage();
    QWidget *BuildPersonPage(bool submission);
    QWidget *BuildAccessPage();
    QWidget *BuildReportPage();
    void LoadWebsite();
    void LoadKeywords();
    void LoadPerson();
    void LoadAccess();
    void LoadReport();
    void StoreWebsite();
    void StoreKeywords();
    void StorePerson();
    void StoreAccess();
    void StoreReport();
    void ConnectPageCommands();
    void UpdateLocationGroups();
    void KeywordClicked();
    void UpdateKeywordButtons();

    TTemplateKind m_kind = TTemplateKind::Website;
};

// Edits an item already in its store's collection; true on OK (the item then holds the edits).
bool EditDataTemplate(TBaseTemplateItem *item);
// The same for a freshly added, empty item; on false the caller frees it.
bool EditNewDataTemplate(TBaseTemplateItem *item);

} // namespace qv
