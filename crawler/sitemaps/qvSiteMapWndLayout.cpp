// The sitemap generator's actions, tool bar, list and pages.

#include "qvSiteMapWnd.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "engines/qvSiteMapURLEditor.h"
#include "qvSiteMapWndTexts.h"
#include "reports/qvReportViewTools.h"

#include "browser/WebBrowser2.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace qvSiteMapWnd {

using namespace qvSiteMapTypes;

namespace {

// Pixels, one entry per column in the order of the titles given to SetColumns.
constexpr int kColumnWidths[] = {300, 90, 110, 130, 200, 200, 120, 70, 120};

} // namespace

// The order matters: the columns are set before the list view is built on the tree, CreateLayout
// places the actions that CreateActions made, and the closing UpdateActions touches widgets from
// both. The manager and the tree are children of the window, which deletes them.
TfrmSiteMap::TfrmSiteMap(QWidget *parent)
    : TQVCustomForm(parent), FManager(new TLinkCheckManager(this)), FTree(new TCrawlTreeModel(this))
{
    setWindowTitle(T("Caption"));
    SetHelpContext(kHelpContext);
    FTree->SetColumns({T("colURL"), T("colPriority"), T("colChangeFreq"), T("colModified"), T("colTitle"),
                       T("colDescription"), T("colStatus"), T("colSize"), T("colContentType")},
                      [this](const TTreeNode *node, int column, int role) { return CellData(node, column, role); });
    CreateActions();
    CreateLayout();

    FManager->SetVirtualTree(FTree);
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    // From here on the manager reports each changed node to NodeUpdated, which ticks its box where
    // needed and has the row redrawn.
    FManager->OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) { NodeUpdated(node); };
    qvCrawler::ShowCrawlProgress(*FManager, this, T("IDS_Scanning"), [this] { UpdateActions(); }, [this] { ScanCompleted(); });
    // A check box changed by the user counts at once (a crawl's own checks at its end).
    connect(FTree, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &, const QModelIndex &,
                                                                  const QList<int> &roles) {
        // Only the user's clicks name the role; the window's own changes update the line once.
        if (!FManager->Scanning && !FLoading && roles.contains(Qt::CheckStateRole))
            ShowStatus();
    });
    UpdateActions();
}

// The manager is a child and is destroyed only after this body, by the QObject base. Its callbacks
// hold this window, so they are detached first; otherwise one could reach a window already half
// gone.
TfrmSiteMap::~TfrmSiteMap()
{
    qvCrawler::DetachCrawlEvents(*FManager);
    // The outputs live in temporary files until saved.
    for (const QString &file : QStringList{FSiteMapFile, FGoogleMapFile} + FGoogleMapParts)
        if (!file.isEmpty())
            QFile::remove(file);
}

// Makes every command except acEditWith, which CreateLayout gets from the list view. The texts are
// looked up by the same key as the member's name.
void TfrmSiteMap::CreateActions()
{
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, T(key), slot); };
    std::tie(acStart, acCustomScan) =
        qvCrawler::MakeScanActions(this, T("acStart"), T("acCustomScan"), [this](bool custom) { StartScan(custom); });
    acStop = action("acStop", [this] { FManager->Stop(); });
    acAddURL = action("acAddURL", [this] { AskAddURL(); });
    acAddFiles = action("acAddFiles", [this] { AskAddFiles(); });
    acImportXML = action("acImportXML", [this] { AskImport(true); });
    acImportTXT = action("acImportTXT", [this] { AskImport(false); });
    acDelete = action("acDelete", [this] { DeleteSelected(); });
    // The project is marked only when the editor reports a change, while the list is repainted
    // either way.
    acEditURLItem = action("acEditURLItem", [this] {
        if (qvSiteMapURLEditor::EditURLProperties(SelectedRecords(), true, false))
            MarkProjectModified();
        vtTransfer->viewport()->update();
    });
    acOpenURL = action("acOpenURL", [this] { vtTransfer->OpenSelected(); });
    acCopyURL = action("acCopyURL", [this] { vtTransfer->CopySelected(); });
    acCheckAll = action("acCheckAll", [this] { SetAllChecks(Qt::Checked); });
    acUncheckAll = action("acUncheckAll", [this] { SetAllChecks(Qt::Unchecked); });
    acInvert = action("acInvert", [this] { InvertChecks(); });
    acDefaultSort = action("acDefaultSort", [this] { Generate(); });
    acSortAsc = action("acSortAsc", [this] { Generate(); });
    acSortDesc = action("acSortDesc", [this] { Generate(); });
    // An action group is exclusive by default, so exactly one of the three orders is ticked at a
    // time. Ticking acDefaultSort below gives the group its first choice.
    FSortGroup = new QActionGroup(this);
    for (QAction *a : {acDefaultSort, acSortAsc, acSortDesc}) {
        a->setCheckable(true);
        FSortGroup->addAction(a);
    }
    acDefaultSort->setChecked(true);
    acGenerateSitemap = action("acGenerateSitemap", [this] { Generate(); });
    acSaveAsHTML = action("acSaveAsHTML", [this] { AskSaveAs(); });
    acPreviewHTML = action("acPreviewHTML", [this] { PreviewHtml(); });
    acCustomizeSiteMap = action("acCustomizeSiteMap", [this] { Customize(); });
    acDefSettings = action("acDefSettings", [this] { DefaultSettings(); });
}

// Needs the actions from CreateActions, which it places on the tool bar, in the two drop-down
// menus and in the list's own menu. It also creates the widgets that UpdateActions reads, so that
// method must not run earlier.
void TfrmSiteMap::CreateLayout()
{
    const auto menuButton = [](QToolBar *bar, const QString &text, QMenu *menu) {
        auto *button = new QToolButton(bar);
        button->setText(text);
        button->setMenu(menu);
        // The button has no action of its own, so a click opens the menu at once.
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    auto *importMenu = new QMenu(this);
    importMenu->addActions({acImportXML, acImportTXT});
    auto *sortMenu = new QMenu(this);
    sortMenu->addActions({acDefaultSort, acSortAsc, acSortDesc});
    FCommands = new QToolBar(this);
    FCommands->addActions({acStart, acCustomScan, acStop});
    FCommands->addSeparator();
    FCommands->addActions({acAddURL, acAddFiles});
    menuButton(FCommands, T("tbImport"), importMenu);
    FCommands->addActions({acDelete, acEditURLItem});
    FCommands->addSeparator();
    FCommands->addActions({acGenerateSitemap});
    menuButton(FCommands, T("tbSort"), sortMenu);
    FCommands->addActions({acSaveAsHTML, acPreviewHTML, acCustomizeSiteMap, acDefSettings});

    PageControl = new QTabWidget(this);
    vtTransfer = new qvCrawler::TCrawlListView(FTree, CompareRecords);
    vtTransfer->setRootIsDecorated(false);
    // The project is passed as a function because FProject is still null here and changes with
    // each InitProject and CloseProject.
    acEditWith = vtTransfer->MakeOpenWithMenu(T("tbEditWith"), [this] { return FProject; });
    // Each separator is an action of its own, because a widget holds an action only once and
    // adding the same one again would merely move it.
    const auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    vtTransfer->addActions({acAddURL, acAddFiles, acDelete, separator(), acEditURLItem, acOpenURL, acEditWith,
                            acCopyURL, separator(), acCheckAll, acUncheckAll, acInvert});
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c)
        vtTransfer->setColumnWidth(c, kColumnWidths[c]);
    // This binds to the selection model the view has now; a later setModel would replace that
    // model and lose the connection.
    connect(vtTransfer->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(vtTransfer, &QTreeView::doubleClicked, acEditURLItem, &QAction::trigger);
    // The tabs must be added in the order of TPage, since the handler below and UpdateActions
    // compare the tab index with pgHtml and pgXml.
    PageControl->addTab(vtTransfer, T("tsList"));
    PageControl->addTab(CreateBrowserPage(wbHtml, true), T("tsHTML"));
    PageControl->addTab(CreateBrowserPage(wbXml, false), T("tsXML"));
    // Connected after the tabs are in, because adding the first one already emits currentChanged.
    // Opening an output page builds its content anew, so it reflects the present list; while the
    // window is hidden, a change of page only updates the actions.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (isVisible() && index == pgHtml)
            GenerateHtml();
        else if (isVisible() && index == pgXml)
            GenerateXml();
        UpdateActions();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCommands);
    layout->addWidget(PageControl);
}

// Works out every state afresh from the manager, the tree, the selection and the active page, so
// it can be called after any change and in any order. The crawl, the selection, the tabs and the
// list commands all end in it.
void TfrmSiteMap::UpdateActions()
{
    const bool scanning = FManager->Scanning;
    const bool nodes = FTree->TopLevelCount() > 0;
    const auto selected = SelectedRecords();
    // A plain start needs an address, which InitProject supplies; the custom scan does without
    // that condition.
    acStart->setEnabled(!scanning && !qvCustomScan::ScanSettings().ScanURL.isEmpty());
    acCustomScan->setEnabled(!scanning);
    acStop->setEnabled(scanning);
    // These depend on the selection alone and stay available during a crawl.
    for (QAction *a : {acDelete, acOpenURL, acEditURLItem, acCopyURL})
        a->setEnabled(!selected.isEmpty());
    for (QAction *a : {acGenerateSitemap, acCheckAll, acUncheckAll, acInvert})
        a->setEnabled(!scanning && nodes);
    const int page = PageControl->currentIndex();
    // Saving and previewing need the active page's file to exist on disk. On the list page both
    // are off, even when outputs have been built.
    const bool output = (page == pgHtml && QFileInfo::exists(FSiteMapFile)) || (page == pgXml && QFileInfo::exists(FGoogleMapFile));
    acSaveAsHTML->setEnabled(output);
    acPreviewHTML->setEnabled(output);
    acEditWith->setEnabled(vtTransfer->CanOpenWith(FProject));
}

} // namespace qvSiteMapWnd
