#pragma once
// The duplicate content finder's grid as a workbook: the report logo and header above the
// title, the grid transposed from B5 (one worksheet row per grid column), borders, fitted
// columns.

#include "data/qvUtilsExport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qvDuplicateFinder {

// rows: the grid's rows, row 0 the header row; columnWidths: the grid's column widths in
// pixels. Replaces fileName; raises std::runtime_error on failure. Returns the cells written cut
// (a workbook cell holds at most 32,767 characters).
QStringList WriteGridWorkbook(const QString &fileName, const QString &title, const QList<QStringList> &rows,
                              const QList<int> &columnWidths, const qv::TExportDecoration &decoration);

} // namespace qvDuplicateFinder
