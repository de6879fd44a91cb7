#pragma once
// The crawl tree of one site checker tool as the tree view shows it: the tool's columns and
// cell texts over the crawl tree model, and a sorting layer that orders pages but keeps each
// page's children in their own order.

#include "qvSiteCheckerColumns.h"

#include <QSortFilterProxyModel>

namespace qvSiteChecker {

class TSiteTreeModel : public qvSiteMapTypes::TCrawlTreeModel
{
    Q_OBJECT
public:
    TSiteTreeModel(TSiteTool tool, QObject *parent = nullptr);
    TSiteTool Tool() const { return FTool; }
    QVector<TToolColumn> &Columns() { return FColumns; }

    // Repaints every cell of the node's row.
    void RowChanged(const TTreeNode *node);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TSiteTool FTool;
    QVector<TToolColumn> FColumns;
};

class TSiteTreeSorter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TSiteTreeSorter(TSiteTreeModel *source, QObject *parent = nullptr);
    TSiteTreeModel *Source() const { return FSource; }
    TTreeNode *NodeAt(const QModelIndex &proxyIndex) const;
    QModelIndex IndexOf(const TTreeNode *node) const;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    TSiteTreeModel *FSource; // not owned
};

} // namespace qvSiteChecker
