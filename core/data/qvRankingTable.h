#pragma once
// The project's ranking table: "ranking.cds" in the "Analysis" folder of the project's data
// folder, one row per position found and day, kept for as long as the project exists (rows
// are never deleted). Two writers add rows through TRankingTable: the ranking run, one row per
// day, keyword, engine and address, and the website analysis, one row per day, keyword and
// engine. The rank status page and the ranking reports read it through their own instance:
// open, set a filter below on DataSet(), walk it, SummarizeRankings.
//
// Stored fields in this order: QDATE (day number of the write), POS, URL (100), DOMAIN (100),
// KEYWORD (200), ENGINE (100); longer texts are cut. TDATE (calculated) shows QDATE as a date.
// Rows stay in the order they were appended, which is chronological.
//
// Deliberate deviations from the table as first written:
// - texts are Unicode, not single-byte;
// - a file that cannot be read is renamed aside ("ranking.cds.damaged-<time>") and logged
//   before an empty table starts: the next save used to wipe the whole history;
// - the row of the same day is found through a hash of that day's keys instead of a scan, and
//   the keys compare the values as stored, cut to their field sizes: a long address updates
//   its row on a second run of the day instead of adding one;
// - the readers' filters are predicates (letter case ignored), so a quote in a keyword needs
//   no escaping.

#include "data/qvClientDataSet.h"

#include <QHash>
#include <QString>

#include <functional>

class TURLRankingItems;

namespace qv {

inline constexpr int kRankingURLSize = 100;
inline constexpr int kRankingDomainSize = 100;
inline constexpr int kRankingKeywordSize = 200;
inline constexpr int kRankingEngineSize = 100;

// The six stored fields with their sizes and display labels, and TDATE.
void DefineRankingTable(TClientDataSet &table);
// <projectDataFolder>Analysis/ranking.cds
QString RankingTableFileName(const QString &projectDataFolder);

// Which rows a write of the same day replaces.
enum class TRankingRowKey {
    Address, // QDATE, KEYWORD, ENGINE, URL: the ranking run
    Query,   // QDATE, KEYWORD, ENGINE: the website analysis
};

class TRankingTable {
public:
    explicit TRankingTable(TRankingRowKey key = TRankingRowKey::Address);
    TRankingTable(const TRankingTable &) = delete;
    TRankingTable &operator=(const TRankingTable &) = delete;

    // The client data set (cdUserPositions), for readers' filters and walks.
    TClientDataSet &DataSet() { return FData; }
    bool IsOpen() const { return FData.Active(); }

    // Opens the project's table: its file when there is one, else an empty table. Never
    // raises; an unreadable file is kept aside (see above).
    void BeginUpdateRankingData(const QString &projectDataFolder);
    // Writes one position dated today, replacing the row of today with the same key.
    // Nothing happens while the table is closed; a failure loses this position only.
    void UpdateRankingData(int position, const QString &url, const QString &keyword, const QString &engine,
                           const QString &domain);
    // Saves the table (creating the "Analysis" folder) and closes it. A failed save keeps the
    // previous file and is logged.
    void EndUpdateRankingData();
    // Closes without saving (readers).
    void Close();

private:
    QString KeyOf(int day, const QString &keyword, const QString &engine, const QString &url) const;
    void IndexDay(int day);

    TClientDataSet FData;
    TRankingRowKey FKey;
    bool FSaveRefused = false; // the unreadable file could not be moved aside: never write over it
    int FIndexedDay = -1;
    QHash<QString, int> FDayRows; // KeyOf -> stored record, rows of FIndexedDay only
};

using TRankingRowFilter = std::function<bool(const TClientDataSet &, int record)>;
// The rows of one site (DOMAIN, the host without "www."), engine and keyword.
TRankingRowFilter SiteRankingFilter(const QString &domain, const QString &engine, const QString &keyword);
// The rows of one address, engine and keyword.
TRankingRowFilter AddressRankingFilter(const QString &url, const QString &engine, const QString &keyword);

// The position summary of the rows in the table's current view, one item per address (letter
// case ignored) in the order of its first row: Position the last POS, Previous the one
// before (the same for a single row), Change Previous - Position (positive = moved up),
// Best the smallest POS, Worst the largest. `items` is emptied first.
void SummarizeRankings(TClientDataSet &table, TURLRankingItems &items);
// One more row of an address for the summary, after the rows already in it.
void AddRankingRow(TURLRankingItems &items, const QString &url, int pos);

} // namespace qv
