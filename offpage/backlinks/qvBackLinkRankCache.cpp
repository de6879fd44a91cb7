/*
 * Remembers per host the day a rank was last asked for and decides from it whether to ask again.
 * The calls run in the order Open, Init before a check, Update after it, and Save, which also
 * closes the tables. The item's NeedPageRank and NeedAlexaRank flags join the two halves: Init
 * sets them for a due host, and Update stores nothing without them.
 */
#include "qvBackLinkRankCache.h"

#include "engines/qvSiteMapTypes.h"

#include "web/ThisAndThatURL.h"

#include <QDate>
#include <QFileInfo>

#include <cmath>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

const QString kDomain = QStringLiteral("DOMAIN");
const QString kDate = QStringLiteral("DATE");
constexpr int kDomainWidth = 253; // the longest host name DNS allows
constexpr int kPageRankAgeDays = 90;
constexpr int kAlexaRankAgeDays = 30;

} // namespace

TBackLinkRankCache::TBackLinkRankCache(const QString &table, const QString &valueField, int maxAgeDays)
    : FTable(table), FValueField(valueField), FMaxAgeDays(maxAgeDays)
{
    FTable.AddField(kDomain, qv::TFieldType::ftString, kDomainWidth);
    FTable.AddField(valueField, qv::TFieldType::ftInteger);
    FTable.AddField(kDate, qv::TFieldType::ftInteger);
}

void TBackLinkRankCache::Open(const QString &fileName)
{
    // A second call keeps the open table with its unsaved rows.
    if (FTable.Active())
        return;
    FTable.FileName = fileName;
    try {
        if (QFileInfo::exists(fileName)) {
            FTable.Open();
            return;
        }
    } catch (...) {
        // an unreadable cache starts again empty
    }
    // Reached when the file is missing or could not be opened. FileName stays set, so Save writes
    // the new table there.
    FTable.Close();
    FTable.CreateDataSet();
}

void TBackLinkRankCache::Save()
{
    if (!FTable.Active())
        return;
    try {
        FTable.SaveToFile();
    } catch (...) {
        // the values are asked for again next time
    }
    // Closed even when saving failed, so IsOpen is false after Save either way.
    FTable.Close();
}

QString TBackLinkRankCache::HostKey(const QString &url)
{
    QString host = ExtractHost(url);
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) // "WWW." too: host names ignore case
        host.remove(0, 4);
    return host.left(kDomainWidth);
}

// The floor drops the time of day, so ages are differences of whole days.
qint64 TBackLinkRankCache::Today() { return qint64(std::floor(qv::DateTimeToDayNumber(QDateTime::currentDateTime()))); }

bool TBackLinkRankCache::Locate(const QString &host)
{
    // A cache that is not open starts empty here, so hosts count as due until they are stored.
    if (!FTable.Active())
        FTable.CreateDataSet();
    // On success the found row is the current one; IsDue, Store and Day read or edit it right
    // afterwards.
    return FTable.Locate(kDomain, host.left(kDomainWidth), true);
}

bool TBackLinkRankCache::IsDue(const QString &host, qint64 today)
{
    if (!Locate(host))
        return true;
    // With a limit of 90, a row 90 days old is still fresh and one of 91 days is due.
    return today - FTable.Field(kDate).toLongLong() > FMaxAgeDays;
}

void TBackLinkRankCache::Store(const QString &host, qint64 value, qint64 today)
{
    // A known host has its row overwritten, so repeated stores do not add rows.
    if (Locate(host)) {
        FTable.Edit();
    } else {
        FTable.Append();
        FTable.SetField(kDomain, host);
    }
    FTable.SetField(FValueField, value);
    FTable.SetField(kDate, today);
    FTable.Post();
}

qint64 TBackLinkRankCache::Day(const QString &host) { return Locate(host) ? FTable.Field(kDate).toLongLong() : -1; }

TBackLinkRankCaches::TBackLinkRankCaches()
    : PageRanks(QStringLiteral("cdPageRank"), QStringLiteral("PAGERANK"), kPageRankAgeDays),
      AlexaRanks(QStringLiteral("cdAlexaRank"), QStringLiteral("ALEXARANK"), kAlexaRankAgeDays)
{
}

void TBackLinkRankCaches::Open(const QString &folder)
{
    PageRanks.Open(folder + QStringLiteral("pageranks.cds"));
    AlexaRanks.Open(folder + QStringLiteral("alexaranks.cds"));
}

void TBackLinkRankCaches::Save()
{
    // Each cache catches its own failure, so a failed save of one does not keep the other from
    // being written.
    PageRanks.Save();
    AlexaRanks.Save();
}

namespace {

template <class Decide>
void Guarded(Decide &&decide)
{
    try {
        decide();
    } catch (...) {
        // a cache that cannot answer changes nothing
    }
}

} // namespace

void TBackLinkRankCaches::InitPageRank(TXMLUrlItem &item)
{
    Guarded([&] {
        // Two links of one host are both flagged when neither has been stored yet.
        if (PageRanks.IsDue(TBackLinkRankCache::HostKey(item.Loc), TBackLinkRankCache::Today()))
            item.SetSetting(&TRecordSettings::NeedPageRank, true);
    });
}

void TBackLinkRankCaches::InitAlexaRank(TXMLUrlItem &item)
{
    Guarded([&] {
        if (AlexaRanks.IsDue(TBackLinkRankCache::HostKey(item.Loc), TBackLinkRankCache::Today()))
            item.SetSetting(&TRecordSettings::NeedAlexaRank, true);
    });
}

void TBackLinkRankCaches::UpdatePageRank(const TXMLUrlItem &item)
{
    // Without the flag no rank was asked for; storing would date the host today and put off its
    // next lookup.
    if (!item.Settings().NeedPageRank)
        return;
    Guarded([&] {
        // The field holds whole numbers: a rank of 4.7 is stored as 4.
        PageRanks.Store(TBackLinkRankCache::HostKey(item.Loc), qint64(std::trunc(item.PageRank)),
                        TBackLinkRankCache::Today());
    });
}

void TBackLinkRankCaches::UpdateAlexaRank(const TXMLUrlItem &item)
{
    if (!item.Settings().NeedAlexaRank)
        return;
    Guarded([&] {
        AlexaRanks.Store(TBackLinkRankCache::HostKey(item.Loc), item.GetAlexaRank(), TBackLinkRankCache::Today());
    });
}

} // namespace qvBackLinks
