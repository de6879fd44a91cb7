#pragma once
// The project summary shown below the project list: an HTML fragment of the open project's
// data and summary values. Every outside text (titles, addresses, file names, top ranks and
// competitor addresses) is escaped where it goes into the page, and cut to the display bound of
// web/qvUtilsText.h: the pane lays out the whole page at every refresh.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

class TSummary;

namespace qv {

// What the summary shows, taken from the open project and its file.
struct TSummaryData {
    QString FileName;
    QString ScreenshotFile;
    QString Title;
    QString URL;
    bool FileFound = false;
    qint64 FileSize = 0;
    QDateTime FileModified;
    // The open project's summary; none shows every value as zero or empty.
    const TSummary *Summary = nullptr;
};

// The summary fragment (the report's content); `today` dates the site age.
QString BuildSummaryHTML(const TSummaryData &data, const QDate &today = QDate::currentDate());

// The summary's own commands are the links "1" to "6" next to the summary page. Only those are
// commands: an outside address that happens to end in a number opens normally.
enum class TSummaryCommand { None, WebsiteAnalysis, BacklinksDetails, RankingQuery, CheckLinks };
// The command of a link target clicked in `summaryPage`; None lets the navigation proceed.
TSummaryCommand SummaryLinkCommand(const QUrl &target, const QUrl &summaryPage);

} // namespace qv
