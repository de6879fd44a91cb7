// The ranking report's body and CSV lines, and the file name of a query date and of a run
// among the runs of its minute.

#include "ranking/qvRankingReport.h"

#include "RankingFixtures.h"
#include "TestFiles.h"

#include "model/qvClassesCollections.h"
#include "QStringPrinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvRanking;

namespace {

TRankingReportTexts Texts()
{
    TRankingReportTexts texts;
    texts.Title = "Ranking Report";
    texts.Summary = "Summary";
    texts.Created = "Report Created";
    texts.UserURLs = "User URLs";
    texts.Results = "Rank Query Results";
    texts.SearchTerm = "Search Term";
    texts.SearchEngine = "Search Engine";
    texts.PositionHeaders = QStringList{"URL", "Position", "Previous", "Change", "Highest", "Lowest"};
    texts.CSVHeaders = QStringList{"Date", "Keyword", "Search Engine", "Top Rank", "Top URL", "Total URLs"};
    return texts;
}

} // namespace

// Catches the minutes counted from a day number that falls just short (D*1440-1), and a
// second's difference moving the file.
TEST(RankingReport, FileNameCountsWholeMinutesOfTheQueryDate)
{
    const double day = 46000;
    EXPECT_EQ(RankingReportFile("/r/", day), "/r/ranking_" + QString::number(46000LL * 1440) + ".html");
    EXPECT_EQ(RankingReportFile("/r/", day + 1.0 / 1440), "/r/ranking_" + QString::number(46000LL * 1440 + 1) + ".html");
    EXPECT_EQ(RankingReportFile("/r/", day + 1.0 / 1440 + 30.0 / 86400),
              "/r/ranking_" + QString::number(46000LL * 1440 + 1) + ".html");
}

// Catches an unranked completed query getting a section, a failed one getting one, the change
// cell losing its sign or colour, and a second address on the same host not repeating rows.
TEST(RankingReport, TableHasOneBlockPerAddressAndColoursTheChange)
{
    TEngineQueryItems items;
    AddQuery(items, "seo", "Engine A", qvTypes::tsCompleted, 2,
             {"2=http://site.example/a ", "3=http://site.example/c ", "7=http://site.example/d "});
    AddQuery(items, "seo", "Engine B", qvTypes::tsCompleted, 0);
    AddQuery(items, "tools", "Engine A", qvTypes::tsFailed, 4, {"4=http://site.example/b "});
    RankingRows rows;
    rows.Add(1, 5, "http://site.example/a", "site.example", "seo", "Engine A");
    rows.Add(2, 2, "http://site.example/a", "site.example", "seo", "Engine A");  // +3
    rows.Add(1, 1, "http://site.example/c", "site.example", "seo", "Engine A");
    rows.Add(2, 3, "http://site.example/c", "site.example", "seo", "Engine A");  // -2
    rows.Add(2, 7, "http://site.example/d", "site.example", "seo", "Engine A");  // 0

    const QString html = BuildRankingTable(items, {"http://site.example/", "http://site.example/shop"}, rows.table,
                                           Texts(), "today", 2.5);
    EXPECT_EQ(html.count("<h3>"), 1) << html.toStdString();
    EXPECT_EQ(html.count("<h4>"), 1);
    EXPECT_TRUE(html.contains("<h4>Search Engine: Engine A</h4>"));
    EXPECT_FALSE(html.contains("Engine B"));
    EXPECT_FALSE(html.contains("tools"));
    EXPECT_EQ(html.count("<table class=\"datatbl\">"), 1);
    // Three summary rows, twice: one block per address of the host.
    EXPECT_EQ(html.count("<tr class=\"odd\">"), 4);
    EXPECT_EQ(html.count("style=\"color: DarkGreen\">+3</td>"), 2);
    EXPECT_EQ(html.count("<td align=\"center\"  style=\"color: DarkRed\">-2</td>"), 2);
    EXPECT_EQ(html.count("DarkGreen"), 2);
    EXPECT_EQ(html.count("DarkRed"), 2);
    EXPECT_TRUE(html.contains("<td class=\"title-cell\" width=\"75%\">URL</td>"));
    EXPECT_TRUE(html.contains("<td class=\"title-cell\" width=\"5%\" align=\"center\" style=\"white-space: nowrap\">Lowest</td>"));
    EXPECT_TRUE(html.endsWith("</div>"));
}

// Catches rows of another run in the report of the run shown: an address an earlier run of the
// same day found but this one did not, a later day's position of an address it found, and the
// row of the run's own day, which a later run of that day rewrites (or which a damaged table
// lost), taken for the run's position.
TEST(RankingReport, ShowsTheResultsOfTheRunShownOnly)
{
    struct Case {
        const char *name;
        int sameDayPosition; // the table's row of the run's day; 0: none
    };
    const Case cases[] = {{"the run's own row", 4}, {"a later run of the day", 1}, {"no row", 0}};
    for (const Case &c : cases) {
        TEngineQueryItems items;
        AddQuery(items, "seo", "Engine A", qvTypes::tsCompleted, 4, {"4=http://site.example/p?q= "});
        RankingRows rows;
        rows.Add(10, 6, "http://site.example/p?q=", "site.example", "seo", "Engine A");
        rows.Add(11, 3, "http://site.example/", "site.example", "seo", "Engine A"); // an earlier run that day
        if (c.sameDayPosition)
            rows.Add(11, c.sameDayPosition, "http://site.example/p?q=", "site.example", "seo", "Engine A");
        rows.Add(12, 1, "http://site.example/p?q=", "site.example", "seo", "Engine A"); // a later day

        const QString html = BuildRankingTable(items, {"http://site.example/"}, rows.table, Texts(), "now", 11.75);
        const QString results = html.section("report_content", 1);
        EXPECT_FALSE(results.contains("href=\"http://site.example/\"")) << c.name << ": " << html.toStdString();
        EXPECT_EQ(html.count("<tr class=\"odd\">"), 1) << c.name;
        EXPECT_TRUE(html.contains("<td align=\"center\">4</td>\n<td align=\"center\">6</td>\n"
                                  "<td align=\"center\" style=\"color: DarkGreen\">+2</td>\n<td align=\"center\">4</td>\n"
                                  "<td align=\"center\">6</td>"))
            << c.name << ": position 4, previous 6, best 4, worst 6\n" << results.toStdString();
    }
}

// Catches a heading left out where the report moves to the next keyword: its first engine
// must be named even when the previous keyword's last engine had the same name.
TEST(RankingReport, EachKeywordNamesItsFirstEngine)
{
    struct Case {
        QList<std::pair<QString, QString>> queries; // keyword, engine
        QStringList headings;
    };
    const Case cases[] = {
        {{{"seo", "A"}, {"tools", "A"}}, {"h3 seo", "h4 A", "h3 tools", "h4 A"}},
        {{{"seo", "A"}, {"seo", "B"}, {"tools", "B"}, {"tools", "A"}},
         {"h3 seo", "h4 A", "h4 B", "h3 tools", "h4 B", "h4 A"}},
        {{{"seo", "A"}, {"tools", "B"}}, {"h3 seo", "h4 A", "h3 tools", "h4 B"}},
    };
    for (const Case &c : cases) {
        TEngineQueryItems items;
        RankingRows rows;
        for (const auto &[keyword, engine] : c.queries)
            AddQuery(items, keyword, engine, qvTypes::tsCompleted, 1, {"1=http://site.example/ "});
        const QString html = BuildRankingTable(items, {"http://site.example/"}, rows.table, Texts(), "now", 5);
        QStringList headings;
        static const QRegularExpression heading("<(h[34])>[^:]*: ([^<]*)</h[34]>");
        for (const QRegularExpressionMatch &m : heading.globalMatch(html))
            headings << m.captured(1) + ' ' + m.captured(2);
        EXPECT_EQ(headings, c.headings) << html.toStdString();
    }
}

// Catches a keyword, an engine or a result-page address written into the report as markup:
// an address with a quote must not leave its href.
TEST(RankingReport, OutsideTextsAreEscaped)
{
    TEngineQueryItems items;
    const QString evil = "http://site.example/x\"><script>alert(1)</script>";
    AddQuery(items, "<b>kw</b>", "E&<i>", qvTypes::tsCompleted, 1, {"1=" + evil + " "});
    RankingRows rows;
    rows.Add(1, 1, evil, "site.example", "<b>kw</b>", "E&<i>");

    const QString html = BuildRankingTable(items, {"http://site.example/\"onmouseover=\"x"}, rows.table, Texts(), "now", 0);
    EXPECT_FALSE(html.contains("<script>")) << html.toStdString();
    EXPECT_FALSE(html.contains("<b>kw"));
    EXPECT_FALSE(html.contains("<i>"));
    EXPECT_FALSE(html.contains("\"onmouseover"));
    EXPECT_TRUE(html.contains("&lt;b&gt;kw&lt;/b&gt;"));
    EXPECT_TRUE(html.contains("href=\"http://site.example/x&quot;&gt;&lt;script&gt;"));
}

// Catches an unranked completed query left out of the CSV, an unfinished one written, and
// a field with the separator left unquoted.
TEST(RankingReport, CSVHasALinePerMatchOrOneWithoutAddress)
{
    TEngineQueryItems items;
    AddQuery(items, "seo", "Engine A", qvTypes::tsCompleted, 2,
             {"2=http://site.example/a ", "9=http://site.example/b "}, 50);
    AddQuery(items, "a;b", "Engine B", qvTypes::tsCompleted, 0, {}, 30);
    AddQuery(items, "tools", "Engine A", qvTypes::tsAborted, 1, {"1=http://site.example/ "});

    EXPECT_EQ(QueryCSVLines(items, "14.12.2026", Texts()),
              QStringList({"Date;Keyword;\"Search Engine\";\"Top Rank\";\"Top URL\";\"Total URLs\"",
                           "14.12.2026;seo;\"Engine A\";2;http://site.example/a;50",
                           "14.12.2026;seo;\"Engine A\";9;http://site.example/b;50",
                           "14.12.2026;\"a;b\";\"Engine B\";0;;30"}));
}

// Catches tag texts written in a single-byte code page into a page declared UTF-8, and an
// existing report rewritten when the view shows no queries.
TEST(RankingReport, ReportIsUTF8AndKeptWithoutQueries)
{
    QTemporaryDir dir;
    const double day = 46000.5;
    const QString file = WriteRankingReport(dir.path(), day, 1, true, "Ranking Report", [] { return QString("Straße €"); });
    EXPECT_EQ(file, RankingReportFile(dir.path(), day));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains(QString("Straße €").toUtf8()));
    EXPECT_TRUE(bytes.contains("<title>Ranking Report</title>"));
    EXPECT_TRUE(bytes.contains("charset=utf-8"));
    written.close();

    WriteRankingReport(dir.path(), day, 1, false, "Ranking Report", [] { return QString("changed"); });
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

namespace {

// Runs of one minute (E, F, G, seconds apart), one of the next minute (H) and one of the minute
// after it (N, new).
const double kMinute = 46000.5;
const double kSecond = 1.0 / 86400;
const QMap<QString, double> kRuns{{"E", kMinute + 5 * kSecond},  {"F", kMinute + 20 * kSecond},
                                  {"G", kMinute + 40 * kSecond}, {"H", kMinute + 70 * kSecond},
                                  {"N", kMinute + 130 * kSecond}};

QList<double> Dates(const QStringList &runs)
{
    QList<double> dates;
    for (const QString &run : runs)
        dates << kRuns[run];
    return dates;
}

} // namespace

// Catches two runs of one minute given one report file (the later run's report shown for the
// earlier one), the first run of a minute not keeping the plain name, and a report file taken
// for the wrong run.
TEST(RankingReport, RunsOfOneMinuteKeepAReportEach)
{
    const QList<double> dates = Dates({"E", "F", "G", "H"});
    const QString minute = RankingReportFile("/r/", kMinute).chopped(5);
    const QStringList expected{minute + ".html", minute + "_2.html", minute + "_3.html",
                               RankingReportFile("/r/", kRuns["H"])};
    for (int run = 0; run < dates.size(); ++run) {
        EXPECT_EQ(RankingReportFile("/r/", dates[run], RunOfMinute(dates, run)), expected[run]) << run;
        EXPECT_EQ(RunOfReportFile("/r/", dates, expected[run]), run);
    }
    EXPECT_EQ(RunOfMinute({kRuns["F"], kRuns["E"]}, 0), 2) << "the place goes by the date";
    EXPECT_EQ(RunOfReportFile("/r/", dates, minute + "_4.html"), -1);
}

// Catches a run that, once an earlier run of its minute has left the history, is shown the
// report of the run that left (or of another run), and reports moved that did not have to.
TEST(RankingReport, ARunKeepsItsReportWhenAnEarlierRunOfItsMinuteGoes)
{
    struct Case {
        const char *name;
        QStringList before, after;
        QStringList missing; // runs whose report was never written
    };
    const Case cases[] = {
        {"the first goes", {"E", "F", "G", "H"}, {"F", "G", "H"}, {}},
        {"the middle one goes", {"E", "F", "G", "H"}, {"E", "G", "H"}, {}},
        {"the first two go", {"E", "F", "G", "H"}, {"G", "H"}, {}},
        {"a run of another minute goes", {"E", "F", "H"}, {"E", "F"}, {}},
        {"the oldest dropped for a new run", {"E", "F", "H"}, {"F", "H", "N"}, {}},
        {"the later run's report was never written", {"E", "F", "G"}, {"F", "G"}, {"F"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QList<double> before = Dates(c.before), after = Dates(c.after);
        for (int run = 0; run < before.size(); ++run)
            if (!c.missing.contains(c.before[run]))
                ASSERT_TRUE(qv::test::WriteBytes(RankingReportFile(dir.path(), before[run], RunOfMinute(before, run)),
                                                 c.before[run].toUtf8()));
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
        FollowRunReports(dir.path(), before, after);
        for (int run = 0; run < after.size(); ++run) {
            const QString file = RankingReportFile(dir.path(), after[run], RunOfMinute(after, run));
            if (c.after[run] == "N" || c.missing.contains(c.after[run]))
                EXPECT_FALSE(QFile::exists(file)) << c.name << ": " << c.after[run].toStdString();
            else
                EXPECT_EQ(qv::test::ReadBytes(file), c.after[run].toUtf8()) << c.name;
        }
        if (QString(c.name) == "a run of another minute goes")
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore) << "nothing moved";
    }
}

// Catches reports named by a history that is not saved yet (a deleted run's place taken, so the
// run, back after the project is closed without saving, was shown another run's report), and
// a run made since the last save that keeps the place it was written at once the history is
// saved.
TEST(RankingReport, ReportsFollowTheHistoryOnlyWhenItIsSaved)
{
    struct Case {
        const char *name;
        QStringList saved, history, filed;
    };
    const Case cases[] = {
        {"nothing changed", {"E", "F"}, {"E", "F"}, {"E", "F"}},
        {"a deleted run keeps its place", {"E", "F", "G"}, {"F", "G"}, {"E", "F", "G"}},
        {"a new run behind a deleted one", {"E", "F"}, {"F", "G"}, {"E", "F", "G"}},
        {"the first run of a project", {}, {"E"}, {"E"}},
    };
    for (const Case &c : cases) {
        const QList<double> history = Dates(c.history);
        const TFiledRuns filed = FiledRuns(Dates(c.saved), history);
        ASSERT_EQ(filed.Dates, Dates(c.filed)) << c.name;
        ASSERT_EQ(filed.Index.size(), history.size()) << c.name;
        QTemporaryDir dir;
        for (int run = 0; run < history.size(); ++run) {
            EXPECT_EQ(filed.Dates.value(filed.Index[run]), history[run]) << c.name << ": " << run;
            const int nth = RunOfMinute(filed.Dates, filed.Index[run]);
            ASSERT_TRUE(qv::test::WriteBytes(RankingReportFile(dir.path(), history[run], nth), c.history[run].toUtf8()));
        }
        // Saved: each run's report at the name the saved history gives it.
        FollowRunReports(dir.path(), filed.Dates, history);
        for (int run = 0; run < history.size(); ++run)
            EXPECT_EQ(qv::test::ReadBytes(RankingReportFile(dir.path(), history[run], RunOfMinute(history, run))),
                      c.history[run].toUtf8())
                << c.name << ": " << run;
    }
}

namespace {

// Writes run's report at its place nth as the view does when it shows it (kept when it is the
// run's own); the report's content names the run.
QString ShowRun(const QString &folder, const QString &run, int nth)
{
    return WriteRankingReport(folder, kRuns[run], nth, false, "Ranking Report", [run] { return "report of " + run; });
}

// The run whose report the file holds.
QString RunIn(const QString &file)
{
    static const QRegularExpression name("report of (\\w+)");
    return name.match(QString::fromUtf8(qv::test::ReadBytes(file))).captured(1);
}

} // namespace

// Catches another run's report, whole, taken for the run's own (kept as if it were), a cut one
// of the run kept, and a report written before reports named their run written again.
TEST(RankingReport, ARunsReportIsWholeAndNamesThatRun)
{
    QTemporaryDir dir;
    const QString file = RankingReportFile(dir.path(), kRuns["E"]);
    const QByteArray own = qv::test::ReadBytes(ShowRun(dir.path(), "E", 1));
    ASSERT_TRUE(own.contains("report of E"));
    QFile::remove(file);
    const QByteArray other = qv::test::ReadBytes(ShowRun(dir.path(), "F", 1));
    struct Case {
        const char *name;
        QByteArray bytes; // empty: no file
        bool isRunReport;
    };
    const Case cases[] = {
        {"the run's own", own, true},
        {"a run seconds later in the minute", other, false},
        {"the run's own, cut", own.left(own.size() / 2), false},
        {"written before reports named their run", "<html><body>report of E</body></html>", true},
        {"none", {}, false},
    };
    for (const Case &c : cases) {
        QFile::remove(file);
        if (!c.bytes.isEmpty())
            ASSERT_TRUE(qv::test::WriteBytes(file, c.bytes));
        EXPECT_EQ(IsRunReport(file, kRuns["E"]), c.isRunReport) << c.name;
        ShowRun(dir.path(), "E", 1);
        EXPECT_EQ(RunIn(file), "E") << c.name << ": shown";
        if (c.isRunReport)
            EXPECT_EQ(qv::test::ReadBytes(file), c.bytes) << c.name << ": kept as it was written";
    }
}

// Catches the reports of one data folder swapped between two project files: a run deleted, not
// saved, and the project saved under another name ("Save As" keeps the identifier, so the copy
// shares the folder), the copy's save moved the later runs' reports forward; the old file, opened
// again, showed the deleted run the next run's report, and that run the one after it's.
TEST(RankingReport, ProjectFilesSharingAFolderShowEachRunItsOwnReport)
{
    QTemporaryDir dir;
    const QStringList old{"E", "F", "G"}, copy{"F", "G"};
    const auto showAll = [&](const QStringList &runs, const char *file) {
        const QList<double> dates = Dates(runs);
        for (int run = 0; run < runs.size(); ++run)
            EXPECT_EQ(RunIn(ShowRun(dir.path(), runs[run], RunOfMinute(dates, run))), runs[run])
                << file << ": run " << runs[run].toStdString();
    };
    showAll(old, "the old file");
    const TFiledRuns filed = FiledRuns(Dates(old), Dates(copy)); // E deleted, not saved
    FollowRunReports(dir.path(), filed.Dates, Dates(copy));     // saved as the copy
    showAll(copy, "the copy");
    showAll(old, "the old file opened again");
    showAll(copy, "the copy opened again");
}
