/*
 * Shows the documents folder as a tree, the selected folder's entries as a list, and a summary
 * page of the open project below them. FLocalStorage holds the items; tree nodes and name cells
 * carry the path by which an item is looked up again. Commands that add, rename or delete entries
 * note the wanted selection in FSelectedFile and FSelectedFolder, refresh the storage and call
 * BuildTree, which restores the folder and calls ListFolder to fill and sort the list. The main
 * window is reached through the callbacks in FHost, while CurrentProject supplies the open project
 * object.
 */
#include "qvProjects.h"

#include "platform/qvRegistry.h"
#include "qvClasses.h"
#include "qvFetchURL.h"
#include "qvInteraction.h"
#include "qvMainForm.h"
#include "qvOptions.h"
#include "qvProjectFiles.h"
#include "qvProjectNames.h"
#include "qvProjectSummary.h"
#include "qvClassesKeywords.h"
#include "qvProjectTypes.h"
#include "qvShellHooks.h"
#include "qvShellWatch.h"
#include "qvSharedTexts.h"
#include "qvTextTable.h"
#include "qvUtilsFolders.h"
#include "qvUtilsLock.h"
#include "qvUtilsText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QShowEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Static, so all instances of the form share one sort order and it outlives the form.
// SortDirection is 1 for ascending and -1 for descending; SortBy flips its sign.
int TfrmProjects::SortColumn = 0;
int TfrmProjects::SortDirection = 1;

namespace {

// Data role of the full path in tree nodes and in the name cells of the list. FindItem turns the
// path back into a storage item, so no cell depends on an item pointer across a refresh.
constexpr int kPathRole = Qt::UserRole + 1;
const QString kUnit = QStringLiteral("qvProjects");

QString T(const char *key, const QStringList &args = {})
{
    return qv::FormatText(qv::qvText(kUnit, QString::fromLatin1(key)), args);
}

bool SamePath(const QString &a, const QString &b)
{
    // Empty paths match nothing, not even each other, so with no project open IsOpenProjectFile is
    // false for every row. Relative paths are made absolute first, and letter case is ignored:
    // /docs/Shop.sit equals /docs/shop.sit.
    return !a.isEmpty() && !b.isEmpty()
        && QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// "Could not load project "x"." + line break + "Error:" + blank + reason.
QString LoadFailure(const char *key, const QString &subject, const QString &reason)
{
    return T(key, {subject}) + QLatin1Char('\n') + T("IDS_3") + QLatin1Char(' ') + reason;
}

QString ProjectIDOf(const QString &file)
{
    TQVProject project;
    project.LoadFromFile(file);
    return project.GetProjectID();
}

TProjectsHost MainWindowHost()
{
    // The callbacks ask for the main window when they run, not when they are made, so the host can
    // be built before that window exists. Without a window openProjectFile gives an empty path,
    // and opening, closing, actions and status texts do nothing.
    TProjectsHost host;
    host.openProjectFile = [] { return TfrmMain::Instance() ? TfrmMain::Instance()->CurrentFile() : QString(); };
    host.openProject = [](const QString &file) {
        if (TfrmMain *main = TfrmMain::Instance()) {
            // The old project is closed before the new one is tried. If OpenProject throws, the
            // exception reaches the caller and the old project stays closed.
            main->CloseProject();
            main->OpenProject(file);
        }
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
    host.showStatus = [](const QString &text) {
        if (TfrmMain *main = TfrmMain::Instance())
            main->SetMessageText(text);
    };
    host.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return host;
}

// A day number (days since 1899-12-30) of the summary as a date; invalid below day 1.
QDate DayToDate(double day) { return day < 1 ? QDate() : QDate(1899, 12, 30).addDays(qint64(day)); }

} // namespace

// FHost is filled before the body runs because StartupOpening already calls it; a host given
// through SetHost comes too late for that first opening.
TfrmProjects::TfrmProjects(QWidget *parent) : TQVCustomForm(parent), FHost(MainWindowHost())
{
    setObjectName(QStringLiteral("frmProjects"));
    FLocalStorage = new TQVLocalStorage(this);
    BuildUi();
    FWatcher = new qv::TQVShellChangeNotifier(this);
    FWatcher->SetOnChange([this] { acRefreshExecute(); });
    StartupOpening();
}

TfrmProjects::~TfrmProjects() = default;

void TfrmProjects::SetHost(TProjectsHost host) { FHost = std::move(host); }

// The name serves three times: as text key, as object name and as key in FActions, where Action()
// finds it. A null handler leaves the triggered signal to the caller, as BuildUi does for commands
// that need an argument or a choice between the two views.
QAction *TfrmProjects::MakeAction(const QString &name, const QString &shortcut, void (TfrmProjects::*handler)())
{
    auto *action = new QAction(qv::qvText(kUnit, name), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    FActions.insert(name, action);
    return action;
}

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
        QTreeView *view = tvProjects->hasFocus() ? tvProjects : lvProjects;
        if (view->currentIndex().isValid())
            view->edit(view->currentIndex().siblingAtColumn(0));
    });
    MakeAction(QStringLiteral("acDeleteProject"), {}, nullptr);
    connect(Action(QStringLiteral("acDeleteProject")), &QAction::triggered, this,
            [this] { acDeleteProjectExecute(tvProjects->hasFocus()); });
    MakeAction(QStringLiteral("acNewFolder"), {}, &TfrmProjects::acNewFolderExecute);
    MakeAction(QStringLiteral("acClearCache"), {}, &TfrmProjects::acClearCacheExecute);
    MakeAction(QStringLiteral("acUpdateScreenShot"), {}, &TfrmProjects::acUpdateScreenShotExecute);
    MakeAction(QStringLiteral("acRefresh"), {}, &TfrmProjects::acRefreshExecute);
    QAction *summary = MakeAction(QStringLiteral("acViewSummary"), {}, nullptr);
    summary->setCheckable(true);
    // Set before the connect below, because the toggled handler uses FSummary, which is created
    // further down.
    summary->setChecked(FViewSummary);
    connect(summary, &QAction::toggled, this, [this](bool on) {
        FViewSummary = on;
        FSummary->setVisible(on);
        RefreshSummary();
    });
    for (const char *name : {"acCreateNew", "acOpenProject", "acEditProject", "acDuplicateProject", "acRenameProject",
                             "acDeleteProject", "acRefresh", "acViewSummary"})
        toolBar->addAction(Action(QString::fromLatin1(name)));

    FVertical = new QSplitter(Qt::Vertical, this);
    FHorizontal = new QSplitter(Qt::Horizontal, FVertical);
    tvProjects = new QTreeView(FHorizontal);
    tvProjects->setObjectName(QStringLiteral("tvProjects"));
    tvProjects->setHeaderHidden(true);
    FTreeModel = new QStandardItemModel(this);
    tvProjects->setModel(FTreeModel);
    tvProjects->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lvProjects = new QTreeView(FHorizontal);
    lvProjects->setObjectName(QStringLiteral("lvProjects"));
    lvProjects->setRootIsDecorated(false);
    lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProjects->setEditTriggers(QAbstractItemView::EditKeyPressed);
    FListModel = new QStandardItemModel(this);
    FListModel->setHorizontalHeaderLabels({qv::qvText(kUnit, QStringLiteral("colName")), qv::qvText(kUnit, QStringLiteral("colURL")),
                                           qv::qvText(kUnit, QStringLiteral("colTitle")), qv::qvText(kUnit, QStringLiteral("colModified")),
                                           qv::qvText(kUnit, QStringLiteral("colType")), qv::qvText(kUnit, QStringLiteral("colSize")),
                                           qv::qvText(kUnit, QStringLiteral("colLocked"))});
    FListModel->horizontalHeaderItem(5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lvProjects->setModel(FListModel);
    int column = 0;
    for (int width : {150, 200, 300, 120, 120, 100, 120})
        lvProjects->setColumnWidth(column++, width);
    lvProjects->header()->setSectionsClickable(true);
    lvProjects->header()->setSortIndicatorShown(true);
    connect(lvProjects->header(), &QHeaderView::sectionClicked, this, &TfrmProjects::SortBy);
    FHorizontal->setSizes({277, 600});

    FSummary = new QTextBrowser(FVertical);
    FSummary->setObjectName(QStringLiteral("wbSummary"));
    // Keeps the browser from loading a clicked link into the summary pane, so SummaryLinkClicked
    // alone decides what happens.
    FSummary->setOpenLinks(false);
    connect(FSummary, &QTextBrowser::anchorClicked, this, &TfrmProjects::SummaryLinkClicked);
    FSummary->setMinimumHeight(30);
    FVertical->setSizes({400, 193});
    layout->addWidget(FVertical);

    connect(tvProjects->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (index.isValid())
            ListFolder(index.data(kPathRole).toString());
    });
    connect(lvProjects->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateStatusText();
        UpdateActions();
    });
    connect(lvProjects, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        TQVLocalItem *item = ItemOfRow(index.row());
        if (item && item->IsFolder)
            SelectFolder(item->Name);
        else
            acOpenProjectExecute();
    });
    // In-place edits of the name column and of tree nodes become renames.
    connect(FListModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *cell) {
        if (cell->column() != 0)
            return;
        const QString path = cell->data(kPathRole).toString();
        const QString oldCaption = QFileInfo(path).completeBaseName();
        // Putting the old caption back raises itemChanged once more, but then the texts are equal
        // and the handler stops. After a successful rename the list has been filled anew, so the
        // cell must not be touched.
        if (cell->text() != oldCaption && !RenameRow(path, cell->text()))
            cell->setText(oldCaption);
    });
    connect(FTreeModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *node) {
        const QString path = node->data(kPathRole).toString();
        const QString oldCaption = QFileInfo(path).fileName();
        if (node->text() != oldCaption && !RenameFolder(path, node->text()))
            node->setText(oldCaption);
    });
}

QString TfrmProjects::OpenProjectFile() const { return FHost.openProjectFile ? FHost.openProjectFile() : QString(); }
bool TfrmProjects::IsOpenProjectFile(const QString &path) const { return SamePath(path, OpenProjectFile()); }

void TfrmProjects::Warn(const QString &caption, const QString &text) const
{
    qv::AskUser(qv::TAskKind::Warning, caption.isEmpty() ? QCoreApplication::applicationName() : caption, text);
}

void TfrmProjects::StartupOpening()
{
    // An unattended run opens no project here: the window is moved out of view and the schedule
    // timer is started. TfrmMain::StartProjectOrSchedule leaves both steps to the project list
    // view once that view exists.
    if (qv::IsUnattended()) {
        if (TfrmMain *main = TfrmMain::Instance()) {
            main->move(-5000, main->y());
            main->TimerSchedule()->start();
        }
        return;
    }
    const QStringList args = QCoreApplication::arguments();
    QString file;
    // The first argument after the program name wins if it is an existing file; otherwise the last
    // project is taken, if that option is on and its file still exists. With neither, file stays
    // empty and nothing is opened.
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
    FViewSummary = settings.ReadBool(QStringLiteral("Projects"), QStringLiteral("ViewSummary"), true);
    // setChecked() raises toggled only when the state changes, so the visibility of the pane is
    // also set directly on the next line.
    Action(QStringLiteral("acViewSummary"))->setChecked(FViewSummary);
    FSummary->setVisible(FViewSummary);
    FHorizontal->setSizes({settings.ReadInteger(QStringLiteral("Projects"), QStringLiteral("tvProjects"), 277), 600});
    // The pane does not come back below its minimum height: a stored 10 becomes 30, and a missing
    // value gives 193. The splitter treats the sizes as proportions and fits them to the real
    // height.
    FVertical->setSizes({400, std::max(30, settings.ReadInteger(QStringLiteral("Projects"), QStringLiteral("pcBottom"), 193))});
}

void TfrmProjects::SaveSettings()
{
    TRegistryIniFile settings;
    settings.WriteBool(QStringLiteral("Projects"), QStringLiteral("ViewSummary"), FViewSummary);
    settings.WriteBool(QStringLiteral("Projects"), QStringLiteral("ViewSEOCheckList"), false);
    settings.WriteInteger(QStringLiteral("Projects"), QStringLiteral("tvProjects"), FHorizontal->sizes().value(0, 277));
    settings.WriteInteger(QStringLiteral("Projects"), QStringLiteral("pcBottom"), FVertical->sizes().value(1, 193));
}

void TfrmProjects::FormShow()
{
    // Full reload, starting with the open project as the row to select. The storage needs its
    // folder before Refresh(), and the watcher is stopped while its root changes and started again
    // once the tree is built.
    FSelectedFile = OpenProjectFile();
    FLocalStorage->SetProjectsDir(g_DocumentsPath);
    FLocalStorage->Refresh();
    BuildTree();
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
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a showing by the program itself reloads the folder.
    if (!event->spontaneous())
        FormShow();
}

void TfrmProjects::acRefreshExecute()
{
    // The selection is saved as paths before the refresh, because the nodes and rows that show it
    // are thrown away and built again. With several rows selected only the topmost is kept; with
    // none the former FSelectedFile stays.
    if (TQVLocalItem *node = SelectedTreeItem())
        FSelectedFolder = node->Name;
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (!rows.isEmpty())
        FSelectedFile = rows.first()->Name;
    FLocalStorage->Refresh();
    BuildTree();
}

// --- tree and list

void TfrmProjects::BuildTree()
{
    // No signal of the model gets out during the rebuild, so no itemChanged can be taken for an
    // in-place rename.
    const QSignalBlocker block(FTreeModel);
    FTreeModel->clear();
    TQVLocalItem *root = FLocalStorage->Root();
    if (!root)
        return;
    auto *node = new QStandardItem(QFileInfo(QDir::cleanPath(root->Name)).fileName());
    node->setData(root->Name, kPathRole);
    node->setEditable(false); // the root is never renamed
    FTreeModel->appendRow(node);
    AddTreeNodes(node, root);
    QModelIndex selected;
    // Depth-first search for the folder to select again. The lambda calls itself, hence the
    // std::function, and each level stops as soon as selected is valid.
    std::function<void(const QModelIndex &)> find = [&](const QModelIndex &parent) {
        for (int i = 0; i < FTreeModel->rowCount(parent) && !selected.isValid(); ++i) {
            const QModelIndex index = FTreeModel->index(i, 0, parent);
            if (SamePath(index.data(kPathRole).toString(), FSelectedFolder))
                selected = index;
            else
                find(index);
        }
    };
    find(QModelIndex());
    // The wanted folder may have been deleted or renamed, or FSelectedFolder may be empty; the
    // root is selected then.
    if (!selected.isValid())
        selected = FTreeModel->index(0, 0);
    tvProjects->expand(FTreeModel->index(0, 0));
    tvProjects->expand(selected);
    tvProjects->setCurrentIndex(selected);
    tvProjects->scrollTo(selected);
    // setCurrentIndex() lists the folder through currentChanged only if the current node changes;
    // this call fills the list in either case.
    ListFolder(selected.data(kPathRole).toString());
}

void TfrmProjects::AddTreeNodes(QStandardItem *parent, TQVLocalItem *item)
{
    TQVLocalItems *subItems = item->GetSubItems();
    for (int i = 0; i < subItems->Count(); ++i) {
        TQVLocalItem *sub = subItems->GetItem(i);
        if (!sub->IsFolder)
            continue;
        auto *node = new QStandardItem(QFileInfo(sub->Name).fileName());
        node->setData(sub->Name, kPathRole);
        parent->appendRow(node);
        AddTreeNodes(node, sub);
    }
}

void TfrmProjects::FillProjectRow(TQVLocalItem *item)
{
    if (!item->IsFolder) {
        TLockRecord lock;
        bool heldByOther = false;
        // LockedBy is empty when no lock record is read; otherwise it is the holder's name cut to
        // kCompareUnits characters. UpdateActions and CanDropItem take a non-empty value as
        // locked.
        item->LockedBy = ReadProjectLock(item->Name, lock, heldByOther) ? lock.Holder.left(TLockRecord::kCompareUnits) : QString();
        TQVProject *open = CurrentProject();
        // For the open project the values come from memory, since it may hold changes that are not
        // saved yet. For other files ReadProjectHeader is asked for title and URL but not for the
        // identifier, so GUID gets a fixed text.
        if (open && IsOpenProjectFile(item->Name)) {
            item->URL = open->GetURL();
            item->Title = open->GetTitle();
            item->GUID = open->GetProjectID();
        } else if (qv::ReadProjectHeader(item->Name, item->Title, item->URL)) {
            item->GUID = QStringLiteral("1");
        }
    } else {
        item->GUID = QStringLiteral("1");
    }
    const QFileInfo info(item->Name);
    item->Size = item->IsFolder ? -1 : info.size();
}

void TfrmProjects::ListFolder(const QString &folder)
{
    FOpenDir = folder;
    TQVLocalItem *parent = FLocalStorage->FindItem(folder);
    QList<TQVLocalItem *> entries;
    if (parent)
        for (int i = 0; i < parent->GetSubItems()->Count(); ++i)
            entries << parent->GetSubItems()->GetItem(i);
    // Headers are read before sorting, so sorting by title or URL sorts what is shown.
    for (TQVLocalItem *entry : entries)
        FillProjectRow(entry);
    const int column = SortColumn, direction = SortDirection;
    std::stable_sort(entries.begin(), entries.end(), [column, direction](TQVLocalItem *a, TQVLocalItem *b) {
        return qv::CompareProjectRows(*a, *b, column, direction) < 0;
    });
    // While the model is silent the view does not learn of removed and added rows; reset() below
    // makes it read the model afresh. That also drops the selection, which is why SelectFiles
    // comes after it.
    const QSignalBlocker block(FListModel);
    FListModel->removeRows(0, FListModel->rowCount());
    for (TQVLocalItem *entry : entries) {
        const QFileInfo info(entry->Name);
        QList<QStandardItem *> cells;
        // Each cell starts read-only and the name cell alone is made editable afterwards, so an
        // in-place edit can only be a rename.
        auto cell = [&cells](const QString &text) {
            auto *c = new QStandardItem(text);
            c->setEditable(false);
            cells << c;
            return c;
        };
        // A project shows without its last extension, so shop.v2.sit reads shop.v2; a folder keeps
        // its full name.
        QStandardItem *name = cell(entry->IsFolder ? info.fileName() : info.completeBaseName());
        name->setData(entry->Name, kPathRole);
        name->setEditable(true);
        cell(entry->URL);
        cell(entry->Title);
        cell(entry->IsFolder ? QString() : QLocale().toString(info.lastModified(), QLocale::ShortFormat));
        cell(qv::qvText(kUnit, entry->IsFolder ? QStringLiteral("typeFolder") : QStringLiteral("typeProject")));
        cell(entry->IsFolder ? QString() : FormatFileSize(QString(), entry->Size))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell(entry->LockedBy);
        FListModel->appendRow(cells);
    }
    lvProjects->header()->setSortIndicator(SortColumn, SortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    lvProjects->reset();
    SelectFiles(FSelectedFile.isEmpty() ? QStringList() : QStringList{FSelectedFile});
    UpdateStatusText();
    UpdateActions();
}

void TfrmProjects::SortBy(int column)
{
    // A second click on the same column turns the direction round, from 1 to -1. Another column
    // starts ascending: column 0 at -1, then a click on column 3, gives 3 and 1. The test must
    // come before SortColumn is overwritten.
    SortDirection = column == SortColumn ? -SortDirection : 1;
    SortColumn = column;
    const QStringList selected = SelectedFiles();
    FSelectedFile = selected.value(0);
    ListFolder(FOpenDir);
}

bool TfrmProjects::SelectFolder(const QString &path)
{
    FSelectedFolder = path;
    BuildTree();
    // BuildTree falls back to the root for a folder it does not find, so the comparison with
    // FOpenDir tells whether the wanted folder is really shown.
    return SamePath(FOpenDir, path);
}

void TfrmProjects::SelectFiles(const QStringList &paths)
{
    lvProjects->selectionModel()->clearSelection();
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        const QString path = FListModel->item(row, 0)->data(kPathRole).toString();
        if (std::any_of(paths.begin(), paths.end(), [&](const QString &p) { return SamePath(p, path); })) {
            lvProjects->selectionModel()->select(FListModel->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection, so several paths can
            // be selected together; the current row ends on the last match.
            lvProjects->selectionModel()->setCurrentIndex(FListModel->index(row, 0), QItemSelectionModel::NoUpdate);
        }
    }
}

QStringList TfrmProjects::SelectedFiles() const
{
    QStringList result;
    for (TQVLocalItem *item : SelectedRows())
        result << item->Name;
    return result;
}

QList<QStringList> TfrmProjects::Rows() const
{
    QList<QStringList> rows;
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < FListModel->columnCount(); ++column)
            texts << FListModel->item(row, column)->text();
        rows << texts;
    }
    return rows;
}

TQVLocalItem *TfrmProjects::ItemOfRow(int row) const
{
    QStandardItem *cell = FListModel->item(row, 0);
    return cell ? FLocalStorage->FindItem(cell->data(kPathRole).toString()) : nullptr;
}

QList<TQVLocalItem *> TfrmProjects::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : lvProjects->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model gives its rows in no promised order. Sorting makes first() the topmost
    // selected row, which the open and refresh commands then use.
    std::sort(rows.begin(), rows.end());
    QList<TQVLocalItem *> items;
    for (int row : rows)
        if (TQVLocalItem *item = ItemOfRow(row))
            items << item;
    return items;
}

TQVLocalItem *TfrmProjects::SelectedTreeItem() const
{
    const QModelIndex index = tvProjects->currentIndex();
    return index.isValid() ? FLocalStorage->FindItem(index.data(kPathRole).toString()) : nullptr;
}

void TfrmProjects::UpdateStatusText()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    QString text;
    if (rows.size() == 1)
        text = QFileInfo(rows.first()->Name).completeBaseName();
    else if (rows.isEmpty())
        text = T("IDS_107", {QString::number(FListModel->rowCount())});
    else
        text = T("IDS_105", {QString::number(rows.size())});
    if (FHost.showStatus)
        FHost.showStatus(text);
}

void TfrmProjects::UpdateActions()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    Action(QStringLiteral("acDuplicateProject"))->setEnabled(rows.size() == 1 && !rows.first()->IsFolder);
    Action(QStringLiteral("acClearCache"))->setEnabled(rows.size() == 1 && !rows.first()->IsFolder && rows.first()->LockedBy.isEmpty());
    const bool treeFocused = tvProjects->hasFocus();
    // In the tree the root has no valid parent, so it can be neither renamed nor deleted; in the
    // list one selected row is enough.
    const bool canEdit = treeFocused ? tvProjects->currentIndex().parent().isValid() : !rows.isEmpty();
    Action(QStringLiteral("acDeleteProject"))->setEnabled(canEdit);
    Action(QStringLiteral("acRenameProject"))->setEnabled(canEdit);
    Action(QStringLiteral("acUpdateScreenShot"))->setEnabled(CurrentProject() != nullptr);
}

// --- commands

namespace {
qv::TProjectFileContext FileContext(const QString &openFile)
{
    // Built anew for each command, so it names the project that is open at that moment. The
    // identifier is handed over as a callback, so a file is loaded only if the operation asks for
    // it.
    qv::TProjectFileContext context;
    context.openProjectFile = openFile;
    context.projectIDOf = ProjectIDOf;
    return context;
}
} // namespace

void TfrmProjects::acOpenProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.isEmpty() || rows.first()->IsFolder || IsOpenProjectFile(rows.first()->Name))
        return;
    const QString file = rows.first()->Name;
    try {
        FHost.openProject(file);
        // Set after the opening, because closing the previous project makes CloseProject() point
        // FSelectedFile at the old file.
        FSelectedFile = file;
    } catch (const std::exception &e) {
        if (FHost.closeProject)
            FHost.closeProject();
        if (!qv::IsUnattended())
            Warn(QString(), LoadFailure("IDS_6", file, QString::fromUtf8(e.what())));
    }
    ListFolder(FOpenDir);
}

void TfrmProjects::acEditProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder || !qv::Hooks().projectProperties)
        return; // file-manager property sheets have no counterpart here
    const QString file = rows.first()->Name;
    // The open project is edited as the object in memory and is not saved here. Another file is
    // loaded into a temporary object and written back only if the dialog returns true.
    if (IsOpenProjectFile(file) && CurrentProject()) {
        if (qv::Hooks().projectProperties(CurrentProject(), file))
            RefreshSummary();
    } else {
        try {
            TQVProject project;
            project.LoadFromFile(file);
            if (qv::Hooks().projectProperties(&project, file))
                project.SaveToFile(file);
        } catch (const std::exception &e) {
            Warn(QString(), LoadFailure("IDS_6", file, QString::fromUtf8(e.what())));
        }
    }
    FSelectedFile = file;
    ListFolder(FOpenDir);
}

void TfrmProjects::acDuplicateProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder)
        return;
    const QString source = rows.first()->Name;
    const QString target = qv::DuplicateProjectFileName(source);
    QFile file(source);
    if (!file.copy(target)) {
        Warn(QString(), file.errorString());
        return;
    }
    try {
        TQVProject copy;
        copy.LoadFromFile(target);
        copy.SetProjectID(NewProjectID());
        copy.SaveToFile(target);
    } catch (const std::exception &e) {
        // A copy that keeps the source's identifier would share its data folder: remove it.
        QFile::remove(target);
        Warn(QString(), LoadFailure("IDS_6", target, QString::fromUtf8(e.what())));
        return;
    }
    FSelectedFile = target;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
}

void TfrmProjects::DeleteFolderEntry(TQVLocalItem *item, QString &errors)
{
    qv::DeleteProjectFolder(item->Name, errors, FileContext(OpenProjectFile()));
}

void TfrmProjects::acDeleteProjectExecute(bool treeFocused)
{
    QString errors;
    const qv::TProjectFileContext context = FileContext(OpenProjectFile());
    if (treeFocused) {
        const QModelIndex node = tvProjects->currentIndex();
        if (!node.isValid() || !node.parent().isValid())
            return; // never the root
        if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), T("IDS_2")))
            return;
        const QString folder = node.data(kPathRole).toString();
        // The folder itself will be gone, so its parent is to be selected after the rebuild. Both
        // paths are read now, as the nodes do not survive BuildTree.
        FSelectedFolder = node.parent().data(kPathRole).toString();
        qv::DeleteProjectFolder(folder, errors, context);
        FSelectedFile.clear();
    } else {
        const QStringList paths = SelectedFiles();
        if (paths.isEmpty())
            return;
        if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), T("IDS_4")))
            return;
        FSelectedFolder = FOpenDir;
        // Goes from the bottom row to the top. A failure is added to errors and the loop goes on,
        // so one entry that cannot be deleted does not hold up the others; the messages are shown
        // together at the end.
        for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
            if (QFileInfo(*it).isDir()) {
                qv::DeleteProjectFolder(*it, errors, context);
            } else {
                QString error;
                if (!qv::DeleteProject(*it, error, context))
                    errors += error + QLatin1Char('\n');
            }
        }
    }
    FLocalStorage->Refresh();
    BuildTree();
    if (!errors.trimmed().isEmpty())
        Warn(T("IDS_5"), errors.trimmed());
}

bool TfrmProjects::RenameRow(const QString &path, const QString &text)
{
    const QFileInfo info(path);
    if (IsOpenProjectFile(path)) {
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(), T("IDS_0", {path}));
        return false;
    }
    const QString name = text.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    // The typed name has no extension, so .sit is added for a file: b typed for /docs/a.sit gives
    // /docs/b.sit, and b.v2 gives /docs/b.v2.sit. A slash is refused above because it would point
    // into another folder.
    const QString target = info.absolutePath() + QLatin1Char('/') + name + (info.isDir() ? QString() : QStringLiteral(".sit"));
    QString error;
    if (!qv::MoveProjectEntry(path, target, error, FileContext(OpenProjectFile()))) {
        Warn(T("IDS_100"), error);
        return false;
    }
    FSelectedFile = target;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
    return true;
}

bool TfrmProjects::RenameFolder(const QString &path, const QString &text)
{
    const QString name = text.trimmed();
    if (SamePath(path, FLocalStorage->Root() ? FLocalStorage->Root()->Name : QString()) || name.isEmpty()
        || name.contains(QLatin1Char('/')))
        return false;
    // cleanPath() drops a trailing slash; without it the parent of /docs/a/ would come out as
    // /docs/a. With it, renaming /docs/a/ to b gives /docs/b.
    const QString target = QFileInfo(QDir::cleanPath(path)).absolutePath() + QLatin1Char('/') + name;
    QString error;
    if (!qv::MoveProjectEntry(path, target, error, FileContext(OpenProjectFile()))) {
        Warn(T("IDS_106"), error);
        return false;
    }
    FSelectedFolder = target;
    FLocalStorage->Refresh();
    BuildTree();
    return true;
}

void TfrmProjects::acNewFolderExecute()
{
    TQVLocalItem *node = SelectedTreeItem();
    if (!node)
        return;
    const QString folder = qv::NewFolderPath(node->Name);
    if (!QDir().mkpath(folder)) {
        Warn(T("IDS_19"), QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    FSelectedFolder = folder;
    FLocalStorage->Refresh();
    BuildTree();
    // BuildTree has made the new folder the current node, so the user can type its name at once;
    // the edit arrives at RenameFolder through itemChanged.
    tvProjects->edit(tvProjects->currentIndex());
}

bool TfrmProjects::CanDropItem(TQVLocalItem *item, TQVLocalItem *target) const
{
    if (!item || !target || !target->IsFolder || !item->LockedBy.isEmpty())
        return false;
    // An item that already lies in the target folder is refused, since the move would change
    // nothing: /docs/x.sit has the parent /docs, so it cannot be dropped on /docs.
    const QString parent = QFileInfo(QDir::cleanPath(item->Name)).absolutePath();
    const QString targetPath = QDir::cleanPath(target->Name);
    return !SamePath(parent, targetPath) && !targetPath.contains(QDir::cleanPath(item->Name), Qt::CaseInsensitive);
}

bool TfrmProjects::DropItems(const QStringList &paths, const QString &targetFolder)
{
    TQVLocalItem *target = FLocalStorage->FindItem(targetFolder);
    bool ok = true;
    for (const QString &path : paths) {
        TQVLocalItem *item = FLocalStorage->FindItem(path);
        // LockedBy is only as fresh as the last listing, so it is read again just before the move.
        if (item && !item->IsFolder)
            FillProjectRow(item); // current lock state
        // An entry that may not be moved is passed over without a message and does not affect the
        // result, whereas a failed move warns, ends the loop and makes the result false. With an
        // unknown target folder every entry is passed over.
        if (!CanDropItem(item, target))
            continue;
        QString error;
        const QString to = QDir::cleanPath(target->Name) + QLatin1Char('/') + QFileInfo(QDir::cleanPath(path)).fileName();
        if (!qv::MoveProjectEntry(path, to, error, FileContext(OpenProjectFile()))) {
            Warn(T("IDS_3a"), error);
            ok = false;
            break;
        }
    }
    acRefreshExecute();
    return ok;
}

void TfrmProjects::acClearCacheExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder || IsOpenProjectFile(rows.first()->Name))
        return;
    TQVProject project;
    try {
        project.LoadFromFile(rows.first()->Name);
    } catch (const std::exception &) {
        return; // nothing known to clear
    }
    if (!project.GetProjectID().isEmpty())
        DeleteProjectDataFolder(&project);
}

void TfrmProjects::acUpdateScreenShotExecute()
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    const QString url = project->GetURL();
    try {
        // The file is named after the URL in the same way as in RefreshSummary, which therefore
        // picks up the new picture.
        const QString file = TempFolder + ScreenshotFileName(url);
        QString error;
        if (!qv::FetchURLScreenshot(this, url, file, error))
            throw std::runtime_error(error.toStdString());
        QFile shot(file);
        if (!shot.open(QIODevice::ReadOnly))
            throw std::runtime_error(shot.errorString().toStdString());
        project->SetScreenshot(shot.readAll());
        project->SetModified(true);
        RefreshSummary();
    } catch (const std::exception &e) {
        Warn(QString(), LoadFailure("IDS_8", url, QString::fromUtf8(e.what())));
    }
}

// --- the open project

void TfrmProjects::AddNewProject(TQVProject *AProject, const QString &AFileName)
{
    const QString folder = FOpenDir.isEmpty() ? g_DocumentsPath : QDir(FOpenDir).absolutePath() + QLatin1Char('/');
    // Only the base name of AFileName counts: the project goes into the folder now listed, or into
    // the documents folder if none is, and UniqueProjectFileName settles the final name.
    const QString file = qv::UniqueProjectFileName(folder, QFileInfo(AFileName).completeBaseName());
    try {
        if (FHost.closeProject)
            FHost.closeProject();
        // Saving comes before the delete and the opening, because the main window loads the
        // project from this file. After that the caller's pointer is gone and must not be used
        // again.
        AProject->SaveToFile(file);
        delete AProject; // the main window opens the saved file with its lock
        g_LastProject = file;
        FHost.openProject(file);
    } catch (const std::exception &e) {
        Warn(QString(), LoadFailure("IDS_6", file, QString::fromUtf8(e.what())));
    }
    FSelectedFile = file;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
    RefreshSummary();
}

void TfrmProjects::CloseProject()
{
    // TfrmMain::CloseProject calls its views before it releases the project, so the open file is
    // still known here and its row stays selected.
    FSelectedFile = OpenProjectFile();
    if (TQVLocalItem *item = FLocalStorage->FindItem(FSelectedFile))
        item->LockedBy.clear();
    RefreshSummary();
    if (!FOpenDir.isEmpty())
        ListFolder(FOpenDir);
}

void TfrmProjects::RefreshSummary()
{
    if (!FViewSummary || !FSummary)
        return;
    TQVProject *project = CurrentProject();
    const QString file = OpenProjectFile();
    if (!project) {
        FSummary->clear();
        FSummary->setSource(QUrl());
        return;
    }
    qv::TSummaryData data;
    data.FileName = file;
    data.ScreenshotFile = TempFolder + ScreenshotFileName(project->GetURL());
    // The picture stored in the project is written out only if the temporary file is missing, so a
    // freshly fetched one is not overwritten.
    if (!QFileInfo::exists(data.ScreenshotFile) && !project->GetScreenshot().isEmpty()) {
        QFile shot(data.ScreenshotFile);
        if (shot.open(QIODevice::WriteOnly))
            shot.write(project->GetScreenshot());
    }
    data.Title = project->GetTitle();
    data.URL = project->GetURL();
    const QFileInfo info(file);
    data.FileFound = info.isFile();
    data.FileSize = info.size();
    data.FileModified = info.lastModified();
    const TSummary &s = *project->GetSummary();
    data.PageRank = s.PageRank;
    data.DomainMozRank = s.DomainMozRank;
    data.DomainAuthority = s.DomainAuthority;
    data.AlexaRank = s.AlexaRank;
    // A day number, cut to whole days: 2 gives 1900-01-01 and 45000.75 gives 2023-03-15, while 0
    // gives an invalid date.
    data.SiteAge = DayToDate(s.SiteAge);
    data.HTMLErrors = s.HTMLErrors;
    data.BrokenLinks = s.BrokenLinks;
    data.Sitemap = s.Sitemap;
    data.Robots = s.Robots;
    data.SEOErrors = s.SEOErrors;
    data.Backlinks = s.Backlinks;
    data.UniqueIPs = s.UniqueIPs;
    data.UniqueDomains = s.UniqueDomains;
    data.NoFollowLinks = s.NoFollowLinks;
    data.AverageDomainAuthority = s.AverageDomainAuthority;
    data.Top10 = s.Top10;
    data.TopRanks = s.TopRanks;
    data.TotalLinks = s.TotalLinks;
    data.ExternalLinks = s.ExternalLinks;
    data.ExternalDomains = s.ExternalDomains;
    const QString page = TempFolder + QStringLiteral("summary.html");
    QFile out(page);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // The two-argument arg() puts both texts in at once, so a percent sign with a digit inside the
    // application name or the summary is not taken for a placeholder. The name is escaped as plain
    // text, whereas the summary goes in as markup.
    out.write(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                             "<body><div class=\"container\"><div id=\"id_content\">%2</div></div></body></html>")
                  .arg(QCoreApplication::applicationName().toHtmlEscaped(), qv::BuildSummaryHTML(data))
                  .toUtf8());
    out.close();
    // The page has the same file name each time, and the browser does not load a source again that
    // it already shows. Clearing the source first makes it read the new page.
    FSummary->setSource(QUrl());
    FSummary->setSource(QUrl::fromLocalFile(page));
}

void TfrmProjects::SummaryLinkClicked(const QUrl &url)
{
    const QUrl page = FSummary->source();
    const QUrl target = page.resolved(url);
    // Indexed by the number of the TSummaryCommand value, so the names must stay in the order of
    // that enumeration. The null slot is not reached, because None returns before the table is
    // used.
    static const char *const actions[] = {nullptr, "acWebsiteAnalysis", "acBacklinksDetails", "acRankingQuery", "acCheckLinks"};
    const qv::TSummaryCommand command = qv::SummaryLinkCommand(target, page);
    if (command == qv::TSummaryCommand::None) {
        if (FHost.openUrl)
            FHost.openUrl(target);
        return;
    }
    if (FHost.runAction)
        FHost.runAction(QString::fromLatin1(actions[int(command)]));
}
