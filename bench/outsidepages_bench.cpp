// Outside pages built to hurt: what the analysis and the ranking tools do with a start page of
// bold tags never closed, and with a result page holding one huge address.
//
// NestedStartPage/<KiB>: TTop10Item::ParseHTMLSource on a page of nested unclosed <b> elements,
// each followed by a word, as our parser nests them (every element inside the one before; a
// page saved by hand, not read through the browser).
// BrowserNestedStartPage/<KiB>: the same page as Chromium hands it over: it nests 510 deep and
// puts the rest side by side in the innermost element, so the outer 510 each hold nearly the
// whole page. BoldBlocksStartPage/<KiB>: blocks of 500 nested <b>x, each ended by its DIV:
// under Chromium's limit, so the browser hands them over as they are. FlatStartPage/<KiB>: the
// words of NestedStartPage in closed elements. OrdinaryStartPage/<KiB>: generated shop, news and
// forum pages. The time is the CPU time of ParseHTMLSource; "bare_ms" is that of a bare parse
// of the same page (tree freed), "x_bare" the one over the other, "kept_chars" the characters
// of the headings, bold texts and links the page's facts keep, "peak_MiB" the resident peak
// (reset before each case; run one case at a time, as memory the allocator keeps from an
// earlier case counts as resident).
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
//     NestedStartPage/2048, /8192   7.2 s and 31 s, linear, but each nested element kept a
//                                   text of 1,024 characters (400 MB for 2 MB)
//     BrowserNestedStartPage/2048  0.3 s warm (1.0-1.6 s for the first, cold run)
//     LongResultAddress/50          0.3-0.9 s, 25 characters kept (the ordinary result)
//   before a text gathered for at most 16 nested elements, and one walk for the page's tags
//   (load average 15-35; the bare parse varies with it):
//     BoldBlocksStartPage/2048     10.4-18.9 s, bare 0.12-0.5 s, 261 million characters kept,
//                                   peak 1.3 GiB
//     NestedStartPage/2048          4.1-11.5 s (24x a bare parse), 161 million kept, 755 MiB
//     OrdinaryStartPage/2048        141-185 ms (4.7x), 357,000 kept, 122 MiB
//     FlatStartPage/2048            298 ms (6.7x); BrowserNestedStartPage/2048 269 ms (7x)
//   after (load average 18):
//     BoldBlocksStartPage/2048      787 ms, 6.4x a bare parse of 122 ms, 15.9 million kept,
//                                   peak 388 MiB
//     NestedStartPage/2048          414 ms (11x a bare parse of 38 ms: its 190,000 elements
//                                   keep 16 words each), 25.8 million kept, 229 MiB
//     OrdinaryStartPage/2048        41 ms (2.5x), the same 357,000 kept, 122 MiB
//     FlatStartPage/2048            166 ms (4.4x); BrowserNestedStartPage/2048 295 ms (4.6x)

#include "BenchPages.h"
#include "BenchTools.h"

#include "html/HTMLParser.h"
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

// Blocks of `depth` nested <b>x never closed, each block ended by its DIV's end tag.
QString BoldBlocksPage(qsizetype bytes, int depth)
{
    QString block = QStringLiteral("<div>");
    for (int i = 0; i < depth; ++i)
        block += QStringLiteral("<b>x");
    block += QStringLiteral("</div>\n");
    QString page = QStringLiteral("<html><head><title>Blocks</title></head><body>");
    page.reserve(bytes + block.size() + 64);
    while (page.size() < bytes)
        page += block;
    return page + QStringLiteral("</body></html>");
}

// An ordinary page of about `bytes`: articles, tables, forms and listings.
QString OrdinaryPage(qsizetype bytes)
{
    PageWriter writer(20261213);
    int sections = 8;
    QByteArray page = writer.Page(sections);
    while (page.size() < bytes) {
        sections = int(qint64(sections) * bytes / page.size()) + 1;
        page = writer.Page(sections);
    }
    return QString::fromUtf8(page);
}

// CPU seconds of one parse of page, the tree freed with it.
double BareParseSeconds(const QString &page)
{
    const double start = ThreadCpuSeconds();
    {
        THTMLParser parser;
        parser.Parse(page);
        benchmark::DoNotOptimize(parser.GetTree()->GetChildCount());
    }
    return ThreadCpuSeconds() - start;
}

qsizetype KeptChars(const TTop10Item &item)
{
    qsizetype kept = 0;
    for (const QStringList *texts : {&item.GetH1s(), &item.GetHNs(), &item.GetBolds(), &item.GetLinks()})
        for (const QString &text : *texts)
            kept += text.size();
    return kept;
}

// The time of an iteration is the CPU time of ParseHTMLSource. A bare parse of the page runs
// beside each, so that both meet the same load of the machine, and one runs first: the first
// parse of a large page pays for the memory the process takes from the system.
void Analyse(benchmark::State &state, const QString &page)
{
    BareParseSeconds(page);
    double bare = 0;
    double analysed = 0;
    double peak = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        bare += BareParseSeconds(page);
        ResetPeakMemory();
        const double start = ThreadCpuSeconds();
        TTop10Item item;
        item.ParseHTMLSource(page);
        const double seconds = ThreadCpuSeconds() - start;
        state.SetIterationTime(seconds);
        analysed += seconds;
        kept = KeptChars(item);
        peak = std::max(peak, PeakMiB());
    }
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["x_bare"] = analysed / bare;
    state.counters["kept_chars"] = double(kept);
    state.counters["peak_MiB"] = peak;
    state.SetBytesProcessed(state.iterations() * page.size());
}

void BM_NestedStartPage(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    Analyse(state, NestedBoldPage(state.range(0) << 10, INT_MAX));
}
BENCHMARK(BM_NestedStartPage)->Name("NestedStartPage")->Arg(16)->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

// The same words in closed elements side by side: what a page of that size costs anyway.
void BM_FlatStartPage(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    Analyse(state, NestedBoldPage(state.range(0) << 10, 0));
}
BENCHMARK(BM_FlatStartPage)->Name("FlatStartPage")->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

// Chromium's parser stops nesting at 512 open elements.
constexpr int kBrowserNesting = 510;

void BM_BrowserNestedStartPage(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    Analyse(state, NestedBoldPage(state.range(0) << 10, kBrowserNesting));
}
BENCHMARK(BM_BrowserNestedStartPage)->Name("BrowserNestedStartPage")->Arg(64)->Arg(2048)->Arg(8192)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

// Blocks under Chromium's nesting limit reach us as they were written.
constexpr int kBlockNesting = 500;

void BM_BoldBlocksStartPage(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    Analyse(state, BoldBlocksPage(state.range(0) << 10, kBlockNesting));
}
BENCHMARK(BM_BoldBlocksStartPage)->Name("BoldBlocksStartPage")->Arg(64)->Arg(2048)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OrdinaryStartPage(benchmark::State &state)
{
    BenchApplication("outsidepages_bench");
    Analyse(state, OrdinaryPage(state.range(0) << 10));
}
BENCHMARK(BM_OrdinaryStartPage)->Name("OrdinaryStartPage")->Arg(64)->Arg(2048)
    ->Unit(benchmark::kMillisecond)->UseManualTime();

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
