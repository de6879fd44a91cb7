/*
 * Keeps a crawl's nodes in an owning tree and presents them to Qt views as an item model. New
 * nodes enter the tree at once, but the views see only the first Shown children of each parent,
 * and Flush raises that number inside row insertion signals. Deleting and sorting flush first, so
 * the rows they signal are rows the views know. Each node stores its own row, which makes index
 * lookups cheap but means every removal or reordering has to renumber the siblings.
 */
#include "qvCrawlTreeModel.h"

#include "qvBlockStore.h"
#include "qvHeapTrim.h"
#include "qvSiteMapTypes.h"

#include "data/qvUtilsExport.h"
#include "web/qvUtilsText.h"

#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace qvSiteMapTypes {

// Frees the children held so far, then takes over the other list's block and leaves that list
// empty. Without the self check, a list moved onto itself would delete its own children.
TChildNodes &TChildNodes::operator=(TChildNodes &&other) noexcept
{
    if (this != &other) {
        Clear();
        FBlock = std::exchange(other.FBlock, nullptr);
    }
    return *this;
}

TChildNodes::~TChildNodes()
{
    Clear();
}

void TChildNodes::Append(TTreeNode *node)
{
    const std::uint32_t count = FBlock ? FBlock->Count : 0;
    if (!FBlock || count == FBlock->Room) {
        // Doubling keeps appends cheap; a crawl's top level grows to one child per page.
        const std::uint32_t room = count ? count * 2 : 1;
        // realloc acts as malloc on the first child and otherwise carries the header and pointers
        // over. A fifth child finds Count and Room both 4, so the block grows to room for 8. On
        // failure the old block stays valid and the list is unchanged.
        auto *grown = static_cast<TBlock *>(std::realloc(FBlock, sizeof(TBlock) + room * sizeof(TTreeNode *)));
        if (!grown) {
            // The list owns the node from the call on, so it is deleted here rather than leaked.
            delete node;
            throw std::bad_alloc();
        }
        FBlock = grown;
        FBlock->Count = count;
        FBlock->Room = room;
    }
    Items()[count] = node;
    FBlock->Count = count + 1;
}

// The index must be in range, as nothing checks it. Erasing index 1 of 4 moves two pointers down;
// the block keeps its room, and the Row fields of the moved nodes are left for the caller to
// renumber.
void TChildNodes::Erase(std::size_t index)
{
    TTreeNode **items = Items();
    TTreeNode *gone = items[index];
    std::memmove(items + index, items + index + 1, (size() - index - 1) * sizeof(TTreeNode *));
    --FBlock->Count;
    delete gone;
}

void TChildNodes::Clear()
{
    if (!FBlock)
        return;
    // The list reads as empty before the first child is deleted. Each deleted child clears its own
    // list in turn, so whole subtrees go.
    TBlock *block = std::exchange(FBlock, nullptr);
    TTreeNode **items = reinterpret_cast<TTreeNode **>(block + 1);
    for (std::uint32_t i = 0; i < block->Count; ++i)
        delete items[i];
    std::free(block);
}

// A crawl makes a node per page: its caption and children are a pointer each, its small fields
// share one word.
static_assert(sizeof(void *) != 8 || sizeof(TTreeNode) == 48);

void *TTreeNode::operator new(std::size_t bytes)
{
    return AllocStoreBlock(bytes, alignof(TTreeNode));
}

void TTreeNode::operator delete(void *block) noexcept
{
    FreeStoreBlock(block);
}

TCrawlTreeModel::TCrawlTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

TCrawlTreeModel::~TCrawlTreeModel()
{
    // A closed crawl's nodes go as a cleared tree's do (see Clear).
    if (!FRoot.Children.empty())
        DropAside(std::move(FRoot.Children));
}

// The node gets its row from the size before the append. Shown stays as it was, so rowCount does
// not report the node until Flush. However many nodes are added in one turn, the flag lets only
// one timer be queued.
TTreeNode *TCrawlTreeModel::AddChild(TTreeNode *parent, bool checkBox)
{
    TTreeNode *owner = NodeOrRoot(parent);
    auto *node = new TTreeNode;
    node->Parent = owner;
    node->HasCheckBox = checkBox;
    node->Row = int(owner->Children.size());
    owner->Children.Append(node);
    FGrown.insert(owner);
    if (!FFlushQueued) {
        FFlushQueued = true;
        QTimer::singleShot(0, this, &TCrawlTreeModel::Flush);
    }
    return node;
}

namespace {

// The root has depth 0 and a top-level node depth 1.
int DepthOf(const TTreeNode *node)
{
    int depth = 0;
    for (const TTreeNode *p = node->Parent; p; p = p->Parent)
        ++depth;
    return depth;
}

} // namespace

bool TCrawlTreeModel::IsAnnounced(const TTreeNode *node) const
{
    for (const TTreeNode *p = node; p != &FRoot; p = p->Parent)
        if (!p->Parent || RowOf(p) >= p->Parent->Shown)
            return false;
    return true;
}

void TCrawlTreeModel::Flush()
{
    FFlushQueued = false;
    // Parents before their children: a view must know a node before rows go in under it, and
    // the order of the set says nothing about the tree.
    const QSet<TTreeNode *> grown = std::exchange(FGrown, {});
    std::vector<std::pair<int, TTreeNode *>> byDepth;
    byDepth.reserve(grown.size());
    for (TTreeNode *parent : grown)
        byDepth.emplace_back(DepthOf(parent), parent);
    std::sort(byDepth.begin(), byDepth.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : byDepth) {
        TTreeNode *parent = entry.second;
        const int count = int(parent->Children.size());
        if (count <= parent->Shown)
            continue;
        // A parent not shown itself is announced with its own row; its children come with it.
        if (!IsAnnounced(parent)) {
            parent->Shown = count;
            continue;
        }
        // With 3 children shown and 5 present, rows 3 to 4 are announced. Shown has to change
        // between the begin and end calls, because rowCount reads it and Qt expects the new count
        // only from then on.
        beginInsertRows(IndexOf(parent), parent->Shown, count - 1);
        parent->Shown = count;
        endInsertRows();
    }
}

void TCrawlTreeModel::DeleteNode(TTreeNode *node)
{
    if (!node || node == &FRoot)
        return;
    // Pending nodes are announced first, so the row removed below is one the views have been told
    // about.
    Flush();
    TTreeNode *owner = node->Parent;
    const int row = RowOf(node);
    beginRemoveRows(IndexOf(owner), row, row);
    owner->Children.Erase(size_t(row));
    // The later siblings moved up one: after row 1 of 5 goes, the old rows 2 to 4 become 1 to 3.
    // Their stored rows must match before endRemoveRows, when views ask for indexes again.
    Renumber(owner, row);
    owner->Shown = std::min(owner->Shown, int(owner->Children.size()));
    endRemoveRows();
    // Parents below the deleted node are gone with it.
    for (auto it = FGrown.begin(); it != FGrown.end();) {
        bool inside = false;
        for (const TTreeNode *p = *it; p; p = p->Parent)
            inside = inside || p == node;
        it = inside ? FGrown.erase(it) : std::next(it);
    }
}

void TCrawlTreeModel::Clear()
{
    beginResetModel();
    // The nodes are only moved out during the reset and stay alive until it ends, so views let go
    // of their indexes before the memory does. FGrown is emptied too, as it points into the same
    // tree; a flush still queued then finds nothing to do.
    TChildNodes nodes = std::exchange(FRoot.Children, {});
    FRoot.Shown = 0;
    FGrown.clear();
    endResetModel();
    // Nothing reaches the nodes after the reset; a crawl's tree is one node per page.
    DropAside(std::move(nodes));
}

TTreeNode *TCrawlTreeModel::TopLevel(int index) const
{
    return index >= 0 && index < TopLevelCount() ? FRoot.Children[size_t(index)] : nullptr;
}

TTreeNode *TCrawlTreeModel::FindChild(TTreeNode *parent, const QString &caption, Qt::CaseSensitivity cs) const
{
    const TTreeNode *owner = parent ? parent : &FRoot;
    for (const auto &child : owner->Children)
        if (child->Caption->compare(caption, cs) == 0)
            return child;
    return nullptr;
}

// An explicit stack replaces recursion, and children are pushed in reverse so that they come off
// in order: A, its child A1, then B. A node's children are read after its visit, so visit must not
// delete the node it is given.
void TCrawlTreeModel::ForEach(const std::function<void(TTreeNode *)> &visit) const
{
    std::vector<TTreeNode *> stack;
    for (auto it = FRoot.Children.rbegin(); it != FRoot.Children.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        TTreeNode *node = stack.back();
        stack.pop_back();
        visit(node);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(*it);
    }
}

// The stored row is trusted only if the parent's list holds this node there; otherwise the result
// is -1. The node must have a parent.
int TCrawlTreeModel::RowOf(const TTreeNode *node) const
{
    const auto &siblings = node->Parent->Children;
    if (node->Row >= 0 && size_t(node->Row) < siblings.size() && siblings[size_t(node->Row)] == node)
        return node->Row;
    return -1;
}

void TCrawlTreeModel::Renumber(TTreeNode *parent, int from)
{
    for (size_t i = size_t(from); i < parent->Children.size(); ++i)
        parent->Children[i]->Row = int(i);
}

QModelIndex TCrawlTreeModel::IndexOf(const TTreeNode *node) const
{
    if (!node || node == &FRoot || !node->Parent)
        return {};
    const int row = RowOf(node);
    // A node not yet announced gets an invalid index, which is why NodeChanged does nothing for
    // it: its row will be read when it is inserted.
    return row < node->Parent->Shown ? createIndex(row, 0, const_cast<TTreeNode *>(node)) : QModelIndex();
}

TTreeNode *TCrawlTreeModel::NodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TTreeNode *>(index.internalPointer()) : nullptr;
}

void TCrawlTreeModel::NodeChanged(const TTreeNode *node)
{
    const QModelIndex index = IndexOf(node);
    if (index.isValid())
        emit dataChanged(index, index.siblingAtColumn(columnCount() - 1));
}

void TCrawlTreeModel::SortTopLevel(const TNodeLess &less)
{
    SortLevels(less, false);
}

void TCrawlTreeModel::SortTree(const TNodeLess &less)
{
    SortLevels(less, true);
}

void TCrawlTreeModel::SortLevels(const TNodeLess &less, bool recursive)
{
    // Sorting with unannounced nodes could move one of them into the shown rows and push a known
    // node out, with no signal for either.
    Flush();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes hold old row numbers, so their nodes are noted before the sort and looked
    // up again after it. A current cell at row 7, column 2 whose node sorts to the top becomes row
    // 0, column 2.
    const QModelIndexList before = persistentIndexList();
    QList<const TTreeNode *> nodes;
    for (const QModelIndex &index : before)
        nodes << NodeAt(index);
    std::vector<TTreeNode *> parents{&FRoot};
    while (!parents.empty()) {
        TTreeNode *parent = parents.back();
        parents.pop_back();
        TTreeNode **children = parent->Children.Items();
        // The comparison must be a strict weak ordering: it has to return false for equal nodes.
        std::stable_sort(children, children + parent->Children.size(), less);
        Renumber(parent, 0);
        if (recursive)
            for (const auto &child : parent->Children)
                if (!child->Children.empty())
                    parents.push_back(child);
    }
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex moved = IndexOf(nodes[i]);
        after << (moved.isValid() ? moved.siblingAtColumn(before[i].column()) : QModelIndex());
    }
    // This has to come before layoutChanged, since views read their persistent indexes again on
    // that signal.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex TCrawlTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const TTreeNode *owner = parent.isValid() ? NodeAt(parent) : &FRoot;
    // The bound is Shown, not the number of children, so it agrees with rowCount while nodes wait
    // for a flush.
    if (column < 0 || column >= columnCount() || row < 0 || row >= owner->Shown)
        return {};
    return createIndex(row, column, owner->Children[size_t(row)]);
}

QModelIndex TCrawlTreeModel::parent(const QModelIndex &child) const
{
    const TTreeNode *node = NodeAt(child);
    // For a top-level node the parent is FRoot, for which IndexOf gives the invalid index that Qt
    // takes as the root.
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TCrawlTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only cells of column 0 have children, as Qt's tree views expect.
    if (parent.column() > 0)
        return 0;
    const TTreeNode *owner = parent.isValid() ? NodeAt(parent) : &FRoot;
    return owner->Shown;
}

int TCrawlTreeModel::columnCount(const QModelIndex &) const
{
    return std::max(1, int(FHeaders.size()));
}

void TCrawlTreeModel::SetColumns(const QStringList &headers, TCellData cell)
{
    // A full reset, because the number of columns may change as well as their contents.
    beginResetModel();
    FHeaders = headers;
    FCell = std::move(cell);
    endResetModel();
}

QVariant TCrawlTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FHeaders.size())
        return FHeaders[section];
    return QAbstractItemModel::headerData(section, orientation, role);
}

QVariant TCrawlTreeModel::data(const QModelIndex &index, int role) const
{
    const TTreeNode *node = NodeAt(index);
    if (!node)
        return {};
    if (role == qv::kNodeHasDataRole) // folder and host nodes stay out of the exported tables
        return !node->Record.isNull();
    if (role == qv::kWholeTextRole)
        return WholeCell(node, index.column());
    if (role == Qt::DisplayRole)
        return ShownCell(WholeCell(node, index.column()));
    if (FCell && role == Qt::ToolTipRole)
        return ShownCell(FCell(node, index.column(), role));
    // With a cell function set, only the check state of column 0 goes on to the switch; UserRole
    // is then answered by that function too.
    if (FCell && (role != Qt::CheckStateRole || index.column() > 0))
        return FCell(node, index.column(), role);
    switch (role) {
    case Qt::CheckStateRole:
        // An empty value, unlike Unchecked, makes the view draw no check box.
        return node->HasCheckBox ? QVariant(int(node->Check)) : QVariant();
    case Qt::UserRole:
        return QVariant::fromValue<QObject *>(node->Record.Item());
    default:
        return {};
    }
}

QVariant TCrawlTreeModel::WholeCell(const TTreeNode *node, int column) const
{
    if (FCell)
        return FCell(node, column, Qt::DisplayRole);
    // Without a cell function the text is the record's address, or the caption when there is no
    // record or it has been freed.
    return node->Record ? node->Record->Loc : node->Caption.Text();
}

QVariant ShownCell(const QVariant &cell)
{
    if (cell.typeId() != QMetaType::QString)
        return cell;
    const QString text = cell.toString();
    return text.size() > kShownTextChars ? QVariant(CutForDisplay(text)) : cell;
}

// Only the check state can be edited, and only on nodes that have a check box; anything else
// returns false and changes nothing.
bool TCrawlTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TTreeNode *node = NodeAt(index);
    if (!node || role != Qt::CheckStateRole || !node->HasCheckBox)
        return false;
    node->Check = Qt::CheckState(value.toInt());
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TCrawlTreeModel::flags(const QModelIndex &index) const
{
    const TTreeNode *node = NodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->HasCheckBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

} // namespace qvSiteMapTypes
