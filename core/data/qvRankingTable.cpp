/*
 * Keeps a ranking history in memory between BeginUpdateRankingData and EndUpdateRankingData and
 * writes it to disk only in the latter. Each position goes through a hash of the current day's
 * keys, which decides between editing a stored row and appending one. Readers open the table the
 * same way, narrow it with one of the filters, have the view summarized per address, and leave
 * with Close so that nothing is saved.
 */
#include "data/qvRankingTable.h"

#include "model/qvClassesCollections.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcRankingTable, "qv.ranking")

namespace qv {
namespace {

const QString kQDate = QStringLiteral("QDATE");
const QString kPos = QStringLiteral("POS");
const QString kURL = QStringLiteral("URL");
const QString kDomain = QStringLiteral("DOMAIN");
const QString kKeyword = QStringLiteral("KEYWORD");
const QString kEngine = QStringLiteral("ENGINE");

// Dropping the fraction removes the time of day, so all writes of one local day share a number:
// 45000.25 and 45000.9 both give 45000.
int Today() { return int(std::trunc(DateTimeToDayNumber(QDateTime::currentDateTime()))); }

// A value as the table keeps it, for comparisons that ignore letter case.
QString KeyText(const QString &value, int size) { return value.left(size).toLower(); }

// The stored text was cut to its field size, so the sought value is cut as well. Otherwise a
// 130-character address could never equal its stored 100 characters.
bool SameStored(const TClientDataSet &table, int record, const QString &field, const QString &value, int size)
{
    return table.Value(record, field).toString().compare(value.left(size), Qt::CaseInsensitive) == 0;
}

} // namespace

void DefineRankingTable(TClientDataSet &table)
{
    table.AddField(kQDate, TFieldType::ftInteger).DisplayLabel = QStringLiteral("Query Date");
    table.AddField(kPos, TFieldType::ftInteger).DisplayLabel = QStringLiteral("Top Position");
    table.AddField(kURL, TFieldType::ftString, kRankingURLSize);
    table.AddField(kDomain, TFieldType::ftString, kRankingDomainSize);
    table.AddField(kKeyword, TFieldType::ftString, kRankingKeywordSize).DisplayLabel = QStringLiteral("Keyword");
    table.AddField(kEngine, TFieldType::ftString, kRankingEngineSize).DisplayLabel = QStringLiteral("Search Engine");
    table.AddCalcField(QStringLiteral("TDATE"), TFieldType::ftDateTime, 0, [](const TClientDataSet &t, int record) {
             return QVariant(DayNumberToDateTime(t.Value(record, kQDate).toDouble()));
         }).DisplayLabel = QStringLiteral("Query Date");
}

QString RankingTableFileName(const QString &projectDataFolder)
{
    return QDir(projectDataFolder).filePath(QStringLiteral("Analysis/ranking.cds"));
}

TRankingTable::TRankingTable(TRankingRowKey key) : FData(QStringLiteral("ranking")), FKey(key)
{
    DefineRankingTable(FData);
}

// Closing first discards the rows and day index of a project opened before. Every path that
// returns leaves the table open, be it loaded or empty.
void TRankingTable::BeginUpdateRankingData(const QString &projectDataFolder)
{
    Close();
    FData.FileName = RankingTableFileName(projectDataFolder);
    FData.ClearFilter();
    FSaveRefused = false;
    if (!QFile::exists(FData.FileName)) {
        FData.CreateDataSet();
        return;
    }
    try {
        FData.LoadFromFile(FData.FileName);
    } catch (const EDataSetError &e) {
        // An empty result means the damaged file is still in its place. The run then goes on in
        // memory, and the flag stops the final save from overwriting that file.
        const QString kept = KeepDamagedTableFile(FData.FileName);
        FSaveRefused = kept.isEmpty();
        if (FSaveRefused)
            qCWarning(lcRankingTable).noquote() << QStringLiteral("The ranking table \"%1\" cannot be read (%2) nor moved "
                                                                 "aside; this run's positions are not saved.")
                                                       .arg(FData.FileName, e.Message());
        else
            qCWarning(lcRankingTable).noquote() << QStringLiteral("The ranking table \"%1\" cannot be read (%2); it was "
                                                                 "kept as \"%3\" and a new table started.")
                                                       .arg(FData.FileName, e.Message(), kept);
        FData.CreateDataSet();
    }
}

// The separator 0x1F keeps neighbouring parts apart: without it, keyword "ab" with engine "c"
// would give the same key as "a" with "bc". Texts are cut and lowercased so that keys from new
// values match keys built from stored rows.
QString TRankingTable::KeyOf(int day, const QString &keyword, const QString &engine, const QString &url) const
{
    QString key = QString::number(day) + QChar(0x1F) + KeyText(keyword, kRankingKeywordSize) + QChar(0x1F)
                  + KeyText(engine, kRankingEngineSize);
    if (FKey == TRankingRowKey::Address)
        key += QChar(0x1F) + KeyText(url, kRankingURLSize);
    return key;
}

// Runs at the first write after opening and again when the date changes during a run, so the full
// scan is not repeated for each position.
void TRankingTable::IndexDay(int day)
{
    FDayRows.clear();
    FIndexedDay = day;
    for (int record = 0; record < FData.StoredCount(); ++record) {
        if (FData.Value(record, kQDate).toInt() != day)
            continue;
        const QString key = KeyOf(day, FData.Value(record, kKeyword).toString(),
                                  FData.Value(record, kEngine).toString(), FData.Value(record, kURL).toString());
        if (!FDayRows.contains(key)) // the first row of a key is the one a write replaces
            FDayRows.insert(key, record);
    }
}

void TRankingTable::UpdateRankingData(int position, const QString &url, const QString &keyword,
                                      const QString &engine, const QString &domain)
{
    if (!FData.Active())
        return; // closed by the end of the run: the position is dropped
    try {
        const int day = Today();
        if (day != FIndexedDay)
            IndexDay(day);
        const QString key = KeyOf(day, keyword, engine, url);
        const auto row = FDayRows.constFind(key);
        // The iterator stays valid down to the check after Post because the hash is not changed in
        // between.
        if (row != FDayRows.constEnd()) {
            FData.EditRecord(*row);
        } else {
            FData.Append();
            FData.SetField(kQDate, day);
        }
        FData.SetField(kPos, position);
        FData.SetField(kURL, url);
        FData.SetField(kKeyword, keyword);
        FData.SetField(kEngine, engine);
        FData.SetField(kDomain, domain);
        FData.Post();
        // An appended row is the last stored record, hence the count minus one. It is indexed only
        // after Post succeeded, so a failed write leaves no key pointing at a missing row.
        if (row == FDayRows.constEnd())
            FDayRows.insert(key, FData.StoredCount() - 1);
    } catch (const std::exception &e) {
        FData.Cancel();
        qCWarning(lcRankingTable).noquote() << "A position could not be written to the ranking table:" << e.what();
    }
}

void TRankingTable::EndUpdateRankingData()
{
    if (!FData.Active())
        return;
    try {
        // Thrown into the handler just below, so a refused save is logged like a failed one and
        // the table is still closed.
        if (FSaveRefused)
            throw EDataSetError(QStringLiteral("the unreadable file is kept as it is"));
        QDir().mkpath(QFileInfo(FData.FileName).absolutePath());
        FData.SaveToFile(FData.FileName);
    } catch (const std::exception &e) {
        qCWarning(lcRankingTable).noquote() << QStringLiteral("The ranking table \"%1\" could not be saved: %2")
                                                   .arg(FData.FileName, QString::fromUtf8(e.what()));
    }
    Close();
}

void TRankingTable::Close()
{
    FData.Close();
    FDayRows.clear();
    // No real day has the number -1, so the next write rebuilds the index. Old record numbers
    // would mean nothing in another table.
    FIndexedDay = -1;
}

// The texts are captured by value, so the filter can outlive the caller's strings. All three
// fields must match.
TRankingRowFilter SiteRankingFilter(const QString &domain, const QString &engine, const QString &keyword)
{
    return [domain, engine, keyword](const TClientDataSet &table, int record) {
        return SameStored(table, record, kDomain, domain, kRankingDomainSize)
               && SameStored(table, record, kEngine, engine, kRankingEngineSize)
               && SameStored(table, record, kKeyword, keyword, kRankingKeywordSize);
    };
}

TRankingRowFilter AddressRankingFilter(const QString &url, const QString &engine, const QString &keyword)
{
    return [url, engine, keyword](const TClientDataSet &table, int record) {
        return SameStored(table, record, kURL, url, kRankingURLSize)
               && SameStored(table, record, kEngine, engine, kRankingEngineSize)
               && SameStored(table, record, kKeyword, keyword, kRankingKeywordSize);
    };
}

// Rows are taken in view order, and the result depends on it: the last row of an address supplies
// its current position. The cursor ends up behind the last row.
void SummarizeRankings(TClientDataSet &table, TURLRankingItems &items)
{
    items.Clear();
    for (table.First(); !table.Eof(); table.Next())
        AddRankingRow(items, table.FieldText(kURL), table.FieldInt(kPos));
}

// A value of 0 means not set yet. Positions 8, 3 and 12 in turn give Previous 8, 8, 3 and Change
// 0, 5, -9, ending with Best 3 and Worst 12. Rows without an address are left out.
void AddRankingRow(TURLRankingItems &items, const QString &url, int pos)
{
    if (url.isEmpty())
        return;
    TURLRankingItem *item = items.Find(url);
    if (!item)
        item = items.Add();
    item->SetURL(url);
    // This must come before SetPosition, since it reads the position of the preceding row. A first
    // row takes its own position, which makes the change 0.
    item->SetPrevious(item->GetPrevious() != 0 ? item->GetPosition() : pos);
    item->SetPosition(pos);
    item->SetChange(item->GetPrevious() - item->GetPosition());
    if (item->GetBest() == 0 || pos < item->GetBest())
        item->SetBest(pos);
    if (item->GetWorst() == 0 || item->GetWorst() < item->GetPosition())
        item->SetWorst(item->GetPosition());
}

} // namespace qv
