// The project's collections: run history cap, lookups, copies of keyword items.

#include "model/qvClassesCollections.h"

#include <gtest/gtest.h>

// Builds the collections in memory, without a project or a file, and checks what they do on their
// own: limit the history, match text and copy items with their nested lists.
TEST(ProjectCollections, RankHistoryKeepsTheLatestThirtyRuns)
{
    TRankHistoryItems runs;
    // The runs are numbered 0 to 30. Adding the last one drops run 0, so 1 moves to the front and
    // 30 sits at index 29.
    for (int i = 0; i < 31; ++i)
        runs.Add()->GetQueries()->Add()->SetTotalFound(i);
    ASSERT_EQ(runs.Count(), 30);
    EXPECT_EQ(runs.GetItem(0)->GetQueries()->GetItem(0)->GetTotalFound(), 1);
    EXPECT_EQ(runs.GetItem(29)->GetQueries()->GetItem(0)->GetTotalFound(), 30);
    EXPECT_LE(runs.GetItem(0)->GetQueryDate(), runs.GetItem(29)->GetQueryDate());
}

TEST(ProjectCollections, LookupsIgnoreLetterCase)
{
    TKeywordItems keywords;
    keywords.Add()->SetText(QStringLiteral("\u00e4pfel kaufen"));
    // Case is ignored beyond ASCII too, but an umlaut is still not its base letter.
    EXPECT_NE(keywords.FindKeyword(QStringLiteral("\u00c4PFEL Kaufen")), nullptr);
    EXPECT_EQ(keywords.FindKeyword(QStringLiteral("apfel kaufen")), nullptr);

    TURLRankingItems rankings;
    rankings.Add()->SetURL(QStringLiteral("https://Shop.example.test/A"));
    EXPECT_NE(rankings.Find(QStringLiteral("https://shop.example.test/a")), nullptr);
    EXPECT_EQ(rankings.Find(QStringLiteral("https://shop.example.test/b")), nullptr);
}

TEST(ProjectCollections, KeywordItemCopiesWholeAndOnlyIntoItsOwnClass)
{
    TTopURLItem fresh;
    for (int figure : {fresh.GetNTitle(), fresh.GetNDesc(), fresh.GetNBody(), fresh.GetLinkPop(), fresh.GetPRank()})
        EXPECT_EQ(figure, -1) << "a new top address has no figures yet";

    TKeywordItem source;
    source.SetText(QStringLiteral("seo"));
    // Too large for 32 bits, so a narrower copy would change it.
    source.SetNOP(Q_INT64_C(5000000000));
    source.SetKEI(1.25);
    source.SetSSU(QStringLiteral("service"));
    // Makes one entry in GetTops for each address, which the next line relies on.
    source.SetTopURLs({QStringLiteral("https://a.test/"), QStringLiteral("https://b.test/")});
    source.GetTops()->GetItem(1)->SetNTitle(3);
    TKeywordItem copy;
    // Must be replaced by the copy; if the lists were joined there would be three entries.
    copy.SetTopURLs({QStringLiteral("https://old.test/")});
    copy.Assign(source);
    EXPECT_EQ(copy.GetNOP(), Q_INT64_C(5000000000));
    EXPECT_EQ(copy.GetKEI(), 1.25);
    ASSERT_EQ(copy.GetTops()->Count(), 2);
    EXPECT_EQ(copy.GetTops()->GetItem(1)->GetNTitle(), 3);

    TTopURLItem top;
    top.SetURL(QStringLiteral("keep"));
    // A source of another class leaves the target as it was.
    top.Assign(source);
    EXPECT_EQ(top.GetURL(), QStringLiteral("keep"));
}
