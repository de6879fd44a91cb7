// The keyword tools window: its four pages, the shared result tree and the commands.

#include "keywords/qvKeywordTools.h"

#include "keywords/qvGoogleAccount.h"
#include "keywords/qvKeywordTopURLs.h"
#include "search/qvKeywordAnalyzer.h"

#include "host/qvShellHost.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "browser/qvBrowserDocument.h"
#include "browser/qvSubmissionWatch.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "persist/qvSecretSeal.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatURL.h"
#include "web/qvVerifyURL.h"
#include "widgets/qvClipboardText.h"
#include "widgets/qvEditableBoxes.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextStream>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineHistory>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace qvKeywords {

namespace {

const QString kKeywordToolsUnit = QStringLiteral("qvKeywordTools");
const QString kToolsSection = QStringLiteral("Keywords\\Tools");
const QString kServicesSection = QStringLiteral("Keywords\\Tools\\Services");
const QString kCompetitorsSection = QStringLiteral("Keywords\\Tools\\Competitors");
const QString kCombinationsSection = QStringLiteral("Keywords\\Tools\\Combinations");
// Indexed by page number, so the entries follow the order in which the constructor adds the pages
// to mainPC.
constexpr int kHelpContexts[] = {176, 210, 136, 105};
// The occurrence count as a number, next to its text in column 1: sorting by text would put "10"
// before "9".
constexpr int kCountRole = Qt::UserRole + 1;
// The ID of a service in the keyword tools table, by which its address is looked up when it is
// chosen.
constexpr int kServiceIdRole = Qt::UserRole + 2;

QString KeywordToolsText(const char *key) { return qv::qvText(kKeywordToolsUnit, QString::fromLatin1(key)); }

// The key serves twice, as the key of the caption in the text table and as the object name, so
// renaming one renames the other.
QAction *MakeAction(QObject *owner, const char *key)
{
    auto *action = new QAction(KeywordToolsText(key), owner);
    action->setObjectName(QString::fromLatin1(key));
    return action;
}

// The caption of a control in a tool band keeps three blanks of room before the control.
QLabel *BandCaption(const char *key)
{
    auto *label = new QLabel(KeywordToolsText(key) + QStringLiteral("   "));
    label->setObjectName(QString::fromLatin1(key));
    return label;
}

// The button follows the enabled state of its action through the changed signal, so UpdateActions
// has to deal with the actions alone. The caption is copied once and does not follow later
// changes.
QPushButton *ActionButton(QAction *action)
{
    auto *button = new QPushButton(action->text());
    button->setObjectName(QStringLiteral("btn_") + action->objectName());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

// Throws when the file cannot be opened, with the system's message as UTF-8. The callers catch it
// and show it, and an empty file gives an empty list without an error.
QStringList ReadTextFileLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(file.errorString().toStdString());
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// Brings any mix of line ends to plain lines: "a\r\nb\r\n" splits into "a\r", "b\r" and "", and
// comes out as "a" and "b". Blank lines in the middle stay.
QStringList EditorLines(const QsciScintilla *editor)
{
    if (editor->text().isEmpty())
        return {};
    QStringList lines = editor->text().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    // The editor's last line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The order of the steps matters. The actions exist before the pages, whose builders put them into
// buttons and tool bars; the pages exist before the browser, which goes into the splitter
// BuildServicesPage creates; and all panes are registered before LoadSettings reads their sizes
// and ApplyStoredPanes uses them.
TfrmKeywordTools::TfrmKeywordTools(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(KeywordToolsText("Caption"));
    setObjectName(QStringLiteral("frmKeywordTools"));
    AccountFileName = TServiceAccounts::DefaultFileName();

    // The one result tree all four pages share. It has no place in a layout until SetActivePage
    // puts it into the host of the page shown.
    SuggestTreeRight = new QTreeWidget;
    SuggestTreeRight->setObjectName(QStringLiteral("SuggestTreeRight"));
    SuggestTreeRight->setColumnCount(2);
    SuggestTreeRight->setHeaderLabels({KeywordToolsText("colKeyword"), KeywordToolsText("colOccurrences")});
    SuggestTreeRight->setRootIsDecorated(false);
    SuggestTreeRight->header()->setSectionsClickable(true);
    SuggestTreeRight->setContextMenuPolicy(Qt::ActionsContextMenu);
    SuggestTreeRight->installEventFilter(this);

    acGetKeywords = MakeAction(this, "acGetKeywords");
    acExtractKeywords = MakeAction(this, "acExtractKeywords");
    acNewAccount = MakeAction(this, "acNewAccount");
    acEditAccount = MakeAction(this, "acEditAccount");
    acDeleteAccount = MakeAction(this, "acDeleteAccount");
    acSignIn = MakeAction(this, "acSignIn");
    actGoBack = MakeAction(this, "actGoBack");
    actGoForward = MakeAction(this, "actGoForward");
    acAddURL = MakeAction(this, "acAddURL");
    acCheckURL = MakeAction(this, "acCheckURL");
    acDeleteURL = MakeAction(this, "acDeleteURL");
    acOpenURLs = MakeAction(this, "acOpenURLs");
    acClipboard = MakeAction(this, "acClipboard");
    acGetTopURLs = MakeAction(this, "acGetTopURLs");
    acScan = MakeAction(this, "acScan");
    acSelectAll = MakeAction(this, "acSelectAll");
    acGenerateCombinations = MakeAction(this, "acGenerateCombinations");
    acCheckAll = MakeAction(this, "acCheckAll");
    acUncheckAll = MakeAction(this, "acUncheckAll");
    acInvertChecks = MakeAction(this, "acInvertChecks");
    acDeleteAll = MakeAction(this, "acDeleteAll");
    SuggestTreeRight->addActions({acCheckAll, acUncheckAll, acInvertChecks, acDeleteAll});

    // Each builder also appends its result host to FResultHosts, so this order makes the page
    // number a valid index for the stack, the hosts and kHelpContexts alike.
    mainPC = new QStackedWidget;
    mainPC->addWidget(BuildSuggestPage());
    mainPC->addWidget(BuildServicesPage());
    mainPC->addWidget(BuildCompetitorsPage());
    mainPC->addWidget(BuildCombinationsPage());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnCancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK, Cancel, Escape and the window's close box all end here.
    connect(this, &QDialog::finished, this, [this] { FClosed = true; });
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { qv::ShowHelpContext(kHelpContexts[ActivePage()]); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mainPC, 1);
    layout->addWidget(PageControl5, 1);
    layout->addWidget(buttons);
    // PageControl5 has to exist by now, and the pane registered in here has to be known before
    // LoadSettings runs.
    EnsureBrowser();

    connect(acGetKeywords, &QAction::triggered, this, &TfrmKeywordTools::acGetKeywordsExecute);
    connect(acExtractKeywords, &QAction::triggered, this, &TfrmKeywordTools::acExtractKeywordsExecute);
    connect(acNewAccount, &QAction::triggered, this, &TfrmKeywordTools::acNewAccountExecute);
    connect(acEditAccount, &QAction::triggered, this, &TfrmKeywordTools::acEditAccountExecute);
    connect(acDeleteAccount, &QAction::triggered, this, &TfrmKeywordTools::acDeleteAccountExecute);
    connect(acSignIn, &QAction::triggered, this, &TfrmKeywordTools::acSignInExecute);
    // A waiting sign-in is told before the browser moves, so that its next wait step ends it
    // instead of judging the page the user went back to.
    connect(actGoBack, &QAction::triggered, this, [this] {
        LeaveSignIn("strSignInLeftForPage");
        if (wbKeys)
            wbKeys->back();
    });
    connect(actGoForward, &QAction::triggered, this, [this] {
        LeaveSignIn("strSignInLeftForPage");
        if (wbKeys)
            wbKeys->forward();
    });
    connect(acAddURL, &QAction::triggered, this, &TfrmKeywordTools::acAddURLExecute);
    connect(acCheckURL, &QAction::triggered, this, [this] { qv::OpenURL(cbURL->currentText().trimmed()); });
    connect(acDeleteURL, &QAction::triggered, this, &TfrmKeywordTools::acDeleteURLExecute);
    connect(acOpenURLs, &QAction::triggered, this, &TfrmKeywordTools::acOpenURLsExecute);
    connect(acClipboard, &QAction::triggered, this, &TfrmKeywordTools::acClipboardExecute);
    connect(acGetTopURLs, &QAction::triggered, this, &TfrmKeywordTools::acGetTopURLsExecute);
    connect(acScan, &QAction::triggered, this, &TfrmKeywordTools::acScanExecute);
    connect(acSelectAll, &QAction::triggered, this, [this] { CompetirorsTree->selectAll(); });
    connect(acGenerateCombinations, &QAction::triggered, this, &TfrmKeywordTools::acGenerateCombinationsExecute);
    connect(acCheckAll, &QAction::triggered, this, [this] { SetAllChecks(1); });
    connect(acUncheckAll, &QAction::triggered, this, [this] { SetAllChecks(0); });
    connect(acInvertChecks, &QAction::triggered, this, [this] { SetAllChecks(2); });
    connect(acDeleteAll, &QAction::triggered, this, &TfrmKeywordTools::acDeleteAllExecute);
    connect(SuggestTreeRight, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { cbKeyword->setEditText(item->text(0)); });
    // Ticking a single row changes whether OK and the check commands make sense, so the actions
    // are worked out again.
    connect(SuggestTreeRight, &QTreeWidget::itemChanged, this, [this] { UpdateActions(); });
    // A click on another column sorts it in its normal order, a second click on the same column
    // reverses it. For the counts the normal order is largest first.
    connect(SuggestTreeRight->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortResults(column, column == FSortColumn && !FSortDescending);
    });

    // LoadSettings sets the texts of the combo boxes, which runs UpdateActions; the widgets that
    // method reads all have to exist at this point.
    AccountList.Load(AccountFileName);
    LoadSettings();
    ApplyStoredPanes();
    SetActivePage(kpSuggest);
}

// Runs however the window was closed, so changes to the accounts and the window's sizes are kept
// after Cancel too.
TfrmKeywordTools::~TfrmKeywordTools()
{
    // The browser goes after the actions and reports its selection gone as it dies.
    disconnect(wbKeys, nullptr, this, nullptr);
    AccountList.Save(AccountFileName);
    SaveSettings();
}

QWidget *TfrmKeywordTools::BuildSuggestPage()
{
    auto *page = new QWidget;
    cbKeyword = new QComboBox;
    cbKeyword->setObjectName(QStringLiteral("cbKeyword"));
    qv::MakeEditable(cbKeyword);
    cbKeyword->setInsertPolicy(QComboBox::NoInsert);
    // A key goes to the focused combo box, which hands it to its line edit past any filter
    // there: Enter is caught on both.
    cbKeyword->installEventFilter(this);
    // makeshift
    cbKeyword->lineEdit()->installEventFilter(this);
    connect(cbKeyword, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    seMaxResults = new QSpinBox;
    seMaxResults->setRange(5, 50);
    seMaxResults->setValue(10);
    auto *row = new QHBoxLayout;
    row->addWidget(BandCaption("lblKeyword"));
    row->addWidget(cbKeyword, 1);
    row->addWidget(BandCaption("lblMaxResults"));
    row->addWidget(seMaxResults);
    row->addWidget(ActionButton(acGetKeywords));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(row);
    // Left empty here: SetActivePage moves the shared result tree into it when the page is shown.
    auto *host = new QVBoxLayout;
    layout->addLayout(host, 1);
    FResultHosts << host;
    return page;
}

// Returns the tool bar alone as the page. The splitter for the browser and the results is created
// here too, but as a child of the window, and the constructor puts it below the page stack.
QWidget *TfrmKeywordTools::BuildServicesPage()
{
    auto *page = new QWidget;
    cbWebService = new QComboBox;
    cbWebService->setObjectName(QStringLiteral("cbWebService"));
    cbAccounts = new QComboBox;
    cbAccounts->setObjectName(QStringLiteral("cbAccounts"));
    // "activated" comes from the user's choice alone, so filling the box does not send the browser
    // anywhere. Choosing the same service once more does load it again.
    connect(cbWebService, &QComboBox::activated, this, [this] { cbWebServiceChange(); });
    connect(cbWebService, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    connect(cbAccounts, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
    auto *bar = new QToolBar;
    bar->addAction(actGoBack);
    bar->addAction(actGoForward);
    bar->addWidget(cbWebService);
    bar->addSeparator();
    bar->addWidget(cbAccounts);
    bar->addAction(acNewAccount);
    bar->addAction(acEditAccount);
    bar->addAction(acDeleteAccount);
    bar->addAction(acSignIn);
    bar->addSeparator();
    bar->addAction(acExtractKeywords);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    // The browser and the result tree sit below the page, directly in the window: Chromium's
    // view crashed while taking the focus chain over when it was built inside the page stack.
    PageControl5 = new QSplitter(this);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    auto *resultArea = new QWidget;
    auto *host = new QVBoxLayout(resultArea);
    host->setContentsMargins(0, 0, 0, 0);
    PageControl5->addWidget(resultArea);
    // The stretch is kept in the size policy of the result area, so it stays with that widget when
    // EnsureBrowser later inserts the browser before it and its index becomes 1.
    PageControl5->setStretchFactor(0, 1);
    FResultHosts << host;
    return page;
}

QWidget *TfrmKeywordTools::BuildCompetitorsPage()
{
    auto *page = new QWidget;
    cbURL = new QComboBox;
    cbURL->setObjectName(QStringLiteral("cbURL"));
    qv::MakeEditable(cbURL);
    cbURL->setInsertPolicy(QComboBox::NoInsert);
    cbURL->installEventFilter(this);
    cbURL->lineEdit()->installEventFilter(this);
    connect(cbURL, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    seMinOccur = new QSpinBox;
    seMinOccur->setObjectName(QStringLiteral("seMinOccur"));
    seMinOccur->setRange(1, 1000);
    seMinOccur->setValue(10);
    // Connected after the start value is set, so building the page does not yet run the check over
    // the results.
    connect(seMinOccur, &QSpinBox::valueChanged, this, &TfrmKeywordTools::seMinOccurChange);
    CompetirorsTree = new QTreeWidget;
    CompetirorsTree->setObjectName(QStringLiteral("CompetirorsTree"));
    CompetirorsTree->setHeaderLabels({KeywordToolsText("colURL")});
    CompetirorsTree->setRootIsDecorated(false);
    CompetirorsTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CompetirorsTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same action objects serve the context menu and the window's other commands, so one
    // setEnabled in UpdateActions covers every place they appear.
    CompetirorsTree->addActions({acSelectAll, acDeleteURL});
    connect(CompetirorsTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    auto *row = new QHBoxLayout;
    row->addWidget(cbURL, 1);
    row->addWidget(ActionButton(acAddURL));
    row->addWidget(ActionButton(acCheckURL));
    auto *bar = new QToolBar;
    for (QAction *action : {acOpenURLs, acClipboard, acGetTopURLs, acDeleteURL, acScan})
        bar->addAction(action);
    bar->addWidget(BandCaption("lblMinOccur"));
    bar->addWidget(seMinOccur);
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(row);
    leftLayout->addWidget(CompetirorsTree, 1);
    auto *right = new QWidget;
    auto *host = new QVBoxLayout(right);
    host->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter;
    split->setObjectName(QStringLiteral("CompetirorsSplit"));
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    // Section 0, the address list, keeps a stored width of 300 by default; the results in section
    // 1 stretch with the window.
    AddStoredPane(split, 0, kCompetitorsSection, QStringLiteral("CompetirorsTreeWidth"), 300);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    FResultHosts << host;
    return page;
}

// Three word lists side by side above, the results below. The tags 1 to 3 name the lists
// throughout, while the button lists count from 0, so the buttons of a list are found at tag - 1.
QWidget *TfrmKeywordTools::BuildCombinationsPage()
{
    auto *page = new QWidget;
    auto *editors = new QSplitter;
    editors->setObjectName(QStringLiteral("CombinationLists"));
    // Pointers to the three editor fields, so that one loop can create the editors and still fill
    // the named fields.
    QsciScintilla **editorSlots[] = {&SynEdit1, &SynEdit2, &SynEdit3};
    for (int tag = 1; tag <= 3; ++tag) {
        auto *editor = new QsciScintilla;
        editor->setObjectName(QStringLiteral("SynEdit%1").arg(tag));
        editor->setUtf8(true);
        editor->setMarginWidth(0, 0);
        editor->setMarginWidth(1, 0);
        *editorSlots[tag - 1] = editor;
        connect(editor, &QsciScintilla::textChanged, this, [this] { UpdateActions(); });
        auto *load = new QPushButton(KeywordToolsText("btnLoad"));
        auto *paste = new QPushButton(KeywordToolsText("btnPaste"));
        auto *clear = new QPushButton(KeywordToolsText("btnClear"));
        for (QPushButton *button : {load, paste, clear})
            button->setProperty("Tag", tag);
        // The tag is captured by value: each handler keeps the number of its own list after the
        // loop has moved on.
        connect(load, &QPushButton::clicked, this, [this, tag] { LoadClick(tag); });
        connect(paste, &QPushButton::clicked, this, [this, tag] { PasteClick(tag); });
        connect(clear, &QPushButton::clicked, this, [this, tag] { clearClick(tag); });
        LoadButtons << load;
        PasteButtons << paste;
        ClearButtons << clear;
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(load);
        buttons->addWidget(paste);
        buttons->addWidget(clear);
        auto *listPanel = new QWidget;
        listPanel->setObjectName(QStringLiteral("PageControl%1").arg(tag));
        auto *column = new QVBoxLayout(listPanel);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(KeywordToolsText(QStringLiteral("lblList%1").arg(tag).toLatin1().constData())));
        column->addWidget(editor, 1);
        column->addLayout(buttons);
        editors->addWidget(listPanel);
    }
    // Lists 1 and 3 keep their widths, list 2 takes the rest.
    editors->setStretchFactor(1, 1);
    // Two sections of one splitter are stored separately; ApplyStoredPanes puts them together
    // again into one list of sizes.
    AddStoredPane(editors, 0, kCombinationsSection, QStringLiteral("PageControl1Width"), 250);
    AddStoredPane(editors, 2, kCombinationsSection, QStringLiteral("PageControl3Width"), 250);
    seMaxCombinations = new QSpinBox;
    seMaxCombinations->setRange(5, 200);
    seMaxCombinations->setSingleStep(5);
    seMaxCombinations->setValue(50);
    auto *row = new QHBoxLayout;
    row->addWidget(BandCaption("lblMaxCombinations"));
    row->addWidget(seMaxCombinations);
    row->addWidget(ActionButton(acGenerateCombinations));
    row->addStretch();
    auto *lists = new QWidget;
    lists->setObjectName(QStringLiteral("pnlCombinations"));
    auto *listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->addWidget(editors, 1);
    listsLayout->addLayout(row);
    auto *resultArea = new QWidget;
    auto *host = new QVBoxLayout(resultArea);
    host->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("CombinationsSplit"));
    split->addWidget(lists);
    split->addWidget(resultArea);
    split->setStretchFactor(1, 1);
    AddStoredPane(split, 0, kCombinationsSection, QStringLiteral("pnlCombinationsHeight"), 250);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(split);
    FResultHosts << host;
    return page;
}

int TfrmKeywordTools::ActivePage() const { return mainPC->currentIndex(); }

// Switches the page and brings the shared widgets along: the splitter with the browser is shown
// for Services only, and the result tree moves to the page's host. The results themselves are not
// rebuilt.
void TfrmKeywordTools::SetActivePage(int page)
{
    // A number outside the four pages would index past the hosts and help contexts below; -1
    // becomes 0 and 7 becomes 3.
    page = std::clamp(page, 0, 3);
    mainPC->setCurrentIndex(page);
    // The Services page is only its tool bar: the browser and the results below take the room.
    const bool services = page == kpServices;
    PageControl5->setVisible(services);
    // The stack shrinks to the height of the tool bar on Services. The other pages need the limit
    // lifted again, or they would stay squeezed into that height.
    mainPC->setMaximumHeight(services ? mainPC->widget(kpServices)->sizeHint().height() : QWIDGETSIZE_MAX);
    // Adding the tree to another layout takes it out of the former one, so the rows and their
    // checks move with it.
    FResultHosts[page]->addWidget(SuggestTreeRight);
    const bool competitors = page == kpCompetitors;
    SuggestTreeRight->setColumnHidden(1, !competitors);
    SuggestTreeRight->setHeaderHidden(!competitors);
    // Scan results are read by frequency, so this page starts with the largest counts on top. The
    // other pages hide the counts and leave the sort order as it is.
    if (competitors) {
        SuggestTreeRight->setColumnWidth(0, 200);
        FSortColumn = 1;
        FSortDescending = false;
    }
    setProperty("HelpContext", kHelpContexts[page]);
    FitResultColumns();
    UpdateActions();
}

// Does nothing once the browser exists, so callers may ask for it before each navigation.
void TfrmKeywordTools::EnsureBrowser()
{
    if (wbKeys)
        return;
    // A direct child of the window: Chromium's view crashed while taking the focus chain over
    // when it was built deep inside the page stack.
    wbKeys = new TWebBrowser2(PageControl5);
    wbKeys->setObjectName(QStringLiteral("wbKeys"));
    // Keyword services are interactive pages.
    wbKeys->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DownloadInSilentMode);
    // Inserted before the result area, which BuildServicesPage added first: the browser becomes
    // section 0, the section whose width is stored.
    PageControl5->insertWidget(0, wbKeys);
    AddStoredPane(PageControl5, 0, kServicesSection, QStringLiteral("PageControl5Width"), 520);
    // Shows where the page is going and lets each navigation through. Embedded frames are left out
    // of the status line, as their addresses say nothing about the page the user sees.
    wbKeys->OnBeforeNavigate = [](const QUrl &url, bool isMainFrame) {
        if (isMainFrame)
            qv::SetStatusText(0, url.toString());
        return true;
    };
    connect(wbKeys, &QWebEngineView::loadStarted, this, [] { qv::SetStatusProgress(0, 100); });
    connect(wbKeys, &QWebEngineView::loadProgress, this, [](int progress) { qv::SetStatusProgress(progress, 100); });
    // This also comes after a load that failed; the buttons are set from the history in either
    // case.
    connect(wbKeys, &QWebEngineView::loadFinished, this, [this] {
        // The history is asked only once a load ended: asking while Chromium sets the page up
        // crashes it.
        actGoBack->setEnabled(wbKeys->history()->canGoBack());
        actGoForward->setEnabled(wbKeys->history()->canGoForward());
        qv::SetStatusProgress(0, 0);
        qv::SetStatusText(0, KeywordToolsText("IDS_18"));
        UpdateActions();
    });
    // Whether keywords can be extracted depends on the selection in the page, which changes
    // without any event of the window's own widgets.
    connect(wbKeys, &QWebEngineView::selectionChanged, this, [this] { UpdateActions(); });
}

// Rows are added through the table's cursor, which ends behind the last record. Without a data
// module or an open table the box keeps its first row alone.
void TfrmKeywordTools::FillServices()
{
    cbWebService->clear();
    // Row 0 is a text without a service ID, not a service. That is why the code that uses a
    // service asks for an index above 0.
    cbWebService->addItem(KeywordToolsText("IDS_12"));
    if (!qv::DM)
        return;
    auto &table = qv::DM->cdKeywordTools;
    if (!table.Active())
        return;
    for (table.First(); !table.Eof(); table.Next()) {
        cbWebService->addItem(table.FieldText(QStringLiteral("Name")));
        cbWebService->setItemData(cbWebService->count() - 1, table.FieldInt(QStringLiteral("ID")), kServiceIdRole);
    }
}

// Row i of the box stands for account i of AccountList. The commands for new, edit and delete rely
// on this and change both in step, so the box must not be sorted or filtered by itself.
void TfrmKeywordTools::FillAccounts()
{
    cbAccounts->clear();
    for (int i = 0; i < AccountList.Count(); ++i)
        cbAccounts->addItem(AccountList.Name(i));
}

// The phrases come in the order the tree shows them, so the sorting the user chose carries over to
// the caller.
QStringList TfrmKeywordTools::CheckedKeywords() const
{
    QStringList keywords;
    for (int i = 0; i < SuggestTreeRight->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = SuggestTreeRight->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            keywords << item->text(0);
    }
    return keywords;
}

// Makes the tree anew from KeywordResults. Checks the user set by hand are lost: on the
// competitors page they are set again by count, on the others every row is checked.
void TfrmKeywordTools::RebuildResults()
{
    // Each setCheckState would otherwise report a change and run UpdateActions, which walks the
    // whole tree, once for each row. The one call at the end makes up for it.
    const QSignalBlocker block(SuggestTreeRight);
    SuggestTreeRight->clear();
    const bool byOccurrences = ActivePage() == kpCompetitors;
    for (const TPhrase &entry : KeywordResults.Items()) {
        // A phrase that carries no count of its own is shown as occurring once.
        const int count = std::max(entry.Count, 1);
        auto *item = new QTreeWidgetItem(SuggestTreeRight, {entry.Text, QString::number(count)});
        item->setData(0, kCountRole, count);
        // With a minimum of 10, a count of 10 is checked and one of 9 is not.
        const bool checked = !byOccurrences || count >= seMinOccur->value();
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    SortResults(FSortColumn, FSortDescending);
    UpdateActions();
}

// Remembers the order as well as applying it, so RebuildResults can bring new rows into the order
// last chosen.
void TfrmKeywordTools::SortResults(int column, bool descending)
{
    FSortColumn = column;
    FSortDescending = descending;
    QList<QTreeWidgetItem *> items;
    // The rows are taken out, not deleted, and the same items go back in below; their checks and
    // counts are kept.
    while (SuggestTreeRight->topLevelItemCount() > 0)
        items << SuggestTreeRight->takeTopLevelItem(0);
    const auto compare = [column](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        if (column == 1) // larger counts first
            return b->data(0, kCountRole).toInt() - a->data(0, kCountRole).toInt();
        return QString::localeAwareCompare(a->text(0), b->text(0));
    };
    // Descending swaps the arguments instead of reversing the result, so rows that compare equal
    // keep their order both ways. Counts 3, 7, 5 come out as 7, 5, 3 normally and as 3, 5, 7 when
    // descending.
    std::stable_sort(items.begin(), items.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
    SuggestTreeRight->addTopLevelItems(items);
}

// Mode 0 unchecks, 1 checks and 2 inverts the rows.
void TfrmKeywordTools::SetAllChecks(int mode)
{
    for (int i = 0; i < SuggestTreeRight->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = SuggestTreeRight->topLevelItem(i);
        const bool checked = mode == 2 ? item->checkState(0) != Qt::Checked : mode == 1;
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    UpdateActions();
}

// Works out the state of the commands from the widgets and lists as they are now, with no state of
// its own. Code that changes results, addresses, accounts or the sign-in flag calls it afterwards,
// or the buttons would show the former state.
void TfrmKeywordTools::UpdateActions()
{
    int checked = 0, unchecked = 0;
    // An empty tree leaves both counters at 0, which disables OK along with the check commands.
    for (int i = 0; i < SuggestTreeRight->topLevelItemCount(); ++i)
        (SuggestTreeRight->topLevelItem(i)->checkState(0) == Qt::Checked ? checked : unchecked)++;
    btnOK->setEnabled(checked > 0);
    acCheckAll->setEnabled(unchecked > 0);
    acUncheckAll->setEnabled(checked > 0);
    acInvertChecks->setEnabled(checked + unchecked > 0);
    acDeleteAll->setEnabled(!KeywordResults.IsEmpty());

    // Blanks alone pass here; acGetKeywordsExecute trims the text and then does nothing.
    acGetKeywords->setEnabled(!cbKeyword->currentText().isEmpty());

    const bool account = cbAccounts->currentIndex() >= 0;
    acEditAccount->setEnabled(account);
    acDeleteAccount->setEnabled(account);
    // Needs an account, a real service (row 0 is none) and no sign-in still waiting.
    acSignIn->setEnabled(!FSigningIn && account && cbWebService->currentIndex() > 0);
    // The page is asked for its selection only while Services is shown and the page has finished
    // loading; otherwise there is nothing to extract from.
    bool selection = false;
    if (wbKeys && ActivePage() == kpServices && wbKeys->ReadyState() == READYSTATE_COMPLETE)
        selection = wbKeys->hasSelection();
    acExtractKeywords->setEnabled(selection);

    const QString url = cbURL->currentText();
    acScan->setEnabled(!CompetitorList.isEmpty());
    acAddURL->setEnabled(!url.isEmpty() && !CompetitorList.contains(url));
    acDeleteURL->setEnabled(!CompetirorsTree->selectedItems().isEmpty());
    const bool clipboardText = qv::ClipboardHoldsText();
    acClipboard->setEnabled(clipboardText);
    acCheckURL->setEnabled(!url.isEmpty());

    // Lists 1 and 2 are required, list 3 may stay empty. The pairs of the first two lists are
    // combinations in their own right.
    acGenerateCombinations->setEnabled(!EditorLines(SynEdit1).isEmpty() && !SynEdit2->text().isEmpty());
    for (int tag = 1; tag <= 3; ++tag) {
        PasteButtons[tag - 1]->setEnabled(clipboardText);
        ClearButtons[tag - 1]->setEnabled(!Editor(tag)->text().isEmpty());
    }
}

// --- Suggest ---

void TfrmKeywordTools::acGetKeywordsExecute()
{
    const QString keyword = cbKeyword->currentText().trimmed();
    if (keyword.isEmpty())
        return;
    QStringList suggestions;
    // The old results are cleared after the analyzer has succeeded, so a failed or cancelled run
    // leaves them in place.
    if (!RunKeywordAnalyzerSuggest(keyword, seMaxResults->value(), suggestions))
        return;
    KeywordResults.Clear();
    for (const QString &suggestion : suggestions)
        KeywordResults.Add(suggestion);
    RebuildResults();
}

// Enter in the keyword box: asks about unusual characters, tidies the text and then starts the
// same command as the button.
void TfrmKeywordTools::cbKeywordEnter()
{
    const QString keyword = cbKeyword->currentText().trimmed();
    if (HasSuspiciousKeywordChar(keyword)) {
        // The text has a "%s" where the characters go; the line breaks put them on a line of their
        // own.
        const QString text = KeywordToolsText("IDS_8").replace(QStringLiteral("%s"), QLatin1Char('\n') + SuspiciousKeywordCharsForDisplay() + QLatin1Char('\n'));
        if (!qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), text))
            return;
    }
    // The trimmed text goes back into the box. If that changes nothing, no signal comes, hence the
    // direct call of UpdateActions before the action's state is asked.
    cbKeyword->setEditText(keyword);
    UpdateActions();
    if (acGetKeywords->isEnabled())
        acGetKeywords->trigger();
}

// --- Services ---

void TfrmKeywordTools::acNewAccountExecute()
{
    QString name, password;
    if (!EditServiceAccount(name, password))
        return;
    // An account already listed is left as it is.
    if (!AccountList.Add(name, password))
        return;
    // Both the list and the box append at the end, which keeps their indexes equal.
    cbAccounts->addItem(name);
    cbAccounts->setCurrentIndex(cbAccounts->count() - 1);
}

void TfrmKeywordTools::acEditAccountExecute()
{
    const int index = cbAccounts->currentIndex();
    if (index < 0)
        return;
    QString name = AccountList.Name(index), password = AccountList.Password(index);
    if (!EditServiceAccount(name, password))
        return;
    // The name is changed in the same position, so the selected row still stands for this account.
    AccountList.Replace(index, name, password);
    cbAccounts->setItemText(index, name);
}

void TfrmKeywordTools::acDeleteAccountExecute()
{
    const int index = cbAccounts->currentIndex();
    if (index < 0 || !qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), KeywordToolsText("strDeleteAccount")))
        return;
    // Both removals use the index read before the question, and both are needed: the rows after it
    // move up by one in the list and in the box.
    AccountList.Delete(index);
    cbAccounts->removeItem(index);
}

// Loads the page of the chosen service. The ID kept with the row leads to the address in the
// table, so two services of the same name are still told apart.
void TfrmKeywordTools::cbWebServiceChange()
{
    if (cbWebService->currentIndex() <= 0 || !qv::DM)
        return;
    const QVariant id = cbWebService->currentData(kServiceIdRole);
    const QString url = qv::DM->cdKeywordTools.Lookup(QStringLiteral("ID"), id, QStringLiteral("URL")).toString();
    // Before Navigate, so a sign-in that waits on the same browser ends with the reason and does
    // not take the service's page for its answer.
    LeaveSignIn("strSignInLeftForService");
    EnsureBrowser();
    qv::SetStatusProgress(0, 100);
    wbKeys->Navigate(url);
}

// Passes on copies of the account's name and password and the address of the service, so the
// sign-in does not depend on the boxes while it waits and the user goes on working.
void TfrmKeywordTools::acSignInExecute()
{
    const int account = cbAccounts->currentIndex();
    if (account < 0 || cbWebService->currentIndex() <= 0 || !qv::DM)
        return;
    const QVariant id = cbWebService->currentData(kServiceIdRole);
    SignIn(AccountList.Name(account), AccountList.Password(account),
           qv::DM->cdKeywordTools.Lookup(QStringLiteral("ID"), id, QStringLiteral("URL")).toString());
}

// The registry can name another login server; without an entry the default applies. SignIn checks
// the value before it uses it.
QString AccountLoginServer()
{
    return TRegistryIniFile().ReadString(SettingsSection, QStringLiteral("AccountLoginServer"),
                                         QStringLiteral("https://accounts.google.com"));
}

// Asks for the login page and names the service twice as the place to go on to. In the encoded
// address "a=1&b=2" becomes "a%3D1%26b%3D2" and stays one value.
QString ServiceLoginURL(const QString &loginServer, const QString &serviceURL)
{
    // The service address travels as a query value: encoded, so it cannot add parameters.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(serviceURL));
    QUrl login(loginServer);
    // Replaces whatever path the configured server address came with.
    login.setPath(QStringLiteral("/ServiceLogin"));
    // One call of arg fills both places. A further arg call must not follow, because it would take
    // escapes such as "%26" in the filled-in address for place markers. StrictMode takes the text
    // as already encoded.
    login.setQuery(QStringLiteral("continue=%1&followup=%1").arg(encoded), QUrl::StrictMode);
    return login.toString(QUrl::FullyEncoded);
}

namespace {

// The user took the browser elsewhere while a sign-in waited: told as what happened, not as a
// failure.
class ESignInLeft : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a page is, as a sign-in message names it: its origin, the part the account check
// compares; the address without user, query and fragment when it has no origin of its own.
QString ShownPlace(const QString &origin, const QString &url)
{
    if (!origin.isEmpty() && origin != QLatin1String("null")) // "null": an opaque origin
        return origin;
    return QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toDisplayString();
}

QString SignInText(const char *key, const QString &place)
{
    return qv::FormatText(KeywordToolsText(key), {place});
}

} // namespace

// An empty text means that the form was submitted; SignIn takes any other text as the reason to
// stop. A new outcome without a case of its own would reach the last return and count as
// submitted.
QString SignInFillMessage(const qv::TFormFill &fill)
{
    switch (fill.Outcome) {
    case qv::TFormFillOutcome::OtherOrigin:
        return SignInText("strLoginFillRefused", ShownPlace(fill.PageOrigin, fill.PageURL));
    case qv::TFormFillOutcome::NoAnswer: // the page was going, too busy, or failed the fill
        return KeywordToolsText("strLoginNoAnswer");
    case qv::TFormFillOutcome::NoForm:
        return SignInText("strNoLoginForm", ShownPlace(fill.PageOrigin, fill.PageURL));
    case qv::TFormFillOutcome::Submitted:
        return QString();
    }
    return QString();
}

// An empty text means the provider answered, whatever the answer was. "Waiting" is told as a
// timeout, so this is to be asked after the wait has ended and not during it.
QString SignInAnswerMessage(const qv::TSubmission &submission, int timeoutSeconds)
{
    switch (submission.Outcome) {
    case qv::TSubmissionOutcome::Answered: // what the provider said is on the page
        return QString();
    case qv::TSubmissionOutcome::WentElsewhere: {
        const QString address = submission.Elsewhere.toString(QUrl::FullyEncoded);
        return SignInText("strLoginMovedOn", ShownPlace(OriginOf(address), address));
    }
    case qv::TSubmissionOutcome::Failed:
        return SignInText("strLoginUnanswered", submission.Error);
    case qv::TSubmissionOutcome::Waiting:
        return SignInText("strLoginAnswerTimeout", QString::number(timeoutSeconds));
    }
    return QString();
}

// Loads the login page, checks where it came from, fills in the account and waits for the answer.
// The waits keep the window alive, so the user can close it or load another page at any of them;
// the steps after a wait therefore check for that before they trust what the browser shows.
void TfrmKeywordTools::SignIn(const QString &name, const QString &password, const QString &serviceURL)
{
    // One sign-in at a time: a second one would navigate away under the first one's wait.
    if (FSigningIn)
        return;
    FSigningIn = true;
    // What the last sign-in left behind is cleared, or its reason for ending would stop this one
    // at the first check.
    FSignInSent = false;
    FSignInLeft.clear();
    UpdateActions();
    // Runs on each way out, after the handlers below. The sign-in command thus stays disabled
    // while a message about its end is still open.
    const auto ended = qScopeGuard([this] {
        FSigningIn = false;
        UpdateActions();
    });
    try {
        const QString loginServer = AccountLoginServer();
        // A setting without a usable origin ends the sign-in before the browser moves, since the
        // comparison with the loaded page would have nothing to compare against.
        if (OriginOf(loginServer).isEmpty())
            throw std::runtime_error(SignInText("strBadLoginServer", loginServer).toStdString());
        NavigateServicePage(ServiceLoginURL(loginServer, serviceURL));
        const bool document = qv::HasHTMLDocument(*wbKeys);
        EndIfInterrupted(); // the question to the page let the user close the window or go elsewhere
        if (!document)
            throw std::runtime_error(KeywordToolsText("strNoLoginPage").toStdString());
        // The account goes only to the provider's own login page, not to wherever a redirect led.
        const QString loaded = wbKeys->url().toString(QUrl::FullyEncoded);
        if (!SameOrigin(loaded, loginServer))
            throw std::runtime_error(SignInText("strLoginPageElsewhere", ShownPlace(OriginOf(loaded), loaded)).toStdString());
        // The page checks its origin once more itself: it may have moved on since.
        const qv::TSubmissionWatch submission(*wbKeys);
        // "Submitted" says that the form was asked to go, not that the provider accepted the
        // account. The login server is passed along for the page's own check of its origin.
        const qv::TFormFill fill =
            qv::FillAndSubmitForm(*wbKeys, QStringLiteral("loginform"),
                                  {{QStringLiteral("Email"), name}, {QStringLiteral("Passwd"), password}}, QUrl(loginServer));
        if (fill.Outcome != qv::TFormFillOutcome::Submitted)
            EndIfInterrupted(); // a page the user opened meanwhile is told as such
        const QString refused = SignInFillMessage(fill);
        if (!refused.isEmpty())
            throw std::runtime_error(refused.toStdString());
        // From here on LeaveSignIn gives another reason: the account has gone out and just the
        // answer is unknown.
        FSignInSent = true;
        WaitForSignInAnswer(submission);
    } catch (const qv::EAbort &) {
    } catch (const ESignInLeft &e) {
        // ESignInLeft is itself a std::exception, so this handler has to stand before the general
        // one to be shown as information and not as a warning. The messages were stored as UTF-8
        // by toStdString and are read back the same way.
        qv::AskUser(qv::TAskKind::Information, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QApplication::applicationDisplayName(), QString::fromUtf8(e.what()));
    }
}

// Loads a page and returns when it can be worked with. The events keep running meanwhile, so a
// closed window or a page opened by the user ends it with an exception from BrowserWaitStep.
void TfrmKeywordTools::NavigateServicePage(const QString &url)
{
    EnsureBrowser();
    wbKeys->Navigate(url);
    QElapsedTimer clock;
    clock.start();
    // g_Timeout is in seconds: 60 gives 60000 ms. The multiplication is done in 64 bits so that a
    // large setting does not overflow.
    while (wbKeys->ReadyState() < READYSTATE_COMPLETE && clock.elapsed() < qint64(g_Timeout) * 1000)
        BrowserWaitStep();
    // Out of time with a page that is usable but still loading: the rest is stopped and the
    // sign-in goes on. A page that has not come that far is an error.
    if (wbKeys->ReadyState() == READYSTATE_INTERACTIVE)
        wbKeys->Stop();
    else if (wbKeys->ReadyState() < READYSTATE_INTERACTIVE)
        throw std::runtime_error(SignInText("strLoginPageTimeout", QString::number(g_Timeout)).toStdString());
}

// Returns when an answer has come and throws the text for the user otherwise.
void TfrmKeywordTools::WaitForSignInAnswer(const qv::TSubmissionWatch &submission)
{
    // The form was only asked to go: the page's own script may still send the page elsewhere
    // before the provider's answer comes, which leaves the user signed out without a word.
    QElapsedTimer clock;
    clock.start();
    while (submission.Result().Outcome == qv::TSubmissionOutcome::Waiting && clock.elapsed() < qint64(g_Timeout) * 1000)
        BrowserWaitStep();
    // The loop may not have run at all if the outcome was already there. Without this check a page
    // the user opened during the filling would be told as the provider's doing.
    EndIfInterrupted();
    // An answer whose page never finishes (its images hang) is stopped and counts, as the
    // login page does.
    if (submission.Result().Outcome == qv::TSubmissionOutcome::Waiting && submission.AnswerShown()) {
        // Reached when the time is up while the answer is already on show.
        wbKeys->Stop();
        return;
    }
    const QString told = SignInAnswerMessage(submission.Result(), g_Timeout);
    if (!told.isEmpty())
        throw std::runtime_error(told.toStdString());
}

// One round of waiting: handles pending events, keeps the window in front, and throws when there
// is no reason left to wait. Loops that call it must expect the user to have done anything in the
// window meanwhile.
void TfrmKeywordTools::BrowserWaitStep()
{
    QCoreApplication::processEvents();
    raise();
    PumpEventsFor(100);
    update();
    QCoreApplication::processEvents();
    // The application is ending, so the wait is dropped without a message.
    if (QCoreApplication::closingDown())
        throw qv::EAbort();
    EndIfInterrupted();
}

// Leaves a note for the waiting sign-in, which finds it at its next EndIfInterrupted. Nothing is
// thrown here, because this runs inside the user's own click while the sign-in is further up the
// call stack. Without a sign-in under way it does nothing.
void TfrmKeywordTools::LeaveSignIn(const char *reasonKey)
{
    // Once the account went out, it was filled in: what is unknown is whether it was answered.
    if (FSigningIn)
        FSignInLeft = KeywordToolsText(FSignInSent ? "strSignInLeftUnanswered" : reasonKey);
}

// A closed window counts before a page left, so closing after a click on Back ends silently. The
// flag is set when the dialog finishes and cleared when it is shown again.
void TfrmKeywordTools::EndIfInterrupted() const
{
    // A closed window's wait ends at once and silently: nobody is left to read its answer.
    if (FClosed)
        throw qv::EAbort();
    // The browser now loads the page the user asked for, not the login page: the sign-in ends
    // and says so, so that nobody takes the service page for a signed-in one.
    if (!FSignInLeft.isEmpty())
        throw ESignInLeft(FSignInLeft.toStdString());
}

// Adds to the results and does not replace them, so the user can collect phrases from several
// selections and pages.
void TfrmKeywordTools::acExtractKeywordsExecute()
{
    try {
        // Anything but selected text, such as an image, is passed over without a message.
        if (!wbKeys || qv::SelectionType(*wbKeys).compare(QLatin1String("text"), Qt::CaseInsensitive) != 0)
            return;
        const QString html = qv::SelectionHTML(*wbKeys).trimmed();
        if (html.isEmpty())
            return;
        QStringList phrases;
        // The selection is a piece of a page; the wrapping gives the extractor a body with a
        // paragraph to work on.
        ExtractKeywordsFromHTML(QStringLiteral("<body><p>") + html + QStringLiteral("</p></body>"), phrases);
        for (const QString &phrase : phrases)
            KeywordResults.Add(phrase);
        RebuildResults();
    } catch (...) {
        // Extracting is a convenience: a failure leaves the results as they were.
    }
}

// --- Competitors ---

void TfrmKeywordTools::RebuildCompetitors()
{
    // The tree is a plain copy of CompetitorList; changes go to the list first and show up here.
    CompetirorsTree->clear();
    for (const QString &url : CompetitorList)
        new QTreeWidgetItem(CompetirorsTree, {url});
    UpdateActions();
}

// Used for lines of a file, the clipboard and the analyzer's top addresses alike. Lines that are
// not web addresses are skipped without a message, and the trimming also removes the "\r" left
// when Windows text is split at "\n".
void TfrmKeywordTools::AddCompetitorLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString url = line.trimmed();
        if (!IsWebURL(url))
            continue;
        // Brought to one form before the comparison, so two spellings that lead to the same form
        // are listed once.
        const QString canonical = CanonicalizeURL(url, ICU_NO_ENCODE | ICU_DECODE);
        if (!CompetitorList.contains(canonical))
            CompetitorList << canonical;
    }
    CompetitorList.sort();
    RebuildCompetitors();
}

void TfrmKeywordTools::acAddURLExecute()
{
    QString url = cbURL->currentText().trimmed();
    if (url.isEmpty() || !qv::VerifyURL(url, false))
        return;
    // The box shows the address as it stands after the check, the same text that goes into the
    // list.
    cbURL->setEditText(url);
    if (!CompetitorList.contains(url)) {
        CompetitorList << url;
        CompetitorList.sort();
    }
    RebuildCompetitors();
}

void TfrmKeywordTools::acOpenURLsExecute()
{
    const QString fileName = QFileDialog::getOpenFileName(this, KeywordToolsText("odURLsTitle"), QString(), KeywordToolsText("odURLsFilter"));
    if (fileName.isEmpty())
        return;
    try {
        // The file is read completely before the first address is added, so a file that does not
        // open leaves the list as it was.
        AddCompetitorLines(ReadTextFileLines(fileName));
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmKeywordTools::acClipboardExecute()
{
    AddCompetitorLines(qv::ClipboardPlainText().split(QLatin1Char('\n')));
}

// The addresses found are added to those already listed; the user can collect them for several
// keywords and then scan them together.
void TfrmKeywordTools::acGetTopURLsExecute()
{
    QString keyword;
    TEngineInfo *engine = nullptr;
    int count = 10;
    if (!SelectTopURLsQuery(this, keyword, engine, count))
        return;
    QStringList urls;
    if (RunKeywordAnalyzerTopURLs(keyword, engine, count, urls))
        AddCompetitorLines(urls);
}

void TfrmKeywordTools::acDeleteURLExecute()
{
    if (!qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), KeywordToolsText("IDS_6")))
        return;
    // The row's text is the very entry of the list, so it serves to find it. The tree is rebuilt
    // after the loop, as that deletes the items the loop goes through.
    for (QTreeWidgetItem *item : CompetirorsTree->selectedItems())
        CompetitorList.removeAll(item->text(0));
    RebuildCompetitors();
}

void TfrmKeywordTools::acScanExecute()
{
    // Gathered in a list of its own, so that a failed or cancelled scan leaves the results on show
    // unchanged.
    TPhraseList phrases;
    if (CompetitorList.isEmpty() || !RunKeywordAnalyzerOnURLs(CompetitorList, phrases))
        return;
    KeywordResults = phrases;
    RebuildResults();
}

void TfrmKeywordTools::seMinOccurChange() { ApplyOccurrenceChecks(); }

// Sets each row's check by its count and overrides checks made by hand. With a minimum of 10,
// counts of 12, 10 and 9 become checked, checked and unchecked.
void TfrmKeywordTools::ApplyOccurrenceChecks()
{
    for (int i = 0; i < SuggestTreeRight->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = SuggestTreeRight->topLevelItem(i);
        item->setCheckState(0, item->data(0, kCountRole).toInt() >= seMinOccur->value() ? Qt::Checked : Qt::Unchecked);
    }
    UpdateActions();
}

// --- Combinations ---

void TfrmKeywordTools::acGenerateCombinationsExecute()
{
    SuggestTreeRight->clear();
    // With list 3 empty, the pairs of lists 1 and 2 alone come out.
    GenerateCombinations(EditorLines(SynEdit1), EditorLines(SynEdit2), EditorLines(SynEdit3),
                         seMaxCombinations->value(), KeywordResults);
    RebuildResults();
}

void TfrmKeywordTools::acDeleteAllExecute()
{
    // The phrase list and the tree are emptied together; the state of this very command depends on
    // the list, that of the check commands on the tree.
    KeywordResults.Clear();
    SuggestTreeRight->clear();
    UpdateActions();
}

// Expects 1, 2 or 3; any other number ends up at the third editor.
QsciScintilla *TfrmKeywordTools::Editor(int tag) const
{
    return tag == 1 ? SynEdit1 : (tag == 2 ? SynEdit2 : SynEdit3);
}

void TfrmKeywordTools::LoadClick(int tag)
{
    const QString fileName = QFileDialog::getOpenFileName(this, KeywordToolsText("odURLsTitle"), QString(), KeywordToolsText("odURLsFilter"));
    if (fileName.isEmpty())
        return;
    try {
        // Replaces the text of the editor. A read that fails throws before setText, so the old
        // text stays.
        Editor(tag)->setText(ReadTextFileLines(fileName).join(QLatin1Char('\n')));
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TfrmKeywordTools::PasteClick(int tag)
{
    // Goes in at the cursor, so text already in the list is kept.
    Editor(tag)->insert(qv::ClipboardPlainText());
}

void TfrmKeywordTools::clearClick(int tag) { Editor(tag)->clear(); }

// --- window ---

bool TfrmKeywordTools::eventFilter(QObject *watched, QEvent *event)
{
    // Enter would otherwise press the dialog's default button and close the window. In the two
    // address and keyword boxes it starts their command, and returning true keeps the key from
    // going further.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == cbKeyword || watched == cbKeyword->lineEdit()) {
                cbKeywordEnter();
                return true;
            }
            if (watched == cbURL || watched == cbURL->lineEdit()) {
                // The state is brought up to date first; an address already listed leaves the
                // action disabled and Enter then does nothing.
                UpdateActions();
                if (acAddURL->isEnabled())
                    acAddURL->trigger();
                return true;
            }
        }
    }
    // The tree can change its size without the window doing so, when a splitter is dragged, so
    // resizeEvent alone is not enough.
    if (watched == SuggestTreeRight && event->type() == QEvent::Resize)
        FitResultColumns();
    return QDialog::eventFilter(watched, event);
}

void TfrmKeywordTools::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FClosed = false;
    // Gives a browser that has not loaded anything an empty page; one that already holds a page
    // keeps it.
    if (ActivePage() == kpServices && wbKeys->url().isEmpty())
        wbKeys->Navigate(QStringLiteral("about:blank"));
}

void TfrmKeywordTools::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FitResultColumns();
}

// Column 0 takes the room the count column leaves, less 30 pixels: 400 wide with counts of 100
// gives 270, and 370 when the counts are hidden. A tree too narrow for that keeps its width.
void TfrmKeywordTools::FitResultColumns()
{
    int width = SuggestTreeRight->viewport()->width() - 30;
    if (!SuggestTreeRight->isColumnHidden(1))
        width -= SuggestTreeRight->columnWidth(1);
    if (width > 0)
        SuggestTreeRight->setColumnWidth(0, width);
}

void TfrmKeywordTools::LoadSettings()
{
    const TRegistryIniFile registry;
    const auto items = [&registry](QComboBox *combo, const QString &name) {
        const QString text = registry.ReadString(kToolsSection, name, QString());
        if (!text.isEmpty())
            combo->addItems(text.split(QLatin1Char(',')));
        // Adding items to an empty box selects the first one and shows its text; the box is to
        // start empty, with the items in its list.
        combo->setEditText(QString());
    };
    items(cbKeyword, QStringLiteral("cbKeyword"));
    items(cbURL, QStringLiteral("cbURL"));
    resize(registry.ReadInteger(kToolsSection, QStringLiteral("Width"), 800),
           registry.ReadInteger(kToolsSection, QStringLiteral("Height"), 600));
    // The size given to AddStoredPane serves as the default for a missing entry, and a negative
    // stored value becomes 0.
    for (TStoredPane &pane : FStoredPanes)
        pane.Size = std::max(0, registry.ReadInteger(pane.Section, pane.Name, pane.Size));
}

// Writes under the same sections and names LoadSettings reads, so a change to one has to be made
// in the other.
void TfrmKeywordTools::SaveSettings()
{
    TRegistryIniFile registry;
    const auto items = [](const QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts.join(QLatin1Char(','));
    };
    registry.WriteString(kToolsSection, QStringLiteral("cbKeyword"), items(cbKeyword));
    registry.WriteString(kToolsSection, QStringLiteral("cbURL"), items(cbURL));
    registry.WriteInteger(kToolsSection, QStringLiteral("Width"), width());
    registry.WriteInteger(kToolsSection, QStringLiteral("Height"), height());
    for (const TStoredPane &pane : FStoredPanes)
        registry.WriteInteger(pane.Section, pane.Name, pane.Size);
    registry.UpdateFile();
}

// Registers a section of a splitter whose size is kept between sessions. To take part it has to be
// registered before the constructor calls LoadSettings.
void TfrmKeywordTools::AddStoredPane(QSplitter *split, int index, const QString &section, const QString &name,
                                     int defaultSize)
{
    FStoredPanes.append({split, index, section, name, defaultSize});
    // A section keeps the size the user dragged it to; a hidden page's splitter, never laid
    // out, keeps the stored one.
    connect(split, &QSplitter::splitterMoved, this, [this, split] {
        // One drag can change several sections of the same splitter, so all its panes are updated
        // and not just the one registered here.
        for (TStoredPane &pane : FStoredPanes)
            if (pane.Split == split)
                pane.Size = split->sizes().value(pane.Index);
    });
}

void TfrmKeywordTools::ApplyStoredPanes()
{
    for (const TStoredPane &pane : FStoredPanes) {
        // The stretching sections take whatever room the stored ones leave.
        QList<int> sizes(pane.Split->count(), 1);
        // For the three word lists with the default sizes this gives 250, 1, 250. A splitter with
        // two stored sections is set twice with the same sizes, which changes nothing.
        for (const TStoredPane &other : FStoredPanes)
            if (other.Split == pane.Split)
                sizes[other.Index] = other.Size;
        pane.Split->setSizes(sizes);
    }
}

// Runs the window on the given page and returns true with the checked phrases after OK. After
// Cancel the caller's list is left untouched.
bool ShowKeywordTools(QWidget *owner, QStringList &keywords, int page)
{
    TfrmKeywordTools tools(owner ? owner : qv::MainWindow());
    tools.SetActivePage(page);
    // Filled before the window opens, so the user finds the services and accounts ready; the
    // accounts themselves were read in the constructor.
    if (page == kpServices) {
        tools.FillServices();
        tools.FillAccounts();
    }
    tools.UpdateActions();
    if (tools.AccountList.HasLockedPasswords())
        qv::TellSealKeyProblem(); // why the accounts' passwords read empty
    if (tools.exec() != QDialog::Accepted)
        return false;
    // The window still exists here, hidden but with its tree, so the checks can be read after exec
    // has returned.
    keywords = tools.CheckedKeywords();
    return true;
}

} // namespace qvKeywords
