#pragma once
// The website scanner's report: its file names by the minute, its history, and the results
// table built from the scanner's tree as the tree shows it.
//
// Deliberate deviation from the classic report: every cell is HTML-escaped (titles and content
// types come from the crawled pages), not the address column alone.

#include <QDateTime>
#include <QList>
#include <QString>

class QAbstractItemModel;

namespace qvWebsiteScanner {

inline constexpr char kReportPrefix[] = "sitescanner_";

// Whole minutes since the date origin of a date-time.
qint64 ReportMinutes(const QDateTime &when);
// folder + "sitescanner_<minutes>.html".
QString ReportFileOfMinutes(const QString &folder, qint64 minutes);
QString ReportFileName(const QString &folder, const QDateTime &when);

struct THistoryEntry {
    qint64 Minutes;
    QString Caption; // the minute as the locale's short date and time
};
// The reports of the folder, one per file whose number is above 0, newest first.
QList<THistoryEntry> ReportHistory(const QString &folder, const QString &prefix = QLatin1String(kReportPrefix));

// An address cell: escaped, with "<br/>" before every character whose (1-based) position in
// the escaped text is a multiple of 50, once that text has 51 characters or more.
QString BreakLongAddress(const QString &address);

// Copies a report to fileName with the files it names by relative name (style sheets, images,
// and the files the style sheets name) beside it; false when the report cannot be copied.
bool SaveReportWithFiles(const QString &reportFile, const QString &fileName);

struct TReportFacts {
    QString Title;          // "Site Scanner Report"
    QString Summary;        // "Summary"
    QString CreatedOn;      // "Report created on"
    QString ProjectURL;     // "Project URL"
    QString TotalURLs;      // "Total URLs"
    QString Results;        // "Site Scan Results"
    QString BaseURL;
    int RecordCount = 0;
    bool BreakAddresses = true; // long addresses of the first column wrap every 50 characters
    QDateTime Now;
};
// The REPORTCONTENT of the report: summary, then one row per tree node in tree order.
QString BuildLinksTable(const QAbstractItemModel &tree, const TReportFacts &facts);

} // namespace qvWebsiteScanner
