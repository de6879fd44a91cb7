#pragma once
// The back-link analyzer's HTML report: its body built from the summary's rows and the grid's
// rows as shown (filtered and sorted), and the dated report file written from the program's
// "BACKLINKS_REPORT" page.
//
// Deliberate deviation: the project's address is HTML-encoded in the summary table's link text
// and href like every grid cell, so an address holding quotes or markup cannot break the page.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace qvBackLinks {

inline constexpr char kReportPrefix[] = "backlinks_";
inline constexpr char kReportTemplate[] = "BACKLINKS_REPORT";
inline constexpr int kReportColumns = 9; // grid columns 0 to 8

struct TBackLinksReportData {
    QString ProjectURL;
    QString Created; // the moment of the report in the user's format
    QList<QPair<QString, QString>> Statistics; // the statistics table's rows
    QStringList Captions;                      // of grid columns 0 to 8
    QList<QStringList> Rows;                   // per grid row in grid order, columns 0 to 8
};

QString BuildBacklinksTable(const TBackLinksReportData &data);

// Writes this minute's report into folder (the data module's support files beside it when
// withSupportFiles) and returns its file. An earlier report of the same minute is replaced
// unless the grid is empty. body runs only when the report is written; its failure's message
// becomes the body. Raises when the file cannot be written.
QString WriteBacklinksReport(const QString &folder, bool withSupportFiles, bool gridEmpty,
                             const std::function<QString()> &body);

} // namespace qvBackLinks
