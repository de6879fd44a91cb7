/*
 * Turns one run's stored query results into an HTML ranking report and CSV lines, and keeps each
 * report file tied to its run. For the report, a query's matches are parsed, narrowed to a project
 * address, combined with the ranking table's rows of earlier days and appended as table rows to a
 * list of lines. That body reaches the file through a callback which also puts the run's name in
 * front. File names carry only a minute and a place within it, so the functions that find, move or
 * check reports all count places with RunOfMinute, and the exact query date inside a report tells
 * whose it is.
 */
#include "qvRankingReport.h"

#include "data/qvClientDataSet.h"
#include "data/qvRankingTable.h"
#include "data/qvUtilsExport.h"
#include "html/htmlmisc.h"
#include "model/qvClassesCollections.h"
#include "reports/qvReportViewTools.h"
#include "web/ThisAndThatURL.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>

namespace qvRanking {

namespace {

QString Link(const QString &url)
{
    // Both values go into one arg call, which fills the markers in a single pass. With chained
    // calls a percent escape in the address, such as %20, would be taken for a marker and
    // replaced.
    return QStringLiteral("<a href=\"%1\" target=\"_blank\">%2</a>").arg(HTMLEscapeAttribute(url), HTMLEscape(url));
}

QString Cell(int value)
{
    return QStringLiteral("<td align=\"center\">%1</td>").arg(value);
}

QString ChangeCell(int change)
{
    // A gain needs its plus sign written out, while a negative number brings its own minus. Zero
    // falls through to the plain, uncoloured cell.
    if (change >= 1)
        return QStringLiteral("<td align=\"center\" style=\"color: DarkGreen\">+%1</td>").arg(change);
    if (change < 0)
        return QStringLiteral("<td align=\"center\"  style=\"color: DarkRed\">%1</td>").arg(change);
    return Cell(change);
}

void AppendTableHead(QStringList &lines, const QStringList &headers)
{
    // The table and its body are left open: the caller appends the rows and then the closing tags.
    // With six headers the widths add up to 75 + 5 * 5 = 100 percent.
    lines << QStringLiteral("<table class=\"datatbl\">") << QStringLiteral("<thead><tr>");
    for (int i = 0; i < headers.size(); ++i) {
        // The number columns are narrow: their titles must not break inside a word.
        lines << (i == 0 ? QStringLiteral("<td class=\"title-cell\" width=\"75%\">%1</td>")
                         : QStringLiteral("<td class=\"title-cell\" width=\"5%\" align=\"center\" style=\"white-space: nowrap\">%1</td>"))
                             .arg(HTMLEscape(headers[i]));
    }
    lines << QStringLiteral("</tr></thead><tbody>");
}

// The positions the query found of one project address, as the table keeps them: cut to the
// URL field's size, one per address (letter case ignored) with the later position of an
// address found twice, in the order of their first finding.
QList<TQueryMatch> OwnPositions(const QList<TQueryMatch> &matches, const QString &address)
{
    QList<TQueryMatch> own;
    // Maps the lower-case address to its place in own. The key is taken after the cut, so two long
    // addresses that differ only beyond the field's size count as one.
    QHash<QString, qsizetype> index;
    for (const TQueryMatch &match : matches) {
        if (!MatchesProjectAddress(address, match.URL))
            continue;
        const QString url = match.URL.left(qv::kRankingURLSize);
        if (const auto at = index.constFind(url.toLower()); at != index.constEnd()) {
            own[*at].Position = match.Position;
        } else {
            index.insert(url.toLower(), own.size());
            own.append({match.Position, url});
        }
    }
    return own;
}

void AppendPositionRows(QStringList &lines, const QList<TRunPosition> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const TRunPosition &row = rows[i];
        // The index starts at 0, so the first row of each address block has the "odd" class,
        // whatever the block before it ended with.
        lines << (i % 2 == 1 ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"odd\">"))
              << QStringLiteral("<td>%1</td>").arg(Link(row.URL)) << Cell(row.Position) << Cell(row.Previous)
              << ChangeCell(row.Change) << Cell(row.Best) << Cell(row.Worst) << QStringLiteral("</tr>");
    }
}

qint64 RunMinutes(double queryDate) { return qv::ReportMinutes(qv::DayNumberToDateTime(queryDate)); }

// The run a report names: its query date as a day number, every digit kept, so that runs
// seconds apart are told apart and the name reads back as the very date.
const QByteArray kRunNameStart = "<!-- QueryDate ";
const QByteArray kRunNameEnd = " -->";

QByteArray RunName(double queryDate)
{
    // Seventeen significant digits are enough for any double to read back unchanged. IsRunReport
    // compares this text byte by byte, so changing the format would make the reports already named
    // look like another run's.
    return kRunNameStart + QByteArray::number(queryDate, 'g', 17) + kRunNameEnd;
}

// For each run of after, its index in before; -1 for the runs after gained behind the kept ones.
QList<int> KeptRuns(const QList<double> &before, const QList<double> &after)
{
    QList<int> kept;
    // One forward walk over both lists, which therefore must share their order. Before {1, 2, 3}
    // and after {2, 3, 4} give {1, 2, -1}. The index moves on after a hit, so equal dates pair up
    // one to one; once a run is not found, the walk is at the end and each later one gets -1 too.
    int was = 0;
    for (const double run : after) {
        while (was < before.size() && before[was] != run)
            ++was;
        kept << (was < before.size() ? was++ : -1);
    }
    return kept;
}

QString CSVLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << qv::CsvField(field);
    return quoted.join(u';');
}

} // namespace

QList<TQueryMatch> QueryMatches(const TEngineQueryItem &item)
{
    QList<TQueryMatch> matches;
    for (const QString &entry : item.GetURLs()) {
        const qsizetype split = entry.indexOf(u'=');
        bool isNumber = false;
        const int position = entry.left(split).toInt(&isNumber);
        // Without a "=" the split is -1 and left() returns the whole entry, so a bare "12" would
        // pass as a number; the test on split rejects it.
        if (split > 0 && isNumber)
            matches.append({position, entry.mid(split + 1).trimmed()});
    }
    return matches;
}

bool MatchesProjectAddress(const QString &address, const QString &url)
{
    return SameHost(address, url) || SameHost(URLToASCII(address), url);
}

QList<TRunPosition> RunPositions(const TEngineQueryItem &item, const QString &address, qv::TClientDataSet &table,
                                double queryDate)
{
    // The table keeps one row a day per address, so a later run of the same day has replaced
    // the rows of this one: the query's day is taken from the query alone.
    const int queryDay = int(std::floor(queryDate));
    const qv::TRankingRowFilter site = qv::SiteRankingFilter(ExtractHost(address), item.GetEngine(), item.GetKeyword());
    // A query date of 45000.75 has day 45000, so rows up to day 44999 count. The lambda holds its
    // own copies of the site filter and the day.
    table.SetFilter([site, queryDay](const qv::TClientDataSet &t, int record) {
        return t.Value(record, QStringLiteral("QDATE")).toInt() < queryDay && site(t, record);
    });
    TURLRankingItems summary;
    qv::SummarizeRankings(table, summary);
    // The summary has been taken, so the filter goes before the next address or query uses the
    // same table.
    table.ClearFilter();
    QSet<QString> found;
    // The run's own positions come in behind the older days' rows, from the query and not from the
    // table.
    for (const TQueryMatch &own : OwnPositions(QueryMatches(item), address)) {
        qv::AddRankingRow(summary, own.URL, own.Position);
        found.insert(own.URL.toLower());
    }
    QList<TRunPosition> rows;
    for (int i = 0; i < summary.Count(); ++i) {
        const TURLRankingItem &row = *summary.GetItem(i);
        // The summary also holds addresses of the host known only from earlier days; those are
        // dropped here. Letter case is ignored, as in OwnPositions.
        if (found.contains(row.GetURL().toLower()))
            rows.append({row.GetURL(), row.GetPosition(), row.GetPrevious(), row.GetChange(), row.GetBest(), row.GetWorst()});
    }
    return rows;
}

QString RankingReportFile(const QString &folder, double queryDate, int nth)
{
    return qv::PrefixedReportFile(folder, kRankingReportPrefix, RunMinutes(queryDate), nth);
}

int RunOfMinute(const QList<double> &runDates, int run)
{
    const qint64 minutes = RunMinutes(runDates.value(run));
    // Counts the runs of the same minute that come before this one, equal dates being ordered by
    // index. Three runs in one minute get 1, 2 and 3. The list need not be sorted, but run must be
    // a valid index.
    int nth = 1;
    for (int other = 0; other < runDates.size(); ++other) {
        const bool earlier = runDates[other] < runDates[run] || (runDates[other] == runDates[run] && other < run);
        if (other != run && earlier && RunMinutes(runDates[other]) == minutes)
            ++nth;
    }
    return nth;
}

int RunOfReportFile(const QString &folder, const QList<double> &runDates, const QString &file)
{
    // No minute or place is parsed from the file name: each run's name is built anew and compared
    // as an absolute path, so a relative folder or file matches too.
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int run = 0; run < runDates.size(); ++run)
        if (QFileInfo(RankingReportFile(folder, runDates[run], RunOfMinute(runDates, run))).absoluteFilePath() == wanted)
            return run;
    return -1;
}

void FollowRunReports(const QString &folder, const QList<double> &before, const QList<double> &after)
{
    // The loop below ends at the first -1, since new runs stand behind the kept ones and have no
    // report to move.
    const QList<int> kept = KeptRuns(before, after);
    // In history order, so that a place is given up before the run behind it takes it.
    for (int run = 0; run < after.size() && kept[run] >= 0; ++run) {
        // If the first of three runs in a minute is deleted, the second moves from 2 to 1 and the
        // third from 3 to 2, the place just given up.
        const int from = RunOfMinute(before, kept[run]), to = RunOfMinute(after, run);
        if (from == to)
            continue;
        const QString place = RankingReportFile(folder, after[run], to);
        // QFile::rename does not overwrite an existing file, so the place must be emptied first.
        // This happens even when the run has no report to bring, so the old one is not left under
        // its name.
        QFile::remove(place);
        QFile::rename(RankingReportFile(folder, after[run], from), place);
    }
}

TFiledRuns FiledRuns(const QList<double> &saved, const QList<double> &history)
{
    TFiledRuns filed{saved, KeptRuns(saved, history)};
    for (int run = 0; run < history.size(); ++run)
        if (filed.Index[run] < 0) {
            // The index is read before the date is appended, so it names the new last entry. Saved
            // {1, 2, 3} and history {1, 3, 4} give Dates {1, 2, 3, 4} and Index {0, 2, 3}: the
            // deleted run 2 still holds its place.
            filed.Index[run] = int(filed.Dates.size());
            filed.Dates << history[run];
        }
    return filed;
}

bool IsRunReport(const QString &file, double queryDate)
{
    if (!qv::IsWholeReport(file))
        return false;
    QFile report(file);
    if (!report.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = report.readAll();
    const qsizetype start = text.indexOf(kRunNameStart);
    if (start < 0)
        return true; // written before reports named their run
    const qsizetype end = text.indexOf(kRunNameEnd, start);
    // A start without its end mark is a damaged name and does not count as this run's.
    return end >= 0 && text.mid(start, end + kRunNameEnd.size() - start) == RunName(queryDate);
}

QString WriteRankingReport(const QString &folder, double queryDate, int nth, bool replace, const QString &title,
                           const std::function<QString()> &content)
{
    // content is called only when the template's tag is asked for, so the body is not built before
    // that. Returning false reports a tag this function does not fill.
    const auto tags = [&](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE"))
            text = HTMLEscape(title).toUtf8();
        else if (tag == QLatin1String("RANKINGCONTENT"))
            text = RunName(queryDate) + '\n' + content().toUtf8();
        else
            return false;
        return true;
    };
    // Another run's report is written over as a cut one is.
    const bool own = !replace && IsRunReport(RankingReportFile(folder, queryDate, nth), queryDate);
    return qv::WriteReportOfMinute(folder, kRankingReportPrefix, RunMinutes(queryDate), true, kRankingReportTemplate, tags,
                                   !own, nth);
}

QString BuildRankingTable(const TEngineQueryItems &items, const QStringList &userURLs, qv::TClientDataSet &table,
                          const TRankingReportTexts &texts, const QString &created, double queryDate)
{
    QStringList addressLinks;
    for (const QString &address : userURLs)
        addressLinks << Link(address) + QStringLiteral("<br />");

    // Filled with two arguments at once, so percent escapes in the address links stay as they are.
    // The links are finished HTML and are not escaped again.
    const QString summaryRow = QStringLiteral("<tr><td class=\"spalteName\">%1:</td><td>%2</td></tr>");
    QStringList lines{
        QStringLiteral("<h1>%1</h1>").arg(HTMLEscape(texts.Title)),
        QStringLiteral("<h2>%1</h2>").arg(HTMLEscape(texts.Summary)),
        QStringLiteral("<table class=\"summary\">"),
        summaryRow.arg(HTMLEscape(texts.Created), HTMLEscape(created)),
        summaryRow.arg(HTMLEscape(texts.UserURLs), addressLinks.join(QString())),
        QStringLiteral("</table>"),
        QStringLiteral("<h2>%1</h2>").arg(HTMLEscape(texts.Results)),
        QStringLiteral("<div id=\"report_content\">"),
    };
    // Headings appear only where keyword or engine changes, which relies on items being grouped
    // that way. Skipped queries do not touch these two, so they leave no heading without a table.
    QString lastKeyword, lastEngine;
    for (int i = 0; i < items.Count(); ++i) {
        const TEngineQueryItem &item = *items.GetItem(i);
        if (item.GetStatus() != qvTypes::tsCompleted || item.GetTopPosition() == 0)
            continue;
        if (item.GetKeyword() != lastKeyword) {
            lastKeyword = item.GetKeyword();
            lastEngine.clear(); // each keyword names its first engine, whatever the one before it
            lines << QStringLiteral("<h3>%1: %2</h3>").arg(HTMLEscape(texts.SearchTerm), HTMLEscape(lastKeyword));
        }
        if (item.GetEngine() != lastEngine) {
            lastEngine = item.GetEngine();
            lines << QStringLiteral("<h4>%1: %2</h4>").arg(HTMLEscape(texts.SearchEngine), HTMLEscape(lastEngine));
        }
        AppendTableHead(lines, texts.PositionHeaders);
        // The project's addresses share one table per query, a block of rows each. Every
        // RunPositions call sets and clears the table's filter itself.
        for (const QString &address : userURLs)
            AppendPositionRows(lines, RunPositions(item, address, table, queryDate));
        lines << QStringLiteral("</tbody></table>");
    }
    lines << QStringLiteral("</div>");
    return lines.join(u'\n');
}

QStringList QueryCSVLines(const TEngineQueryItems &items, const QString &queryDate, const TRankingReportTexts &texts)
{
    QStringList lines{CSVLine(texts.CSVHeaders)};
    for (int i = 0; i < items.Count(); ++i) {
        const TEngineQueryItem &item = *items.GetItem(i);
        // Unlike the report, the export keeps completed queries whose top position is 0.
        if (item.GetStatus() != qvTypes::tsCompleted)
            continue;
        const QString total = QString::number(item.GetTotalFound());
        const QList<TQueryMatch> matches = QueryMatches(item);
        if (matches.isEmpty()) {
            lines << CSVLine({queryDate, item.GetKeyword(), item.GetEngine(), QString::number(item.GetTopPosition()),
                              QString(), total});
        }
        // Lists every match of the query, not just those on the project's addresses, and repeats
        // the query's total on each line.
        for (const TQueryMatch &match : matches) {
            lines << CSVLine({queryDate, item.GetKeyword(), item.GetEngine(), QString::number(match.Position),
                              match.URL, total});
        }
    }
    return lines;
}

} // namespace qvRanking
