#pragma once
// The figures of the back-link analyzer's summary page as functions of the list, without a
// window: the toolbar-rank and domain-authority buckets of the two pyramids, the totals and
// status counters, the ten rows of the statistics table, the follow/no-follow split and the
// geographical origin with its pie slices. Every figure covers the whole list, whatever the
// grid's filter shows.

#include "engines/qvSiteMapTypes.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>

namespace qvBackLinks {

inline constexpr int kBucketCount = 6;
using TBuckets = std::array<int, kBucketCount>;

// Bucket 0 holds toolbar ranks below 2 (negative ones too), 1 to 4 the ranks 2 to 5, 5 six
// and more; the rank is truncated first.
int PageRankBucket(double pageRank);
// Bucket 0 holds 0 to 20, then one bucket per further ten up to 60, bucket 5 above 60.
int DomainAuthorityBucket(double domainAuthority);

struct TBackLinkStatistics {
    TBuckets PageRanks{};        // FArrayPR
    TBuckets DomainAuthorities{}; // FArrayDA
    int TotalAvailable = 0;
    int TotalAnalized = 0;       // with a resolved server address
    int UniqueIPs = 0;
    int UniqueHosts = 0;         // without letter case and "www."
    int UniqueDomains = 0;       // registrable domains of those hosts
    int BrokenLinks = 0;         // failed, or a status code that is no success
    int BadBackLinks = 0;        // fetched without a link into the site
    int NoFollowLinks = 0;
    int FollowLinks = 0;
    double AveragePageRank = 0;        // over ranks above 0.1; 0 when none
    double AverageDomainAuthority = 0; // over values above 0.1; 0 when none
};

TBackLinkStatistics ComputeStatistics(const qvSiteMapTypes::TXMLUrlItems &items);

// A mean rounded to 3 significant digits, shown with 2 decimals in the user's locale.
QString FormatMean(double mean);
// The ten rows of the statistics table (caption, value) in their fixed order.
QList<QPair<QString, QString>> StatisticsRows(const TBackLinkStatistics &stats);

// One country of the geography list; Code "--" stands for entries without a country.
struct TCountryShare {
    QString Code;
    int Count = 0;
};
inline constexpr char kUnknownCountry[] = "--";
// Countries by count, largest first (equal counts by code).
QList<TCountryShare> CountCountries(const qvSiteMapTypes::TXMLUrlItems &items);
// The share of all back links in its shortest form with at most 3 significant digits and " %".
QString FormatShare(int count, int total);
// The geography pie: of the first 8 countries those above 1 % of all back links, labelled by
// code ("N/A" for entries without a country).
QList<QPair<QString, int>> CountrySlices(const QList<TCountryShare> &countries, int total);

} // namespace qvBackLinks
