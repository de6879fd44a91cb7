// The Rank Status page over a large ranking table: the filter, position summary and chart
// lines of one site, engine and keyword on the open table, against the sqlite3 shell running
// the same selection on the same "ranking.cds" (process start and file open included, which
// the page pays once when it opens the table, timed apart in BM_OpenTable).

#include "ranking/qvRankStatus.h"

#include "data/qvClientDataSet.h"
#include "data/qvRankingTable.h"
#include "model/qvClassesCollections.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 300000;
// 10 sites with 20 addresses each, 25 keywords, 4 engines, 3,000 rows a day over 100 days;
// the chosen filter matches 300 rows of 20 addresses.
const QString kKeyword = QStringLiteral("keyword 7");
const QString kEngine = QStringLiteral("Engine 2");
const QString kSite = QStringLiteral("site3.example");

struct TRankingFile {
    QTemporaryDir dir;
    QString folder = dir.path() + u'/';
    QString file = qv::RankingTableFileName(folder);
    TRankingFile()
    {
        qv::TClientDataSet table(QStringLiteral("ranking"));
        qv::DefineRankingTable(table);
        table.CreateDataSet();
        for (int i = 0; i < kRows; ++i) {
            const int site = i % 10, address = (i / 10) % 20, keyword = (i / 200) % 25, engine = (i / 5000) % 4;
            table.Append();
            table.SetField(QStringLiteral("QDATE"), 46000 + i / 3000);
            table.SetField(QStringLiteral("POS"), 1 + (i * 7) % 100);
            table.SetField(QStringLiteral("URL"), QStringLiteral("http://site%1.example/page%2.html").arg(site).arg(address));
            table.SetField(QStringLiteral("DOMAIN"), QStringLiteral("site%1.example").arg(site));
            table.SetField(QStringLiteral("KEYWORD"), QStringLiteral("keyword %1").arg(keyword));
            table.SetField(QStringLiteral("ENGINE"), QStringLiteral("Engine %1").arg(engine));
            table.Post();
        }
        QDir().mkpath(QFileInfo(file).path());
        table.SaveToFile(file);
    }
};

TRankingFile &File()
{
    static TRankingFile file;
    return file;
}

void BM_OpenTable(benchmark::State &state)
{
    File();
    for (auto _ : state) {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(File().folder);
        benchmark::DoNotOptimize(table.DataSet().StoredCount());
        table.Close();
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

void BM_RankStatus(benchmark::State &state)
{
    qv::TRankingTable table;
    table.BeginUpdateRankingData(File().folder);
    TURLRankingItems summary;
    QList<qvRanking::TRankSeries> series;
    for (auto _ : state) {
        qvRanking::BuildRankStatus(table.DataSet(), QStringLiteral("http://") + kSite + u'/', kEngine, kKeyword, summary,
                                   series);
        benchmark::DoNotOptimize(series.size());
    }
    state.counters["addresses"] = summary.Count();
    state.counters["points"] = series.isEmpty() ? 0 : series.first().Points.size();
}
BENCHMARK(BM_RankStatus)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows through the sqlite3 shell: each iteration starts it on the file.
void BM_Sqlite3Shell(benchmark::State &state)
{
    const QString select = QStringLiteral("SELECT QDATE, POS, URL FROM ranking WHERE DOMAIN = '%1' COLLATE NOCASE"
                                          " AND ENGINE = '%2' COLLATE NOCASE AND KEYWORD = '%3' COLLATE NOCASE"
                                          " ORDER BY rowid;")
                               .arg(kSite, kEngine, kKeyword);
    qint64 lines = 0;
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {File().file, select});
        if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
            state.SkipWithError("sqlite3 did not run");
            return;
        }
        lines = shell.readAllStandardOutput().count('\n');
    }
    state.counters["rows"] = double(lines);
}
BENCHMARK(BM_Sqlite3Shell)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
