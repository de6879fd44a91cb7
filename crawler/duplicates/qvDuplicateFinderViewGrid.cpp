/*
 * Holds the pages and their pairwise similarities for the table view and draws the parts the view
 * cannot draw by itself. SetPages fixes the size of the square matrix, SetSimilarity then fills it
 * pair by pair, and the view, the exports and the report read it through data, Rows and
 * Similarities. The delegate and the header keep no state: they work out their marks and shortened
 * captions from the view and the model at each paint.
 */
#include "qvDuplicateFinderViewGrid.h"

#include "web/qvUtilsText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QAbstractItemView>
#include <QStyleOptionHeader>

namespace qvDuplicateFinder {

namespace {
// Below the range of real similarities, so a pair compared at 0 percent stays distinct from one
// not compared yet.
constexpr double kNotCompared = -1;
} // namespace

QString ElidedPath(const QString &path, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    QStringList parts = path.split(u'/');
    // Drop middle folders one by one, nearest the middle first, keeping first and last.
    while (parts.size() > 2) {
        // For an even count this takes the left of the two middle parts. "a/b/c/d/e" loses index 2
        // and becomes "a/b/.../d/e", then index 1 for "a/.../d/e", then index 1 again for
        // "a/.../e". The removed parts stay adjacent, so one "..." stands for them all.
        const int middle = int(parts.size()) / 2 - (parts.size() % 2 == 0 ? 1 : 0);
        parts.removeAt(std::max(1, middle));
        QStringList shown = parts;
        shown.insert(std::max(1, middle), QStringLiteral("..."));
        const QString candidate = shown.join(u'/');
        // With two parts left no folder can go, so the candidate is returned even if too wide and
        // elidedText cuts it.
        if (metrics.horizontalAdvance(candidate) <= width || parts.size() == 2)
            return metrics.elidedText(candidate, Qt::ElideMiddle, width);
    }
    // Reached by paths of one or two parts, which have no middle folder to drop.
    return metrics.elidedText(path, Qt::ElideMiddle, width);
}

void TDuplicateGridModel::SetPages(const QList<TGridPage> &pages)
{
    beginResetModel();
    FPages = pages;
    // Resized inside the reset together with FPages: rowCount follows FPages while data indexes
    // FCells, so the two must keep the same size.
    FCells.assign(size_t(pages.size()), std::vector<double>(size_t(pages.size()), kNotCompared));
    endResetModel();
}

void TDuplicateGridModel::SetSimilarity(int i, int j, double percent)
{
    // Indexes outside the present grid are ignored.
    if (i < 0 || j < 0 || i >= PageCount() || j >= PageCount())
        return;
    // Both halves are written, so readers need not order the pair.
    FCells[size_t(i)][size_t(j)] = FCells[size_t(j)][size_t(i)] = percent;
    emit dataChanged(index(i, j), index(i, j));
    emit dataChanged(index(j, i), index(j, i));
}

QStringList TDuplicateGridModel::Addresses() const
{
    QStringList addresses;
    for (const TGridPage &page : FPages)
        addresses << page.Address;
    return addresses;
}

TSimMatrix TDuplicateGridModel::Similarities() const
{
    // Works on a copy; the grid keeps its -1 marks while the caller gets 0 for them.
    TSimMatrix matrix = FCells;
    for (auto &row : matrix)
        for (double &cell : row)
            cell = std::max(cell, 0.0);
    return matrix;
}

QList<QStringList> TDuplicateGridModel::Rows(const QString &corner) const
{
    QList<QStringList> rows;
    QStringList header{corner};
    for (const TGridPage &page : FPages)
        header << page.Path;
    rows << header;
    for (int i = 0; i < PageCount(); ++i) {
        // Takes the full path, not the cut caption of headerData. The cells go through data, so
        // they carry the text seen on screen and are empty where not compared. Three pages give
        // four rows of four cells.
        QStringList row{FPages[i].Path};
        for (int j = 0; j < PageCount(); ++j)
            row << data(index(i, j), Qt::DisplayRole).toString();
        rows << row;
    }
    return rows;
}

int TDuplicateGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PageCount();
}

int TDuplicateGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : PageCount();
}

QVariant TDuplicateGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const double cell = FCells[size_t(index.row())][size_t(index.column())];
    switch (role) {
    // Exact comparison of doubles is right here, as the mark is stored and never calculated.
    case Qt::DisplayRole: return cell == kNotCompared ? QString() : SimilarityText(cell);
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::BackgroundRole: return CellColour(cell, QApplication::palette().color(QPalette::Base));
    case Qt::ForegroundRole: return QApplication::palette().color(QPalette::Text);
    default: return {};
    }
}

QVariant TDuplicateGridModel::headerData(int section, Qt::Orientation, int role) const
{
    if (section < 0 || section >= PageCount())
        return {};
    switch (role) {
    // Cut as every view shows a long text: the header lays its caption out in full to size it.
    case Qt::DisplayRole: return CutForDisplay(FPages[section].Path);
    case Qt::ToolTipRole: return CutForDisplay(FPages[section].Address);
    default: return {};
    }
}

Qt::ItemFlags TDuplicateGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The diagonal pairs a page with itself, so it is shown but cannot be selected.
    return index.row() == index.column() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(option->widget);
    if (!view)
        return;
    const QModelIndex current = view->currentIndex();
    const bool crossed = current.isValid() && index != current &&
                         (index.row() == current.row() || index.column() == current.column());
    const QColor window = option->palette.color(QPalette::Base);
    // A background equal to the base colour means the similarity put no colour of its own there,
    // so the crossing mark hides nothing. The current cell itself is left out by the test above.
    if (crossed && index.data(Qt::BackgroundRole).value<QColor>() == window)
        option->backgroundBrush = option->palette.color(QPalette::Inactive, QPalette::Highlight).lighter(170);
}

void TPathHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.textAlignment = Qt::AlignCenter;
    // The caption is shortened to the section's present width at each paint, so resizing a column
    // brings folders back. The 8 pixels keep the text off the section's edges.
    option.text = ElidedPath(model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(), fontMetrics(),
                             rect.width() - 8);
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

} // namespace qvDuplicateFinder
