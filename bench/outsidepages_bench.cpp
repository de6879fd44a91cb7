// Outside pages built to hurt: what the analysis and the ranking tools do with a start page of
// bold tags never closed, and with a result page holding one huge address.
//
// NestedStartPage/<KiB>: TTop10Item::ParseHTMLSource on a page of nested unclosed <b> elements,
// each followed by a word, as our parser nests them (every element inside the one before).
// BrowserNestedStartPage/<KiB>: the same page as Chromium hands it over: it nests 510 deep and
// puts the rest side by side in the innermost element, so the outer 510 each hold nearly the
// whole page. FlatStartPage/<KiB>: the same words in closed elements, what a page of that size
// costs anyway. All should run at the same bytes/s at every size; "peak_MiB" is the resident
// peak of the parse (reset before each case; run one case at a time for its own figure, as
// memory the allocator keeps from an earlier case counts as resident).
//
// LongResultAddress/<MiB>: ExtractResults on a result page whose only result address runs for
// that many MiB, then one ordinary result; "kept_chars" is what the results hold.
//
// Figures on a shared 8-core machine under load (one case at a time):
//   before one walk per page and the address limit:
//     NestedStartPage/64            3.7 s, peak 318 MiB (16 KiB: 52 ms; quadratic)
//     BrowserNestedStartPage/2048  20.4 s, peak 1.3 GiB
//     LongResultAddress/50          5.5 s, peak 602 MiB, 52 million characters kept
//   after:
//     NestedStartPage/64            47 ms, peak 80 MiB
//     NestedStartPage/2048, /8192   7.2 s and 31 s, 280 KiB/s at both: linear, but each of the
//                                   nested elements keeps a text of 1,024 characters (400 MB
//                                   for 2 MB); only a page not read through the browser nests
//                                   that deep
//     BrowserNestedStartPage/2048  0.3 s warm (1.0-1.6 s for the first, cold run), as
//                                   FlatStartPage/2048 (0.3 s); /8192 4 s cold
//     LongResultAddress/50          0.3-0.9 s, 25 characters kept (the ordinary result)

#include "BenchTools.h"

#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"

#include <benchmark/benchmark.h>

using namespace qv::bench;

namespace {

// `depth` nested <b> elements, then closed ones side by side up to about `bytes`.
QString NestedBoldPage(qsizetype bytes, int depth)
{
    QString page = QStringLiteral("<html><head><title>Nested</title></head><body>");
    page.reserve(bytes + 64);
    int n = 0;
    for (; n < depth && page.size() < bytes; ++n)
        page += QStringLiteral("<b>word%1 ").arg(n);
    while (page.size() < bytes)
        page += QStringLiteral("<b>word%1 </b>").arg(n++);
    return page + QStringLiteral("</body></html>");
}

void ParseNested(benchmark::State &state, int depth)
{
    BenchApplication("outsidepages_bench");
    const qsizetype bytes = state.range(0) << 10;
    const QString page = NestedBoldPage(bytes, depth);
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        TTop10Item item;
        item.ParseHTMLSource(page);
        benchmark::DoNotOptimize(item.GetBolds());
        peak = std::max(peak, PeakMiB());
    }
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_NestedStartPage(benchmark::State &state) { ParseNested(state, INT_MAX); }
BENCHMARK(BM_NestedStartPage)->Name("NestedStartPage")->Arg(16)->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The same words in closed elements side by side: what a page of that size costs anyway.
void BM_FlatStartPage(benchmark::State &state) { ParseNested(state, 0); }
BENCHMARK(BM_FlatStartPage)->Name("FlatStartPage")->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Chromium's parser stops nesting at 512 open elements.
constexpr int kBrowserNesting = 510;

void BM_BrowserNestedStartPage(benchmark::State &state) { ParseNested(state, kBrowserNesting); }
BENCHMARK(BM_BrowserNestedStartPage)->Name("BrowserNestedStartPage")->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LongResultAddress(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    TEngineInfo engine;
    engine.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
    const qsizetype bytes = state.range(0) << 20;
    QString page = QStringLiteral("<html><body><a class=\"r\" href=\"http://long.example/");
    page += QString(bytes, QLatin1Char('x'));
    page += QStringLiteral("\">long</a><a class=\"r\" href=\"http://short.example/page\">short</a></body></html>");
    double peak = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        QStringList results;
        int count = 0;
        ExtractResults(page, engine, results, count, 100);
        kept = 0;
        for (const QString &result : results)
            kept += result.size();
        peak = std::max(peak, PeakMiB());
    }
    state.counters["kept_chars"] = double(kept);
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LongResultAddress)->Name("LongResultAddress")->Arg(5)->Arg(50)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
