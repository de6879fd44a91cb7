// The back-link window: its pages, tool bands and actions, and its life with the project.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "data/qvAttachProject.h"
#include "data/qvDataModule.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// These are page indexes of pcView, so they must match the order in which FormCreate adds the
// pages. They also index the two arrays below.
constexpr int kSummaryView = 0;
constexpr int kListView = 1;
constexpr int kHelpContexts[] = {91, 63};
const char *const kViewCaptionKeys[] = {"tsSummary", "tsBacklinks"};
constexpr int kOptionsBacklinksPage = 5;

} // namespace

TfrmBackLinks::TfrmBackLinks(QWidget *parent) : TQVCustomForm(parent)
{
    setObjectName(QStringLiteral("frmBackLinks"));
    setWindowTitle(BackLinksText("Caption"));
    FormCreate();
}

// The callbacks capture this window, so they are cleared once the manager has been stopped and
// before members go away. The rank caches are saved first.
TfrmBackLinks::~TfrmBackLinks()
{
    RankCaches.Save();
    LinkCheckManager->Stop();
    LinkCheckManager->OnScanStarted = nullptr;
    LinkCheckManager->OnScanCompleted = nullptr;
    LinkCheckManager->OnURLProcessed = nullptr;
    LinkCheckManager->OnUpdateTreeNode = nullptr;
    LinkCheckManager->OnFilter = nullptr;
    // The engine empties the grid's model as it goes; the window's actions are gone by then.
    Model->disconnect(this);
    // The manager was given a pointer to Model, which is a child of this window and is deleted
    // only after this body. Destroying the manager here means the model outlives it.
    LinkCheckManager.reset();
}

// The order matters: the pages and tool bars look up actions by name, and CreateToolBars takes its
// report bar from FReport, which CreateListPage brings into being. BindManager needs Model.
void TfrmBackLinks::FormCreate()
{
    // While the flag is set, pcViewChange returns at once, so no page change acts on a half-built
    // window. The old value comes back when this function ends, and showEvent then sets the bars.
    const QScopedValueRollback<bool> loading(FLoading, true);
    LinkCheckManager = std::make_unique<TLinkCheckManager>();
    Model = new TBackLinkTreeModel(this);
    CreateActions();

    pcView = new QStackedWidget(this);
    pcView->setObjectName(QStringLiteral("pcView"));
    pcView->addWidget(CreateSummaryPage());
    pcView->addWidget(CreateListPage());
    CreateToolBars();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolBar *bar : {ToolBar1, ToolBar3, ToolBarReport})
        layout->addWidget(bar);
    layout->addWidget(pcView);

    BindManager();
    RankCaches.Open(GetUserDataFolder());
    pcView->setCurrentIndex(kListView);
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { pcViewChange(); });
    pcViewChange();
    UpdateActions();
}

// The name serves three purposes: key of the caption text, object name, and key in FActions, where
// Action finds it again. An empty run connects nothing, which suits an action that only carries a
// menu.
QAction *TfrmBackLinks::MakeAction(const char *name, const std::function<void()> &run)
{
    auto *action = new QAction(BackLinksText(name), this);
    action->setObjectName(QString::fromLatin1(name));
    if (run)
        connect(action, &QAction::triggered, this, [run] {
            // Commands report failure by raising, and Qt does not support exceptions that leave a
            // slot, so both kinds end here. EAbort is caught first so that a cancelled command
            // shows no message.
            try {
                run();
            } catch (const qv::EAbort &) {
                // cancelled: nothing to tell
            } catch (const std::exception &e) {
                qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
            }
        });
    FActions.insert(action->objectName(), action);
    return action;
}

void TfrmBackLinks::CreateActions()
{
    MakeAction("acGetLinks", [this] { acGetLinksExecute(); });
    MakeAction("acAddURL", [this] { acAddURLExecute(); });
    MakeAction("acEditURL", [this] { acEditURLExecute(); });
    MakeAction("acDeleteURL", [this] { acDeleteURLExecute(); });
    MakeAction("acDeleteInvalid", [this] { acDeleteInvalidExecute(); });
    MakeAction("acAnalyzeAll", [this] { acAnalyzeAllExecute(); });
    MakeAction("acAnalyzeSelected", [this] { acAnalyzeSelectedExecute(); });
    // The global flag decides, not the button: it is flipped and the check mark is set to match
    // it. setChecked emits toggled but not triggered, so the command does not call itself.
    QAction *autoAnalyze = MakeAction("acAutoAnalyze", [this] {
        g_BacklinksAuto = !g_BacklinksAuto;
        Action(QStringLiteral("acAutoAnalyze"))->setChecked(g_BacklinksAuto);
    });
    QAction *omitInternal = MakeAction("acOmitInternal", [this] {
        g_BacklinksOmitInternal = !g_BacklinksOmitInternal;
        Action(QStringLiteral("acOmitInternal"))->setChecked(g_BacklinksOmitInternal);
    });
    for (QAction *mark : {autoAnalyze, omitInternal})
        mark->setCheckable(true);
    autoAnalyze->setChecked(g_BacklinksAuto);
    omitInternal->setChecked(g_BacklinksOmitInternal);
    MakeAction("acSettings", [] { qv::ShowOptionsPage(kOptionsBacklinksPage); });
    MakeAction("acLinkProps", [this] { acLinkPropsExecute(); });
    // Opens every selected link, whereas acLinkCopy below takes only the first.
    MakeAction("acLinkNavigate", [this] {
        for (const TXMLUrlItem *item : SelectedItems())
            qv::OpenURL(item->Loc);
    });
    MakeAction("acLinkCopy", [this] {
        if (const QList<TXMLUrlItem *> items = SelectedItems(); !items.isEmpty())
            QGuiApplication::clipboard()->setText(items.first()->Loc);
    });
    MakeAction("acLinkFind", [this] { acLinkFindExecute(); })->setShortcut(QKeySequence::Find);
    MakeAction("acCollapseAll", [this] { vtTransfer->collapseAll(); });
    MakeAction("acExpandAll", [this] { vtTransfer->expandAll(); });
    MakeAction("acView", {});
    MakeAction("acImportLinks", [this] { acImportLinksExecute(); });
    MakeAction("acImportGoogle", [this] { acImportGoogleExecute(); });
    // Qt flips a checkable action before it emits triggered, so isChecked already tells the new
    // state and the panel follows it.
    QAction *filter = MakeAction("acFilter", [this] { pnlFilter->setVisible(Action(QStringLiteral("acFilter"))->isChecked()); });
    filter->setCheckable(true);
    MakeAction("acApplyFilter", [this] { acApplyFilterExecute(); });
    MakeAction("acCancelFilter", [this] { acCancelFilterExecute(); });
    MakeAction("acLoadFilter", [this] { acLoadFilterExecute(); });
    MakeAction("acSaveFilter", [this] { acSaveFilterExecute(); });
    CreateSummaryActions();
}

// The page is created without a parent; pcView takes ownership when FormCreate adds it.
QWidget *TfrmBackLinks::CreateListPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsBacklinks"));
    PageControl = new QTabWidget(page);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("ts1"));
    CreateGrid(grid);
    CreateReportPage();
    // The tab order is relied on elsewhere: pcViewChange treats index 0 as the grid and 1 as the
    // report, and showEvent returns to index 0.
    PageControl->addTab(grid, BackLinksText("ts1"));
    PageControl->addTab(FReport, BackLinksText("ts2"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CreateFilterPanel());
    layout->addWidget(PageControl, 1);
    return page;
}

// Builds the three bands, of which pcViewChange shows one at a time. The actions are shared
// between bands, so a change of state shows on each band that holds them.
void TfrmBackLinks::CreateToolBars()
{
    const auto bar = [this](const char *name) {
        auto *toolBar = new QToolBar(this);
        toolBar->setObjectName(QString::fromLatin1(name));
        toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return toolBar;
    };
    const auto act = [this](const char *name) { return Action(QString::fromLatin1(name)); };
    // "Retrieve Backlinks" carries the retrieval's options on its drop-down.
    auto *retrieveOptions = new QMenu(this);
    retrieveOptions->addActions({act("acAutoAnalyze"), act("acOmitInternal")});
    retrieveOptions->addSeparator();
    retrieveOptions->addAction(act("acSettings"));
    // The menu belongs to the action, so the drop-down appears on both bands that carry
    // acGetLinks.
    act("acGetLinks")->setMenu(retrieveOptions);

    ToolBar1 = bar("ToolBar1");
    ToolBar1->addActions({act("acGetLinks"), act("acAnalyzeAll"), act("acSettings")});
    ToolBar1->addSeparator();
    ToolBar1->addActions({act("acViewDiagramm"), act("acViewDomainAuth"), act("acViewGeo"), act("acViewNoFollow")});

    ToolBar3 = bar("ToolBar3");
    ToolBar3->addActions({act("acGetLinks"), act("acAddURL"), act("acEditURL"), act("acDeleteURL"), act("acDeleteInvalid")});
    ToolBar3->addSeparator();
    ToolBar3->addActions({act("acImportLinks"), act("acImportGoogle")});
    ToolBar3->addSeparator();
    ToolBar3->addActions({act("acAnalyzeAll"), act("acAnalyzeSelected")});
    ToolBar3->addSeparator();
    ToolBar3->addActions({act("acLinkProps"), act("acLinkFind"), act("acFilter")});
    mnuVisibleColumns = new QMenu(BackLinksText("mnuVisibleColumns"), this);
    mnuFixedColumns = new QMenu(BackLinksText("mnuFixedColumns"), this);
    auto *viewMenu = new QMenu(this);
    viewMenu->addMenu(mnuVisibleColumns);
    viewMenu->addMenu(mnuFixedColumns);
    act("acView")->setMenu(viewMenu);
    ToolBar3->addAction(act("acView"));
    // widgetForAction gives null for an action the bar does not hold, such as acView on ToolBar1,
    // and the cast then skips it. acView has no command of its own, so a click opens its menu at
    // once; acGetLinks keeps its command and gets a separate arrow.
    for (QToolBar *toolBar : {ToolBar1, ToolBar3})
        for (QAction *dropDown : {act("acGetLinks"), act("acView")})
            if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(dropDown)))
                button->setPopupMode(dropDown == act("acView") ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    // The column menus are filled on opening, so they reflect the columns as they are at that
    // moment.
    connect(mnuVisibleColumns, &QMenu::aboutToShow, this, [this] { BuildColumnMenus(); });
    connect(mnuFixedColumns, &QMenu::aboutToShow, this, [this] { BuildColumnMenus(); });

    // This bar is made by the report page and only placed in this window's layout by FormCreate.
    ToolBarReport = FReport->Tools();
    ToolBarReport->setObjectName(QStringLiteral("ToolBarReport"));
    FReport->AddExportButton(ToolBar1);
}

// Connects the engine to this window. A callback added here captures this and must also be cleared
// in the destructor.
void TfrmBackLinks::BindManager()
{
    TLinkCheckManager &m = *LinkCheckManager;
    m.SetVirtualTree(Model);
    m.BackLinksChecker = true;
    m.OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) { ManagerUpdateTreeNode(node); };
    m.OnScanStarted = [this](QObject *) { ManagerScanStarted(); };
    m.OnScanCompleted = [this](QObject *) { ManagerScanCompleted(); };
    m.OnURLProcessed = [this](QObject *, const QString &url) { ManagerURLProcessed(url); };
    m.OnFilter = [this](QObject *sender, TXMLUrlItem *item, bool &filter) { ManagerFilter(sender, item, filter); };
}

// The grid tab is selected before pcViewChange runs, so showing the window does not write a
// report. The list is loaded only if FFileName differs from the project's file: returning to the
// same project keeps the list in memory, while a closed one, whose name was cleared, is read
// again.
void TfrmBackLinks::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    Action(QStringLiteral("acOmitInternal"))->setChecked(g_BacklinksOmitInternal);
    PageControl->setCurrentIndex(0);
    pcViewChange();
    TQVProject *project = CurrentProject();
    if (project && FFileName != GetProjectDataFolder(project) + QStringLiteral("backlinks.dat"))
        InitProject(project);
}

// A cancel request works in two ways: Stop ends a running scan, and FAborted makes the next
// ProcessPendingMessages raise, which ends a command that is waiting there.
bool TfrmBackLinks::event(QEvent *event)
{
    if (event->type() == qv::WM_JOB_CANCEL) {
        FAborted = true;
        LinkCheckManager->Stop();
        return true;
    }
    return TQVCustomForm::event(event);
}

int TfrmBackLinks::GetActiveView() const { return pcView->currentIndex(); }

void TfrmBackLinks::SetActiveView(int AValue)
{
    TQVCustomForm::SetActiveView(AValue);
    // An index outside the two pages leaves the shown page alone. pcViewChange is called by hand
    // because only the inner tabs' change signal is connected, not pcView's.
    if (AValue != pcView->currentIndex() && AValue >= kSummaryView && AValue <= kListView) {
        pcView->setCurrentIndex(AValue);
        pcViewChange();
    }
}

// Brings bands and report into line with the shown page. On the list page with inner tab 1, for
// example, ToolBar1 and ToolBar3 are hidden and ToolBarReport is shown. Repainting is held back
// meanwhile so the switch appears as one step.
void TfrmBackLinks::pcViewChange()
{
    if (FLoading)
        return;
    setUpdatesEnabled(false);
    const bool list = pcView->currentIndex() == kListView;
    ToolBar1->setVisible(!list);
    ToolBar3->setVisible(list && PageControl->currentIndex() == 0);
    const bool report = list && PageControl->currentIndex() == 1;
    ToolBarReport->setVisible(report);
    setUpdatesEnabled(true);
    // Each change to the report tab builds the report anew, but not while the window is hidden,
    // when nobody would see it.
    if (report && isVisible()) {
        GenerateBacklinksReport();
        LoadHistory();
    }
    UpdateActions();
}

void TfrmBackLinks::UpdateViewCaption()
{
    const int view = pcView->currentIndex();
    // The view indexes two arrays of two entries, so pcView must hold no further page without an
    // entry in both.
    SetHelpContext(kHelpContexts[view]);
    setWindowTitle(BackLinksText("IDS_86") + QLatin1Char(' ') + BackLinksText(kViewCaptionKeys[view]));
    qv::RefreshCaption();
}

// Returns false when there is no project or when anything raises on the way, so the caller gets no
// exception from the steps inside the try block.
bool TfrmBackLinks::Attach(int AView)
{
    if (!qv::ProjectToAttach(nullptr, BackLinksText("IDS_NoProject")))
        return false;
    try {
        // Any value other than the summary's selects the list. The base method is called directly
        // below because the page is already set here, which leaves a single pcViewChange for the
        // whole switch.
        pcView->setCurrentIndex(AView == kSummaryView ? kSummaryView : kListView);
        TQVCustomForm::SetActiveView(AView);
        UpdateViewCaption();
        if (AView == kSummaryView)
            RefreshProject();
        pcViewChange();
        UpdateStatusBar();
        return true;
    } catch (...) {
        return false;
    }
}

// Refuses to let go of the window while a scan is running.
bool TfrmBackLinks::Deattach() { return !LinkCheckManager->Scanning; }

// Saves nothing: SaveProject must run earlier, since it needs the list and the file name that are
// emptied here. The cleared name also makes the next showEvent load the project again.
void TfrmBackLinks::CloseProject()
{
    LinkCheckManager->ClearList();
    Model->Clear();
    FFileName.clear();
    FReport->SetProject(nullptr);
    RefreshProject();
}

// Replaces the list with the one stored for AProject and sets up the engine for it. A null project
// changes nothing, and a missing file leaves the list empty.
void TfrmBackLinks::InitProject(TQVProject *AProject)
{
    if (!AProject)
        return;
    TLinkCheckManager &m = *LinkCheckManager;
    FReport->SetProject(AProject);
    FFileName = GetProjectDataFolder(AProject) + QStringLiteral("backlinks.dat");
    // Cleared before the file check, so links of the previous project cannot remain when this one
    // has no file.
    m.ClearList();
    if (QFileInfo::exists(FFileName)) {
        try {
            m.LoadFromFile(FFileName);
        } catch (...) {
            // an unreadable list keeps what was read
        }
    }
    LoadTable();
    // SaveProject later checks the project's address against this base before it writes.
    m.SetBaseURL(AProject->GetURL());
    m.MaxThreadsCount = g_MaxThreads;
    m.DefaultPageName = AProject->GetDefaultPage();
    m.ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME};
    m.CheckExternalLinks = true;
    m.ShowExternalLinks = true;
    m.MaxScanLevel = 0;
    m.BackLinksChecker = true;
}

// Writes only if a file name is set, a project is open and the list's base address is still the
// project's. Otherwise it returns silently, so one site's links do not overwrite another's file.
void TfrmBackLinks::SaveProject()
{
    TQVProject *project = CurrentProject();
    if (FFileName.isEmpty() || !project || !LinkCheckManager->IsBaseURL(project->GetURL()))
        return;
    // The project's data folder may not exist yet on the first save.
    QDir().mkpath(QFileInfo(FFileName).path());
    LinkCheckManager->SaveToFile(FFileName);
}

// Rebuilds the grid's model from the manager's list, then refreshes the summary and the status
// bar, which would otherwise still show the earlier list.
void TfrmBackLinks::LoadTable()
{
    Model->Clear();
    LinkCheckManager->LoadTree(Model);
    RefreshProject();
    UpdateStatusBar();
}

void TfrmBackLinks::UpdateStatusBar()
{
    try {
        qv::SetStatusText(1, StatusBarText(CountBackLinks(*LinkCheckManager->GetXMLUrlItems())));
        qv::SetStatusFiltered(FFiltered);
    } catch (...) {
        // A failed count leaves the field blank rather than showing an outdated number or
        // disturbing the caller.
        qv::SetStatusText(1, QString());
    }
}

void TfrmBackLinks::SetProjectModified()
{
    if (TQVProject *project = CurrentProject())
        project->SetModified(true);
}

// Lets the window react during a long command, then raises EAbort if a cancel came in or the
// program is closing. Other events, clicks and timers included, are handled inside this call, so
// callers must expect the list to have changed when it returns.
void TfrmBackLinks::ProcessPendingMessages()
{
    QCoreApplication::processEvents();
    QEventLoop wait;
    // The short nested loop waits about 10 ms while still delivering events, so messages posted
    // meanwhile are handled before FAborted is tested.
    QTimer::singleShot(10, &wait, &QEventLoop::quit);
    wait.exec();
    QCoreApplication::processEvents();
    if (QCoreApplication::closingDown() || FAborted)
        throw qv::EAbort();
}

} // namespace qvBackLinks
