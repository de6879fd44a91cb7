/*
 * Shows the crawl tree of one tool as a multi-column item model and sorts it through a proxy. The
 * base model supplies a one-column tree; the other columns reuse the internal pointer of column 0,
 * so any cell leads back to its row's node. Cell texts and comparisons come from shared functions
 * given the tool and a column number, so the tool passed at construction settles both. Indexes
 * taken from the sorted view belong to the sorter and must go through its NodeAt and IndexOf to
 * reach the tree.
 */
#include "qvSiteCheckerModel.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvSiteMapTypes.h"

#include "data/qvUtilsExport.h"
#include "web/ThisAndThatHttp.h"

#include <QIcon>
#include <QStyle>
#include <QApplication>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

// The row's picture: a page, a document, a warning, an error or an aborted fetch.
QIcon StatusIcon(const TXMLUrlItem &r)
{
    const auto icon = qvCrawler::StandardIcon;
    switch (r.Status) {
    case tsCompleted:
    case tsSkipNOINDEX:
        // Completed says only that the fetch ended; the HTTP code still decides between a page
        // icon and a warning.
        if (!IsHttpStatusOK(r.StatusCode))
            return icon(QStyle::SP_MessageBoxWarning);
        // A substring test, because the header may carry parameters: "text/html; charset=utf-8"
        // still counts as a page.
        return icon(r.ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive) ? QStyle::SP_FileIcon
                                                                                            : QStyle::SP_FileLinkIcon);
    case tsAborted:
        return icon(QStyle::SP_BrowserStop);
    case tsFailed:
        return icon(QStyle::SP_MessageBoxCritical);
    case tsPending:
    case tsActive:
    case tsSkipExternal:
        return icon(QStyle::SP_FileIcon);
    }
    return {};
}

} // namespace

TSiteTreeModel::TSiteTreeModel(TSiteTool tool, QObject *parent)
    : TCrawlTreeModel(parent), FTool(tool), FColumns(ToolColumns(tool))
{
}

// The crawl tree knows one column; the others are the same node.
QModelIndex TSiteTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= FColumns.size())
        return {};
    const QModelIndex first = TCrawlTreeModel::index(row, 0, parent);
    return first.isValid() && column > 0 ? createIndex(row, column, first.internalPointer()) : first;
}

void TSiteTreeModel::RowChanged(const TTreeNode *node)
{
    // IndexOf gives the cell in column 0; the signal then spans to the last column under the same
    // parent, as dataChanged requires. A node without a valid index emits nothing.
    const QModelIndex first = IndexOf(node);
    if (first.isValid())
        emit dataChanged(first, index(first.row(), int(FColumns.size()) - 1, first.parent()));
}

// The parent is ignored, so child rows have as many columns as pages.
int TSiteTreeModel::columnCount(const QModelIndex &) const { return int(FColumns.size()); }

QVariant TSiteTreeModel::data(const QModelIndex &index, int role) const
{
    const TTreeNode *node = NodeAt(index);
    if (!node)
        return {};
    // Qt calls this while painting, and an exception must not travel through its event handling.
    try {
        switch (role) {
        case Qt::DisplayRole:
            return qvSiteMapTypes::ShownCell(CellText(FTool, node, index.column()));
        case qv::kWholeTextRole:
            return CellText(FTool, node, index.column());
        case Qt::DecorationRole:
            return index.column() == 0 && node->Record ? QVariant(StatusIcon(*node->Record)) : QVariant();
        case Qt::TextAlignmentRole:
            // value() gives a default column for an index out of range, where operator[] would
            // assert.
            return FColumns.value(index.column()).RightAligned ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        case Qt::UserRole:
            return TCrawlTreeModel::data(index, role);
        default:
            return {};
        }
    } catch (...) {
        return {}; // a cell that cannot be drawn stays empty
    }
}

QVariant TSiteTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= FColumns.size())
        return {};
    if (role == Qt::DisplayRole)
        return FColumns[section].Caption;
    if (role == Qt::TextAlignmentRole && FColumns[section].RightAligned)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TSiteTreeModel::flags(const QModelIndex &index) const
{
    return NodeAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

TSiteTreeSorter::TSiteTreeSorter(TSiteTreeModel *source, QObject *parent)
    : QSortFilterProxyModel(parent), FSource(source)
{
    setSourceModel(source);
    // A changed cell does not move its row during a crawl; the order is renewed when a sort is
    // requested.
    setDynamicSortFilter(false);
}

TTreeNode *TSiteTreeSorter::NodeAt(const QModelIndex &proxyIndex) const
{
    return FSource->NodeAt(mapToSource(proxyIndex));
}

QModelIndex TSiteTreeSorter::IndexOf(const TTreeNode *node) const
{
    return mapFromSource(FSource->IndexOf(node));
}

bool TSiteTreeSorter::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.parent().isValid())
        return left.row() < right.row(); // children keep their order
    try {
        return LessThan(FSource->Tool(), FSource->NodeAt(left), FSource->NodeAt(right), left.column());
    } catch (...) {
        // An exception must not escape into Qt's sort, so a failed comparison counts as "not
        // less".
        return false;
    }
}

} // namespace qvSiteChecker
