#pragma once
// The site checker's reports: each tool fills its template from the program's resources with
// the results of its last crawl and keeps the file in the project's "Reports" folder as
// prefix + minutes since 30 December 1899 + ".html"; the history lists those files.
//
// Every text that came from a page or a server is HTML-escaped, and the template holds the
// report's one "report_content" division (the values never open a second one).

#include "qvSiteCheckerColumns.h"

#include "reports/qvReportViewTools.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class TQVProject;

namespace qvSiteChecker {

QString GetReportPrefix(int tool);
QString GetReportTitle(int tool);
QString ReportTemplateName(TSiteTool tool);

// Report files are named by the minute as every view's dated reports are.
using qv::ReportMinutes;
// The project's report folder with a trailing "/" (created).
QString ReportFolder(TQVProject *project);
QString ReportFileName(const QString &folder, TSiteTool tool, qint64 minutes);
// The minutes of the tool's report files in the folder, oldest first (the files of
// qv::ReportHistory).
QList<qint64> ReportHistory(const QString &folder, TSiteTool tool);

// The values of one tool's template. The Link Validator's manager must have run
// PrepareStatistics before.
class TSiteCheckerReport {
public:
    TSiteCheckerReport(TSiteTool tool, const TLinkCheckManager &manager) : FTool(tool), FManager(manager) {}
    // The value of a placeholder; empty for one the tool does not know.
    QByteArray TagValue(const QByteArray &tag) const;
    // Fills the tool's template into the file; raises qv::EReportError when it cannot.
    void Generate(const QString &fileName) const;

private:
    QString Value(const QString &tag) const;
    QString Summary() const;
    QString MovedOrBroken(bool broken) const;
    QString BrokenPages() const;
    QString ValidLinks() const;
    QString ValidatorTable() const;
    QString LoadTimeTable() const;
    QString ShrinkerTable() const;

    TSiteTool FTool;
    const TLinkCheckManager &FManager;
};

} // namespace qvSiteChecker
