/*
 * Runs four crawl tools as pages of one stacked window, each with its own crawl manager, tree
 * model, sorter and views. The constructor makes the shared actions first, then the pages whose
 * toolbars hold them, and last connects the managers to the finished pages. A start command fills
 * the shared scan settings and goes on to sbGoClick, and the crawl reports back through the
 * managers' callbacks. FTab is the index of the visible tool: the stop command, the status line
 * and job cancelling reach that tool's manager only, while closing a project or the window stops
 * all four.
 */
#include "qvSiteChecker.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "engines/qvLinkCheckManager.h"
#include "projects/qvRemoteFile.h"
#include "qvSiteCheckerReports.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/qvHTMLCompress.h"

#include <Qsci/qsciscintilla.h>
#include <Qsci/qscilexerhtml.h>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

const QString kSection = QStringLiteral("Site Checker");
// Indexed by TSiteTool, like the two tables below. View 7 is found at index 2, which is the Load
// Time Checker with help context 53 and the caption key tsLoadTime, so the three tables have to
// keep the same order.
constexpr int kViews[kToolCount] = {0, 1, 7, 8};
constexpr int kHelpContexts[kToolCount] = {41, 52, 53, 54};
const char *const kTabKeys[kToolCount] = {"tsLinkValidator", "tsHTMLValidator", "tsLoadTime", "tsSchrinker"};

// Tags that lead to another page or frame. Images, scripts and style sheets are left out until a
// tool adds them.
TLinkTags DefaultTags() { return TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME}; }

} // namespace

TfrmSiteChecker::TfrmSiteChecker(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmSiteChecker"));
    setWindowTitle(Text("Caption"));
    FormCreate();
}

// The managers are members, so they are destroyed after this body but before the base class
// deletes the child models they point to. Clearing the callbacks keeps a late report from calling
// into a window that is being torn down.
TfrmSiteChecker::~TfrmSiteChecker()
{
    for (TSiteToolPage &page : FPages)
        if (page.Manager) {
            page.Manager->Stop();
            page.Manager->OnScanStarted = nullptr;
            page.Manager->OnScanCompleted = nullptr;
            page.Manager->OnURLProcessed = nullptr;
            page.Manager->OnUpdateTreeNode = nullptr;
        }
}

void TfrmSiteChecker::FormCreate()
{
    CreateActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QStackedWidget(this);
    layout->addWidget(PageControl);
    for (int i = 0; i < kToolCount; ++i) {
        // CreateToolPage needs the tool, the model and the sorter, so the page is filled in first.
        // The connections made there keep a reference to the page, which stays valid because the
        // elements of FPages never move.
        TSiteToolPage &page = FPages[i];
        page.Tool = TSiteTool(i);
        page.Manager = std::make_unique<TLinkCheckManager>();
        page.Model = new TSiteTreeModel(page.Tool, this);
        page.Sorter = new TSiteTreeSorter(page.Model, this);
        PageControl->addWidget(CreateToolPage(page));
    }
    ConfigureManagers();
    // A project that is already open when the window is made gets its setup here.
    if (TQVProject *project = CurrentProject())
        InitProject(project);
    UpdateActions();
}

void TfrmSiteChecker::CreateActions()
{
    // The text key also becomes the object name. The three "View HTML" actions use one key and so
    // carry the same name, while acLinkEdit gets a name of its own below because its key is only a
    // text number.
    const auto make = [this](const char *key, const char *hint = nullptr) {
        auto *action = new QAction(Text(key), this);
        action->setObjectName(QString::fromLatin1(key));
        if (hint)
            action->setToolTip(Text(hint));
        return action;
    };
    acStartScan = make("acStartScan", "acStartScanHint");
    acCustomScan = make("acCustomScan", "acCustomScanHint");
    acStopCheck = make("acStopCheck", "acStopCheckHint");
    acLinkProps = make("acLinkProps");
    acLinkNavigate = make("acLinkNavigate");
    acLinkNavigate->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    acLinkCopy = make("acLinkCopy");
    acLinkFind = make("acLinkFind");
    acLinkFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    acLinkEdit = make("IDS_68");
    acLinkEdit->setObjectName(QStringLiteral("acLinkEdit"));
    acViewHTMLLinks = make("acViewHTML");
    acViewHTML = make("acViewHTML");
    acViewCompressed = make("acViewHTML");
    // Each tool has its own action so that hiding one source pane leaves the others as they are.
    // The tick is set before the connection is made, so LayoutRefresh does not run while there are
    // no pages yet; acViewHistory below follows the same order.
    for (QAction *view : {acViewHTMLLinks, acViewHTML, acViewCompressed}) {
        view->setCheckable(true);
        view->setChecked(true);
        connect(view, &QAction::toggled, this, [this] { LayoutRefresh(); });
    }
    acShrinkerSave = make("acShrinkerSave");
    acShrinkerSaveAll = make("acShrinkerSaveAll");
    acShrinkerView = make("acShrinkerView");
    acShrinkerUpload = make("acShrinkerUpload");
    acShrinkerUploadAll = make("acShrinkerUploadAll");
    acNewReport = make("acNewReport");
    acOpenHistory = make("acOpenHistory");
    acDeleteHistory = make("acDeleteHistory");
    acViewHistory = make("acViewHistory");
    acViewHistory->setCheckable(true);
    acViewHistory->setChecked(true);
    connect(acViewHistory, &QAction::toggled, this, [this] { LayoutRefresh(); });
    acPrint = make("acPrint");
    acPrintPreview = make("acPrintPreview");
    acReportEdit = make("acReportEdit");
    acReportOpen = make("acReportOpen");
    acExportHTML = make("acExportHTML");
    acExportPDF = make("acExportPDF");
    acExportCSV = make("acExportCSV");
    acExportExcel = make("acExportExcel");
    acExportWord = make("acExportWord");
    acTemplate = make("acTemplate", "acTemplateHint");
    tbEditWith = new QMenu(Text("tbEditWith"), this);
    connect(tbEditWith, &QMenu::aboutToShow, this, [this] { FillOpenWith(); });

    connect(acStartScan, &QAction::triggered, this, [this] {
        TQVProject *project = CurrentProject();
        if (!project) {
            qv::AskUser(qv::TAskKind::Warning, QString(), Text("IDS_NoProject"));
            return;
        }
        // Overwrites the scan settings that the custom scan also edits, so a plain start does not
        // run with what the last custom scan left there.
        qvCrawler::CopyProjectScanSettings(project);
        sbGoClick();
    });
    connect(acCustomScan, &QAction::triggered, this, [this] {
        if (qvCustomScan::RunCustomScanDialog())
            sbGoClick();
    });
    connect(acStopCheck, &QAction::triggered, this, [this] {
        GetCheckManager()->Stop();
        UpdateActions();
    });
    ConnectCommands();
}

QWidget *TfrmSiteChecker::CreateToolPage(TSiteToolPage &page)
{
    // Made without a parent, because the caller's addWidget takes ownership.
    page.Pages = new QTabWidget;
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(list);
    bar->addActions({acStartScan, acCustomScan, acStopCheck});
    bar->addSeparator();
    bar->addActions({acLinkEdit, acLinkFind});
    if (page.Tool == stShrinker)
        bar->addActions({acShrinkerSave, acShrinkerSaveAll, acShrinkerView, acShrinkerUpload, acShrinkerUploadAll});
    // "View HTML" shows and hides the tool's source pane.
    if (QAction *view = SourcePaneAction(page.Tool)) {
        bar->addSeparator();
        bar->addAction(view);
    }
    listLayout->addWidget(bar);
    auto *splitter = new QSplitter(Qt::Vertical, list);
    page.Tree = new QTreeView(splitter);
    page.Tree->setObjectName(QString::fromLatin1(kTabKeys[page.Tool]) + QStringLiteral("Tree"));
    page.Tree->setModel(page.Sorter);
    page.Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    page.Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    page.Tree->setSortingEnabled(true);
    // Turning sorting on sorts at once by the header's current column. Column -1 takes that back,
    // so no column is in charge until the user clicks a header.
    page.Tree->sortByColumn(-1, Qt::AscendingOrder);
    page.Tree->header()->setSectionsMovable(true);
    page.Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 0; c < page.Model->Columns().size(); ++c)
        page.Tree->setColumnWidth(c, page.Model->Columns()[c].Width);
    connect(page.Tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { ShowLinkMenu(at); });
    // setModel gives the tree a new selection model, so these connections have to come after it,
    // and another setModel would lose them. The index belongs to the sorter, which therefore has
    // to translate it into a node.
    connect(page.Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, &page](const QModelIndex &current) { LoadSource(page, page.Sorter->NodeAt(current), false); });
    // Save, Upload, Edit HTML and the link commands act on the selected rows.
    connect(page.Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(page.Tree, &QTreeView::doubleClicked, this, [this, &page](const QModelIndex &index) {
        if (page.Tool == stHTMLValidator)
            ValidatorDoubleClick(index);
        else
            acLinkPropsExecute();
    });
    if (page.Tool != stLoadTime) {
        page.Source = new QsciScintilla(splitter);
        page.Source->setLexer(new QsciLexerHTML(page.Source));
        page.Source->setReadOnly(true);
        page.Source->setUtf8(true);
    }
    listLayout->addWidget(splitter);
    page.Pages->addTab(list, Text("tabList"));
    page.Pages->addTab(CreateReportPage(page), Text("tabReport"));
    // Connected after both tabs are in: adding the first one already emits currentChanged, and
    // InnerPageChange would then meet a half-built page.
    connect(page.Pages, &QTabWidget::currentChanged, this, [this, &page] { InnerPageChange(page); });
    return page.Pages;
}

// Sets what a manager starts with. ApplyCrawlSettings later overrides part of it: the Load Time
// Checker has CheckExternalLinks false here, but takes it from the scan settings there.
void TfrmSiteChecker::ConfigureManagers()
{
    for (TSiteToolPage &page : FPages) {
        TLinkCheckManager &m = *page.Manager;
        m.SetVirtualTree(page.Model);
        m.OnScanStarted = [this](QObject *sender) { ScanStarted(sender); };
        m.OnScanCompleted = [this](QObject *sender) { ScanCompleted(sender); };
        m.OnURLProcessed = [this](QObject *sender, const QString &url) { URLProcessed(sender, url); };
        // The node update captures its page, while the other three callbacks pass on the sender,
        // which is what PageOf compares with the managers.
        m.OnUpdateTreeNode = [this, &page](QObject *, TCrawlTreeModel *, TTreeNode *node) { UpdateTreeNode(page, node); };
        m.ReportLinks = DefaultTags();
        switch (page.Tool) {
        case stLinkValidator:
            m.ShowExternalLinks = true;
            break;
        case stHTMLValidator:
            m.HTMLPagesOnly = true;
            m.HTMLValidator = true;
            break;
        case stLoadTime:
            // A page's download includes its images, scripts and linked files, so their tags are
            // followed as well. ApplyCrawlSettings leaves this set alone, unlike those of the two
            // validators.
            m.ReportLinks = TLinkTags{ltA,  ltAPPLET, ltAREA, ltBODY, ltFRAME, ltIFRAME, ltINPUT,
                                      ltLINK, ltTABLE, ltTD,  ltTH,  ltIMG,  ltScript};
            m.CheckExternalLinks = false;
            m.ShowExternalLinks = false;
            m.LoadTimeChecker = true;
            break;
        case stShrinker:
            m.CheckExternalLinks = false;
            m.ShowExternalLinks = false;
            m.AutoCompress = true;
            m.HTMLPagesOnly = true;
            break;
        }
    }
}

void TfrmSiteChecker::ApplyCrawlSettings(TSiteToolPage &page)
{
    const qvCustomScan::TScanSettings &scan = qvCustomScan::ScanSettings();
    TLinkCheckManager &m = *page.Manager;
    // Comes first so that the tools' own values below have the last word, such as the deeper
    // MaxScanLevel of the Load Time Checker.
    qvCrawler::ApplyScanLimits(m);
    switch (page.Tool) {
    case stLinkValidator:
        m.DefaultPageName.clear();
        m.CheckExternalLinks = scan.ExternalLinks;
        m.ShowExternalLinks = true;
        m.ReportLinks = DefaultTags();
        m.ReportLinks.Include(ltLINK); // style sheets and other linked files are links too
        break;
    case stHTMLValidator:
        m.CheckExternalLinks = false;
        m.ShowExternalLinks = false;
        m.ReportLinks = DefaultTags();
        break;
    case stLoadTime:
        // With a limit of 3 the crawl goes to level 4, so a page on level 3 still gets its images
        // counted.
        m.MaxScanLevel = g_CheckerMaxLevel + 1; // the embedded objects lie one level below their page
        m.CheckExternalLinks = scan.ExternalLinks;
        m.ShowExternalLinks = scan.ExternalLinks;
        break;
    case stShrinker:
        SetCompressOptions(QStringLiteral("11111111"));
        m.CheckExternalLinks = false;
        m.ShowExternalLinks = false;
        break;
    }
}

int TfrmSiteChecker::GetActiveView() const { return kViews[FTab]; }

// A view number that is not in kViews still reaches the base class, but FTab and the page shown
// stay as they were.
void TfrmSiteChecker::SetActiveView(int AValue)
{
    TQVCustomForm::SetActiveView(AValue);
    for (int i = 0; i < kToolCount; ++i)
        if (kViews[i] == AValue) {
            FTab = i;
            PageControl->setCurrentIndex(i);
        }
    RefreshStatus();
}

void TfrmSiteChecker::LoadSettings()
{
    TRegistryIniFile registry;
    for (TSiteToolPage &page : FPages)
        for (int c = 0; c < page.Model->Columns().size(); ++c) {
            // The key counts tools from 1 and columns from 0: the third column of the HTML
            // Validator is Col_2_2. SaveSettings has to build the same name, or the widths are not
            // found again.
            const QString name = QStringLiteral("Col_%1_%2").arg(page.Tool + 1).arg(c);
            const int width = registry.ReadInteger(kSection, name, page.Model->Columns()[c].Width);
            page.Tree->setColumnWidth(c, CheckedColumnWidth(width));
        }
}

void TfrmSiteChecker::SaveSettings()
{
    TRegistryIniFile registry;
    // Not used by this window, but kept for the other versions that share the settings.
    registry.WriteBool(kSection, QStringLiteral("ShowBalloon"), registry.ReadBool(kSection, QStringLiteral("ShowBalloon"), true));
    for (TSiteToolPage &page : FPages)
        for (int c = 0; c < page.Model->Columns().size(); ++c)
            registry.WriteInteger(kSection, QStringLiteral("Col_%1_%2").arg(page.Tool + 1).arg(c), page.Tree->columnWidth(c));
    registry.UpdateFile();
}

bool TfrmSiteChecker::Attach(int AView)
{
    // Refused before FTab changes, so the tool shown earlier stays the current one.
    if (!CurrentProject()) {
        qv::AskUser(qv::TAskKind::Warning, QString(), Text("IDS_NoProject"));
        return false;
    }
    for (int i = 0; i < kToolCount; ++i)
        if (kViews[i] == AView) {
            FTab = i;
            PageControl->setCurrentIndex(i);
            SetHelpContext(kHelpContexts[i]);
            // One action serves all four pages, so its tick is taken from the new page's panel.
            // isVisibleTo tells whether the panel would show within its host, whereas isVisible is
            // false as long as the window itself is hidden. A changed tick runs LayoutRefresh on
            // the active page, which is why FTab is set before this.
            acViewHistory->setChecked(FPages[i].HistoryPanel->isVisibleTo(FPages[i].ReportHost));
            InnerPageChange(FPages[i]);
        }
    acViewHTMLLinks->setVisible(FTab == stLinkValidator);
    acViewHTML->setVisible(FTab == stHTMLValidator);
    for (QAction *action : {acViewCompressed, acShrinkerView, acShrinkerSave, acShrinkerUpload})
        action->setVisible(FTab == stShrinker);
    setWindowTitle(Text("IDS_Tools") + QLatin1Char(' ') + Text(kTabKeys[FTab]));
    // The same action sits on all four toolbars, so its text has to be switched with the tool. The
    // comparison relies on the two validators coming first in TSiteTool.
    acLinkEdit->setText(Text(FTab <= stHTMLValidator ? "IDS_68" : "IDS_73"));
    qv::RefreshCaption();
    return true;
}

bool TfrmSiteChecker::Deattach()
{
    // The test below reads the enabled state of the stop action, which could be out of date
    // without this call. While that action is enabled, the view refuses to be left.
    UpdateActions();
    if (acStopCheck->isEnabled())
        return false;
    for (int i = 0; i < kToolCount; ++i) {
        TSiteToolPage &page = FPages[i];
        // Asks only about unsaved results with at least two top-level rows whose manager is not
        // marked as stopped. One refusal from OfferLastResults keeps the view open, and the tools
        // after it are not asked.
        if (!page.Unsaved || page.Model->TopLevelCount() <= 1 || page.Manager->Stopped)
            continue;
        if (!OfferLastResults(page))
            return false;
    }
    return true;
}

void TfrmSiteChecker::CloseProject()
{
    for (TSiteToolPage &page : FPages) {
        // The crawl is stopped before the model it fills is emptied, and the rows go before the
        // manager's list because they draw their text from its records. Clearing Unsaved drops the
        // results without a question, so Deattach has nothing left to offer for them.
        page.Manager->Stop();
        page.Model->Clear();
        page.Manager->ClearList();
        page.Unsaved = false;
        if (page.Source)
            page.Source->clear();
        // Cleared together with the pane, or it would name a page that the pane no longer shows.
        page.SourceURL.clear();
        if (page.History)
            page.History->clear();
    }
    FProject = nullptr;
}

void TfrmSiteChecker::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    // A null project leaves the last scan address in place, but the pages below are still set back
    // to their results.
    if (AProject)
        qvCustomScan::ScanSettings().ScanURL = AProject->GetURL();
    for (TSiteToolPage &page : FPages) {
        page.Pages->setCurrentIndex(0);
        // setCurrentIndex emits nothing when the results page is already current, so the change is
        // also handled by a direct call.
        InnerPageChange(page);
    }
    LoadHistory();
}

// The history tick is applied to the visible tool only, and Attach brings it in line with the next
// one. The source panes are set for every tool that has one, since each follows its own action.
void TfrmSiteChecker::LayoutRefresh()
{
    TSiteToolPage &page = ActivePage();
    if (page.HistoryPanel)
        page.HistoryPanel->setVisible(acViewHistory->isChecked());
    for (int i = 0; i < kToolCount; ++i)
        if (const QAction *view = SourcePaneAction(TSiteTool(i)); FPages[i].Source && view)
            FPages[i].Source->setVisible(view->isChecked());
}

QAction *TfrmSiteChecker::SourcePaneAction(TSiteTool tool) const
{
    switch (tool) {
    case stLinkValidator: return acViewHTMLLinks;
    case stHTMLValidator: return acViewHTML;
    case stLoadTime: return nullptr;
    case stShrinker: return acViewCompressed;
    }
    return nullptr;
}

void TfrmSiteChecker::RefreshStatus()
{
    qv::SetStatusText(1, StatusLine(TSiteTool(FTab), *ActivePage().Manager));
}

// Compares addresses and gives nullptr for an object that is none of the four managers, so the
// result needs a test before use.
TSiteToolPage *TfrmSiteChecker::PageOf(QObject *manager)
{
    for (TSiteToolPage &page : FPages)
        if (page.Manager.get() == manager)
            return &page;
    return nullptr;
}

bool TfrmSiteChecker::event(QEvent *event)
{
    // When StopOnJobCancel takes the event, the base class does not see it. The manager is looked
    // up through a function, so it is that of the tool visible at the time of the event.
    return qvCrawler::StopOnJobCancel(event, [this] { return GetCheckManager(); }) || TQVCustomForm::event(event);
}

bool TfrmSiteChecker::GetRemoteFile(const QString &ALocalFile, const QString &ARemoteFile, bool ASilent)
{
    // The qualifier matters: without it the call would find this method and recurse without end.
    // Every result other than Copied becomes false, so the caller cannot tell the reasons apart.
    return qv::GetRemoteFile(ALocalFile, ARemoteFile, ASilent) == qv::TRemoteFileResult::Copied;
}

} // namespace qvSiteChecker
