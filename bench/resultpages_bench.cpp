// Result page reading and the ranking table against tools nobody here wrote.
//
// Extract/<MiB>: ExtractResults on a generated result page of 1 and 10 MiB (result blocks of
// about 400 bytes with snippets, between the engine's markers); Grep/<MiB>/<locale>: Debian's
// grep -o taking the same links from the same page as a file (process start included), in the
// environment's locale (0, UTF-8 on a desktop) and in the C locale (1, bytes only). All report
// bytes/s; the reader should stay within 2x of grep and scale linearly (equal bytes/s at every
// size; Extract/20 shows it past the caches). Each call lower-cases the page into a fresh copy:
// where the allocator returns large blocks to the system, the larger pages also pay for
// touching that memory again (MALLOC_TRIM_THRESHOLD_ and MALLOC_MMAP_THRESHOLD_ show the rest).
//
// TableWrites: 10,000 positions written (UpdateRankingData) into an open ranking table of
// 300,000 rows, a quarter of them replacing a row of the same day; SqliteUpserts: the sqlite3
// shell running the same 10,000 writes as upserts on the same rows in one transaction, with a
// unique index on the key (process start included). TableCycle: opening the file, the writes
// and saving it, for what a run pays in all.

#include "data/qvRankingTable.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <random>

namespace {

// Timers and processes want an application object; benchmark_main makes none.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "resultpages_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

TEngineInfo &Engine()
{
    static TEngineInfo engine;
    engine.SetMatchesStart(QStringLiteral("<!--results-->"));
    engine.SetMatchesEnd(QStringLiteral("<!--/results-->"));
    engine.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
    return engine;
}

// A result page of about `bytes` bytes.
QString ResultPage(qsizetype bytes)
{
    std::mt19937 random(17);
    QString page = QStringLiteral("<html><head><title>seo tools - Search</title></head><body><div id=\"nav\">"
                                  "<a href=\"https://search.example/images\">Images</a></div><!--results-->");
    page.reserve(bytes + 1024);
    int n = 0;
    while (page.size() < bytes) {
        ++n;
        const unsigned site = random() % 100000;
        page += QStringLiteral("<div class=\"g\"><h3><a class=\"r\" href=\"https://www.site%1.example/path/to/page-%2.html?ref=%3\">"
                               "Result number %2 about seo tools</a></h3><span class=\"st\">Snippet with words, dates and "
                               "the address www.site%1.example in text; more snippet text follows here and there.</span>"
                               "<cite>site%1.example</cite></div>\n")
                    .arg(site)
                    .arg(n)
                    .arg(random() % 1000);
    }
    return page + QStringLiteral("<!--/results--><div id=\"foot\"><a href=\"https://search.example/more\">More</a></div></body></html>");
}

void BM_Extract(benchmark::State &state)
{
    EnsureApplication();
    const QString page = ResultPage(state.range(0) << 20);
    qsizetype found = 0;
    for (auto _ : state) {
        QStringList results;
        int count = 0;
        ExtractResults(page, Engine(), results, count, INT_MAX);
        found = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["links"] = double(found);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_Extract)->Name("Extract")->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a program and gives its wall time in seconds; skips the benchmark when it fails.
double TimedRun(benchmark::State &state, const QString &program, const QStringList &arguments,
                const QString &inputFile = {}, QByteArray *output = nullptr, bool cLocale = false)
{
    QProcess process;
    if (cLocale) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(environment);
    }
    if (!inputFile.isEmpty())
        process.setStandardInputFile(inputFile);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1) {
        state.SkipWithError((program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()))
                                .toStdString()
                                .c_str());
        return 0;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (output)
        *output = process.readAllStandardOutput();
    return seconds;
}

void BM_Grep(benchmark::State &state)
{
    EnsureApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(ResultPage(state.range(0) << 20).toUtf8());
    }
    qsizetype found = 0;
    for (auto _ : state) {
        QByteArray output;
        state.SetIterationTime(TimedRun(state, QStringLiteral("grep"),
                                        {QStringLiteral("-oE"), QStringLiteral("<a class=\"r\" href=\"[^\"<[:space:]]*"), file},
                                        {}, &output, state.range(1) == 1));
        found = output.count('\n');
    }
    state.counters["links"] = double(found);
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_Grep)->Name("Grep")->ArgsProduct({{1, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->UseManualTime();

// --- ranking table ---

constexpr int kRows = 300000;
constexpr int kWrites = 10000;

int Today() { return int(std::trunc(qv::DateTimeToDayNumber(QDateTime::currentDateTime()))); }

struct TWrite {
    int position;
    QString url, keyword, engine;
};

// The writes of a busy day: 10,000 positions, every fourth one of an address written before.
QList<TWrite> Writes()
{
    QList<TWrite> writes;
    for (int i = 0; i < kWrites; ++i) {
        const int n = i % 4 == 3 ? i - 3 : i;
        writes.append({i % 100 + 1, QStringLiteral("https://www.site.example/page/%1").arg(n),
                       QStringLiteral("keyword %1").arg(n % 500), QStringLiteral("Engine %1").arg(n % 20)});
    }
    return writes;
}

// A ranking table file of 300,000 rows of earlier days.
class TableFile {
public:
    TableFile()
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(Folder());
        qv::TClientDataSet &t = table.DataSet();
        const int today = Today();
        for (int i = 0; i < kRows; ++i) {
            t.Append();
            t.SetField(QStringLiteral("QDATE"), today - 1 - i / 10000);
            t.SetField(QStringLiteral("POS"), i % 100 + 1);
            t.SetField(QStringLiteral("URL"), QStringLiteral("https://www.site.example/page/%1").arg(i % 10000));
            t.SetField(QStringLiteral("DOMAIN"), QStringLiteral("site.example"));
            t.SetField(QStringLiteral("KEYWORD"), QStringLiteral("keyword %1").arg(i % 500));
            t.SetField(QStringLiteral("ENGINE"), QStringLiteral("Engine %1").arg(i % 20));
            t.Post();
        }
        table.EndUpdateRankingData();
    }
    QString Folder() const { return m_dir.path() + QStringLiteral("/"); }
    QString File() const { return qv::RankingTableFileName(Folder()); }

private:
    QTemporaryDir m_dir;
};

TableFile &SharedTable()
{
    static TableFile file;
    return file;
}

void Write(qv::TRankingTable &table, const QList<TWrite> &writes)
{
    for (const TWrite &w : writes)
        table.UpdateRankingData(w.position, w.url, w.keyword, w.engine, QStringLiteral("site.example"));
}

void BM_TableWrites(benchmark::State &state)
{
    EnsureApplication();
    const QList<TWrite> writes = Writes();
    for (auto _ : state) {
        state.PauseTiming();
        qv::TRankingTable table;
        table.BeginUpdateRankingData(SharedTable().Folder());
        state.ResumeTiming();
        Write(table, writes);
        state.PauseTiming();
        benchmark::DoNotOptimize(table.DataSet().StoredCount());
        table.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_TableWrites)->Name("TableWrites")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableCycle(benchmark::State &state)
{
    EnsureApplication();
    const QList<TWrite> writes = Writes();
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    QDir().mkpath(folder + QStringLiteral("Analysis"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(qv::RankingTableFileName(folder));
        QFile::copy(SharedTable().File(), qv::RankingTableFileName(folder));
        state.ResumeTiming();
        qv::TRankingTable table;
        table.BeginUpdateRankingData(folder);
        Write(table, writes);
        table.EndUpdateRankingData();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_TableCycle)->Name("TableCycle")->Unit(benchmark::kMillisecond)->UseRealTime();

QString SqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void BM_SqliteUpserts(benchmark::State &state)
{
    EnsureApplication();
    QTemporaryDir dir;
    const QString indexed = dir.filePath(QStringLiteral("indexed.cds"));
    const QString work = dir.filePath(QStringLiteral("work.cds"));
    const QString script = dir.filePath(QStringLiteral("writes.sql"));
    QFile::copy(SharedTable().File(), indexed);
    TimedRun(state, QStringLiteral("sqlite3"),
             {indexed, QStringLiteral("CREATE UNIQUE INDEX day_key ON ranking (QDATE, KEYWORD COLLATE NOCASE, "
                                      "ENGINE COLLATE NOCASE, URL COLLATE NOCASE);")});
    {
        QFile out(script);
        out.open(QIODevice::WriteOnly);
        QString sql = QStringLiteral("BEGIN;\n");
        const QString today = QString::number(Today());
        for (const TWrite &w : Writes())
            sql += QStringLiteral("INSERT INTO ranking VALUES (%1, %2, %3, 'site.example', %4, %5) ON CONFLICT (QDATE, "
                                  "KEYWORD COLLATE NOCASE, ENGINE COLLATE NOCASE, URL COLLATE NOCASE) DO UPDATE SET "
                                  "POS = excluded.POS, URL = excluded.URL, KEYWORD = excluded.KEYWORD, "
                                  "ENGINE = excluded.ENGINE, DOMAIN = excluded.DOMAIN;\n")
                       .arg(today, QString::number(w.position), SqlText(w.url), SqlText(w.keyword), SqlText(w.engine));
        sql += QStringLiteral("COMMIT;\n");
        out.write(sql.toUtf8());
    }
    for (auto _ : state) {
        QFile::remove(work);
        QFile::copy(indexed, work);
        state.SetIterationTime(TimedRun(state, QStringLiteral("sqlite3"), {work}, script));
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_SqliteUpserts)->Name("SqliteUpserts")->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
