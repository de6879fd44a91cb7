// The Rank Status page: the summary and chart lines of one filter, and its status figures.

#include "ranking/qvRankStatus.h"

#include "RankingFixtures.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace qvRanking;

// Catches a line missing its address's points or taking another keyword's or engine's, an
// address in other letter case getting a line of its own, and an empty filter still drawing.
TEST(RankStatus, OneLinePerSummaryAddressWithItsPointsInDateOrder)
{
    RankingRows rows;
    rows.Add(10, 5, "http://site.example/a", "site.example", "seo", "Engine A");
    rows.Add(10, 3, "http://site.example/b", "site.example", "seo", "Engine A");
    rows.Add(10, 1, "http://site.example/a", "site.example", "other", "Engine A");
    rows.Add(10, 2, "http://site.example/a", "site.example", "seo", "Engine B");
    rows.Add(11, 4, "http://SITE.example/a", "site.example", "seo", "Engine A");
    rows.Add(11, 9, "http://else.example/a", "else.example", "seo", "Engine A");

    TURLRankingItems summary;
    QList<TRankSeries> series;
    ASSERT_TRUE(BuildRankStatus(rows.table, "http://site.example/", "Engine A", "seo", summary, series));
    ASSERT_EQ(summary.Count(), 2);
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0].URL.toLower(), "http://site.example/a");
    EXPECT_EQ(series[0].Points, QList<QPointF>({{10, 5}, {11, 4}}));
    EXPECT_EQ(series[1].Points, QList<QPointF>({{10, 3}}));
    EXPECT_EQ(summary.GetItem(0)->GetChange(), 1);
    EXPECT_EQ(rows.table.RecordCount(), 6) << "the filter is cleared again";

    for (const auto &[address, engine, keyword] :
         {std::tuple{"http://site.example/", "Engine A", ""}, {"", "Engine A", "seo"}, {"http://site.example/", "", "seo"}}) {
        EXPECT_FALSE(BuildRankStatus(rows.table, address, engine, keyword, summary, series)) << address << engine << keyword;
        EXPECT_EQ(summary.Count(), 0);
        EXPECT_TRUE(series.isEmpty());
    }
}

// Catches addresses counted once per query instead of once, keywords of unranked queries
// counted, and the largest result count missed.
TEST(RankStatus, FiguresCountDistinctAddressesAndRankedKeywords)
{
    TEngineQueryItems items;
    AddQuery(items, "seo", "A", qvTypes::tsCompleted, 2, {"2=http://site.example/a ", "5=http://site.example/b "}, 50);
    AddQuery(items, "seo", "B", qvTypes::tsCompleted, 1, {"1=http://site.example/A "}, 100);
    AddQuery(items, "tools", "A", qvTypes::tsCompleted, 0, {}, 200);
    AddQuery(items, "more", "A", qvTypes::tsCompleted, 3, {"3=http://site.example/c "}, 30);
    const TRankStatusFigures figures = RankStatusFigures(items);
    EXPECT_EQ(figures.URLs, 3);
    EXPECT_EQ(figures.Keywords, 2);
    EXPECT_EQ(figures.TopResults, 200);
}
