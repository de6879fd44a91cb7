#include "qvOptionsDialog.h"

#include "app/qvUIStyle.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "web/qvGlobalLists.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

QString OptionsDialogText(const char *key) { return qvText(QStringLiteral("qvOptionsDialog"), QString::fromLatin1(key)); }
QString DMText(const char *key) { return qvText(QStringLiteral("qvDataModule"), QString::fromLatin1(key)); }

QSpinBox *SpinBox(QWidget *parent, int min, int max, int step = 1)
{
    auto *box = new QSpinBox(parent);
    box->setRange(min, max); // a value outside is shown, and stored, clamped
    box->setSingleStep(step);
    return box;
}

QLineEdit *PasswordEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel *LinkLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

TfrmOptions::TfrmOptions(QWidget *parent) : QDialog(parent), FTempRating(std::make_unique<TSiteAnalysisItem>())
{
    setWindowTitle(OptionsDialogText("Caption"));
    PageControl = new QTabWidget(this);
    PageControl->addTab(CreateGeneralPage(), OptionsDialogText("tsGeneral"));
    PageControl->addTab(CreateProjectsPage(), OptionsDialogText("tsProjects"));
    PageControl->addTab(CreateAdvancedPage(), OptionsDialogText("tsAdvanced"));
    PageControl->addTab(CreateNetworkPage(), OptionsDialogText("tsNetwork"));
    PageControl->addTab(CreateRatingsPage(), OptionsDialogText("tsRatings"));
    PageControl->addTab(CreateBacklinksPage(), OptionsDialogText("tsBacklinks"));
    PageControl->addTab(CreateSoundPage(), OptionsDialogText("tsSound"));
    PageControl->addTab(CreateProxyServersPage(), OptionsDialogText("tsProxyServers"));
    PageControl->addTab(CreateExternalProgramsPage(), OptionsDialogText("tsExternalPrograms"));
    PageControl->addTab(CreateReportsPage(), OptionsDialogText("tsReports"));

    btnRestoreDefault = new QPushButton(OptionsDialogText("btnRestoreDefault"), this);
    btnOK = new QPushButton(OptionsDialogText("btnOK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(OptionsDialogText("btnCancel"), this);
    btnHelp = new QPushButton(OptionsDialogText("btnHelp"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRestoreDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    // Creation: page 0 active, importance names, user agents and fonts listed.
    PageControl->setCurrentIndex(opGeneral);
    cbImportance->addItems({DMText("strsLessImportant"), DMText("strsImportant"), DMText("strsVeryImportant")});
    cbUserAgent->addItems(UserAgentList);
    cbPDFCommonFontName->addItems(QFontDatabase::families());
    cbTheme->addItems(UIStyleNames());
    ConnectHandlers();
    UpdateActions();
}

TfrmOptions::~TfrmOptions() = default;

QWidget *TfrmOptions::CreateGeneralPage()
{
    auto *page = new QWidget;
    cbLanguage = new QComboBox(page);
    cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("German"), QStringLiteral("French"),
                          QStringLiteral("Spanish")});
    cbTheme = new QComboBox(page);
    ckbReopenLast = new QCheckBox(OptionsDialogText("ckbReopenLast"), page);
    chkAutoQuickRating = new QCheckBox(OptionsDialogText("chkAutoQuickRating"), page);
    auto *form = new QFormLayout(page);
    form->addRow(OptionsDialogText("lblLanguage"), cbLanguage);
    form->addRow(OptionsDialogText("lblTheme"), cbTheme);
    form->addRow(ckbReopenLast);
    form->addRow(chkAutoQuickRating);
    return page;
}

QWidget *TfrmOptions::CreateProjectsPage()
{
    auto *page = new QWidget;
    edtDocumentsPath = new QLineEdit(page);
    edtDocumentsPath->setReadOnly(true);
    btnOpen = new QPushButton(OptionsDialogText("btnOpen"), page);
    auto *row = new QHBoxLayout;
    row->addWidget(edtDocumentsPath);
    row->addWidget(btnOpen);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(OptionsDialogText("lblDocumentsPath"), page));
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TfrmOptions::CreateAdvancedPage()
{
    auto *page = new QWidget;
    chklHTMLTypes = new QListWidget(page);
    edtNew = new QLineEdit(page);
    btnAdd = new QPushButton(OptionsDialogText("btnAdd"), page);
    btnReplace = new QPushButton(OptionsDialogText("btnReplace"), page);
    btnDelete = new QPushButton(OptionsDialogText("btnDelete"), page);
    seMaxThreads = SpinBox(page, 1, 5);
    seTimeout = SpinBox(page, 30, 180);
    edtDelimiters = new QLineEdit(page);
    chkVisitHomePage = new QCheckBox(OptionsDialogText("chkVisitHomePage"), page);
    seMinDelayHome = SpinBox(page, 5, 15, 5);
    seMaxDelayHome = SpinBox(page, 15, 60, 5);
    seMinDelayQuery = SpinBox(page, 5, 30, 5);
    seMaxDelayQuery = SpinBox(page, 30, 1000, 10);
    cbUserAgent = new QComboBox(page);
    MakeEditable(cbUserAgent);
    chkUserRandomUserAgent = new QCheckBox(OptionsDialogText("chkUserRandomUserAgent"), page);
    lblDelayHome = new QLabel(OptionsDialogText("lblDelayHome"), page);

    auto *editing = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(edtNew), static_cast<QWidget *>(btnAdd),
                       static_cast<QWidget *>(btnReplace), static_cast<QWidget *>(btnDelete)})
        editing->addWidget(w);
    editing->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(chklHTMLTypes);
    listRow->addLayout(editing);
    auto *extensions = new QVBoxLayout;
    extensions->addWidget(new QLabel(OptionsDialogText("lblHTMLTypes"), page));
    extensions->addLayout(listRow, 1);
    auto pair = [page](QSpinBox *a, QSpinBox *b) {
        auto *row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QStringLiteral("-"), page));
        row->addWidget(b);
        row->addWidget(new QLabel(OptionsDialogText("lblSeconds"), page));
        row->addStretch();
        return row;
    };
    auto *form = new QFormLayout;
    form->addRow(OptionsDialogText("lblMaxThreads"), seMaxThreads);
    form->addRow(OptionsDialogText("lblTimeout"), seTimeout);
    form->addRow(OptionsDialogText("lblDelimiters"), edtDelimiters);
    form->addRow(chkVisitHomePage);
    form->addRow(lblDelayHome, pair(seMinDelayHome, seMaxDelayHome));
    form->addRow(OptionsDialogText("lblDelayQuery"), pair(seMinDelayQuery, seMaxDelayQuery));
    form->addRow(OptionsDialogText("lblUserAgent"), cbUserAgent);
    form->addRow(chkUserRandomUserAgent);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(extensions);
    layout->addLayout(form, 1);
    return page;
}

QWidget *TfrmOptions::CreateNetworkPage()
{
    auto *page = new QWidget;
    auto group = [page](const QString &title, QComboBox *&type, const QStringList &types, QLineEdit *&server,
                        QLineEdit *&port, QLineEdit *&user, QLineEdit *&password) {
        type = new QComboBox(page);
        type->addItems(types);
        server = new QLineEdit(page);
        port = new QLineEdit(page);
        user = new QLineEdit(page);
        password = PasswordEdit(page);
        auto *form = new QFormLayout;
        form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(title), page));
        form->addRow(OptionsDialogText("lblConnectionType"), type);
        form->addRow(OptionsDialogText("lblProxyServer"), server);
        form->addRow(OptionsDialogText("lblProxyPort"), port);
        form->addRow(OptionsDialogText("lblProxyUser"), user);
        form->addRow(OptionsDialogText("lblProxyPassword"), password);
        return form;
    };
    const QStringList socks = {OptionsDialogText("strSocks4"), OptionsDialogText("strSocks4A"), OptionsDialogText("strSocks5")};
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(group(OptionsDialogText("lblHTTP"), cbHTTPConnectionType, QStringList{OptionsDialogText("strDirect"), OptionsDialogText("strHTTPProxy")} + socks,
                            edHTTPProxyServer, edHTTPProxyPort, edHTTPProxyUser, edHTTPProxyPassword));
    layout->addLayout(group(OptionsDialogText("lblFTP"), cbFTPConnectionType, QStringList{OptionsDialogText("strDirect"), OptionsDialogText("strFTPProxy")} + socks,
                            edFTPProxyServer, edFTPProxyPort, edFTPProxyUser, edFTPProxyPassword));
    btnWinEinlesen = new QPushButton(OptionsDialogText("btnWinEinlesen"), page);
    layout->addWidget(btnWinEinlesen, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget *TfrmOptions::CreateRatingsPage()
{
    auto *page = new QWidget;
    vtAnalysis = new QTreeWidget(page);
    vtAnalysis->setColumnCount(3);
    vtAnalysis->setHeaderLabels({OptionsDialogText("colElement"), OptionsDialogText("colImportance"), OptionsDialogText("colWeight")});
    vtAnalysis->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    vtAnalysis->setRootIsDecorated(true);
    cbImportance = new QComboBox(page);
    trWeight = new QSlider(Qt::Horizontal, page);
    trWeight->setRange(1, 100);
    lblImportance = new QLabel(OptionsDialogText("lblImportance"), page);
    lblWeight = new QLabel(OptionsDialogText("lblWeight"), page);
    auto *controls = new QHBoxLayout;
    controls->addWidget(lblImportance);
    controls->addWidget(cbImportance);
    controls->addWidget(lblWeight);
    controls->addWidget(trWeight, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(vtAnalysis);
    layout->addLayout(controls);
    return page;
}

QWidget *TfrmOptions::CreateBacklinksPage()
{
    auto *page = new QWidget;
    chkUseSEOmoz = new QCheckBox(OptionsDialogText("chkUseSEOmoz"), page);
    chkUseBlekko = new QCheckBox(OptionsDialogText("chkUseBlekko"), page);
    edtBlekkoUser = new QLineEdit(page);
    edtBlekkoPassword = PasswordEdit(page);
    lblBlekkoUser = new QLabel(OptionsDialogText("lblBlekkoUser"), page);
    lblBlekkoPassword = new QLabel(OptionsDialogText("lblBlekkoPassword"), page);
    lblBlekkoSignup = LinkLabel(OptionsDialogText("lblBlekkoSignup"), page);
    seMaxLinks = SpinBox(page, 10, 10000);
    auto *form = new QFormLayout(page);
    form->addRow(chkUseSEOmoz);
    form->addRow(chkUseBlekko);
    form->addRow(lblBlekkoUser, edtBlekkoUser);
    form->addRow(lblBlekkoPassword, edtBlekkoPassword);
    form->addRow(lblBlekkoSignup);
    form->addRow(OptionsDialogText("lblMaxLinks"), seMaxLinks);
    return page;
}

QWidget *TfrmOptions::CreateSoundPage()
{
    auto *page = new QWidget;
    chkSoundDisabled = new QCheckBox(OptionsDialogText("chkSoundDisabled"), page);
    lbEvents = new QListWidget(page);
    lbEvents->addItems({DMText("strSPROGRAM_START"), DMText("strSPROGRAM_END"), DMText("strSANALYS_END"),
                        DMText("strSRANKING_END"), DMText("strSSUBMISSION_END")});
    cbSound = new QComboBox(page);
    btnTestSound = new QPushButton(OptionsDialogText("btnTestSound"), page);
    btnSelectSound = new QPushButton(OptionsDialogText("btnSelectSound"), page);
    auto *row = new QHBoxLayout;
    row->addWidget(cbSound, 1);
    row->addWidget(btnTestSound);
    row->addWidget(btnSelectSound);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkSoundDisabled);
    layout->addWidget(new QLabel(OptionsDialogText("lblEvents"), page));
    layout->addWidget(lbEvents);
    layout->addWidget(new QLabel(OptionsDialogText("lblSound"), page));
    layout->addLayout(row);
    return page;
}

QWidget *TfrmOptions::CreateProxyServersPage()
{
    auto *page = new QWidget;
    chkProxyActivate = new QCheckBox(OptionsDialogText("chkProxyActivate"), page);
    chkProxyRandomize = new QCheckBox(OptionsDialogText("chkProxyRandomize"), page);
    seMaxProxyQueries = SpinBox(page, 1, 300);
    lblMaxProxies = new QLabel(OptionsDialogText("lblMaxProxies"), page);
    lblProxies = new QLabel(OptionsDialogText("lblProxies"), page);
    lblProxies->setTextFormat(Qt::PlainText); // "<address>:<port>" is no markup
    memProxies = new TQVPlainTextEdit(page);
    memProxies->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnSaveProxy = new QPushButton(OptionsDialogText("btnSaveProxy"), page);
    btnLadProxy = new QPushButton(OptionsDialogText("btnLadProxy"), page);
    Label21 = LinkLabel(OptionsDialogText("Label21"), page);
    auto *maxRow = new QHBoxLayout;
    maxRow->addWidget(lblMaxProxies);
    maxRow->addWidget(seMaxProxyQueries);
    maxRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveProxy);
    buttons->addWidget(btnLadProxy);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkProxyActivate);
    layout->addWidget(chkProxyRandomize);
    layout->addLayout(maxRow);
    layout->addWidget(lblProxies);
    layout->addWidget(memProxies);
    layout->addLayout(buttons);
    layout->addWidget(Label21);
    return page;
}

QWidget *TfrmOptions::CreateExternalProgramsPage()
{
    auto *page = new QWidget;
    auto row = [page](QLineEdit *&edit, QPushButton *&button) {
        edit = new QLineEdit(page);
        button = new QPushButton(OptionsDialogText("btnSelect"), page);
        auto *layout = new QHBoxLayout;
        layout->addWidget(edit);
        layout->addWidget(button);
        return layout;
    };
    auto *form = new QFormLayout(page);
    form->addRow(OptionsDialogText("lblHTMLEditor"), row(edtHTMLEditor, btnSelectEditor));
    form->addRow(OptionsDialogText("lblHTMLBrowser"), row(edtHTMLBrowser, btnSelectBrowser));
    return page;
}

QWidget *TfrmOptions::CreateReportsPage()
{
    auto *page = new QWidget;
    cbPDFCommonFontName = new QComboBox(page);
    sePDFCommonFontSize = SpinBox(page, 5, 72);
    sePDFH1FontSize = SpinBox(page, 5, 72);
    sePDFH2FontSize = SpinBox(page, 5, 72);
    sePDFH3FontSize = SpinBox(page, 5, 72);
    sePDFH4FontSize = SpinBox(page, 5, 72);
    auto *form = new QFormLayout(page);
    form->addRow(OptionsDialogText("lblPDFCommonFontName"), cbPDFCommonFontName);
    form->addRow(OptionsDialogText("lblPDFCommonFontSize"), sePDFCommonFontSize);
    form->addRow(OptionsDialogText("lblPDFH1FontSize"), sePDFH1FontSize);
    form->addRow(OptionsDialogText("lblPDFH2FontSize"), sePDFH2FontSize);
    form->addRow(OptionsDialogText("lblPDFH3FontSize"), sePDFH3FontSize);
    form->addRow(OptionsDialogText("lblPDFH4FontSize"), sePDFH4FontSize);
    return page;
}

} // namespace qv
