/*
 * Refuses each workbook export with std::runtime_error before any file is touched, so callers must
 * catch it.
 */
#include "qvDuplicateFinderExport.h"

#include <stdexcept>

namespace qvDuplicateFinder {

void WriteGridWorkbook(const QString &, const QString &, const QList<QStringList> &, const QList<int> &,
                       const qv::TExportDecoration &)
{
    throw std::runtime_error("The workbook export is not available.");
}

} // namespace qvDuplicateFinder
