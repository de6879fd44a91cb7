/*
 * Both functions end in the same prefixed name, so two times that give one minute number share a
 * report file.
 */
#include "qvWebsiteScannerReport.h"

#include "reports/qvReportViewTools.h"

namespace qvWebsiteScanner {

QString ReportFileOfMinutes(const QString &folder, qint64 minutes)
{
    return qv::PrefixedReportFile(folder, QLatin1String(kReportPrefix), minutes);
}

QString ReportFileName(const QString &folder, const QDateTime &when)
{
    return ReportFileOfMinutes(folder, qv::ReportMinutes(when));
}

} // namespace qvWebsiteScanner
