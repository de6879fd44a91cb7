// TfrmProjects: the folder tree, the project list, its order and the selection.

#include "qvProjects.h"
#include "qvProjects_p.h"

#include "app/qvUtilsLock.h"
#include "model/qvProjectTypes.h"
#include "projects/qvProjectNames.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QUrl>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <functional>

using namespace qv::projects;

// Rows travel as file URLs, the one format that dropMimeData reads back.
QStringList TProjectsItemModel::mimeTypes() const { return {QStringLiteral("text/uri-list")}; }

QMimeData *TProjectsItemModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    // A selected row brings one index for each column, but the path is kept on column 0 alone;
    // without the test a row would be dragged several times.
    for (const QModelIndex &index : indexes)
        if (index.column() == 0)
            urls << QUrl::fromLocalFile(index.data(kPathRole).toString());
    // Ownership passes to the caller, as Qt expects of mimeData.
    auto *data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool TProjectsItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                      const QModelIndex &parent)
{
    Q_UNUSED(action);
    Q_UNUSED(column);
    QStringList paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // Between rows counts as no row under the cursor.
    if (OnDrop && !paths.isEmpty())
        OnDrop(paths, row < 0 ? parent : QModelIndex());
    return false; // the window rescans; the view must not remove the dragged rows itself
}

// Rebuilds the tree from the storage and then lists the selected folder. Clearing the model ends
// the old indexes, so the selection is carried over as a path in FSelectedFolder. Callers set that
// path, and refresh the storage if the disk changed, before calling.
void TfrmProjects::BuildTree()
{
    // The model tells the view (clear resets it): a view left with indexes of freed items
    // crashes at its next paint. Only the rename handlers ignore what the rebuild changes.
    const QScopedValueRollback<bool> rebuilding(FRebuilding, true);
    FTreeModel->clear();
    TQVLocalItem *root = FLocalStorage->Root();
    if (!root)
        return;
    auto *node = new QStandardItem(QFileInfo(QDir::cleanPath(root->Name)).fileName());
    node->setData(root->Name, kPathRole);
    node->setEditable(false); // the root is never renamed nor moved
    node->setDragEnabled(false);
    node->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    FTreeModel->appendRow(node);
    AddTreeNodes(node, root);
    QModelIndex selected;
    // Searches depth first and stops at the first match. It is a std::function because the lambda
    // has to call itself.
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
    // The folder may have been deleted or renamed meanwhile; the root then takes its place.
    if (!selected.isValid())
        selected = FTreeModel->index(0, 0);
    tvProjects->expand(FTreeModel->index(0, 0));
    tvProjects->expand(selected);
    tvProjects->setCurrentIndex(selected);
    tvProjects->scrollTo(selected);
    // Lists the folder that was really selected, so FOpenDir follows the fall back to the root as
    // well.
    ListFolder(selected.data(kPathRole).toString());
}

// Adds the whole subtree at once by recursion. Projects are left out, since they appear only in
// the list.
void TfrmProjects::AddTreeNodes(QStandardItem *parent, TQVLocalItem *item)
{
    TQVLocalItems *subItems = item->GetSubItems();
    for (int i = 0; i < subItems->Count(); ++i) {
        TQVLocalItem *sub = subItems->GetItem(i);
        if (!sub->IsFolder)
            continue;
        auto *node = new QStandardItem(QFileInfo(sub->Name).fileName());
        node->setData(sub->Name, kPathRole);
        node->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
        parent->appendRow(node);
        AddTreeNodes(node, sub);
    }
}

// Fills the item itself with what the row shows, so later checks such as CanDropItem see the same
// values. Called for each entry by ListFolder and again just before a drop.
void TfrmProjects::FillProjectRow(TQVLocalItem *item)
{
    if (!item->IsFolder) {
        TLockRecord lock;
        bool heldByOther = false;
        // LockedBy is emptied when no lock record can be read, so an old holder does not linger.
        item->LockedBy = ReadProjectLock(item->Name, lock, heldByOther) ? lock.Holder.left(TLockRecord::kCompareUnits) : QString();
        TQVProject *open = CurrentProject();
        // The open project may hold unsaved changes, so its texts come from memory instead of the
        // file.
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
    // Folders carry -1 in place of a size; ListFolder leaves their size cell blank.
    item->Size = item->IsFolder ? -1 : info.size();
}

// Shows the content of one folder and makes it the open one. A folder the storage does not know
// gives an empty list. The rows are built afresh each time, and the selection comes back through
// FSelectedFile.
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
    // Members cannot be captured by value on their own, hence the local copies.
    const int column = SortColumn, direction = SortDirection;
    // Stable, so rows that compare equal keep the order the storage gave them.
    std::stable_sort(entries.begin(), entries.end(), [column, direction](TQVLocalItem *a, TQVLocalItem *b) {
        return qv::CompareProjectRows(*a, *b, column, direction) < 0;
    });
    const QScopedValueRollback<bool> rebuilding(FRebuilding, true);
    // Removing the rows keeps the column headers, which clear() would drop too.
    FListModel->removeRows(0, FListModel->rowCount());
    for (TQVLocalItem *entry : entries) {
        const QFileInfo info(entry->Name);
        QList<QStandardItem *> cells;
        // Appends a read-only cell and returns it for further settings. The order of the calls
        // below is the order of the columns.
        auto cell = [&cells](const QString &text) {
            auto *c = new QStandardItem(text);
            c->setEditable(false);
            cells << c;
            return c;
        };
        // completeBaseName cuts only the last suffix: shop.v2.sit is shown as shop.v2.
        QStandardItem *name = cell(entry->IsFolder ? info.fileName() : info.completeBaseName());
        name->setData(entry->Name, kPathRole);
        name->setIcon(style()->standardIcon(entry->IsFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        // The one cell that can be edited, since renaming happens in place.
        name->setEditable(true);
        // Cut as every view cuts the project's texts: the open project's row takes them whole
        // from the project, not from the first bytes of its file.
        cell(CutForDisplay(entry->URL));
        cell(CutForDisplay(entry->Title));
        cell(entry->IsFolder ? QString() : QLocale().toString(info.lastModified(), QLocale::ShortFormat));
        cell(Text(entry->IsFolder ? QStringLiteral("typeFolder") : QStringLiteral("typeProject")));
        cell(entry->IsFolder ? QString() : FormatFileSize(QString(), entry->Size))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell(qv::LockHolderText(entry->LockedBy));
        FListModel->appendRow(cells);
    }
    lvProjects->header()->setSortIndicator(SortColumn, SortDirection > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    // reset drops the selection, so SelectFiles has to come after it. The status text and the
    // actions read the selection and therefore come last.
    lvProjects->reset();
    SelectFiles(FSelectedFile.isEmpty() ? QStringList() : QStringList{FSelectedFile});
    UpdateStatusText();
    UpdateActions();
}

void TfrmProjects::SortBy(int column)
{
    // Compared before SortColumn changes: a second click on column 2 turns 1 into -1, while a
    // click on another column starts again at 1.
    SortDirection = column == SortColumn ? -SortDirection : 1;
    SortColumn = column;
    const QStringList selected = SelectedFiles();
    // Only the first selected row survives the sorting; with no selection value(0) gives an empty
    // string and nothing is selected.
    FSelectedFile = selected.value(0);
    ListFolder(FOpenDir);
}

bool TfrmProjects::SelectFolder(const QString &path)
{
    FSelectedFolder = path;
    BuildTree();
    // BuildTree goes to the root when the path is not found, so the folder now open tells whether
    // the selection worked.
    return SamePath(FOpenDir, path);
}

// Replaces the selection with the rows of these paths. Paths that are not listed are ignored, and
// an empty list just clears.
void TfrmProjects::SelectFiles(const QStringList &paths)
{
    lvProjects->selectionModel()->clearSelection();
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        const QString path = FListModel->item(row, 0)->data(kPathRole).toString();
        if (std::any_of(paths.begin(), paths.end(), [&](const QString &p) { return SamePath(p, path); })) {
            lvProjects->selectionModel()->select(FListModel->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection, so rows selected
            // earlier in the loop stay. The last match ends up current.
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

// Gives the texts as displayed, already cut and formatted, row by row in list order.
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
    // item() gives null for a row out of range, which becomes a null result here.
    QStandardItem *cell = FListModel->item(row, 0);
    return cell ? FLocalStorage->FindItem(cell->data(kPathRole).toString()) : nullptr;
}

// The items belong to FLocalStorage and are looked up by path on each call. A row whose path the
// storage no longer knows is left out, so the result can be shorter than the selection.
QList<TQVLocalItem *> TfrmProjects::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : lvProjects->selectionModel()->selectedRows())
        rows << index.row();
    // Qt does not promise list order for selected rows; callers that take the first item rely on
    // it.
    std::sort(rows.begin(), rows.end());
    QList<TQVLocalItem *> items;
    for (int row : rows)
        if (TQVLocalItem *item = ItemOfRow(row))
            items << item;
    return items;
}

// Follows the tree's current index, and gives null if there is none or the storage does not know
// its path.
TQVLocalItem *TfrmProjects::SelectedTreeItem() const
{
    const QModelIndex index = tvProjects->currentIndex();
    return index.isValid() ? FLocalStorage->FindItem(index.data(kPathRole).toString()) : nullptr;
}

void TfrmProjects::UpdateStatusText()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    QString text;
    // One selected row shows its name and several show their count. With none selected the row
    // total is shown, where exactly one row has a text of its own without a number.
    if (rows.size() == 1)
        text = qv::ProjectNameOf(rows.first()->Name);
    else if (rows.isEmpty())
        text = FListModel->rowCount() == 1 ? T("IDS_107one") : T("IDS_107", {QString::number(FListModel->rowCount())});
    else
        text = T("IDS_105", {QString::number(rows.size())});
    if (FHost.showStatus)
        FHost.showStatus(text);
}

void TfrmProjects::UpdateActions()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    Action(QStringLiteral("acDuplicateProject"))->setEnabled(rows.size() == 1 && !rows.first()->IsFolder);
    // Folders and several rows have no property sheet of a file manager here.
    Action(QStringLiteral("acEditProject"))->setEnabled(rows.size() == 1 && !rows.first()->IsFolder);
    // Uses the lock state read when the row was last filled, not a fresh one.
    Action(QStringLiteral("acClearCache"))->setEnabled(rows.size() == 1 && !rows.first()->IsFolder && rows.first()->LockedBy.isEmpty());
    const bool treeFocused = tvProjects->hasFocus();
    // With the focus in the tree the folder there counts, and the root, having no parent, cannot
    // be deleted or renamed. Otherwise at least one list row must be selected.
    const bool canEdit = treeFocused ? tvProjects->currentIndex().parent().isValid() : !rows.isEmpty();
    Action(QStringLiteral("acDeleteProject"))->setEnabled(canEdit);
    Action(QStringLiteral("acRenameProject"))->setEnabled(canEdit);
    Action(QStringLiteral("acUpdateScreenShot"))->setEnabled(CurrentProject() != nullptr);
}

