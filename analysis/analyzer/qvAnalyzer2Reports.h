#pragma once
// The SEO analyzer's HTML reports as text: the page report of one scored page with its table of
// contents, the comparison of two documents and the top-10 comparison, plus the proposed names
// of exports. The window (qvAnalyzer2.h) fills them into the report templates.
//
// Everything that comes from a page (addresses, keywords, titles, findings, grid cells) is
// HTML-encoded. A finding is encoded first and then has the page's keyword words marked bold in
// one pass, so a keyword that happens to be a tag name ("strong", "br") cannot break the markup.

#include "engines/qvSiteCheckerTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class TsviValueItem;

namespace qvAnalyzer {

using qvSiteCheckerTypes::TXMLUrlItem;

// The window's text in the current language (the analyzer's text table).
QString WindowText(const char *key);

// The checks of a page: its first group (0x700); nullptr when the record has none.
TsviValueItem *PageChecks(TXMLUrlItem *record);

// Status text of a page record: completed "200 OK", failed "Failed: 404 Not Found", NOINDEX
// "200 OK (NOINDEX)", otherwise the shared status name.
QString PageStatusText(const TXMLUrlItem &record);

// The encoded text with every keyword word bold (letter case ignored, the keyword's own form
// shown) and its line breaks as "<br />".
QString MarkKeywords(const QStringList &words, const QString &text);

// One check of the page report: description (with the status picture once scored), importance
// and, once scored, finding, value and recommendation.
QString GetItemAnalysis(TsviValueItem *check, const QStringList &words);
// The page report's body: summary, the group's description, each check under its heading
// ("group%d" anchors for categories, "seo%d" for checks by index).
QString BuildAnalysisTable(TXMLUrlItem *record);
// The contents beside the page report, linking to its anchors; reportFile is offered to open
// in a new window.
QString BuildAnalysisTOC(TXMLUrlItem *record, const QString &reportFile);
// The two compared documents side by side; with hideDescription only the check titles.
QString BuildCompareTable(TXMLUrlItem *first, TXMLUrlItem *second, bool hideDescription);

// The top-10 grid as its cells: headers (column 0 "Element", then the compared addresses) and
// one row per check.
struct TTop10Grid {
    QStringList Headers;
    QList<QStringList> Rows;
};
QString BuildTop10CompareTable(const QStringList &userURLs, const TTop10Grid &grid, const QString &created);

// Whether a compared page loaded and can be scored: done with an OK status. A page that did not
// load is never scored (its checks would pass for want of anything to fault).
bool IsScorablePage(const TXMLUrlItem &record);
// The top-10 grid's cell of one check of a compared page: its value, or the page's failure.
QString Top10CellText(const TXMLUrlItem &record, const TsviValueItem &check);
// Column captions that tell the compared pages apart in a narrow column: each address without
// the start all of them share up to a "/" (so "http://host:8080/a.html" and
// "http://host:8080/b.html" read "a.html" and "b.html"), a bare "/" for the shared root.
QStringList Top10ColumnCaptions(const QStringList &addresses);

// The file name an export proposes: the page caption, " " and the Report page's caption unless
// the page caption holds it already (letter case ignored), "." and the extension.
QString ExportFileName(const QString &pageCaption, const QString &reportCaption, const QString &extension);

// One CSV line: the cells joined with ";", each quoted where it needs it (qv::CsvField).
QString CSVLine(const QStringList &cells);

} // namespace qvAnalyzer
