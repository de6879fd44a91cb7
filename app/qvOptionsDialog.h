#pragma once
// The options dialog: every program-wide setting on ten pages. The controls are loaded from
// the settings before the dialog shows and written back, in a fixed order, only on OK.

#include <QDialog>
#include <QStringList>

#include <bitset>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TSiteAnalysisItem;
class TsviValueItem;

namespace qv {

enum TOptionsPage {
    opGeneral, opProjects, opAdvanced, opNetwork, opRatings, opBacklinks, opSound, opProxyServers,
    opExternalPrograms, opReports
};

// A web file extension: trimmed, at least two characters, starting with ".".
bool IsValidExtension(const QString &text);

// The folder chosen with "Change...": "Quorvane 11" is appended unless it is the last part.
QString ProjectsFolderFor(const QString &chosen);

// The proxy fields of a proxy environment value ("http://user:password@host:port/").
struct TSystemProxy {
    QString host, port, user, password;
};
TSystemProxy SystemProxyOf(const QString &scheme);

class TfrmOptions : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOptions(QWidget *parent = nullptr);
    ~TfrmOptions() override;

    // Every control from its setting; errors leave the controls as they are.
    void LoadSettings();
    // Steps 1 to 9 of storing (the projects folder is the caller's last step). False when a
    // file that is written at once could not be; `error` names it.
    bool StoreSettings(QString *error);
    // The projects folder step: asks, moves and follows the new folder.
    void StoreProjectsFolder();

    QTabWidget *PageControl;
    QPushButton *btnOK, *btnCancel, *btnHelp, *btnRestoreDefault;
    // General
    QComboBox *cbLanguage, *cbTheme;
    QCheckBox *ckbReopenLast, *chkAutoQuickRating;
    // Projects
    QLineEdit *edtDocumentsPath;
    QPushButton *btnOpen;
    // Advanced
    QListWidget *chklHTMLTypes;
    QLineEdit *edtNew, *edtDelimiters;
    QPushButton *btnAdd, *btnReplace, *btnDelete;
    QSpinBox *seMaxThreads, *seTimeout, *seMinDelayHome, *seMaxDelayHome, *seMinDelayQuery, *seMaxDelayQuery;
    QCheckBox *chkVisitHomePage, *chkUserRandomUserAgent;
    QLabel *lblDelayHome;
    QComboBox *cbUserAgent;
    // Network
    QComboBox *cbHTTPConnectionType, *cbFTPConnectionType;
    QLineEdit *edHTTPProxyServer, *edHTTPProxyPort, *edHTTPProxyUser, *edHTTPProxyPassword;
    QLineEdit *edFTPProxyServer, *edFTPProxyPort, *edFTPProxyUser, *edFTPProxyPassword;
    QPushButton *btnWinEinlesen;
    // Ratings
    QTreeWidget *vtAnalysis;
    QComboBox *cbImportance;
    QSlider *trWeight;
    QLabel *lblImportance, *lblWeight;
    // Backlinks
    QCheckBox *chkUseSEOmoz, *chkUseBlekko;
    QLineEdit *edtBlekkoUser, *edtBlekkoPassword;
    QLabel *lblBlekkoUser, *lblBlekkoPassword, *lblBlekkoSignup;
    QSpinBox *seMaxLinks;
    // Sound
    QCheckBox *chkSoundDisabled;
    QListWidget *lbEvents;
    QComboBox *cbSound;
    QPushButton *btnTestSound, *btnSelectSound;
    // Proxy servers
    QCheckBox *chkProxyActivate, *chkProxyRandomize;
    QSpinBox *seMaxProxyQueries;
    QPlainTextEdit *memProxies;
    QPushButton *btnSaveProxy, *btnLadProxy;
    QLabel *lblProxies, *lblMaxProxies, *Label21;
    // External programs
    QLineEdit *edtHTMLEditor, *edtHTMLBrowser;
    QPushButton *btnSelectEditor, *btnSelectBrowser;
    // Reports
    QComboBox *cbPDFCommonFontName;
    QSpinBox *sePDFCommonFontSize, *sePDFH1FontSize, *sePDFH2FontSize, *sePDFH3FontSize, *sePDFH4FontSize;

    TSiteAnalysisItem *TempRating() const { return FTempRating.get(); }
    const QStringList &TempSounds() const { return FTempSounds; }

    // Handlers the buttons run; tests call them directly where a file dialog would open.
    void btnRestoreDefaultClick();
    void btnWinEinlesenClick();
    void SetEventSound(int event, const QString &fileName);
    bool SaveProxyList(const QString &fileName);
    bool LoadProxyList(const QString &fileName);
    void UpdateActions();

private:
    QWidget *CreateGeneralPage();
    QWidget *CreateProjectsPage();
    QWidget *CreateAdvancedPage();
    QWidget *CreateNetworkPage();
    QWidget *CreateRatingsPage();
    QWidget *CreateBacklinksPage();
    QWidget *CreateSoundPage();
    QWidget *CreateProxyServersPage();
    QWidget *CreateExternalProgramsPage();
    QWidget *CreateReportsPage();
    void ConnectHandlers();

    void LoadExtensions();
    void AddExtensionItem(const QString &text, bool ticked);
    bool IsListed(const QString &text) const;
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnOpenClick();
    void ApplyProxyEnabling();

    // Ratings page (qvOptionsRatings.cpp)
    void LoadRatingTree(const TSiteAnalysisItem &source);
    void FillRatingTree();
    void ShowRatingRow(QTreeWidgetItem *row);
    void vtAnalysisFocusChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void cbImportanceChange();
    TsviValueItem *ItemOfRow(const QTreeWidgetItem *row) const;

    // Sound page
    void lbEventsClick();
    void cbSoundChange();
    void btnSelectSoundClick();

    std::unique_ptr<TSiteAnalysisItem> FTempRating;
    std::bitset<256> FShownDelimiters; // the set behind the delimiter field as filled
    QStringList FTempSounds;
    QString FTempSoundDir;
    bool FLoadingSound = false;
    bool FLoadingRating = false;
};

// Opens the dialog at a page; true (and the settings stored) on OK.
bool ShowOptions(int PageIndex);

// Makes the dialog the main window's Options command and the feature libraries' options entry.
void InstallOptionsDialog();

} // namespace qv
