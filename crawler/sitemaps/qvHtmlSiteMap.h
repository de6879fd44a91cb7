#pragma once
// The HTML site map of the sitemap generator: one block of spans per checked page, filled into
// the external template or the built-in page "HTML_SITEMAP" by the report template engine,
// shaped by the process-wide options of qvSiteMapCustomize.
//
// Deliberate deviation from the classic page: titles, descriptions, addresses and samples come
// from crawled pages, so every text is HTML-escaped and every link attribute-escaped; a page
// title cannot break or script the site map.

#include "engines/qvSiteMapTypes.h"

#include <QList>
#include <QString>

namespace qvHtmlSiteMap {

// Writes the page for the pages in output order into targetFile; links are relative to
// baseURL when the options ask for it. Raises std::runtime_error when it cannot be written.
void WriteHtmlSiteMap(const QList<const qvSiteMapTypes::TXMLUrlItem *> &pages, const QString &baseURL,
                      const QString &targetFile);

// A saved site map links the chosen style sheet by its bare file name: copies that style sheet
// beside the saved page (nothing when none is chosen or it does not exist). Raises
// std::runtime_error when it cannot be copied.
void CopyStyleSheetBeside(const QString &savedPage);

// The body text of a page (its characters, TXMLUrlItem::DecodedContent) read as HTML text, cut
// to length characters with "..."; empty for a page without body.
QString ContentSample(const QString &html, int length);

// Where the site map links a page: loc itself, or with relative links the address relative to
// baseURL, ending in the default page name where it names a folder.
QString PageLink(const QString &loc, const QString &baseURL, bool relative, const QString &defaultPage);

// The body lines of the pages with the current options, one line per page.
QStringList SiteMapLines(const QList<const qvSiteMapTypes::TXMLUrlItem *> &pages, const QString &baseURL);

} // namespace qvHtmlSiteMap
