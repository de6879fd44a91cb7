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

#include <functional>
#include <memory>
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

struct TTreeNode {
    TNodeRecord Record;
    QString Caption;
    bool HasCheckBox = false;
    Qt::CheckState Check = Qt::Unchecked;
    TTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> Children; // owned
    int Shown = 0; // children the views have been told about
    int Row = -1;  // position in Parent->Children, kept by the model
};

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
    // (any role but the check box of column 0); without them the model has one column.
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
