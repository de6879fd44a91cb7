#pragma once
// What the SEO analyzer's page tree shows of the page engine's records: its eight columns, the
// text of a cell, the order of a sorted column (folders apart from pages) and the node icons.
// Kept apart from the window so it is tested without one.

#include "engines/qvCrawlTreeModel.h"

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

namespace qvAnalyzer {

using qvSiteMapTypes::TTreeNode;

inline constexpr int kPageColumns = 8;
QStringList PageTreeHeaders();
int PageTreeColumnWidth(int column);
bool PageColumnRightAligned(int column);

// The text of a cell: column 0 the node's text or the address, then status, title, keywords
// used, type, size (above 0), modified (after day 1) and rating "%d %"; a node without record
// shows its text in column 0 only.
QString PageCellText(const TTreeNode *node, int column);

// Negative, 0 or positive as a sorts before, with or after b on the column (ascending). A node
// with children or without record sorts apart from a page without children.
int ComparePageNodes(const TTreeNode *a, const TTreeNode *b, int column);

// The page tree as shown: sorted at every level by ComparePageNodes, with the node icons and
// without check boxes.
class TPageTreeSorter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TPageTreeSorter(qvSiteMapTypes::TCrawlTreeModel *tree, QObject *parent = nullptr);
    TTreeNode *NodeAt(const QModelIndex &index) const;
    QModelIndex IndexOf(const TTreeNode *node) const;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    qvSiteMapTypes::TCrawlTreeModel *FTree; // not owned
};

} // namespace qvAnalyzer
