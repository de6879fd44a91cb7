/*
 * Serves a list of rows to Qt views as a table of text, its column count taken from the headers.
 * Display and sorting both read cells through CellText, so rows sort by the text shown. Replacing
 * or sorting rows is bracketed by the model's change signals, which views rely on.
 */
#include "qvToolListModel.h"

#include <algorithm>

namespace qv {

namespace {
QString CellText(const TToolRow &row, int column)
{
    switch (column) {
    case 0:
        return row.Caption;
    case 1:
        return row.Text;
    case 2:
        return row.ID;
    case 3:
        return QString::number(row.Line);
    case 4:
        return QString::number(row.Col);
    default:
        return {};
    }
}
} // namespace

TToolListModel::TToolListModel(const QStringList &headers, QObject *parent)
    : QAbstractTableModel(parent), FHeaders(headers)
{
}

void TToolListModel::SetRows(QList<TToolRow> rows)
{
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TToolListModel::SortRows(int column, int sign)
{
    emit layoutAboutToBeChanged();
    // A sign of 1 sorts ascending, -1 descending; equal cells keep their earlier order, so sorting
    // by column 1, then 0, leaves equal captions ordered by text.
    std::stable_sort(FRows.begin(), FRows.end(), [column, sign](const TToolRow &a, const TToolRow &b) {
        return sign * QString::localeAwareCompare(CellText(a, column), CellText(b, column)) < 0;
    });
    emit layoutChanged();
}

// Cells have no children, so a valid parent has no rows.
int TToolListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FRows.size()); }

int TToolListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(FHeaders.size()); }

QVariant TToolListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= FRows.size())
        return {};
    return CellText(FRows.at(index.row()), index.column());
}

QVariant TToolListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FHeaders.value(section);
    return {};
}

} // namespace qv
