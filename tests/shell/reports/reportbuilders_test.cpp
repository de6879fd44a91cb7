// The report tables over a fixture project: details block, errors, ranking, submission and
// SEO analyzer tables, the complete analysis report with a fake catalogue and filter, and the
// encoding of outside values everywhere.

#include "app/qvReportSources.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "reports/qvReportBuilders.h"
#include "reports/qvReportViewTools.h"
#include "web/qvUtilsText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Holds the three characters that HTML text must escape. A table that writes the title raw
// contains this string, and one that encodes it contains kEncodedTitle, so the tests can search
// for both forms.
const QString kRawTitle = QStringLiteral("A & <B>");
const QString kEncodedTitle = QStringLiteral("A &amp; &lt;B&gt;");

// Serves the SEO analyzer table from plain lists. A test puts rows in pages when the analyzer
// already has results, or in pagesAfterInit when they should appear only after the builder asks
// for the project to be loaded.
class FakeAnalyzer : public IAnalyzerPages {
public:
    int PageCount() const override { return pages.size(); }
    TAnalyzerPageFacts Page(int i) const override { return pages[i]; }
    // Replaces pages outright, so rows set there beforehand are lost if pagesAfterInit is empty.
    // The counter lets a test see how often the builder asked.
    void InitProject(TQVProject *) override { ++inits; pages = pagesAfterInit; }
    QList<TAnalyzerPageFacts> pages, pagesAfterInit;
    int inits = 0;
};

// Writes the item's ID and the group index into its answers, so a test can tell from the HTML
// which check's analysis and which category heading was written.
class FakeCatalogue : public IAnalysisCatalogue {
public:
    void InitializeItem(TsviValueItem *) override {}
    QString GetItemAnalysis(TsviValueItem *item) override { return QStringLiteral("<p>analysis %1</p>").arg(item->GetID()); }
    QString GroupIndexToCategory(int index) override { return QStringLiteral("Cat %1").arg(index); }
};

// Hides single checks by ID but competitors all together. The item pointer is ignored in the
// second overload.
class FakeFilter : public IOptimizationReport {
public:
    bool IsFiltered(const TsviValueItem *item) override { return hiddenChecks.contains(item->GetID()); }
    bool IsFiltered(const TTop10Item *) override { return hideCompetitors; }
    QString ReportFileName() const override { return reportFile; }
    QList<int> hiddenChecks;
    // Competitors are hidden unless a test clears this, so the competitor section has to be asked
    // for.
    bool hideCompetitors = true;
    // An empty name means there is no report file, and then no rating chart is expected. The
    // chart's address is derived from this path.
    QString reportFile;
};

// Stands in for the ranking view's current query. It hands out a pointer to its own member, so it
// must outlive the builder call.
class FakeRanking : public IRankingQuery {
public:
    TEngineQueryItems *QueryItems() override { return &items; }
    TEngineQueryItems items;
};

QString Html(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

class ReportBuildersTest : public ::testing::Test {
protected:
    // Gives each text a character that needs encoding where the tests look for it: the ampersand
    // and quotes in the address matter inside an href, the angle brackets in the description
    // inside a cell.
    void SetUp() override
    {
        LoadSharedTexts();
        project.SetTitle(kRawTitle);
        project.SetURL(QStringLiteral("http://site.test/?a=1&b=\"2\""));
        project.SetDescriptionLong(QStringLiteral("Long <desc>"));
        project.SetPrimaryEngines(QStringLiteral("Engine & Co"));
        project.SetKeywords({QStringLiteral("one"), QStringLiteral("two")});
        project.GetEngineSubmissionItems()->Loaded = true; // no engine table in these tests
    }
    // The result is used without a null check, so the ID must belong to the project's analysis
    // tree. Groups have IDs such as 0x100 (256) and 0x700 (1792), and their checks follow, as 257
    // or 1793.
    TsviValueItem *Item(int id) { return project.AnalysisItem()->FindItem(id); }
    TQVProject project;
};

} // namespace

// Catches a details block with the wrong row span or rows, and project texts written raw.
TEST_F(ReportBuildersTest, DetailsBlockAndEncodedTitleInEveryReport)
{
    FakeAnalyzer analyzer;
    // The values follow the table's column order: address, status, title, keywords, content type,
    // size, date and rating. The raw title is here as well as in the project, so both places are
    // tested.
    analyzer.pages = {{QStringLiteral("http://site.test/"), QStringLiteral("OK"), kRawTitle, {}, {}, 10, 0, 50}};
    const QString seo = Html(BuildAnalysisTable(&project, &analyzer));
    // The analyzer report's details block spans seven rows and leaves the search engine out, while
    // the errors report below spans eight and has it. The row span must match the rows written, or
    // the cells beside the picture shift.
    EXPECT_TRUE(seo.contains(QStringLiteral("rowspan=\"7\""))) << seo.toStdString();
    EXPECT_FALSE(seo.contains(QStringLiteral("Preferred Search Engine")));

    const QString errors = Html(BuildErrorsTable(&project));
    EXPECT_TRUE(errors.contains(QStringLiteral("rowspan=\"8\"")));
    EXPECT_TRUE(errors.contains(QStringLiteral("<tr><td class=\"spalteName\">Preferred Search Engine:</td><td>Engine &amp; Co</td></tr>")));
    EXPECT_TRUE(errors.contains(QStringLiteral("<tr><td class=\"spalteName\">Alternative Keywords:</td><td>one, two</td></tr>")));
    // A raw quote would end the href early, so the quotes must become entities just like the
    // ampersand.
    EXPECT_TRUE(errors.contains(QStringLiteral("<a href=\"http://site.test/?a=1&amp;b=&quot;2&quot;\" target=\"_blank\">")));

    // From here each remaining report gets the raw title in its own data, not only in the shared
    // header: a completed query, a tried submission and a failed check.
    FakeRanking ranking;
    TEngineQueryItem *query = ranking.items.Add();
    query->SetStatus(tsCompleted);
    query->SetKeyword(kRawTitle);
    TEngineSubmissionItem *engine = project.GetEngineSubmissionItems()->Add();
    // A date other than 0 makes the engine count as tried, so its name reaches the submission
    // table.
    engine->SetLastSubmitted(45000);
    engine->Name = kRawTitle;
    Item(257)->SetTitle(kRawTitle);
    // A check is listed in the errors table only when it is not optimized, so without this status
    // its title and data would not be tested there.
    Item(257)->SetOptimizationStatus(osNotoptimized);
    Item(257)->SetData(kRawTitle);
    // The string seo was built before the extra rows were added, while the other four reports are
    // built here and include them.
    for (const QString &html : {seo, Html(BuildErrorsTable(&project)), Html(BuildAnalysisTable2(&project, {})),
                                Html(BuildRankingTable2(&project, &ranking)), Html(BuildSubmissionTable(&project))}) {
        EXPECT_FALSE(html.contains(kRawTitle)) << html.toStdString();
        EXPECT_TRUE(html.contains(kEncodedTitle));
    }
}

// Catches a project text of megabytes written whole into every report's header, where the
// report window and the PDF conversion lay it out.
TEST_F(ReportBuildersTest, ProjectTextsInTheHeaderAreCut)
{
    // Makes a text twice as long as the display limit. Each project text gets its own letter, so a
    // cut one can be found in the HTML without being mistaken for another.
    const auto run = [](char16_t letter) { return QString(2 * kShownTextChars, letter); };
    project.SetTitle(run(u't'));
    project.SetDescriptionLong(run(u'd'));
    project.SetPrimaryEngines(run(u'e'));
    project.SetPrimaryKeyword(run(u'k'));
    project.SetKeywords({run(u'w')});
    project.SetURL(QStringLiteral("http://site.test/") + run(u'u'));
    const QString html = Html(BuildErrorsTable(&project));
    // The bracket after the cut text proves that the cell ends there. Searching for the cut text
    // alone might also succeed if more of the text followed it.
    for (const QString &text : {project.GetTitle(), project.GetDescriptionLong(), project.GetPrimaryEngines(),
                                project.GetPrimaryKeyword(), project.GetKeywords()[0], project.GetURL()})
        EXPECT_TRUE(html.contains(CutForDisplay(text) + QLatin1Char('<'))) << text.left(20).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(project.GetURL()))) << "the link leads to the whole address";
    // Even a run of exactly the limit's length must be missing, so the title is nowhere written
    // whole, neither in the details block nor elsewhere in the table.
    EXPECT_FALSE(html.contains(QString(kShownTextChars, u't')));
}

// Catches errors of one level only, wrong document addresses, and broken striping.
TEST_F(ReportBuildersTest, ErrorsReportListsFailedChecksOfBothLevels)
{
    // The group's title fills the second cell of the row for check 257, which lies in group 256.
    Item(0x100)->SetTitle(QStringLiteral("Pages"));
    Item(0x700)->SetTitle(QStringLiteral("Page checks"));
    TsviValueItem *page = Item(257);
    page->SetTitle(QStringLiteral("http://site.test/p.html"));
    page->SetOptimizationStatus(osNotoptimized);
    // The data is the problem description in the first cell. The failed items below have none, so
    // their first cell is empty.
    page->SetData(QStringLiteral("Missing title"));
    // An importance of 2 is shown as "Very Important"; check 1794 keeps its default and is shown
    // as "Important".
    page->SetImportance(2);
    TsviValueItem *withSubs = Item(1793);
    withSubs->SetOptimizationStatus(osNotoptimized); // has sub-items: only they count
    TsviValueItem *failedSub = withSubs->GetSubItems()->Add();
    failedSub->SetTitle(QStringLiteral("Sub check"));
    failedSub->SetOptimizationStatus(osNotoptimized);
    // An optimized sub-item beside the failed one: it must give no row and must not raise the
    // total.
    withSubs->GetSubItems()->Add()->SetOptimizationStatus(osOptimized);
    Item(1794)->SetTitle(QStringLiteral("Meta check"));
    Item(1794)->SetOptimizationStatus(osNotoptimized);

    const QString html = Html(BuildErrorsTable(&project));
    const QString url = QStringLiteral("http://site.test/?a=1&amp;b=&quot;2&quot;");
    const QString link = QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%1</a></td>");
    // The rows come in tree order: check 257, the sub-item of 1793, then 1794. The middle one
    // carries the "odd" class. Only the first has an address of its own as its title; the other
    // two link to the project's address.
    const QStringList expected = {
        QStringLiteral("<tr>\r\n<td>Missing title</td>\r\n<td>Pages</td>\r\n") + link.arg(QStringLiteral("http://site.test/p.html"))
            + QStringLiteral("\r\n<td>Very Important</td>"),
        QStringLiteral("<tr class=\"odd\">\r\n<td></td>\r\n<td>Sub check</td>\r\n") + link.arg(url),
        QStringLiteral("<tr>\r\n<td></td>\r\n<td>Page checks</td>\r\n") + link.arg(url) + QStringLiteral("\r\n<td>Important</td>"),
    };
    // Each search starts behind the row found before it, so the loop checks the order of the rows
    // as well as their presence.
    qsizetype at = 0;
    for (const QString &row : expected) {
        const qsizetype found = html.indexOf(row, at);
        ASSERT_GE(found, 0) << row.toStdString() << "\n" << html.toStdString();
        at = found + row.size();
    }
    EXPECT_EQ(html.count(QStringLiteral("<td><a href=")), 4) << "three rows plus the project link";
    // The three are check 257, the failed sub-item and check 1794. Check 1793 is not counted
    // itself, although its status is not optimized, because it has sub-items.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"spalteName\">Problems Found:</td><td>3</td></tr>")));
}

// Catches a table without its header or with stray rows when nothing failed.
TEST_F(ReportBuildersTest, ErrorsReportWithoutErrorsHasHeaderAndEmptyBody)
{
    const QString html = Html(BuildErrorsTable(&project));
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"title-cell\">Problem description</td>")));
    // The table must end right after an opened and closed body, so a stray row or text after the
    // header makes this fail.
    EXPECT_TRUE(html.endsWith(QStringLiteral("</tr></thead><tbody>\r\n</tbody></table>"))) << html.toStdString();
    EXPECT_EQ(Html(BuildErrorsTable(nullptr)), QStringLiteral("No project is open.")) << "failures become the fragment";
}

// Catches failed queries listed, striping not shifted by them, raw outside values, and a
// history entry added by the report.
TEST_F(ReportBuildersTest, RankingReportListsCompletedQueries)
{
    // One history entry is added up front. With no view passed, the report takes its queries from
    // there.
    TEngineQueryItems *queries = project.GetRankHistoryItems()->Add()->GetQueries();
    // The failed query sits between two completed ones, which makes its effect on the striping
    // visible in the row after it.
    const TThreadStatus states[] = {tsCompleted, tsFailed, tsCompleted};
    for (int i = 0; i < 3; ++i) {
        TEngineQueryItem *q = queries->Add();
        q->SetStatus(states[i]);
        q->SetKeyword(QStringLiteral("kw<%1>").arg(i));
        q->SetEngine(QStringLiteral("E&%1").arg(i));
        q->SetTopPosition(i + 1);
        // An entry has the form position=address. Only the first equals sign separates the two, as
        // the address contains more of them; the row shows "3." followed by the link.
        q->SetURLs({QStringLiteral("3=http://site.test/a?x=1&y=2\"")});
    }
    const QString html = Html(BuildRankingTable2(&project, nullptr));
    EXPECT_EQ(project.GetRankHistoryItems()->Count(), 1);
    EXPECT_FALSE(html.contains(QStringLiteral("kw&lt;1&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"odd\">\r\n<td width=\"200\">kw&lt;0&gt;</td>\r\n<td width=\"150\">E&amp;0</td>")));
    // Striping follows the index in the list, not the number of rows written. Index 0 is odd,
    // index 1 is skipped and index 2 is odd again; counting written rows would leave kw<2> plain.
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"odd\">\r\n<td width=\"200\">kw&lt;2&gt;</td>"))) << "the failed item shifts the stripes";
    EXPECT_TRUE(html.contains(QStringLiteral("<td>3.&nbsp;<a href=\"http://site.test/a?x=1&amp;y=2&quot;\" target=\"_blank\">"
                                             "http://site.test/a?x=1&amp;y=2&quot;</a></td>")));

    // The view's list is empty, yet the report must not fall back to the project's history, which
    // still has two completed queries.
    FakeRanking view;
    EXPECT_FALSE(Html(BuildRankingTable2(&project, &view)).contains(QStringLiteral("kw&lt;"))) << "the view's query wins";
    // A project without any ranking history gives an empty table body, and asking for the report
    // must not create an entry.
    TQVProject fresh;
    EXPECT_TRUE(Html(BuildRankingTable2(&fresh, nullptr)).endsWith(QStringLiteral("<tbody>\r\n</tbody></table>\r\n</div>")));
    EXPECT_EQ(fresh.GetRankHistoryItems()->Count(), 0);
}

// Catches never-tried items listed, a failed first attempt (LastSubmitted 0) left out of the
// list and the totals, wrong totals, and raw engine names.
TEST_F(ReportBuildersTest, SubmissionReportListsTriedItemsWithTotals)
{
    struct Row { const char *name; double date; TThreadStatus status; int code; };
    // Whether a row is listed depends on date and status together. "Never" has date 0 but
    // completed, so it is left out; "Refused" has date 0 and failed, so it is listed; "Untried" is
    // still pending and is left out.
    for (const Row &row : {Row{"Eng <1>", 45000.5, tsCompleted, 200}, Row{"Eng 2", 45001, tsFailed, 200},
                           Row{"Never", 0, tsCompleted, 200}, Row{"Refused", 0, tsFailed, 403}, Row{"Untried", 0, tsPending, 0}}) {
        TEngineSubmissionItem *item = project.GetEngineSubmissionItems()->Add();
        item->Name = QString::fromLatin1(row.name);
        item->CountryName = QStringLiteral("C&D");
        item->SetLastSubmitted(row.date);
        item->SetStatus(row.status);
        item->SetStatusCode(row.code);
    }
    const QString html = Html(BuildSubmissionTable(&project));
    EXPECT_TRUE(html.contains(QStringLiteral("Successful Submissions:</td><td>1</td>")));
    // "Eng 2" and "Refused" make two. Counting only items with a date would give one.
    EXPECT_TRUE(html.contains(QStringLiteral("Failed Submissions:</td><td>2</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr>\r\n<td>Yes</td>\r\n<td>Eng &lt;1&gt;</td>\r\n<td>C&amp;D</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"odd\">\r\n<td>No</td>\r\n<td>Eng 2</td>")));
    // Date 0 must give an empty date cell rather than a formatted zero date, while the status code
    // 403 is still shown.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>No</td>\r\n<td>Refused</td>\r\n<td>C&amp;D</td>\r\n<td></td>\r\n<td>403</td>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Never")));
    EXPECT_FALSE(html.contains(QStringLiteral("Untried")));
    // Three items have the code 200, but "Never" is not listed, so a count of three would mean
    // that its row slipped in.
    EXPECT_EQ(html.count(QStringLiteral("<td>200</td>")), 2);
}

// Catches a report over an empty analyzer, an analyzer not asked to load the project, and
// page values written raw.
TEST_F(ReportBuildersTest, AnalyzerReportListsPages)
{
    // Without an analyzer there is nothing to load, and the report ends with the advice to run the
    // analysis.
    EXPECT_TRUE(Html(BuildAnalysisTable(&project, nullptr)).endsWith(QStringLiteral("It is recommended to run the complete website analysis.")));
    FakeAnalyzer analyzer;
    // An analyzer without pages is asked once to load the project. It still has none afterwards,
    // so the report carries the note instead of rows.
    EXPECT_TRUE(Html(BuildAnalysisTable(&project, &analyzer)).contains(QStringLiteral("Note: The last analysis")));
    EXPECT_EQ(analyzer.inits, 1);

    // The pages list is still empty, so the next report asks the analyzer again and InitProject
    // moves these rows in. The first has characters to encode and date 0, which gives an empty
    // cell; the second has empty texts and the "odd" stripe.
    analyzer.pagesAfterInit = {
        {QStringLiteral("http://site.test/a?x=1&y=\"2\""), QStringLiteral("OK"), QStringLiteral("<t>"), QStringLiteral("k&w"),
         QStringLiteral("text/html"), 1234, 0, 87},
        {QStringLiteral("http://site.test/b"), QStringLiteral("Broken"), {}, {}, {}, 0, 45000, 10},
    };
    const QString html = Html(BuildAnalysisTable(&project, &analyzer));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr>\r\n<td><a href=\"http://site.test/a?x=1&amp;y=&quot;2&quot;\" target=\"_blank\">"
                                             "http://site.test/a?x=1&amp;y=&quot;2&quot;</a></td>\r\n<td>OK</td>\r\n"
                                             "<td>&lt;t&gt;</td>\r\n<td>k&amp;w</td>\r\n<td>text/html</td>\r\n"
                                             "<td align=\"right\">1234</td>\r\n<td></td>\r\n<td>87&nbsp;%</td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"odd\">\r\n<td><a href=\"http://site.test/b\"")));
    // The rating of 10 belongs to the last page, so no further row may open after it.
    EXPECT_FALSE(html.contains(QStringLiteral("<td>10&nbsp;%</td>\r\n</tr>\r\n<tr"))) << "two rows only";
}

namespace {

struct AnalysisCase {
    const char *name;
    bool hideCompetitors;
};

// Combines the project fixture with a parameter, so the same contents and body checks run with
// competitors hidden and with competitors shown.
class CompleteAnalysisTest : public ReportBuildersTest, public ::testing::WithParamInterface<AnalysisCase> {};

} // namespace

// Catches filtered checks or competitors in the contents or the body, group headings that do
// not follow the index, unbalanced contents lists, and a competitor loaded from the wrong file.
TEST_P(CompleteAnalysisTest, ListsOnlyShownItems)
{
    // Leaves just two groups in the report, which keeps the expected contents short enough to list
    // in full below.
    for (TsviValueItem *group : *project.AnalysisItem()->GetItems())
        group->SetIncludeInReport(group->GetID() == 0x100 || group->GetID() == 0x700);
    Item(0x100)->SetTitle(QStringLiteral("Pages"));
    Item(0x700)->SetTitle(QStringLiteral("Page <checks>"));
    for (const int group : {0x100, 0x700})
        for (TsviValueItem *check : *Item(group)->GetSubItems())
            check->SetTitle(QStringLiteral("Check %1").arg(check->GetID()));
    // A disabled check stays in the report but is drawn in grey, as the span expected further down
    // shows.
    Item(1815)->Disabled = true;
    // Moves check 257 to category 3, so its heading can only come from the item's group index and
    // not from its place in the tree.
    Item(257)->SetGroupIndex(3);
    FakeFilter filter;
    filter.hideCompetitors = GetParam().hideCompetitors;
    // Hides the checks of both groups except four: 257 in the first, and 1793, 1815 and 1829 in
    // the second.
    for (const int group : {0x100, 0x700})
        for (TsviValueItem *check : *Item(group)->GetSubItems())
            if (!QList<int>{257, 1793, 1829, 1815}.contains(check->GetID()))
                filter.hiddenChecks << check->GetID();
    project.InitTop10();
    project.GetTop10Items()->Add()->SetURL(QStringLiteral("http://rival.test/?a&b"));
    QDir().mkpath(GetProjectDataFolder(&project) + QStringLiteral("Analysis"));
    QFile page(GetProjectDataFolder(&project) + QStringLiteral("Analysis/top_1.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The title contains entities on purpose, to show how a title read from a stored page reaches
    // the report.
    page.write("<html><head><title>Rival &lt;1&gt; page</title></head><body>x</body></html>");
    // Closing flushes the page to disk, and this must happen before the report is built, because
    // the builder reads the file.
    page.close();
    FakeCatalogue catalogue;

    const QString html = Html(BuildAnalysisTable2(&project, {&catalogue, &filter, nullptr}));
    // Takes the text between the first opening and the first closing ordered list tag, which is
    // the table of contents without the body.
    const QString toc = html.section(QStringLiteral("<ol>"), 1).section(QStringLiteral("</ol>"), 0, 0);
    EXPECT_EQ(toc.count(QStringLiteral("<ul>")), toc.count(QStringLiteral("</ul>"))) << toc.toStdString();
    // Each group's entry stands at the top of the contents, not inside the group before it.
    for (const QString &group : {QStringLiteral("#item256\""), QStringLiteral("#item1792\"")}) {
        const QString before = toc.left(toc.indexOf(group));
        EXPECT_EQ(before.count(QStringLiteral("<ul>")), before.count(QStringLiteral("</ul>"))) << group.toStdString() << "\n" << toc.toStdString();
    }
    // The expected nesting is group, category, check. Checks 1815 and 1829 share category 2, so
    // its heading comes once, before the first of them.
    const QStringList tocOrder = {QStringLiteral("#item256\">Pages"), QStringLiteral("#group3\">Cat 3"),
                                  QStringLiteral("#item257\">Check 257"),
                                  QStringLiteral("#item1792\">Page &lt;checks&gt;"), QStringLiteral("#group1\">Cat 1"),
                                  QStringLiteral("#item1793\">Check 1793"), QStringLiteral("#group2\">Cat 2"),
                                  QStringLiteral("#item1815\">Check 1815"), QStringLiteral("#item1829\">Check 1829")};
    qsizetype at = 0;
    for (const QString &entry : tocOrder) {
        at = toc.indexOf(entry, at);
        ASSERT_GE(at, 0) << entry.toStdString() << "\n" << toc.toStdString();
    }
    // The three headings are Cat 3 for check 257, Cat 1 for 1793, and Cat 2 for 1815 and 1829
    // together.
    EXPECT_EQ(html.count(QStringLiteral("<h3>")), 3) << "a heading where the group index changes";
    // The category heading lies inside the grey span because the disabled check 1815 is the first
    // one shown in its category.
    EXPECT_TRUE(html.contains(QStringLiteral("<span style=\"color: #888;\">\r\n<a name=\"group2\"></a><h3>Cat 2</h3>\r\n"
                                             "<a name=\"item1815\"></a><h4>Check 1815</h4>\r\n<p>analysis 1815</p>\r\n</span>")));
    EXPECT_FALSE(html.contains(QStringLiteral("analysis 1794")));
    EXPECT_FALSE(html.contains(QStringLiteral("Rating History"))) << "no report file, no chart";
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Note: The last analysis")));

    const bool shown = !GetParam().hideCompetitors;
    // Nine entries come from two groups, three categories and four checks; the competitors section
    // adds the tenth.
    EXPECT_EQ(toc.count(QStringLiteral("<li>")), shown ? 10 : 9);
    EXPECT_EQ(html.contains(QStringLiteral("Top10Competitors")), shown);
    EXPECT_EQ(html.contains(QStringLiteral("Top 10 Competitors")), shown);
    // Accepts the title with its entities encoded once or twice. What matters is that one of the
    // forms appears when competitors are shown and neither does when they are hidden.
    EXPECT_EQ(html.contains(QStringLiteral("Rival &amp;lt;1&amp;gt; page")) || html.contains(QStringLiteral("Rival &lt;1&gt; page")), shown);
    if (shown) {
        EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"http://rival.test/?a&amp;b\" target=\"_blank\">")));
        EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"topzahlen\">1</td>")));
    }
    // Checked for both parameters: the competitor is marked as loaded even when the filter keeps
    // it out of the report.
    EXPECT_TRUE(project.GetTop10Items()->GetItem(1)->GetLoaded());
}

// The name in each case becomes the suffix of the test's name, so it may contain only characters
// that GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Competitors, CompleteAnalysisTest,
                         ::testing::Values(AnalysisCase{"hidden", true}, AnalysisCase{"shown", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Catches the stray "," between the chart image's attributes and a chart beside the wrong file.
TEST_F(ReportBuildersTest, RatingHistoryChartBesideTheReport)
{
    FakeFilter filter;
    // The file need not exist. The chart's address is this path with the ending changed from .html
    // to .png, and it stays a full path here because the table is built outside FillReport.
    filter.reportFile = QStringLiteral("/data/Reports/analysis_1.html");
    const QString html = Html(BuildAnalysisTable2(&project, {nullptr, &filter, nullptr}));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Rating History</h2>\r\n<img src=\"/data/Reports/analysis_1.png\" alt=\"Rating History Chart\" />")));
    // The project's own setting wins: the filter still names a report file, but no chart may be
    // written.
    project.SetIncludeHistoryChart(false);
    EXPECT_FALSE(Html(BuildAnalysisTable2(&project, {nullptr, &filter, nullptr})).contains(QStringLiteral("<img src=\"/data")));
}

// Catches the site picture drawn full size (it squeezes the project details into a narrow
// column) and referred to where the report's copies cannot follow it.
TEST_F(ReportBuildersTest, SitePictureIsSizedToItsCellAndLiesBesideTheReport)
{
    // The picture is much larger than its cell. It is stored at 320 by 240, a fifth of each side,
    // and drawn 160 wide, so the proportions are kept.
    QImage screenshot(1600, 1200, QImage::Format_RGB32);
    screenshot.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(screenshot.save(&buffer, "JPG"));
    project.SetScreenshot(jpeg);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("errors_1.html"));
    // The table must be built inside this callback, while FillReport is writing the file: that is
    // what places the picture beside the report and names it after the report. Other tags of the
    // template are left empty.
    FillReport(file, QStringLiteral("DEFAULT_REPORT"), [this](const QString &tag, QByteArray &text) {
        text = tag == QLatin1String("REPORTCONTENT") ? BuildErrorsTable(&project) : QByteArray();
        return true;
    });
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<td width=\"160\" rowspan=\"8\" valign=\"center\">"
                                             "<img src=\"errors_1_screenshot.jpg\" width=\"160\" alt=\"\"></td>")))
        << html.toStdString();
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("errors_1_screenshot.jpg"))).size(), QSize(320, 240));
}

// Catches the rating chart and the competitor's picture referred to by their paths in the
// project's folders, which an exported or copied report cannot follow: both lie beside the
// report being written (the chart of the report's own folder keeps its name) and go along
// with its exported copy.
TEST_F(ReportBuildersTest, ChartAndCompetitorPictureLieBesideTheReportAndItsCopies)
{
    const QString data = GetProjectDataFolder(&project);
    QDir().mkpath(data + QStringLiteral("Analysis"));
    QDir().mkpath(data + QStringLiteral("Reports"));
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The competitor's picture and the chart are prepared in different folders of the project, so
    // neither could be reached from a report written elsewhere by its name alone.
    ASSERT_TRUE(picture.save(data + QStringLiteral("Analysis/top_1.jpg"), "JPG"));
    ASSERT_TRUE(picture.save(data + QStringLiteral("Reports/analysis_7.png"), "PNG"));
    project.InitTop10();
    project.GetTop10Items()->Add()->SetURL(QStringLiteral("http://rival.test/"));
    FakeFilter filter;
    filter.hideCompetitors = false;
    filter.reportFile = data + QStringLiteral("Reports/analysis_7.html");
    QTemporaryDir elsewhere;

    struct Case { QString report; QString chart; QString competitor; };
    // In the first case the chart already lies in the report's folder and keeps its name. In the
    // second both pictures are copied and named after the new report, as copy_chart.png and
    // copy_top_1.jpg. The competitor's picture takes the report's name in both cases.
    const Case cases[] = {
        {filter.reportFile, QStringLiteral("analysis_7.png"), QStringLiteral("analysis_7_top_1.jpg")},
        {elsewhere.filePath(QStringLiteral("copy.html")), QStringLiteral("copy_chart.png"), QStringLiteral("copy_top_1.jpg")},
    };
    for (const Case &c : cases) {
        FillReport(c.report, QStringLiteral("DEFAULT_REPORT"), [&](const QString &tag, QByteArray &text) {
            text = tag == QLatin1String("REPORTCONTENT") ? BuildAnalysisTable2(&project, {nullptr, &filter, nullptr}) : QByteArray();
            return true;
        });
        QFile written(c.report);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(written.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"%1\" alt=\"Rating History Chart\" />").arg(c.chart)))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<td valign=\"center\"><img src=\"%1\"></td>").arg(c.competitor)))
            << html.toStdString();
        const QDir folder = QFileInfo(c.report).dir();
        // Loading the file proves that it is a readable picture beside the report; the equal size
        // shows that it was not scaled, unlike the site's screenshot.
        EXPECT_EQ(QImage(folder.filePath(c.competitor)).size(), picture.size()) << c.competitor.toStdString();

        // A fresh folder for each case, so a picture found there can only have come from this
        // export. The pictures keep their names, which the links in the copied HTML still use.
        QTemporaryDir exported;
        ASSERT_TRUE(SaveReportWithFiles(c.report, exported.filePath(QStringLiteral("exported.html"))));
        for (const QString &name : {c.chart, c.competitor})
            EXPECT_TRUE(QFile::exists(exported.filePath(name))) << name.toStdString();
    }
}

// Catches stand-ins that hide items or lose the category names.
TEST(ReportDefaults, StandInsUntilTheViewsRegister)
{
    EXPECT_EQ(DefaultCatalogue().GroupIndexToCategory(1), QStringLiteral("Title Tag"));
    EXPECT_EQ(DefaultCatalogue().GroupIndexToCategory(5), QStringLiteral("Technical SEO aspects"));
    // An index after the last category gives an empty name rather than the name of a neighbour.
    EXPECT_EQ(DefaultCatalogue().GroupIndexToCategory(6), QString());
    TsviValueItem item;
    item.SetTitle(QStringLiteral("t"));
    item.SetDescription(QStringLiteral("<d>"));
    item.SetValue(40);
    // The default catalogue must leave the title as it was, while the analysis it writes shows the
    // description encoded and the value as plain text.
    DefaultCatalogue().InitializeItem(&item);
    EXPECT_EQ(item.GetTitle(), QStringLiteral("t"));
    const QString analysis = DefaultCatalogue().GetItemAnalysis(&item);
    EXPECT_TRUE(analysis.startsWith(QStringLiteral("<table class=\"datatbl\">")));
    EXPECT_TRUE(analysis.contains(QStringLiteral("<td>&lt;d&gt;</td>")));
    EXPECT_TRUE(analysis.contains(QStringLiteral("<td>40</td>")));
    EXPECT_FALSE(DefaultOptimization().IsFiltered(&item));
    EXPECT_TRUE(DefaultOptimization().ReportFileName().isEmpty());
    // Without a view lookup the catalogue stays null instead of pointing to the default one.
    const TReportSources none = TReportSources::FromViews();
    EXPECT_EQ(none.Catalogue, nullptr) << "no view lookup installed";
}
