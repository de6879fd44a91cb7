#pragma once
// The tree a crawl manager fills while it crawls, as a Qt item model for any QTreeView. Each
// node carries its page record (none for folder and host nodes), a caption and an optional
// check box. Nodes added during a crawl become visible in batches (one row insertion per
// parent per event-loop turn), so a view is not told about every page on its own.

#include "qvSiteMapTypes.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace qvSiteMapTypes {

// A node's page record: a record of either crawl engine, cleared when the record is freed.
// It reads as the general engine's record; a node of the site check engine's tree gives its
// record with As<qvSiteCheckerTypes::TXMLUrlItem>().
class TNodeRecord
{
public:
    TNodeRecord &operator=(TCollectionItem *record)
    {
        FRecord = record;
        return *this;
    }
    TXMLUrlItem *data() const { return qobject_cast<TXMLUrlItem *>(FRecord.data()); }
    operator TXMLUrlItem *() const { return data(); }
    TXMLUrlItem *operator->() const { return data(); }
    bool isNull() const { return FRecord.isNull(); }
    TCollectionItem *Item() const { return FRecord.data(); }
    template <class TRecord> TRecord *As() const { return qobject_cast<TRecord *>(FRecord.data()); }

private:
    QPointer<TCollectionItem> FRecord;
};

struct TTreeNode;

// The children of a tree node, in order: one pointer to a block of their count, its room and
// the child pointers, none for a leaf (nearly every page node is one). The list owns its
// children; the model alone adds, removes and reorders them.
class TChildNodes
{
public:
    using value_type = TTreeNode *;
    using const_iterator = TTreeNode *const *;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    TChildNodes() = default;
    TChildNodes(TChildNodes &&other) noexcept : FBlock(std::exchange(other.FBlock, nullptr)) {}
    TChildNodes &operator=(TChildNodes &&other) noexcept;
    TChildNodes(const TChildNodes &) = delete;
    TChildNodes &operator=(const TChildNodes &) = delete;
    ~TChildNodes();

    std::size_t size() const { return FBlock ? FBlock->Count : 0; }
    bool empty() const { return size() == 0; }
    TTreeNode *operator[](std::size_t index) const { return Items()[index]; }
    TTreeNode *front() const { return Items()[0]; }
    TTreeNode *back() const { return Items()[size() - 1]; }
    const_iterator begin() const { return Items(); }
    const_iterator end() const { return Items() + size(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

private:
    friend class TCrawlTreeModel;

    struct TBlock {
        std::uint32_t Count;
        std::uint32_t Room;
    };

    TTreeNode **Items() const { return FBlock ? reinterpret_cast<TTreeNode **>(FBlock + 1) : nullptr; }
    // Takes the node as the last child.
    void Append(TTreeNode *node);
    // Deletes the child at index; the ones after it move up a row.
    void Erase(std::size_t index);
    // Deletes every child.
    void Clear();

    TBlock *FBlock = nullptr;
};

static_assert(sizeof(TChildNodes) == sizeof(void *));

struct TTreeNode {
    TNodeRecord Record;
    TRareText Caption; // a page's node shows its record's address and has none of its own
    TTreeNode *Parent = nullptr;
    TChildNodes Children; // owned
    int Shown = 0;        // children the views have been told about
    // Position in Parent->Children, kept by the model (a parent holds fewer than 2^28 children).
    int Row : 29 = -1;
    bool HasCheckBox : 1 = false;
    Qt::CheckState Check : 2 = Qt::Unchecked;

    // Nodes made on the main thread lie in the block store beside their records (a crawl makes
    // one per page).
    static void *operator new(std::size_t bytes);
    static void operator delete(void *block) noexcept;
};

// A cell's text as a crawl list lays it out: a page address or title of megabytes is cut
// (CutForDisplay), as every view shows a long text; other values stay as they are.
QVariant ShownCell(const QVariant &cell);

class TCrawlTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TCrawlTreeModel(QObject *parent = nullptr);
    ~TCrawlTreeModel() override;

    // A new last child of parent (nullptr: the top level).
    TTreeNode *AddChild(TTreeNode *parent, bool checkBox = true);
    void DeleteNode(TTreeNode *node);
    void Clear();
    int TopLevelCount() const { return int(FRoot.Children.size()); }
    TTreeNode *TopLevel(int index) const;
    // The child of parent (nullptr: top level) with this caption; nullptr when none.
    TTreeNode *FindChild(TTreeNode *parent, const QString &caption, Qt::CaseSensitivity cs) const;
    // Every node, depth first.
    void ForEach(const std::function<void(TTreeNode *)> &visit) const;
    // Tells the views about nodes added since the last call (also done on the next turn of
    // the event loop).
    void Flush();
    QModelIndex IndexOf(const TTreeNode *node) const;
    TTreeNode *NodeAt(const QModelIndex &index) const;
    // Repaints the node's row.
    void NodeChanged(const TTreeNode *node);
    using TNodeLess = std::function<bool(const TTreeNode *a, const TTreeNode *b)>;
    // Orders the top-level nodes (their children stay under them).
    void SortTopLevel(const TNodeLess &less);
    // Orders the children of every node, each under its own parent. Both sorts are stable
    // and keep the views' selection and current cell on the same nodes.
    void SortTree(const TNodeLess &less);

    // A view that shows more than the address gives its column headers and the cells' data
    // (any role but the check box of column 0); without them the model has one column. Texts
    // (display and tooltip) are shown cut for display; kWholeTextRole gives them whole, the
    // display text the cell gives, for the exports and reports.
    using TCellData = std::function<QVariant(const TTreeNode *node, int column, int role)>;
    void SetColumns(const QStringList &headers, TCellData cell);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TTreeNode *NodeOrRoot(TTreeNode *node) { return node ? node : &FRoot; }
    QVariant WholeCell(const TTreeNode *node, int column) const;
    int RowOf(const TTreeNode *node) const;
    // Whether the views were told of the node: on its way up, each node is within the rows
    // its parent has shown.
    bool IsAnnounced(const TTreeNode *node) const;
    static void Renumber(TTreeNode *parent, int from);
    void SortLevels(const TNodeLess &less, bool recursive);

    TTreeNode FRoot;
    QStringList FHeaders;
    TCellData FCell;
    QSet<TTreeNode *> FGrown; // parents with children not yet shown
    bool FFlushQueued = false;
};

} // namespace qvSiteMapTypes
