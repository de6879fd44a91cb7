#include "qvBackLinkStatistics.h"

#include "qvBackLinkColumns.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace qvSiteMapTypes;

namespace qvBackLinks {

namespace {

// Below this a rank or authority counts as not known (the services answer 0 or the
// stream's default), so it stays out of the means.
constexpr double kKnownMetric = 0.1;
constexpr int kMaxCountrySlices = 8;

struct TMean {
    double Sum = 0;
    int Count = 0;
    void Add(double value)
    {
        if (value > kKnownMetric) {
            Sum += value;
            ++Count;
        }
    }
    double Value() const { return Count ? Sum / Count : 0; }
};

} // namespace

int PageRankBucket(double pageRank)
{
    const double rank = std::trunc(pageRank);
    if (rank < 2)
        return 0;
    return rank >= 6 ? 5 : int(rank) - 1;
}

int DomainAuthorityBucket(double domainAuthority)
{
    if (domainAuthority <= 20)
        return 0;
    if (domainAuthority > 60)
        return 5;
    return int(std::ceil(domainAuthority / 10)) - 2;
}

namespace {

// An address up to the first "/" behind its "://": it holds the whole authority, so two
// addresses that share it share their host. Empty for addresses without "://" and for
// "file:" addresses, whose host is taken from the path.
QStringView AuthorityKey(const QString &url)
{
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme <= 0 || url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return {};
    const qsizetype slash = url.indexOf(QLatin1Char('/'), scheme + 3);
    return QStringView(url).left(slash < 0 ? url.size() : slash);
}

// The host counted as distinct: lower case, without "www.".
QString CountedHost(const QString &url)
{
    QString host = ExtractHost(url).toLower();
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

} // namespace

TBackLinkStatistics ComputeStatistics(const TXMLUrlItems &items)
{
    TBackLinkStatistics stats;
    // Views into the items' own texts: a list of many links needs no copy per link.
    QSet<QStringView> ips;
    QHash<QStringView, QString> hostOfAuthority;
    QSet<QString> hosts, domains;
    TMean pageRank, domainAuthority;
    for (const TXMLUrlItem *item : items) {
        ++stats.TotalAvailable;
        ++stats.PageRanks[PageRankBucket(item->PageRank)];
        ++stats.DomainAuthorities[DomainAuthorityBucket(item->GetDomainAuthority())];
        const QString &ip = item->GetIPAddress();
        if (!ip.isEmpty()) {
            ++stats.TotalAnalized;
            ips.insert(ip);
        }
        // Cracking an address is the costly part: once per authority, not per link.
        const QStringView key = AuthorityKey(item->Loc);
        QString host;
        if (key.isEmpty()) {
            host = CountedHost(item->Loc);
        } else if (const auto known = hostOfAuthority.constFind(key); known != hostOfAuthority.cend()) {
            host = *known;
        } else {
            host = CountedHost(item->Loc);
            hostOfAuthority.insert(key, host);
        }
        // The registrable domain only once per host: the suffix lookup is costly too.
        if (!host.isEmpty() && !hosts.contains(host)) {
            hosts.insert(host);
            domains.insert(ExtractDomain(host, true));
        }
        if (item->Status == tsFailed || !IsHttpStatusOK(item->StatusCode))
            ++stats.BrokenLinks;
        if (item->Status == tsCompleted)
            ++(item->GetTarget().isEmpty() ? stats.BadBackLinks : stats.FollowLinks);
        if (item->Status == tsSkipNOINDEX)
            ++stats.NoFollowLinks;
        pageRank.Add(item->PageRank);
        domainAuthority.Add(item->GetDomainAuthority());
    }
    QSet<QString> distinctIPs;
    for (const QStringView ip : std::as_const(ips))
        distinctIPs.insert(ip.toString().toLower());
    stats.UniqueIPs = int(distinctIPs.size());
    stats.UniqueHosts = int(hosts.size());
    stats.UniqueDomains = int(domains.size());
    stats.AveragePageRank = pageRank.Value();
    stats.AverageDomainAuthority = domainAuthority.Value();
    return stats;
}

QString FormatMean(double mean)
{
    // The 'g' conversion rounds to the nearest representable digits, halves to even.
    const double rounded = QString::number(mean, 'g', 3).toDouble();
    return QLocale().toString(rounded, 'f', 2);
}

QList<QPair<QString, QString>> StatisticsRows(const TBackLinkStatistics &stats)
{
    const auto row = [](const char *key, int value) {
        return qMakePair(BackLinksText(key), QLocale().toString(value));
    };
    return {row("IDS_75", stats.TotalAvailable),
            row("IDS_76", stats.TotalAnalized),
            row("IDS_77", stats.UniqueIPs),
            row("IDS_78", stats.UniqueHosts),
            row("IDS_79", stats.UniqueDomains),
            row("IDS_80", stats.BrokenLinks),
            row("IDS_81", stats.BadBackLinks),
            row("IDS_104", stats.NoFollowLinks),
            qMakePair(BackLinksText("IDS_82"), FormatMean(stats.AveragePageRank)),
            qMakePair(BackLinksText("IDS_101"), FormatMean(stats.AverageDomainAuthority))};
}

QList<TCountryShare> CountCountries(const TXMLUrlItems &items)
{
    // Views into the items' codes: no copy per link.
    QHash<QStringView, int> counts;
    const QString unknown = QString::fromLatin1(kUnknownCountry);
    for (const TXMLUrlItem *item : items) {
        const QString &code = item->GetCountryCode();
        ++counts[code.isEmpty() ? QStringView(unknown) : QStringView(code)];
    }
    QList<TCountryShare> countries;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        countries.append({it.key().toString(), it.value()});
    std::sort(countries.begin(), countries.end(), [](const TCountryShare &a, const TCountryShare &b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Code < b.Code;
    });
    return countries;
}

QString FormatShare(int count, int total)
{
    if (total <= 0)
        return {};
    return QLocale().toString(count * 100.0 / total, 'g', 3) + QStringLiteral(" %");
}

QList<QPair<QString, int>> CountrySlices(const QList<TCountryShare> &countries, int total)
{
    QList<QPair<QString, int>> slices;
    for (int i = 0; i < countries.size() && i < kMaxCountrySlices; ++i) {
        const TCountryShare &country = countries[i];
        if (country.Count <= 0 || double(country.Count) / total <= 0.01)
            continue;
        slices.append({country.Code == QLatin1String(kUnknownCountry) ? QStringLiteral("N/A") : country.Code,
                       country.Count});
    }
    return slices;
}

} // namespace qvBackLinks
