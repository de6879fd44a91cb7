#pragma once
// The back-link window's two rank caches: per host (without a leading "www.", letter case
// ignored) the day its toolbar rank, respectively traffic rank, was last asked for, so a check
// asks the slow outside lookup again only once that day is older than the cache's age limit.
// Each cache is one ".cds" table (DOMAIN, the value field, DATE as a whole day number) in the
// user data folder, read once when the window is made and written once when it goes.
//
// Only the day is consulted: a back link whose host is fresh keeps its own value. No failure
// leaves this class: an unreadable file gives an empty table, a failed save is dropped.
//
// Deliberate deviation: DOMAIN holds a whole host name (253 characters, more are cut the same
// way for storing and looking up), so a long host finds its row again instead of adding one
// row per store.

#include "data/qvClientDataSet.h"

#include <QString>

namespace qvSiteMapTypes {
class TXMLUrlItem;
}

namespace qvBackLinks {

class TBackLinkRankCache
{
public:
    // table: the table's name in its file; valueField: "PAGERANK" or "ALEXARANK".
    TBackLinkRankCache(const QString &table, const QString &valueField, int maxAgeDays);

    // Opens the table from fileName when it is not open (an empty one when it cannot be read).
    void Open(const QString &fileName);
    // Writes the table to its file and closes it; nothing when it is not open.
    void Save();
    bool IsOpen() const { return FTable.Active(); }

    // Whether the host's value is to be asked for: no row, or a row older than the age limit
    // on day today. A row dated later than today is fresh.
    bool IsDue(const QString &host, qint64 today);
    // Records that the host's value was asked for today.
    void Store(const QString &host, qint64 value, qint64 today);

    int RowCount() const { return FTable.Active() ? FTable.StoredCount() : 0; }
    // The stored day of the host; -1 without a row.
    qint64 Day(const QString &host);

    // The cache key of an address: its host without "www.", cut to the field's width.
    static QString HostKey(const QString &url);
    static qint64 Today();

private:
    bool Locate(const QString &host);

    qv::TClientDataSet FTable;
    QString FValueField;
    int FMaxAgeDays;
};

// The page's toolbar rank (90 days) and traffic rank (30 days) caches of the back-link window.
class TBackLinkRankCaches
{
public:
    TBackLinkRankCaches();
    // Opens "pageranks.cds" and "alexaranks.cds" in folder (with its trailing separator).
    void Open(const QString &folder);
    void Save();

    // Before a check: the item asks for a rank whose host is due; a flag once set stays set.
    void InitPageRank(qvSiteMapTypes::TXMLUrlItem &item);
    void InitAlexaRank(qvSiteMapTypes::TXMLUrlItem &item);
    // After a check that asked for a rank: its host is dated today.
    void UpdatePageRank(const qvSiteMapTypes::TXMLUrlItem &item);
    void UpdateAlexaRank(const qvSiteMapTypes::TXMLUrlItem &item);

    TBackLinkRankCache PageRanks;
    TBackLinkRankCache AlexaRanks;
};

} // namespace qvBackLinks
