// The back-link window's rank caches: when a check asks for a host's rank again, one row per
// host, and the files that keep them between runs.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinkRankCache.h"

#include "engines/qvSiteMapTypes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

class RankCaches : public ::testing::Test {
protected:
    TXMLUrlItem *Link(const QString &url)
    {
        TXMLUrlItem *item = items.Add();
        item->SetLoc(url);
        return item;
    }
    QTemporaryDir folder;
    TXMLUrlItems items;
    const qint64 today = TBackLinkRankCache::Today();
};

} // namespace

// Catches a host that is never asked for, a row that is not dated, and the age limits off by
// one day (90 days for the toolbar rank, 30 for the traffic rank; a future day is fresh).
TEST_F(RankCaches, AHostIsAskedForAgainOnlyPastTheAgeLimit)
{
    TBackLinkRankCaches caches;
    caches.Open(folder.path() + QLatin1Char('/'));
    TXMLUrlItem *first = Link(QStringLiteral("http://site.test/a.html"));
    caches.InitPageRank(*first);
    caches.InitAlexaRank(*first);
    ASSERT_TRUE(first->Settings().NeedPageRank);
    ASSERT_TRUE(first->Settings().NeedAlexaRank);
    first->PageRank = 5.7;
    first->SetAlexaRank(1234);
    caches.UpdatePageRank(*first);
    caches.UpdateAlexaRank(*first);
    EXPECT_EQ(caches.PageRanks.Day(QStringLiteral("site.test")), today);
    EXPECT_EQ(caches.AlexaRanks.Day(QStringLiteral("site.test")), today);

    struct Age { TBackLinkRankCache *cache; int days; bool due; };
    const Age ages[] = {{&caches.PageRanks, 90, false}, {&caches.PageRanks, 91, true}, {&caches.AlexaRanks, 30, false},
                        {&caches.AlexaRanks, 31, true}, {&caches.PageRanks, -5, false}};
    for (const Age &a : ages) {
        a.cache->Store(QStringLiteral("aged.test"), 1, today - a.days);
        EXPECT_EQ(a.cache->IsDue(QStringLiteral("aged.test"), today), a.due) << a.days << " days";
    }
    TXMLUrlItem *fresh = Link(QStringLiteral("http://site.test/b.html"));
    caches.InitPageRank(*fresh);
    EXPECT_FALSE(fresh->Settings().NeedPageRank);
    caches.UpdatePageRank(*fresh); // asked for nothing: stores nothing
    EXPECT_EQ(caches.PageRanks.RowCount(), 2);
}

// Catches hosts that differ in letter case or "www." getting rows of their own, a long host
// that is never found again (one more row per store), and a cached value copied into another
// back link of the host.
TEST_F(RankCaches, OneRowPerHostWhateverItsSpelling)
{
    TBackLinkRankCache cache(QStringLiteral("cdPageRank"), QStringLiteral("PAGERANK"), 90);
    cache.Open(folder.filePath(QStringLiteral("pageranks.cds")));
    const QString longHost = QString(70, u'h') + QStringLiteral(".test");
    for (const QString &url : {QStringLiteral("http://www.Site.test/"), QStringLiteral("http://site.test/x"),
                               QStringLiteral("http://WWW.SITE.TEST/y"), QStringLiteral("http://") + longHost + QStringLiteral("/a"),
                               QStringLiteral("http://www.") + longHost + QStringLiteral("/b")})
        cache.Store(TBackLinkRankCache::HostKey(url), 3, today);
    EXPECT_EQ(cache.RowCount(), 2);
    EXPECT_FALSE(cache.IsDue(longHost, today));

    TBackLinkRankCaches caches;
    caches.Open(folder.path() + QLatin1Char('/'));
    TXMLUrlItem *checked = Link(QStringLiteral("http://site.test/a"));
    caches.InitPageRank(*checked);
    checked->PageRank = 6;
    caches.UpdatePageRank(*checked);
    TXMLUrlItem *other = Link(QStringLiteral("http://site.test/b"));
    caches.InitPageRank(*other);
    EXPECT_DOUBLE_EQ(other->PageRank, 1) << "the other link keeps its own value";
}

// Catches caches that are not kept between runs, and a damaged file that reaches the user
// instead of giving an empty cache.
TEST_F(RankCaches, FilesKeepTheCachesAndDamageGivesAnEmptyOne)
{
    const QString dir = folder.path() + QLatin1Char('/');
    {
        TBackLinkRankCaches caches;
        caches.Open(dir);
        caches.PageRanks.Store(QStringLiteral("kept.test"), 4, today - 3);
        caches.AlexaRanks.Store(QStringLiteral("kept.test"), 99, today);
        caches.Save();
        EXPECT_FALSE(caches.PageRanks.IsOpen());
    }
    TBackLinkRankCaches again;
    again.Open(dir);
    EXPECT_EQ(again.PageRanks.Day(QStringLiteral("kept.test")), today - 3);
    EXPECT_EQ(again.AlexaRanks.Day(QStringLiteral("kept.test")), today);

    QFile damaged(dir + QStringLiteral("pageranks.cds"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a table");
    damaged.close();
    TBackLinkRankCaches fromDamage;
    EXPECT_NO_THROW(fromDamage.Open(dir));
    EXPECT_TRUE(fromDamage.PageRanks.IsOpen());
    EXPECT_EQ(fromDamage.PageRanks.RowCount(), 0);
    EXPECT_TRUE(fromDamage.PageRanks.IsDue(QStringLiteral("kept.test"), today));
}
