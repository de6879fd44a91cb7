// The summary page's figures as functions of the list: buckets, counters, distinct counts,
// means, the statistics rows and the geography with its pie slices.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinkStatistics.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

class BackLinkStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qv::LoadSharedTexts();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    TXMLUrlItem *Entry(const QString &loc, TThreadStatus status = tsPending)
    {
        TXMLUrlItem *item = items.Add();
        item->SetLoc(loc);
        item->Status = status;
        return item;
    }
    TXMLUrlItem *EntryIn(const QString &country)
    {
        TXMLUrlItem *item = Entry(QStringLiteral("http://site%1.example/").arg(items.Count()));
        item->SetCountryCode(country);
        return item;
    }
    TXMLUrlItems items;
};

} // namespace

// Catches unchecked entries counted as analyzed or as addresses, and an empty country code
// left out of the geography instead of standing as "Unknown" / "N/A".
TEST_F(BackLinkStatistics, NothingCheckedGivesOneUnknownCountry)
{
    for (int i = 0; i < 3; ++i)
        Entry(QStringLiteral("http://page%1.example/").arg(i));
    const TBackLinkStatistics stats = ComputeStatistics(items);
    const auto rows = StatisticsRows(stats);
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("Total URLs available:"), QStringLiteral("3")));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("Analized URLs:"), QStringLiteral("0")));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("Unique IP-Addresses:"), QStringLiteral("0")));
    EXPECT_EQ(rows[8].second, "1.00"); // an unchecked entry keeps its toolbar rank default 1
    EXPECT_EQ(rows[9], qMakePair(QStringLiteral("Average Domain Authority"), QStringLiteral("0.00")));

    const QList<TCountryShare> countries = CountCountries(items);
    ASSERT_EQ(countries.size(), 1);
    EXPECT_EQ(countries[0].Code, "--");
    EXPECT_EQ(FormatShare(countries[0].Count, 3), "100 %");
    const auto slices = CountrySlices(countries, 3);
    ASSERT_EQ(slices.size(), 1);
    EXPECT_EQ(slices[0], qMakePair(QStringLiteral("N/A"), 3));
}

// Catches distinct counts that see letter case or "www." as a different host or address.
TEST_F(BackLinkStatistics, DistinctHostsIgnoreCaseAndWww)
{
    Entry("http://www.Example.com/a")->SetIPAddress("192.0.2.1");
    Entry("http://example.com/b")->SetIPAddress("192.0.2.1");
    Entry("http://EXAMPLE.COM/c");
    Entry("http://WWW.EXAMPLE.COM/d");
    Entry("http://blog.example.com/")->SetIPAddress("192.0.2.2");
    Entry("http://blog.example.com/e")->SetIPAddress("192.0.2.2");
    Entry("http://other.example.org/");
    const TBackLinkStatistics stats = ComputeStatistics(items);
    EXPECT_EQ(stats.TotalAvailable, 7);
    EXPECT_EQ(stats.TotalAnalized, 4);
    EXPECT_EQ(stats.UniqueIPs, 2);
    EXPECT_EQ(stats.UniqueHosts, 3);
    EXPECT_EQ(stats.UniqueDomains, 2);
}

// Catches off-by-one bucket bounds: ranks are truncated, authority bounds belong below.
TEST_F(BackLinkStatistics, BucketBounds)
{
    struct Case { double value; int pageRank; int domainAuthority; };
    const Case cases[] = {{-1, 0, 0}, {0, 0, 0}, {1.9, 0, 0}, {2, 1, 0}, {5.9, 4, 0}, {6, 5, 0},
                          {10, 5, 0}, {20, 5, 0}, {20.01, 5, 1}, {30, 5, 1}, {30.5, 5, 2},
                          {60, 5, 4}, {60.01, 5, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(PageRankBucket(c.value), c.pageRank) << c.value;
        EXPECT_EQ(DomainAuthorityBucket(c.value), c.domainAuthority) << c.value;
    }

    Entry("http://a.example/")->PageRank = 10;
    Entry("http://b.example/")->PageRank = 1.9;
    Entry("http://c.example/")->SetDomainAuthority(20);
    Entry("http://d.example/")->SetDomainAuthority(20.01);
    const TBackLinkStatistics stats = ComputeStatistics(items);
    EXPECT_EQ(stats.PageRanks, (TBuckets{3, 0, 0, 0, 0, 1}));
    EXPECT_EQ(stats.DomainAuthorities, (TBuckets{3, 1, 0, 0, 0, 0}));
}

// Catches status counters that mix up missing, followed, no-follow and broken back links.
TEST_F(BackLinkStatistics, StatusCounters)
{
    Entry("http://a.example/", tsFailed);
    Entry("http://b.example/", tsCompleted)->StatusCode = 404;
    Entry("http://c.example/", tsCompleted)->SetTarget("http://site.example/");
    Entry("http://d.example/", tsCompleted)->SetTarget("http://site.example/x");
    Entry("http://e.example/", tsSkipNOINDEX)->SetTarget("http://site.example/");
    Entry("http://f.example/", tsPending);
    const TBackLinkStatistics stats = ComputeStatistics(items);
    EXPECT_EQ(stats.BrokenLinks, 2);
    EXPECT_EQ(stats.BadBackLinks, 1);
    EXPECT_EQ(stats.FollowLinks, 2);
    EXPECT_EQ(stats.NoFollowLinks, 1);
}

// Catches means over unknown metrics (0 and the stream default 0.1 stay out), rounding to
// decimals instead of significant digits, and a fixed decimal point.
TEST_F(BackLinkStatistics, MeansRoundToThreeDigitsInTheUsersLocale)
{
    EXPECT_EQ(FormatMean(2.3456), "2.35");
    EXPECT_EQ(FormatMean(45.678), "45.70");
    EXPECT_EQ(FormatMean(0), "0.00");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatMean(2.3456), "2,35");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    for (double rank : {0.1, 2.0, 3.0})
        Entry(QStringLiteral("http://r%1.example/").arg(rank))->PageRank = rank;
    items.GetItem(0)->SetDomainAuthority(0.05);
    items.GetItem(1)->SetDomainAuthority(40);
    const TBackLinkStatistics stats = ComputeStatistics(items);
    EXPECT_DOUBLE_EQ(stats.AveragePageRank, 2.5);
    EXPECT_DOUBLE_EQ(stats.AverageDomainAuthority, 40);
}

// Catches shares shown with trailing zeros or too many digits, slices for 1 % exactly, and a
// ninth country in the pie.
TEST_F(BackLinkStatistics, CountrySharesAndSlices)
{
    EXPECT_EQ(FormatShare(1, 3), "33.3 %");
    EXPECT_EQ(FormatShare(1, 20), "5 %");

    // 100 entries: nine countries of 10 (the ninth by code is "US"), one of 9 and one of 1.
    const QStringList nine = {"AT", "BE", "CH", "DE", "ES", "FR", "IT", "NL", "US"};
    for (const QString &code : nine)
        for (int i = 0; i < 10; ++i)
            EntryIn(code);
    for (int i = 0; i < 9; ++i)
        EntryIn("PL");
    EntryIn("");
    const QList<TCountryShare> countries = CountCountries(items);
    ASSERT_EQ(countries.size(), 11);
    EXPECT_EQ(countries.first().Code, "AT");
    EXPECT_EQ(countries[8].Code, "US");
    EXPECT_EQ(countries[9].Code, "PL");
    EXPECT_EQ(countries.last().Code, "--");
    EXPECT_EQ(FormatShare(countries.last().Count, 100), "1 %");

    const auto slices = CountrySlices(countries, 100);
    ASSERT_EQ(slices.size(), 8);
    EXPECT_EQ(slices.last().first, "NL");

    // Exactly 1 % among the first eight still gets no slice.
    const QList<TCountryShare> few = {{"DE", 99}, {"--", 1}};
    ASSERT_EQ(CountrySlices(few, 100).size(), 1);
}
