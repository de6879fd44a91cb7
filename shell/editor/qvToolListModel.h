#pragma once
// The rows of one of the HTML editor's tool lists (caption, text, ID, line, column) as a table
// model: a page with thousands of links fills its list in one reset, without an item per cell.

#include "qvHTMLEditorLogic.h"

#include <QAbstractTableModel>

namespace qv {

class TToolListModel : public QAbstractTableModel {
public:
    TToolListModel(const QStringList &headers, QObject *parent);

    void SetRows(QList<TToolRow> rows);
    const QList<TToolRow> &Rows() const { return FRows; }
    // Sorts by the column's text with the locale's comparison; sign -1 sorts descending.
    void SortRows(int column, int sign);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList FHeaders;
    QList<TToolRow> FRows;
};

} // namespace qv
