// The description of one analysis item in the complete analysis report: the status picture by
// value, the knowledge base links and the pages they leave out, the broken addresses of the
// links check, findings encoded as text, and the competitor rows.

#include "QStringPrinter.h"
#include "shared/qvItemAnalysis.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"

#include <gtest/gtest.h>

using namespace qvAnalysis;

namespace {

class ItemAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
        project.SetPrimaryKeyword(QStringLiteral("shoes"));
    }
    void TearDown() override { g_Language = 1; }

    // A check that ran and needs work.
    void Ran(int id, int value, int recCase = 0)
    {
        item.SetID(id);
        item.SetDescription(QStringLiteral("What the check looks at"));
        item.SetReady(true);
        item.SetValue(value);
        item.SetOptimizationStatus(value >= 75 ? osOptimized : osNotoptimized);
        item.SetRecCase(recCase);
    }
    QString Html(int language = 1) { return ItemAnalysisHTML(item, &project, language); }

    TQVProject project;
    TsviValueItem item;
};

struct PictureCase {
    int value;
    const char *picture;
};

} // namespace

// Catches the report picture taken from the tree's bands (25/75) instead of the report's (50/75).
TEST_F(ItemAnalysisTest, StatusPictureFollowsTheReportBands)
{
    for (const PictureCase &row : {PictureCase{40, "error.png"}, PictureCase{20, "error.png"},
                                   PictureCase{60, "warning.png"}, PictureCase{90, "ok.png"}}) {
        Ran(0x103, row.value);
        EXPECT_TRUE(Html().contains(QStringLiteral("<img src=\"%1\">").arg(QLatin1String(row.picture))))
            << row.value << "\n" << Html().toStdString();
    }
    Ran(0x103, 40);
    EXPECT_TRUE(Html().contains(QStringLiteral("rowspan=\"6\""))) << "with the description link row";
    project.SetElementDescriptionLink(false);
    EXPECT_TRUE(Html().contains(QStringLiteral("rowspan=\"5\"")));
}

// Catches links to knowledge base pages that do not exist, and the wrong host for German.
TEST_F(ItemAnalysisTest, KnowledgeBaseLinksLeaveOutMissingPages)
{
    for (int language = 1; language <= 4; ++language)
        EXPECT_TRUE(KnowledgeBaseLink(0x101, 1, language).isEmpty()) << "257a is missing, language " << language;
    EXPECT_TRUE(KnowledgeBaseLink(0x103, 1, 1).isEmpty()) << "259a";
    EXPECT_EQ(KnowledgeBaseLink(0x103, 1, 2), "https://de.kb.kestrune.example/doku.php?id=259a");
    EXPECT_EQ(KnowledgeBaseLink(0x102, 2, 1), "https://kb.kestrune.example/doku.php?id=258b");
    EXPECT_TRUE(KnowledgeBaseLink(0x107, 0, 3).isEmpty()) << "263";

    for (int language = 1; language <= 4; ++language) {
        Ran(0x101, 30, 1);
        EXPECT_FALSE(Html(language).contains(QStringLiteral("doku.php?id=257a"))) << language;
        EXPECT_TRUE(Html(language).contains(QStringLiteral("doku.php?id=257\""))) << "the check's own page";
    }
    Ran(0x102, 30, 1);
    EXPECT_TRUE(Html().contains(QStringLiteral("Read more:&nbsp;<a href=\"https://kb.kestrune.example/doku.php?id=258a\"")))
        << Html().toStdString();
    item.SetOptimizationStatus(osOptimized);
    EXPECT_FALSE(Html().contains(QStringLiteral("258a"))) << "an optimised check needs no help";
    project.SetElementDescriptionLink(false);
    EXPECT_FALSE(Html().contains(QStringLiteral("Additional Information")));
}

// Catches broken addresses lost from the links check, or an address that breaks the markup.
TEST_F(ItemAnalysisTest, LinksCheckListsItsBrokenAddresses)
{
    Ran(0x102, 30);
    item.SetRecommendation(QStringLiteral("Fix them"));
    item.SetExtraData(QStringLiteral("http://a.example/x\r\nhttp://a.example/?a=1&b=<2>"));
    EXPECT_TRUE(Html().contains(QStringLiteral("Fix them<ul><li>http://a.example/x</li>"
                                               "<li>http://a.example/?a=1&amp;b=&lt;2&gt;</li></ul>")))
        << Html().toStdString();
    Ran(0x103, 30);
    EXPECT_FALSE(Html().contains(QStringLiteral("<ul>"))) << "only the links check lists them";
}

// Catches findings (page titles, meta texts, service answers) put into the report as markup,
// and findings encoded twice.
TEST_F(ItemAnalysisTest, FindingsShowAsText)
{
    Ran(0x701, 40);
    item.SetData(QStringLiteral("<b>x</b> & shoes<script>alert(1)</script>"));
    item.SetRecommendation(QStringLiteral("Use <title>"));
    const QString html = Html();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; <strong>shoes</strong>&lt;script&gt;"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(html.contains(QStringLiteral("&amp;lt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Use &lt;title&gt;")));
}

// Catches a pending check shown with results, and the disabled row class missing.
TEST_F(ItemAnalysisTest, PendingCheckShowsDescriptionAndImportanceOnly)
{
    item.SetID(0x103);
    item.SetDescription(QStringLiteral("d"));
    item.SetImportance(2);
    item.SetData(QStringLiteral("old"));
    const QString html = Html();
    EXPECT_TRUE(html.startsWith(QStringLiteral("<table class=\"datatbl\"><tbody>\r\n<tr class=\"disabled\"><td class=\"spalteName\">Description:</td><td>d</td></tr>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"disabled\"><td class=\"spalteName\">Importance:</td><td>Very Important</td></tr>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Analysis Result")));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</tbody></table>")));
}

// Catches competitor rows numbered from 0, linked to the wrong page, or shown without the
// project's setting.
TEST_F(ItemAnalysisTest, CompetitorRowsLinkToTheirPages)
{
    Ran(0x701, 80);
    for (const char *url : {"http://mine.example/", "http://one.example/", "http://two.example/"})
        project.GetTop10Items()->Add()->SetURL(QString::fromLatin1(url));
    for (int value : {70, 30}) {
        TsviValueItem *entry = item.GetTop10Items()->Add();
        entry->SetValue(value);
        entry->SetData(QStringLiteral("<i>shoes</i>"));
    }
    EXPECT_FALSE(Html().contains(QStringLiteral("top10compTable"))) << "off by default";
    project.SetIncludeCompetitorsDetails(true);
    const QString html = Html();
    EXPECT_TRUE(html.contains(QStringLiteral("<h5>Compare with the Top 10 Competitors:</h5>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td align=\"right\" valign=\"top\"><a href=\"#C1\" title=\"http://one.example/\">"
                                             "<div class=\"zahlen\">1</div></a></td><td align=\"right\" valign=\"top\">70&nbsp;%</td>"
                                             "<td valign=\"top\">&lt;i&gt;<strong>shoes</strong>&lt;/i&gt;</td></tr>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<tr class=\"odd\"><td align=\"right\" valign=\"top\"><a href=\"#C2\" title=\"http://two.example/\">")));
}
