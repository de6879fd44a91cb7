// The rating view's reports as text: what the rating report and the compare report say of the
// sites, that outside texts cannot reach the page as markup, the order of compared sites, and
// the note on when a site can be analysed again.

#include "QStringPrinter.h"

#include "rating/qvRatingReport.h"
#include "rating/qvSVIFactorTree.h"

#include "data/qvClientDataSet.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace qvRating;

// A site with the standard tree and the maxima an analysis gives it (720 points in all).
std::unique_ptr<TsviProject> Site(const QString &url)
{
    auto project = std::make_unique<TsviProject>();
    InitProject2(*project);
    project->SetURL(url);
    for (TsviValueItemX *group : *project->GetValues())
        for (TsviValueItemX *factor : *group->GetSubItems())
            factor->SetMaxValue(qvSVIFactors::FactorMaximum(factor->GetName()));
    return project;
}

// A site whose every factor has the maximum 100 and the value `percent`: rated `percent` %.
std::unique_ptr<TsviProject> SiteRated(const QString &url, int percent)
{
    auto project = Site(url);
    for (TsviValueItemX *group : *project->GetValues())
        for (TsviValueItemX *factor : *group->GetSubItems()) {
            factor->SetMaxValue(100);
            factor->SetValue(percent);
        }
    return project;
}

QString Text(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

// Catches a wrong rating figure, a rank line that ignores the service's rank and total, and
// factor rows that lose their share of the index.
TEST(RatingReport, ShowsTheRatingTheRankAndEveryFactor)
{
    auto site = Site(QStringLiteral("http://shop.example/"));
    site->FindItem(QStringLiteral("GooglePageRank"))->SetValue(100);
    site->FindItem(QStringLiteral("AlexaTrafficRank"))->SetValue(100);
    site->FindItem(QStringLiteral("AlexaReputation"))->SetValue(100);
    site->FindItem(QStringLiteral("ValidHTML"))->SetValue(15);
    site->FindItem(QStringLiteral("GooglePageRank"))->SetData(QStringLiteral("PageRank: 10"));
    site->SetRank(12);
    site->SetTotal(3456);
    ASSERT_EQ(site->GetRating(), 437500);

    const QString report = Text(BuildRatingReport(*site, QStringLiteral("https://top.example/list.php")));
    EXPECT_TRUE(report.startsWith("<h1>Quick Rating Index for http://shop.example/</h1>")) << (report).toStdString();
    EXPECT_TRUE(report.contains("Overall Site Rating: 43.75/100")) << (report).toStdString();
    EXPECT_TRUE(report.contains("Site Rank Position: 12/3456")) << (report).toStdString();
    EXPECT_TRUE(report.contains("Last Updated: N/A")) << (report).toStdString();
    EXPECT_TRUE(report.contains("- TOP 1000 list of <a href=\"https://top.example/list.php\">sites</a></p>")) << (report).toStdString();
    // 100 of 720 points is 13.89 % of the index, and the factor reaches 100 % of its own maximum.
    EXPECT_TRUE(report.contains("<tr><td>Google PageRank</td><td>The site value according to Google PageRank "
                                "algorithm.</td><td>PageRank: 10</td><td align=\"right\">13.89&nbsp;(100.00&nbsp;%)</td></tr>"))
        << (report).toStdString();
    // The site rank group holds 100 of 720 points.
    EXPECT_TRUE(report.contains("<tr><td colspan=\"3\"><strong>Component Rating:</strong></td><td align=\"right\">"
                                "<strong>13.89</strong></td></tr>"))
        << (report).toStdString();
    for (const char *image : {"siterank.png", "sitepop.png", "tecanalysis.png", "bookmarks.png", "svi_index.jpg"})
        EXPECT_TRUE(report.contains(QString::fromLatin1(image))) << image;
    EXPECT_EQ(report.count("<div class=\"cleartable\">"), 5);
}

// Catches a failed run shown with a rank, and a failed factor shown with a value.
TEST(RatingReport, FailedRunAndFailedFactorAreMarked)
{
    auto site = Site(QStringLiteral("http://shop.example/"));
    site->SetFailed(true);
    site->SetRank(12);
    site->FindItem(QStringLiteral("AlexaTrafficRank"))->SetFailed(true);
    const QString report = Text(BuildRatingReport(*site, QString()));
    EXPECT_TRUE(report.contains("Site Rank Position: <font color=\"red\">Unavailable</font>")) << (report).toStdString();
    EXPECT_FALSE(report.contains("Site Rank Position: 12")) << (report).toStdString();
    EXPECT_TRUE(report.contains("<td>Alexa Traffic Rank</td><td>A rough estimate of the website popularity according "
                                "to Alexa Rank.</td><td></td><td align=\"right\"><font color=\"red\">Query failed</font></td>"))
        << (report).toStdString();
    EXPECT_EQ(report.count("Query failed"), 1);
}

// Catches markup from outside (a hostile address, a factor text that came back from the service
// or a ".dat" file) reaching the page as markup, and the frame texts shown as escaped entities.
TEST(RatingReport, OutsideTextsAreShownAsText)
{
    auto site = Site(QStringLiteral("http://x.example/\"><script>alert(1)</script>"));
    site->FindItem(QStringLiteral("NoFrames"))->SetData(QStringLiteral("Page contains frames, <noframes> tag present."));
    site->FindItem(QStringLiteral("LinkArena"))->SetData(QStringLiteral("<img src=x onerror=alert(2)> & more"));
    site->FindItem(QStringLiteral("SiteRank"))->SetTitle(QStringLiteral("Rank <b>"));

    const QString rating = Text(BuildRatingReport(*site, QStringLiteral("https://top.example/?a=1&b=\"2\"")));
    EXPECT_FALSE(rating.contains("<script>")) << (rating).toStdString();
    EXPECT_FALSE(rating.contains("<img src=x")) << (rating).toStdString();
    EXPECT_FALSE(rating.contains("<noframes>")) << (rating).toStdString();
    EXPECT_TRUE(rating.contains("http://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;")) << (rating).toStdString();
    EXPECT_TRUE(rating.contains("Page contains frames, &lt;noframes&gt; tag present.")) << (rating).toStdString();
    EXPECT_TRUE(rating.contains("&lt;img src=x onerror=alert(2)&gt; &amp; more")) << (rating).toStdString();
    EXPECT_TRUE(rating.contains("<h2>Rank &lt;b&gt;: ")) << (rating).toStdString();
    EXPECT_TRUE(rating.contains("href=\"https://top.example/?a=1&amp;b=&quot;2&quot;\"")) << (rating).toStdString();

    auto other = Site(QStringLiteral("http://y.example/"));
    const QString compare = Text(BuildCompareReport({site.get(), other.get()}));
    EXPECT_FALSE(compare.contains("<script>")) << (compare).toStdString();
    EXPECT_TRUE(compare.contains("<a href=\"http://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\" "
                                 "target=\"_blank\">http://x.example/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;</a>"))
        << (compare).toStdString();
    EXPECT_TRUE(compare.contains("<td class=title-cell>http://x.example/&quot;&gt;&lt;script&gt;")) << (compare).toStdString();
}

// Catches a sort that puts equal ratings out of box order or leaves a higher rating behind.
TEST(CompareReport, SitesAreOrderedByRatingEqualOnesKeepTheirBoxOrder)
{
    struct Case {
        std::vector<int> ratings;
        std::vector<int> order; // box numbers, as reported
    };
    const Case cases[] = {
        {{40, 60, 50}, {2, 3, 1}}, {{50, 50}, {1, 2}},     {{30, 30, 60}, {3, 1, 2}}, {{60, 40, 60}, {1, 3, 2}},
        {{10, 20, 30}, {3, 2, 1}}, {{70, 70, 70}, {1, 2, 3}}, {{20, 80}, {2, 1}},
    };
    for (const Case &c : cases) {
        std::vector<std::unique_ptr<TsviProject>> sites;
        TsviProjectsArray list;
        for (size_t i = 0; i < c.ratings.size(); ++i) {
            sites.push_back(SiteRated(QStringLiteral("http://site%1.example/").arg(i + 1), c.ratings[i]));
            list << sites.back().get();
        }
        SortByRating(list);
        std::vector<int> order;
        for (const TsviProject *site : list)
            order.push_back(site->GetURL().mid(11, 1).toInt());
        EXPECT_EQ(order, c.order) << "ratings " << ::testing::PrintToString(c.ratings);
    }
}

// Catches the compare report numbering, rating or ranking the wrong site, and a failed site
// making every rank line unavailable.
TEST(CompareReport, EachSiteShowsItsOwnRatingAndRank)
{
    auto first = SiteRated(QStringLiteral("http://a.example/"), 60);
    auto second = SiteRated(QStringLiteral("http://b.example/"), 40);
    first->SetRank(3);
    first->SetTotal(900);
    second->SetFailed(true);
    const QStringList lines = BuildCompareReport({first.get(), second.get()});
    const QString report = Text(lines);

    EXPECT_EQ(lines.first(), "<h1>Compare Websites</h1>");
    EXPECT_TRUE(lines.contains("<td width=\"1%\"><p class=\"plz\">2</p></td>"));
    const qsizetype a = report.indexOf("http://a.example/"), b = report.indexOf("http://b.example/");
    const qsizetype unavailable = report.indexOf("Unavailable");
    EXPECT_TRUE(a < report.indexOf("Overall Site Rating: 60.00/100") && report.indexOf("Site Rank Position: 3/900") < b)
        << (report).toStdString();
    EXPECT_TRUE(b < report.indexOf("Overall Site Rating: 40.00/100") && b < unavailable) << (report).toStdString();
    EXPECT_EQ(report.count("Unavailable"), 1);
    // One row per group and the overall row, one cell per site.
    EXPECT_TRUE(report.contains("<tr>\n<td>Site Rank</td>\n<td>12.00</td>\n<td>8.00</td>\n</tr>")) << (report).toStdString();
    EXPECT_TRUE(report.contains("<td><strong>Overall Rating:</strong></td>\n<td><strong>60.00</strong></td>\n"
                                "<td><strong>40.00</strong></td>"))
        << (report).toStdString();
}

// Catches a notice for a stale or future determination, and a remaining time that ignores when
// the site was determined.
TEST(RatingReport, ReanalysisNoticeCountsDownTheDay)
{
    auto site = Site(QStringLiteral("http://shop.example/"));
    const double now = qv::DateTimeToDayNumber(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
    site->SetLastUpdated(now - 2.5 / 24); // two and a half hours ago
    EXPECT_EQ(ReanalysisNotice(*site, now),
              "Please note the site http://shop.example/ can be re-analyzed the next time in 21 hours 28 minutes.");
    site->SetLastUpdated(now - 1.01);
    EXPECT_EQ(ReanalysisNotice(*site, now), "");
    site->SetLastUpdated(now + 0.5);
    EXPECT_EQ(ReanalysisNotice(*site, now), "");
}

} // namespace
