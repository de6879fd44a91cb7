#pragma once
// The HTML site map of the sitemap generator: one block of spans per checked page, filled into
// the external template or the built-in page "HTML_SITEMAP" by the report template engine,
// shaped by the process-wide options of qvSiteMapCustomize.

#include "qvSiteMapTypes.h"

#include <QList>
#include <QString>

namespace qvHtmlSiteMap {

// Writes the page for the pages in output order into targetFile; links are relative to
// baseURL when the options ask for it. Raises std::runtime_error when it cannot be written.
void WriteHtmlSiteMap(const QList<const qvSiteMapTypes::TXMLUrlItem *> &pages, const QString &baseURL,
                      const QString &targetFile);

// A saved site map links the chosen style sheet by its bare file name: copies that style sheet
// beside the saved page (nothing when none is chosen or it does not exist).
void CopyStyleSheetBeside(const QString &savedPage);

} // namespace qvHtmlSiteMap
