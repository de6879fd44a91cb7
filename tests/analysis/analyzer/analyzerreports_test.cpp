// The SEO analyzer's report texts and page tree rules over page records the test fills: the
// contents reaching the page report's anchors, keyword marking in findings, checks not yet
// scored, page texts kept as text, the comparison without descriptions, the top-10 table, the
// proposed export names, the tree's sort order and its header clicks.

#include "QStringPrinter.h"

#include "analyzer/qvAnalyzer2Checks.h"
#include "analyzer/qvAnalyzer2Reports.h"
#include "analyzer/qvAnalyzer2Tree.h"

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvSiteCheckerTypes.h"
#include "model/qvClassesAnalysis.h"
#include "app/qvHeaderSort.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace qvAnalyzer;

namespace {

// A scored page for the keyword "shoes".
struct TScoredPage {
    TXMLUrlItem record;
    explicit TScoredPage(const QString &title = QStringLiteral("Red shoes"))
    {
        record.Loc = QStringLiteral("http://www.example.com/shoes.html");
        record.PrimaryKeyword = QStringLiteral("shoes");
        record.Title = title;
        record.CachedFile = QStringLiteral("/nonexistent/page.html");
        for (TsviValueItem *check : *PageChecks(&record)->GetSubItems()) {
            check->XMLItem = &record;
            InitializeItem(check);
            AnalyzeItem(check);
        }
    }
    TsviValueItem *Check(int id) { return record.GetOptimizationItems()->FindByID(id); }
};

QSet<QString> Matches(const QString &pattern, const QString &text)
{
    QSet<QString> found;
    for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace

// Catches contents links whose targets the page report does not carry (a group or check anchor
// numbered differently in the two builders).
TEST(AnalyzerReports, ContentsLinksReachThePageReportsAnchors)
{
    TScoredPage page;
    const QString toc = BuildAnalysisTOC(&page.record, QStringLiteral("file:///tmp/analysis.html"));
    const QString report = BuildAnalysisTable(&page.record);
    QSet<QString> links = Matches(QStringLiteral("href=\"#([a-z0-9]+)\""), toc);
    const QSet<QString> anchors = Matches(QStringLiteral("id=\"([a-z0-9]+)\""), report);
    ASSERT_GT(links.size(), 38) << "every check and at least one group";
    EXPECT_TRUE(links.contains(QStringLiteral("seo0")));
    EXPECT_TRUE(links.contains(QStringLiteral("seo37")));
    EXPECT_TRUE(links.subtract(anchors).isEmpty()) << links.values().join(u',').toStdString();
    EXPECT_TRUE(toc.contains(QStringLiteral("<a href=\"file:///tmp/analysis.html\" target=\"_blank\">")));
}

// Catches keyword words left plain in another letter case, line breaks kept raw, page text
// left unencoded (read as markup), a keyword that names a tag breaking the markup of an earlier
// mark, and marks put inside the character references of the encoded text.
TEST(AnalyzerReports, FindingsMarkKeywordsInThePlainTextAndEncodeIt)
{
    EXPECT_EQ(MarkKeywords({QStringLiteral("shoes")}, QStringLiteral("Red SHOES here\nand there")),
              "Red <strong>shoes</strong> here<br />and there");
    EXPECT_EQ(MarkKeywords({QStringLiteral("shoes")}, QStringLiteral("<b>shoes</b> & co")),
              "&lt;b&gt;<strong>shoes</strong>&lt;/b&gt; &amp; co");
    EXPECT_EQ(MarkKeywords({QStringLiteral("strong"), QStringLiteral("br"), QStringLiteral("red")},
                           QStringLiteral("strong red\r\nbr")),
              "<strong>strong</strong> <strong>red</strong><br /><strong>br</strong>");
    EXPECT_EQ(MarkKeywords({}, QStringLiteral("a\nb")), "a<br />b");
    // A keyword that is part of a character reference's name must not break the reference.
    EXPECT_EQ(MarkKeywords({QStringLiteral("amp")}, QStringLiteral("Tom & Jerry")), "Tom &amp; Jerry");
    EXPECT_EQ(MarkKeywords({QStringLiteral("lt"), QStringLiteral("quot")}, QStringLiteral("a < \"b\" alt")),
              "a &lt; &quot;b&quot; a<strong>lt</strong>");
}

// Catches a check not yet scored that still shows a finding, value or recommendation, and a
// scored one that loses them.
TEST(AnalyzerReports, ACheckNotReadyShowsDescriptionAndImportanceOnly)
{
    TScoredPage page;
    TsviValueItem *title = page.Check(0x701);
    ASSERT_TRUE(title->GetReady());
    const QString scored = GetItemAnalysis(title, {QStringLiteral("shoes")});
    for (const char *key : {"IDS_32", "IDS_94", "IDS_100", "IDS_36", "IDS_106"})
        EXPECT_TRUE(scored.contains(WindowText(key) + u':')) << key;
    EXPECT_TRUE(scored.contains(QStringLiteral("<img src=")));

    title->SetReady(false);
    const QString pending = GetItemAnalysis(title, {QStringLiteral("shoes")});
    EXPECT_TRUE(pending.contains(WindowText("IDS_32") + u':'));
    EXPECT_TRUE(pending.contains(WindowText("IDS_94") + u':'));
    for (const char *key : {"IDS_100", "IDS_36", "IDS_106"})
        EXPECT_FALSE(pending.contains(WindowText(key) + u':')) << key;
    EXPECT_FALSE(pending.contains(QStringLiteral("<img")));
}

// Catches page texts (title, address, keywords) written into the report as markup.
TEST(AnalyzerReports, PageTextsComeOutAsText)
{
    TScoredPage page(QStringLiteral("<script>x</script>"));
    page.record.Loc = QStringLiteral("http://www.example.com/?a=1&b=\"2\"");
    page.record.PrimaryKeyword = QStringLiteral("<u>boots</u>");
    page.record.OptimKeywordsUsed = QStringLiteral("<em>shoes</em>");
    for (TsviValueItem *check : *PageChecks(&page.record)->GetSubItems())
        check->SetData(page.record.Title);
    const QString report = BuildAnalysisTable(&page.record);
    EXPECT_FALSE(report.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(report.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(report.contains(QStringLiteral("<u>")));
    EXPECT_FALSE(report.contains(QStringLiteral("<em>")));
    EXPECT_FALSE(report.contains(QStringLiteral("&b=\"2\"")));
    const QString compare = BuildCompareTable(&page.record, &page.record, false);
    EXPECT_FALSE(compare.contains(QStringLiteral("<u>")));
    EXPECT_FALSE(compare.contains(QStringLiteral("&b=\"2\"")));
}

// Catches descriptions listed with "Hide Description" on, or dropped with it off.
TEST(AnalyzerReports, ComparisonWithHiddenDescriptionListsTitlesOnly)
{
    TScoredPage first, second;
    const QString description = first.Check(0x701)->GetDescription().toHtmlEscaped();
    ASSERT_FALSE(description.isEmpty());
    const QString full = BuildCompareTable(&first.record, &second.record, false);
    const QString titles = BuildCompareTable(&first.record, &second.record, true);
    EXPECT_EQ(full.count(description), 2);
    EXPECT_EQ(titles.count(description), 0);
    EXPECT_EQ(titles.count(QStringLiteral("<td><strong>%1</strong></td>").arg(first.Check(0x701)->GetTitle().toHtmlEscaped())), 2);
    EXPECT_TRUE(titles.contains(WindowText("IDS_256")));
}

// Catches grid cells or addresses written unencoded ("&" among them) and a report without title.
TEST(AnalyzerReports, TopTenTableEncodesEveryCell)
{
    TTop10Grid grid{{QStringLiteral("Element"), QStringLiteral("http://a.example/?x=1&y=2")},
                    {{QStringLiteral("Title: <title> & more"), QStringLiteral("50 %")}}};
    const QString table = BuildTop10CompareTable({QStringLiteral("http://u.example/?p=1&q=2")}, grid, QStringLiteral("today"));
    EXPECT_TRUE(table.startsWith(QStringLiteral("<h1>Top 10 Compare</h1>")));
    EXPECT_TRUE(table.contains(QStringLiteral("<td align=\"left\">Title: &lt;title&gt; &amp; more</td>")));
    EXPECT_TRUE(table.contains(QStringLiteral("http://a.example/?x=1&amp;y=2")));
    EXPECT_TRUE(table.contains(QStringLiteral("href=\"http://u.example/?p=1&amp;q=2\"")));
    EXPECT_TRUE(table.contains(QStringLiteral("width=\"50%\"")));
}

// Catches the Report page's caption doubled or missing in a proposed export name.
TEST(AnalyzerReports, ExportNamesAddTheReportCaptionOnce)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("Website"), QStringLiteral("Report"), QStringLiteral("html")),
              "Website Report.html");
    EXPECT_EQ(ExportFileName(QStringLiteral("Report"), QStringLiteral("Report"), QStringLiteral("pdf")), "Report.pdf");
    EXPECT_EQ(ExportFileName(QStringLiteral("My report"), QStringLiteral("Report"), QStringLiteral("csv")),
              "My report.csv");
    EXPECT_EQ(CSVLine({QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QStringLiteral("plain")}),
              "\"a;b\";\"say \"\"hi\"\"\";plain");
}

// Catches folders mixed among pages, a column compared by the wrong field or direction, and a
// header click that does not reverse the sorted column or keeps another one descending.
TEST(AnalyzerTree, SortsFoldersApartAndFlipsOnTheSameColumn)
{
    qvSiteMapTypes::TCrawlTreeModel tree;
    TXMLUrlItem small, large, folderRecord;
    small.Loc = QStringLiteral("http://e.example/b.html");
    small.DocSize = 10;
    small.Lastmod = 40000;
    small.Rating = 90;
    large.Loc = QStringLiteral("http://e.example/a.html");
    large.DocSize = 5000;
    large.Lastmod = 45000;
    large.Rating = 20;
    TTreeNode *a = tree.AddChild(nullptr);
    a->Record = &small;
    TTreeNode *b = tree.AddChild(nullptr);
    b->Record = &large;
    TTreeNode *folder = tree.AddChild(nullptr);
    folder->Record = &folderRecord;
    tree.AddChild(folder)->Caption = QStringLiteral("child");

    EXPECT_GT(ComparePageNodes(a, b, 0), 0) << "by address";
    EXPECT_LT(ComparePageNodes(a, b, 5), 0) << "by size";
    EXPECT_GT(ComparePageNodes(a, b, 6), 0) << "newer first";
    EXPECT_GT(ComparePageNodes(a, b, 7), 0) << "by rating";
    EXPECT_EQ(ComparePageNodes(a, b, 1), 0) << "status does not sort";
    for (int column = 0; column < kPageColumns; ++column) {
        EXPECT_GT(ComparePageNodes(folder, a, column), 0) << column;
        EXPECT_LT(ComparePageNodes(b, folder, column), 0) << column;
    }
    EXPECT_EQ(PageCellText(a, 7), "90 %");
    EXPECT_EQ(PageCellText(a, 5), "10");
    EXPECT_EQ(PageCellText(folder->Children.front(), 0), "child");
    EXPECT_EQ(PageCellText(folder->Children.front(), 1), "");

    qv::THeaderSort sort;
    sort.Click(2);
    EXPECT_EQ(sort.Order, Qt::AscendingOrder);
    sort.Click(2);
    EXPECT_EQ(sort.Order, Qt::DescendingOrder);
    sort.Click(5);
    EXPECT_EQ(sort.Column, 5);
    EXPECT_EQ(sort.Order, Qt::AscendingOrder);
    sort.Click(5);
    sort.Click(5);
    EXPECT_EQ(sort.Order, Qt::AscendingOrder);
}

// Catches column captions that all read the same start ("http://127.0.0.1:") in a narrow
// column: each must keep the part that tells its page apart.
TEST(AnalyzerReports, TopTenColumnsAreCaptionedByWhatTellsThePagesApart)
{
    const struct {
        QStringList addresses;
        QStringList captions;
    } cases[] = {
        {{"http://127.0.0.1:8080/", "http://127.0.0.1:8080/rival.html", "http://127.0.0.1:8080/shop/a.html"},
         {"/", "rival.html", "shop/a.html"}},
        {{"http://site1.example/page", "https://site2.example/page"}, {"http://site1.example/page", "https://site2.example/page"}},
        {{"http://site1.example/page", "http://site2.example/page"}, {"site1.example/page", "site2.example/page"}},
        {{"http://a.test/x/one.html", "http://a.test/x/other.html"}, {"one.html", "other.html"}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Top10ColumnCaptions(c.addresses), c.captions) << c.addresses.join(' ').toStdString();
}
