// TfrmProjects: construction, layout, settings and the start-up opening.

#include "qvProjects.h"

#include "qvProjects_p.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvViewRegistry.h"
#include "host/qvShellHost.h"
#include "data/qvDataModule.h"
#include "host/qvShellWatch.h"
#include "model/qvProjectTypes.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QPointer>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

int TfrmProjects::SortColumn = 0;
int TfrmProjects::SortDirection = 1;

using namespace qv::projects;

namespace {

constexpr int kProjectsHelp = 2; // the help topic of the project files

// The callbacks look the main window up when they are called instead of keeping a pointer to it.
// Without a main window they do nothing, or report an empty file name.
TProjectsHost MainWindowHost(TfrmProjects *view)
{
    TProjectsHost host;
    host.openProjectFile = [] { return TfrmMain::Instance() ? TfrmMain::Instance()->CurrentFile() : QString(); };
    // The main window's open chain: lock check, save question, close, open.
    host.openProject = [](const QString &file) {
        if (TfrmMain *main = TfrmMain::Instance())
            main->OpenProjectFile(file);
    };
    host.closeProject = [] {
        if (TfrmMain *main = TfrmMain::Instance())
            main->CloseProject();
    };
    host.runAction = [](const QString &name) {
        if (TfrmMain *main = TfrmMain::Instance())
            if (QAction *action = main->Action(name))
                action->trigger();
    };
    // A hidden projects view still follows its folder; only the shown one speaks in the status
    // bar (it says its text again when shown), or it would overwrite the tool in front.
    host.showStatus = [view = QPointer<TfrmProjects>(view)](const QString &text) {
        // The QPointer becomes null once the view is destroyed, so a copy of this callback held
        // elsewhere falls silent instead of reaching a dead view.
        if (TfrmMain *main = TfrmMain::Instance())
            if (view && view->isVisible())
                main->SetMessageText(text);
    };
    host.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return host;
}

} // namespace

// The widgets are built first, because the language signal, the folder watcher and the queued
// opening all work on them. The watcher gets its folder and starts in FormShow, not here.
TfrmProjects::TfrmProjects(QWidget *parent) : TQVCustomForm(parent), FHost(MainWindowHost(this))
{
    setObjectName(QStringLiteral("frmProjects"));
    SetHelpContext(kProjectsHelp);
    FLocalStorage = new TQVLocalStorage(this);
    BuildUi();
    if (qv::DM)
        connect(qv::DM, &qv::TDM::LanguageChanged, this, &TfrmProjects::SetStrings);
    FWatcher = new qv::TQVShellChangeNotifier(this);
    // A change on disk takes the same path as the refresh command, so the user's selection is
    // noted before the rescan.
    FWatcher->SetOnChange([this] { acRefreshExecute(); });
    if (qv::IsUnattended()) {
        if (TfrmMain *main = TfrmMain::Instance()) {
            // An unattended run keeps the main window left of the screen, at x = -5000 with y
            // unchanged, and starts the schedule timer. The return below skips the start-up
            // opening.
            main->move(-5000, main->y());
            main->TimerSchedule()->start();
        }
        return;
    }
    // Once this window is in place: the opening closes the current project, which docks this
    // window, and a window still being built would be built again, without end.
    QMetaObject::invokeMethod(this, &TfrmProjects::StartupOpening, Qt::QueuedConnection);
}

// A QWidget deletes its children, so the pane has to be detached before the base destructor runs,
// or the registry would be left with a deleted view. If the registry ended it first, the QPointer
// is already null.
TfrmProjects::~TfrmProjects()
{
    // The check list pane belongs to the view registry, which ends it.
    if (FCheckListPane)
        FCheckListPane->setParent(nullptr);
}

// Replaces all callbacks at once. The start-up opening is queued, so a host set right after
// construction, before events are processed, is the one it uses.
void TfrmProjects::SetHost(TProjectsHost host) { FHost = std::move(host); }

// The name does three jobs: object name, key in FActions, and key of the caption that SetStrings
// looks up again after a language change. With a null handler the action does nothing until the
// caller connects it.
QAction *TfrmProjects::MakeAction(const QString &name, const QString &shortcut, void (TfrmProjects::*handler)())
{
    auto *action = new QAction(Text(name), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    FActions.insert(name, action);
    return action;
}

// Needs FListModel, so BuildUi calls it once that model exists, and the constructor connects the
// language signal after BuildUi.
void TfrmProjects::SetStrings()
{
    setWindowTitle(T("Caption"));
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it)
        it.value()->setText(Text(it.key()));
    QStringList headers;
    // The order of the keys is the column order. Other code relies on the positions: renaming
    // works on column 0 (colName), and BuildUi aligns column 5 (colSize).
    for (const char *key : {"colName", "colURL", "colTitle", "colModified", "colType", "colSize", "colLocked"})
        headers << Text(QString::fromLatin1(key));
    FListModel->setHorizontalHeaderLabels(headers); // keeps the header items and their alignment
}

// The order matters: actions come first because the menus and SetStrings use them, then the models
// and views, then the bottom pane, and last the connections to the selection models.
void TfrmProjects::BuildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);

    MakeAction(QStringLiteral("acCreateNew"), {}, nullptr);
    connect(Action(QStringLiteral("acCreateNew")), &QAction::triggered, this,
            [this] { if (FHost.runAction) FHost.runAction(QStringLiteral("acNewProject")); });
    MakeAction(QStringLiteral("acOpenProject"), {}, &TfrmProjects::acOpenProjectExecute);
    MakeAction(QStringLiteral("acEditProject"), {}, &TfrmProjects::acEditProjectExecute);
    MakeAction(QStringLiteral("acDuplicateProject"), {}, &TfrmProjects::acDuplicateProjectExecute);
    MakeAction(QStringLiteral("acRenameProject"), QStringLiteral("F2"), nullptr);
    connect(Action(QStringLiteral("acRenameProject")), &QAction::triggered, this, [this] {
        // The tree is edited when it has the focus, otherwise the list. The current cell may lie
        // in another column, but just column 0 is taken as a rename, so the edit is moved there.
        QTreeView *view = tvProjects->hasFocus() ? tvProjects : lvProjects;
        if (view->currentIndex().isValid())
            view->edit(view->currentIndex().siblingAtColumn(0));
    });
    MakeAction(QStringLiteral("acDeleteProject"), QStringLiteral("Del"), nullptr);
    // Only while the project list or the folder tree has the focus: elsewhere Delete edits text.
    Action(QStringLiteral("acDeleteProject"))->setShortcutContext(Qt::WidgetShortcut);
    connect(Action(QStringLiteral("acDeleteProject")), &QAction::triggered, this,
            [this] { acDeleteProjectExecute(tvProjects->hasFocus()); });
    MakeAction(QStringLiteral("acNewFolder"), {}, &TfrmProjects::acNewFolderExecute);
    MakeAction(QStringLiteral("acClearCache"), {}, &TfrmProjects::acClearCacheExecute);
    MakeAction(QStringLiteral("acUpdateScreenShot"), {}, &TfrmProjects::acUpdateScreenShotExecute);
    MakeAction(QStringLiteral("acRefresh"), {}, &TfrmProjects::acRefreshExecute);
    QAction *summary = MakeAction(QStringLiteral("acViewSummary"), {}, nullptr);
    summary->setCheckable(true);
    // Checked before the handler is connected: the change from unchecked to checked would
    // otherwise run UpdateBottomPane while pcBottom is still null.
    summary->setChecked(FViewSummary);
    connect(summary, &QAction::toggled, this, [this](bool on) {
        FViewSummary = on;
        if (on)
            Action(QStringLiteral("acViewSEOCheckList"))->setChecked(false);
        UpdateBottomPane();
        RefreshSummary();
    });
    QAction *checkList = MakeAction(QStringLiteral("acViewSEOCheckList"), {}, nullptr);
    checkList->setCheckable(true);
    // The two view actions exclude each other, yet both may be off. Checking this one unchecks
    // acViewSummary, whose handler clears FViewSummary and updates the pane in a nested call. The
    // flag is therefore set first, so that call already sees the new state. Unchecking touches no
    // other action, which ends the recursion.
    connect(checkList, &QAction::toggled, this, [this](bool on) {
        FViewSEOCheckList = on;
        if (on)
            Action(QStringLiteral("acViewSummary"))->setChecked(false);
        UpdateBottomPane();
    });

    FVertical = new QSplitter(Qt::Vertical, this);
    FHorizontal = new QSplitter(Qt::Horizontal, FVertical);
    tvProjects = new QTreeView(FHorizontal);
    tvProjects->setObjectName(QStringLiteral("tvProjects"));
    tvProjects->setHeaderHidden(true);
    auto *treeModel = new TProjectsItemModel(this);
    // A drop beside the nodes has no target folder and is ignored. After a successful move the
    // receiving folder is selected.
    treeModel->OnDrop = [this](const QStringList &paths, const QModelIndex &target) {
        if (target.isValid() && DropItems(paths, target.data(kPathRole).toString()))
            SelectFolder(target.data(kPathRole).toString());
    };
    FTreeModel = treeModel;
    tvProjects->setModel(FTreeModel);
    tvProjects->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lvProjects = new QTreeView(FHorizontal);
    lvProjects->setObjectName(QStringLiteral("lvProjects"));
    lvProjects->setRootIsDecorated(false);
    lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProjects->setEditTriggers(QAbstractItemView::EditKeyPressed);
    auto *listModel = new TProjectsItemModel(this);
    // Unlike in the tree, an invalid index is acceptable here: ListDropTarget then falls back to
    // the folder selected in the tree.
    listModel->OnDrop = [this](const QStringList &paths, const QModelIndex &row) {
        DropItems(paths, ListDropTarget(row));
    };
    FListModel = listModel;
    for (QTreeView *view : {tvProjects, lvProjects}) {
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDropIndicatorShown(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->setDefaultDropAction(Qt::MoveAction);
    }
    SetStrings();
    // The header items exist only since SetStrings set the labels, so this cannot move above that
    // call.
    FListModel->horizontalHeaderItem(5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lvProjects->setModel(FListModel);
    int column = 0;
    // One width for each of the seven columns in the order of SetStrings: colName gets 150,
    // colTitle 300. The model must be set before, as the header has no sections to size without
    // it.
    for (int width : {150, 200, 300, 120, 120, 100, 120})
        lvProjects->setColumnWidth(column++, width);
    // A header emits sectionClicked only when its sections are clickable. Sorting is left to
    // SortBy; the view's own sorting stays off.
    lvProjects->header()->setSectionsClickable(true);
    lvProjects->header()->setSortIndicatorShown(true);
    connect(lvProjects->header(), &QHeaderView::sectionClicked, this, &TfrmProjects::SortBy);
    FHorizontal->setSizes({277, 600});

    pcBottom = new QTabWidget(FVertical);
    pcBottom->setObjectName(QStringLiteral("pcBottom"));
    FSummary = new QTextBrowser;
    FSummary->setObjectName(QStringLiteral("wbSummary"));
    // Keeps the browser from following links itself, so that SummaryLinkClicked decides what each
    // one does.
    FSummary->setOpenLinks(false);
    connect(FSummary, &QTextBrowser::anchorClicked, this, &TfrmProjects::SummaryLinkClicked);
    FSummary->setMinimumHeight(30);
    pcBottom->addTab(FSummary, Text(QStringLiteral("acViewSummary")));
    tsSEOCheckList = new QWidget;
    tsSEOCheckList->setObjectName(QStringLiteral("tsSEOCheckList"));
    auto *checkListLayout = new QVBoxLayout(tsSEOCheckList);
    checkListLayout->setContentsMargins(0, 0, 0, 0);
    // The order of the tabs is fixed: UpdateBottomPane addresses the summary as tab 0 and the
    // check list as tab 1. The page stays empty until the pane is first shown.
    pcBottom->addTab(tsSEOCheckList, Text(QStringLiteral("acViewSEOCheckList")));
    pcBottom->setMinimumHeight(30);
    FVertical->setSizes({400, 193});
    layout->addWidget(FVertical);
    BuildMenus(toolBar);

    // Connected after setModel, which gives the view a new selection model. An invalid index means
    // that no node is current, for instance when the model is cleared; the list then stays as it
    // is.
    connect(tvProjects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid())
            ListFolder(index.data(kPathRole).toString());
    });
    connect(lvProjects->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateStatusText();
        UpdateActions();
    });
    // A folder row is opened by selecting that folder in the tree. Any other row, also one without
    // an item, goes to the open command, which works on the selection.
    connect(lvProjects, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        TQVLocalItem *item = ItemOfRow(index.row());
        if (item && item->IsFolder)
            SelectFolder(item->Name);
        else
            acOpenProjectExecute();
    });
    // In-place edits of the name column and of tree nodes become renames.
    // In-place edits become renames once the editor has closed: the rename rebuilds the models.
    connect(FListModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *cell) {
        if (FRebuilding || cell->column() != 0)
            return;
        const QString path = cell->data(kPathRole).toString();
        const QFileInfo info(path);
        const QString text = cell->text();
        // Compares with the name as shown, so a change that leaves it alone is no rename: shop.sit
        // is shown as "shop", while a folder v1.2 keeps its whole name "v1.2".
        if (text == (info.isDir() ? info.fileName() : info.completeBaseName()))
            return;
        // Path and text are captured by value, since the cell may be gone when the queued call
        // runs.
        QMetaObject::invokeMethod(this, [this, path, text] {
            if (!RenameRow(path, text))
                ListFolder(FOpenDir); // restores the caption
        }, Qt::QueuedConnection);
    });
    connect(FTreeModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *node) {
        if (FRebuilding)
            return;
        const QString path = node->data(kPathRole).toString();
        const QString text = node->text();
        // cleanPath drops a trailing slash, after which fileName would be empty: "/p/docs/" gives
        // "docs".
        if (text == QFileInfo(QDir::cleanPath(path)).fileName())
            return;
        QMetaObject::invokeMethod(this, [this, path, text] {
            if (!RenameFolder(path, text))
                BuildTree(); // restores the node text
        }, Qt::QueuedConnection);
    });
}

// The main window's own actions are placed here as the same objects, so their caption and enabled
// state follow it. They are fetched once; a view built without a main window simply lacks them.
void TfrmProjects::BuildMenus(QToolBar *toolBar)
{
    TfrmMain *main = TfrmMain::Instance();
    auto mainAction = [main](const char *name) { return main ? main->Action(QString::fromLatin1(name)) : nullptr; };
    auto *addMenu = new QMenu(this);
    if (QAction *newProject = mainAction("acNewProject"))
        addMenu->addAction(newProject);
    addMenu->addAction(Action(QStringLiteral("acNewFolder")));
    Action(QStringLiteral("acCreateNew"))->setMenu(addMenu);
    auto add = [this](QWidget *target, std::initializer_list<const char *> names) {
        for (const char *name : names) {
            // A null name stands for a separator, which the target widget owns. Names not in
            // FActions are skipped.
            if (!name) {
                auto *separator = new QAction(target);
                separator->setSeparator(true);
                target->addAction(separator);
            } else if (QAction *action = Action(QString::fromLatin1(name))) {
                target->addAction(action);
            }
        }
    };
    add(toolBar, {"acCreateNew", "acOpenProject", "acEditProject", "acDuplicateProject", "acRenameProject",
                  "acDeleteProject", nullptr, "acRefresh", "acViewSummary", "acViewSEOCheckList"});
    for (const char *name : {"acSaveProject", "acCloseProject"})
        if (QAction *action = mainAction(name))
            toolBar->addAction(action);
    // With this policy the widget's own actions form its context menu, in the order added. Adding
    // them also makes Del work, because a widget shortcut responds only in a widget that carries
    // the action.
    lvProjects->setContextMenuPolicy(Qt::ActionsContextMenu);
    add(lvProjects, {"acOpenProject", "acEditProject", "acDuplicateProject", "acRenameProject", "acDeleteProject",
                     nullptr, "acClearCache", "acUpdateScreenShot", nullptr, "acRefresh"});
    if (QAction *close = mainAction("acCloseProject"))
        lvProjects->addAction(close);
    tvProjects->setContextMenuPolicy(Qt::ActionsContextMenu);
    add(tvProjects, {"acNewFolder", "acRenameProject", "acDeleteProject", nullptr, "acRefresh"});
}

QString TfrmProjects::OpenProjectFile() const { return FHost.openProjectFile ? FHost.openProjectFile() : QString(); }
bool TfrmProjects::IsOpenProjectFile(const QString &path) const { return SamePath(path, OpenProjectFile()); }

void TfrmProjects::Warn(const QString &caption, const QString &text) const
{
    qv::AskUser(qv::TAskKind::Warning, caption.isEmpty() ? QCoreApplication::applicationName() : caption, text);
}

void TfrmProjects::StartupOpening()
{
    const QStringList args = QCoreApplication::arguments();
    QString file;
    // A file named as the first argument wins over the last project. An argument that is no
    // existing file, such as an option, falls through to g_LastProject, which counts only if the
    // option is on and the file still exists.
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile())
        file = args.at(1);
    else if (g_OpenLastProject && QFileInfo(g_LastProject).isFile())
        file = g_LastProject;
    if (file.isEmpty() || !TfrmMain::Instance())
        return;
    try {
        FHost.openProject(file);
    } catch (const std::exception &) {
        // The start-up opening is a convenience: a project that cannot be opened stays closed.
    }
}

void TfrmProjects::LoadSettings()
{
    const TRegistryIniFile settings;
    // The flag is set directly because setChecked emits nothing when the state stays the same. If
    // both values were stored as true, the check list would win: checking it second unchecks the
    // summary and clears FViewSummary.
    FViewSummary = settings.ReadBool(QStringLiteral("Projects"), QStringLiteral("ViewSummary"), true);
    Action(QStringLiteral("acViewSummary"))->setChecked(FViewSummary);
    Action(QStringLiteral("acViewSEOCheckList"))
        ->setChecked(settings.ReadBool(QStringLiteral("Projects"), QStringLiteral("ViewSEOCheckList"), false));
    // Needed when neither setChecked changed anything, as with the defaults true and false: no
    // handler ran, and the check list tab would still be visible.
    UpdateBottomPane();
    FHorizontal->setSizes({settings.ReadInteger(QStringLiteral("Projects"), QStringLiteral("tvProjects"), 277), 600});
    // QSplitter reports 0 for a hidden part and collapses a part given 0, so the height has a
    // floor: a stored 0 becomes 30, while 193 stays 193. The 400 is a relative share of the space
    // at hand.
    FVertical->setSizes({400, std::max(30, settings.ReadInteger(QStringLiteral("Projects"), QStringLiteral("pcBottom"), 193))});
}

void TfrmProjects::UpdateBottomPane()
{
    // The check list pane comes from the analysis library, built when it is first shown.
    if (FViewSEOCheckList && !FCheckListPane) {
        // If the registry returns no view, the pointer stays null and the next update tries again.
        // Adding the pane to the layout makes it a child of the tab page, which is why the
        // destructor detaches it.
        FCheckListPane = qv::OpenView(QString::fromLatin1(qv::kViewSEOCheckList));
        if (FCheckListPane)
            tsSEOCheckList->layout()->addWidget(FCheckListPane);
    }
    pcBottom->setTabVisible(0, FViewSummary);
    pcBottom->setTabVisible(1, FViewSEOCheckList);
    pcBottom->setVisible(FViewSummary || FViewSEOCheckList);
    pcBottom->setCurrentIndex(FViewSEOCheckList ? 1 : 0);
}

void TfrmProjects::SaveSettings()
{
    TRegistryIniFile settings;
    settings.WriteBool(QStringLiteral("Projects"), QStringLiteral("ViewSummary"), FViewSummary);
    settings.WriteBool(QStringLiteral("Projects"), QStringLiteral("ViewSEOCheckList"), FViewSEOCheckList);
    settings.WriteInteger(QStringLiteral("Projects"), QStringLiteral("tvProjects"), FHorizontal->sizes().value(0, 277));
    settings.WriteInteger(QStringLiteral("Projects"), QStringLiteral("pcBottom"), FVertical->sizes().value(1, 193));
}

// Starts afresh from the open project's file, then sets the folder, rescans and builds the tree,
// in that order, so the tree shows the current g_DocumentsPath.
void TfrmProjects::FormShow()
{
    FSelectedFile = OpenProjectFile();
    FLocalStorage->SetProjectsDir(g_DocumentsPath);
    FLocalStorage->Refresh();
    BuildTree();
    // Stopped and given its root again on each pass, since g_DocumentsPath may have changed since
    // the last one.
    FWatcher->Stop();
    FWatcher->SetRoot(g_DocumentsPath);
    FWatcher->Start();
    RefreshSummary();
    UpdateStatusText();
}

void TfrmProjects::RefreshList() { FormShow(); }

void TfrmProjects::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; it causes no rescan.
    if (!event->spontaneous())
        FormShow();
}

// Also runs as the watcher's callback, so unlike FormShow it leaves the watcher alone and keeps
// the user's selection. The names are copied before Refresh, and no item pointer is used after it.
// With nothing selected, the names remembered earlier stay.
void TfrmProjects::acRefreshExecute()
{
    if (TQVLocalItem *node = SelectedTreeItem())
        FSelectedFolder = node->Name;
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (!rows.isEmpty())
        FSelectedFile = rows.first()->Name;
    FLocalStorage->Refresh();
    BuildTree();
}

