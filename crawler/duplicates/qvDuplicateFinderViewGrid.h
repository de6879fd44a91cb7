#pragma once
// The duplicate finder's grid: one row and one column per compared page, the page paths as
// the view's header sections (shortened in the middle at "/"), each cell the similarity of two
// pages on its colour; only cells off the diagonal can be chosen.

#include "qvDuplicateFinderData.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class QFontMetrics;

namespace qvDuplicateFinder {

// The path shortened to width: whole folder names in the middle give way to "..." first,
// keeping the first and the last part; a last part still too wide is cut in its middle.
QString ElidedPath(const QString &path, const QFontMetrics &metrics, int width);

struct TGridPage {
    QString Address; // the page's own address
    QString Path;    // as the headers show it
};

class TDuplicateGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // New pages empty every cell.
    void SetPages(const QList<TGridPage> &pages);
    // Sets the cells (i, j) and (j, i).
    void SetSimilarity(int i, int j, double percent);
    void Clear() { SetPages({}); }

    int PageCount() const { return int(FPages.size()); }
    const TGridPage &Page(int i) const { return FPages[i]; }
    QStringList Addresses() const;
    // The similarities, 0 where no comparison was made.
    TSimMatrix Similarities() const;
    // The grid as it stands: row 0 the corner text and the paths, then one row per page.
    QList<QStringList> Rows(const QString &corner) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<TGridPage> FPages;
    TSimMatrix FCells; // -1 where not compared yet
};

// Marks the other cells of the current cell's row and column, unless a similarity colour
// marks them already.
class TGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A header that shortens the paths in the middle at "/".
class TPathHeader : public QHeaderView
{
    Q_OBJECT
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

} // namespace qvDuplicateFinder
