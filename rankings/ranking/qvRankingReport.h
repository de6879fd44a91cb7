#pragma once
// What the ranking view's report and CSV export write, apart from the window: the HTML of the
// report's RANKINGCONTENT tag, the CSV lines of the shown queries and the report file of a
// query date. Keywords, engine names and addresses (addresses come from result pages) are
// HTML-escaped, so an address cannot leave its href; the report is UTF-8 like its template.

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

class TEngineQueryItem;
class TEngineQueryItems;

namespace qv {
class TClientDataSet;
}

namespace qvRanking {

inline constexpr auto kRankingReportPrefix = "ranking_";
inline constexpr auto kRankingReportTemplate = "RANKING_REPORT";

// One match of a query: the run stores them as "<position>=<address> ".
struct TQueryMatch {
    int Position = 0;
    QString URL;
};
// The matches of an item in stored order; entries without a number are skipped.
QList<TQueryMatch> QueryMatches(const TEngineQueryItem &item);
// A result address is one of the project address's site: the same host, the address also
// taken in its ASCII form (an international domain name).
bool MatchesProjectAddress(const QString &address, const QString &url);

// One row of a query's position table: an address of the project's site the query found,
// summed up over the ranking table's rows of the days before the run's and the position the
// query found.
struct TRunPosition {
    QString URL;
    int Position = 0, Previous = 0, Change = 0, Best = 0, Worst = 0;
};
// The rows of the query for one project address (its host's addresses), in the table's order:
// the run's own results, never those of a later run of the day. queryDate is the run's date;
// table is the project's ranking table, open; its filter is cleared again.
QList<TRunPosition> RunPositions(const TEngineQueryItem &item, const QString &address, qv::TClientDataSet &table,
                                 double queryDate);

// The report file of the query date (a day number): "ranking_<whole minutes>.html" in folder
// for the first run of the minute, the nth run's named apart ("ranking_<minutes>_<nth>.html").
QString RankingReportFile(const QString &folder, double queryDate, int nth = 1);
// The place of run among the runs of its minute, 1 for the first: runDates are the query dates
// of the rank history, in its order, and run an index into them. Two runs within one minute
// keep a report each.
int RunOfMinute(const QList<double> &runDates, int run);
// The index of the run in runDates whose report is file; -1 when it is no run's.
int RunOfReportFile(const QString &folder, const QList<double> &runDates, const QString &file);
// Runs have left the rank history (deleted, or the oldest dropped for a new one): before and
// after are its query dates, after the runs kept in their order and any new ones behind them.
// A run that now holds an earlier place in its minute takes its report along to that place,
// in place of the report there (a report it cannot take is written when the run is shown):
// no run is shown another's report.
void FollowRunReports(const QString &folder, const QList<double> &before, const QList<double> &after);
// The runs the report files are named by while the rank history has changes that are not
// saved: saved are the query dates of the history as the project file holds it, history the
// ones of the history now. The files follow only a saved history (FollowRunReports from these
// Dates to the history), since a project closed without saving gets its deleted runs back,
// and each must find its own report; until then a deleted run keeps its place in its minute,
// and the runs made since come behind the saved ones.
struct TFiledRuns {
    QList<double> Dates;
    QList<int> Index; // for each run of the history, its index in Dates
};
TFiledRuns FiledRuns(const QList<double> &saved, const QList<double> &history);

// The report file is the run's of queryDate: whole, and naming that run. A report names its
// run by its query date at the start of its content; one written before reports named their
// run is taken as its place's run's. Another run's report comes to a run's place where project
// files share a data folder ("Save As" keeps the project's identifier) and one of them moves
// the reports its saved history names.
bool IsRunReport(const QString &file, double queryDate);

// Writes the nth report of the query date's minute into folder (the project's "Reports") from
// the template RANKING_REPORT, with the support files beside it, and returns its file. An
// existing report that IsRunReport stays as it is unless replace (a run's report is shown as it
// was written). content gives the RANKINGCONTENT text, behind the run's name; the tags are
// written as UTF-8, as the template declares. Raises when the report cannot be written.
QString WriteRankingReport(const QString &folder, double queryDate, int nth, bool replace, const QString &title,
                           const std::function<QString()> &content);

// The view's texts the report and the CSV export use.
struct TRankingReportTexts {
    QString Title;        // IDS_45 "Ranking Report"
    QString Summary;      // IDS_32
    QString Created;      // IDS_35
    QString UserURLs;     // IDS_38
    QString Results;      // IDS_41
    QString SearchTerm;   // IDS_44
    QString SearchEngine; // IDS_10
    QStringList PositionHeaders; // "URL", "Position", "Previous", "Change", "Highest", "Lowest"
    QStringList CSVHeaders;      // IDS_8 ... IDS_13
};

// The report body: summary, then one table per completed query with a top position, one block
// of rows per project address (two addresses on one host repeat the host's rows). A block lists
// the addresses the query found, each summed up over the table's rows of the days before
// queryDate's (the run's date) and the position the query found: the run's own results, never
// those of a later run. table is the project's ranking table, open; its filter is changed.
// created is the date text of "Report Created".
QString BuildRankingTable(const TEngineQueryItems &items, const QStringList &userURLs, qv::TClientDataSet &table,
                          const TRankingReportTexts &texts, const QString &created, double queryDate);

// The CSV export: the header line, then per completed query one line per match, or one with an
// empty address and its TopPosition when it has none. Fields separated by ";".
QStringList QueryCSVLines(const TEngineQueryItems &items, const QString &queryDate, const TRankingReportTexts &texts);

} // namespace qvRanking
