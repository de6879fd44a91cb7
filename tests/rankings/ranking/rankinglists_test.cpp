// The ranking view's address and keyword lists: limits, duplicates, the project's own address
// and the lists stored in the project.

#include "ranking/qvRankingLists.h"

#include "model/qvClassesProject.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace qvRanking;

namespace {

QStringList Numbered(const QString &pattern, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << pattern.arg(i);
    return list;
}

} // namespace

// Catches an eleventh address let in, a case-only duplicate let in, and blanks counted as text.
TEST(RankingLists, AddressesAreLimitedToTenWithoutCaseDuplicates)
{
    const QStringList nine = Numbered("http://site%1.example/", 9);
    EXPECT_TRUE(CanAddURL(nine, " http://new.example/ "));
    EXPECT_FALSE(CanAddURL(nine, "HTTP://SITE3.EXAMPLE/"));
    EXPECT_FALSE(CanAddURL(nine, "   "));
    EXPECT_FALSE(CanAddURL(nine + QStringList{"http://ten.example/"}, "http://new.example/"));

    // From a file: non-addresses and duplicates skipped, the rest stops at ten.
    const QStringList added = AddableURLLines(nine, {"no address", " http://a.example/ ", "http://SITE0.example/",
                                                     "http://b.example/"});
    EXPECT_EQ(added, QStringList({"http://a.example/"}));
}

// Catches a case-only duplicate keyword, the 501st keyword let in or not reported, and the
// no-break spaces of a loaded keyword trimmed off.
TEST(RankingLists, KeywordsAreLimitedToFiveHundredWithoutCaseDuplicates)
{
    const QStringList list = Numbered("kw %1", 499);
    EXPECT_EQ(KeywordRoom(list, "KW 12"), TKeywordRoom::Refused);
    EXPECT_EQ(KeywordRoom(list, " "), TKeywordRoom::Refused);
    EXPECT_EQ(KeywordRoom(list, "Straße"), TKeywordRoom::Fits);
    EXPECT_EQ(KeywordRoom(list + QStringList{"last"}, "new"), TKeywordRoom::Full);

    bool full = true;
    EXPECT_EQ(KeywordLines({" a ", "", "  ", "b", QStringLiteral("\t\u00A0c\u00A0 ")}, full),
              QStringList({"a", "b", QStringLiteral("\u00A0c\u00A0")}));
    EXPECT_FALSE(full);
    const QStringList lines = Numbered("line %1", 501);
    const QStringList loaded = KeywordLines(lines, full);
    EXPECT_TRUE(full);
    EXPECT_EQ(loaded.size(), 500);
    EXPECT_EQ(loaded.last(), "line 499");
}

// Catches the project's own address deleted, or the others kept with it.
TEST(RankingLists, DeletingKeepsTheProjectsOwnAddress)
{
    bool ownKept = false;
    const QStringList list{"http://a.example/", "http://own.example/", "http://b.example/", "http://c.example/"};
    EXPECT_EQ(DeleteURLs(list, {0, 1, 2}, "http://OWN.example/", ownKept),
              QStringList({"http://own.example/", "http://c.example/"}));
    EXPECT_TRUE(ownKept);
    EXPECT_EQ(DeleteURLs(list, {3}, "http://own.example/", ownKept).size(), 3);
    EXPECT_FALSE(ownKept);
}

// Catches the project's address missing from UserURLs, case duplicates stored, the selection
// not stored twice, and the primary keyword lost on loading.
TEST(RankingLists, ListsGoIntoAndComeOutOfTheProject)
{
    TQVProject project;
    project.SetURL("http://own.example/");
    StoreRankingLists(project, {"http://b.example/", "http://B.example/", "http://a.example/"},
                      {{"one", true}, {"two", false}, {"three", true}});
    EXPECT_EQ(project.GetUserURLs(), QStringList({"http://a.example/", "http://b.example/", "http://own.example/"}));
    EXPECT_EQ(project.GetKeywords(), QStringList({"one", "two", "three"}));
    EXPECT_EQ(project.GetSelectedKeywords(), QStringList({"one", "three"}));
    EXPECT_EQ(project.GetSelectedPowerKeywords(), QStringList({"one", "three"}));
    EXPECT_TRUE(project.GetModified());

    project.SetUserURLs({"http://a.example/"});
    project.SetPrimaryKeyword("primary");
    EXPECT_EQ(ListedURLs(project), QStringList({"http://own.example/", "http://a.example/"}));
    const QList<TListedKeyword> keywords = ListedKeywords(project);
    ASSERT_EQ(keywords.size(), 4);
    EXPECT_EQ(keywords[0].Text, "primary");
    EXPECT_FALSE(keywords[0].Checked);
    EXPECT_TRUE(keywords[1].Checked);
    EXPECT_FALSE(keywords[2].Checked);
}
