// The project summary page: outside texts escaped, only web addresses linked, and the
// summary's own command links.

#include "model/qvClassesAnalysis.h"
#include "projects/qvProjectSummary.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <gtest/gtest.h>

using namespace qv;

// Catches outside data written into the page as markup.
TEST(ProjectSummary, OutsideTextsAreEscaped)
{
    TSummary s;
    TSummaryData d;
    // d keeps only the address of s, so the fields of s filled in below still reach the page. s
    // has to stay alive until BuildSummaryHTML has returned.
    d.Summary = &s;
    d.FileName = QStringLiteral("/docs/a<b>.sit");
    d.Title = QStringLiteral("<script>alert(1)</script>");
    d.URL = QStringLiteral("http://example.com/?a=\"x\"&b=<y>");
    // The first address tries to close the href attribute with its quote and start a tag of its
    // own; the second has a scheme that must not become a link.
    s.Top10 = {QStringLiteral("http://rival.test/\"><img src=x onerror=alert(2)>"),
               QStringLiteral("javascript:alert(3)")};
    s.TopRanks = {QStringLiteral("#1 <b>keyword</b>")};
    s.Sitemap = QStringLiteral("<i>found</i>");
    const QString html = BuildSummaryHTML(d, QDate(2026, 12, 13));
    // Each fragment holds a raw character that escaping replaces. The script text itself may stay:
    // "onerror=alert(2)&gt;" is harmless text and does not match "onerror=alert(2)>".
    for (const char *raw : {"<script>", "<b>keyword", "<i>found", "a<b>.sit", "onerror=alert(2)>", "\"x\""})
        EXPECT_FALSE(html.contains(QString::fromLatin1(raw))) << raw;
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://example.com/?a=&quot;x&quot;&amp;b=&lt;y&gt;\" target=\"_blank\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"javascript:"))) << "only web addresses become links";
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"4\">Update</a>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Project file size"))) << "no file, no size row";
}

// Catches a text of the project file laid out whole: a title of megabytes held the program for
// minutes at every start, as the last project reopens then.
TEST(ProjectSummary, LongTextsAreCutWithAnEllipsis)
{
    // Three times the limit makes sure that each text is cut. Each field gets its own letter, so a
    // match can't come from another field.
    const auto run = [](char16_t letter) { return QString(3 * kShownTextChars, letter); };
    TSummary s;
    s.Sitemap = run(u's');
    s.Robots = run(u'r');
    s.TopRanks = {run(u'k')};
    s.Top10 = {QStringLiteral("http://") + run(u'c') + QStringLiteral(".test/")};
    TSummaryData d;
    d.Summary = &s;
    d.Title = run(u't');
    d.URL = QStringLiteral("http://") + run(u'u') + QStringLiteral(".test/");
    const QString html = BuildSummaryHTML(d, QDate(2026, 12, 13));
    for (const QString &text : {d.Title, d.URL, s.Sitemap, s.Robots, s.TopRanks[0], SiteRoot(s.Top10[0])}) {
        // The appended '<' ties the match to visible text that ends right before a tag. In an href
        // the address would be followed by a quote instead.
        EXPECT_TRUE(html.contains(CutForDisplay(text) + QLatin1Char('<'))) << text.left(20).toStdString();
        // The ellipsis counts towards the limit, so at most kShownTextChars - 1 characters of the
        // text itself remain.
        EXPECT_EQ(CutForDisplay(text).size(), kShownTextChars);
    }
    // The two addresses are left out here, because a link target keeps its address whole and so
    // holds the long run of letters.
    for (const QString &unlinked : {d.Title, s.Sitemap, s.Robots, s.TopRanks[0]})
        EXPECT_FALSE(html.contains(unlinked.left(kShownTextChars))) << unlinked.left(20).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(d.URL))) << "the link leads to the whole address";
}

TEST(ProjectSummary, SectionsAndValues)
{
    TSummary s;
    s.PageRank = 4;
    s.DomainMozRank = 5.5;
    s.Top10 = {QStringLiteral("http://www.rival.test/page")};
    TSummaryData d;
    d.Summary = &s;
    d.FileFound = true;
    d.FileSize = 2048;
    const QString html = BuildSummaryHTML(d, QDate(2026, 12, 13));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><td>Google PageRank:</td><td align=\"right\">4</td></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">5.50</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("#1.&nbsp;")));
    EXPECT_TRUE(html.contains(QStringLiteral("Site Age:</td><td align=\"right\">Unknown")));
    EXPECT_TRUE(html.contains(QStringLiteral("Project file size")));
    // These hrefs are the bare numbers that SummaryLinkCommand turns into commands, so page and
    // handler have to agree on 1 to 6.
    for (int section = 1; section <= 6; ++section)
        EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"%1\">").arg(section))) << section;
}

// Catches a competitor section that runs another command than the website analysis, and
// ordinary links that are swallowed.
TEST(ProjectSummary, LinkCommands)
{
    struct Row { const char *target; TSummaryCommand command; } rows[] = {
        {"file:///tmp/1", TSummaryCommand::WebsiteAnalysis},
        {"file:///tmp/2", TSummaryCommand::WebsiteAnalysis},
        {"file:///tmp/4", TSummaryCommand::WebsiteAnalysis},
        {"file:///tmp/3", TSummaryCommand::BacklinksDetails},
        {"file:///tmp/5", TSummaryCommand::RankingQuery},
        {"file:///tmp/6", TSummaryCommand::CheckLinks},
        {"http://rival.test/", TSummaryCommand::None},
        {"http://rival.test/page", TSummaryCommand::None},
        {"http://rival.test/4", TSummaryCommand::None},
        {"file:///other/3", TSummaryCommand::None},
    };
    const QUrl page(QStringLiteral("file:///tmp/summary.html"));
    for (const Row &r : rows)
        EXPECT_EQ(SummaryLinkCommand(QUrl(QString::fromLatin1(r.target)), page), r.command) << r.target;
}
