/*
 * Writing the site map throws std::runtime_error before touching the target; the style sheet call
 * does nothing.
 */
#include "qvHtmlSiteMap.h"

#include <stdexcept>

namespace qvHtmlSiteMap {

void WriteHtmlSiteMap(const QList<const qvSiteMapTypes::TXMLUrlItem *> &, const QString &, const QString &)
{
    throw std::runtime_error("The HTML site map is not available.");
}

void CopyStyleSheetBeside(const QString &)
{
}

} // namespace qvHtmlSiteMap
