#pragma once
// A report page of a tree view's rows: a summary, then one table row per tree node in tree
// order with the view's columns. The website scanner and the link rank calculator report this
// way.
//
// Deliberate deviation from the classic report: every cell is HTML-escaped (titles and content
// types come from the crawled pages), not the address column alone.

#include <QDateTime>
#include <QString>

class QAbstractItemModel;

namespace qv {

// An address cell: escaped, with a soft wrap "<wbr/>" (no character of its own, so a copied
// address stays whole) before every character whose (1-based) position in the escaped text is
// a multiple of 50, once that text has 51 characters or more.
QString BreakLongAddress(const QString &address);

struct TReportFacts {
    QString Title;          // "Site Scanner Report"
    QString Summary;        // "Summary"
    QString CreatedOn;      // "Report created on"
    QString ProjectURL;     // "Project URL"
    QString TotalURLs;      // "Total URLs"
    QString Results;        // "Site Scan Results"
    QString BaseURL;
    int RecordCount = 0;
    bool BreakAddresses = true; // long addresses of the first column may wrap every 50 characters
    QDateTime Now;
};
// The REPORTCONTENT of the report: summary, then one row per tree node in tree order.
QString BuildLinksTable(const QAbstractItemModel &tree, const TReportFacts &facts);
// The same of a view's tree now, with the summary captions every report shares (the report
// windows' texts); a failure gives its text instead.
QString BuildLinksReport(const QAbstractItemModel &tree, TReportFacts facts);

} // namespace qv
