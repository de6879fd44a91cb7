#pragma once
// The website scanner's report files, named by the minute. Its results table is the shell kit's
// tree report (reports/qvTreeReport.h).

#include <QDateTime>
#include <QString>

namespace qvWebsiteScanner {

inline constexpr char kReportPrefix[] = "sitescanner_";

// folder + "sitescanner_<minutes>.html".
QString ReportFileOfMinutes(const QString &folder, qint64 minutes);
QString ReportFileName(const QString &folder, const QDateTime &when);

} // namespace qvWebsiteScanner
