// Client data set at the size of a ranking table: saving, loading, sorting and lookups.

#include "data/qvClientDataSet.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// Fields must exist before CreateDataSet or LoadFromFile runs, so each benchmark calls this on
// every fresh data set, including the one it loads into.
void Define(TClientDataSet &t)
{
    t.AddField("ID", TFieldType::ftAutoInc);
    t.AddField("Keyword", TFieldType::ftString, 200, true);
    t.AddField("Engine_ID", TFieldType::ftInteger);
    t.AddField("Position", TFieldType::ftInteger);
    t.AddField("Checked", TFieldType::ftDateTime);
    t.AddIndex({"Keyword", {"Keyword"}, {}, {"Keyword"}});
}

void Fill(TClientDataSet &t, int rows)
{
    t.CreateDataSet();
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < rows; ++i) {
        t.Append();
        // 7919 is prime and divides neither 1000 nor 50000, so every keyword is distinct but out
        // of order: with 1000 rows, rows 0, 1, 2 get 0, 919, 838. The int product overflows above
        // about 271,000 rows.
        t.SetField("Keyword", QStringLiteral("keyword %1").arg((i * 7919) % rows));
        t.SetField("Engine_ID", i % 40);
        t.SetField("Position", i % 100);
        t.SetField("Checked", now.addSecs(-i));
        t.Post();
    }
}

void BM_SaveAndLoad(benchmark::State &state)
{
    QTemporaryDir dir;
    TClientDataSet t("Rankings");
    Define(t);
    Fill(t, int(state.range(0)));
    const QString file = dir.filePath("Rankings.cds");
    for (auto _ : state) {
        t.SaveToFile(file);
        TClientDataSet back("Rankings");
        Define(back);
        back.LoadFromFile(file);
        benchmark::DoNotOptimize(back.StoredCount());
    }
    // A row counts once per pass, though each pass both saves and loads it.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveAndLoad)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SortAndWalk(benchmark::State &state)
{
    TClientDataSet t("Rankings");
    Define(t);
    Fill(t, int(state.range(0)));
    for (auto _ : state) {
        t.SetIndexName("Keyword");
        int walked = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++walked;
        // Going back to no index makes the next pass's SetIndexName a real change rather than a
        // repeat of the name already set.
        t.SetIndexName({});
        benchmark::DoNotOptimize(walked);
    }
}
BENCHMARK(BM_SortAndWalk)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State &state)
{
    TClientDataSet t("Rankings");
    Define(t);
    Fill(t, int(state.range(0)));
    int key = 0;
    for (auto _ : state) {
        // The key cycles through 1 to the row count and is never 0: with 1000 rows the first pass
        // asks for 2, the 999th for 1000, the 1000th for 1.
        benchmark::DoNotOptimize(t.Lookup("ID", qlonglong(++key % state.range(0) + 1), "Keyword"));
    }
}
BENCHMARK(BM_Lookup)->Arg(1000)->Arg(50000);

} // namespace
