// Cost of the duplicate content comparison: every pair of 200 generated pages of 16,384
// characters (a site's worth of comparisons), one suffix automaton per page walked over every
// later page, against the classic table on a few pairs of the same pages.
//
// Figures on the development machine (one core, -O2, CPU time, with other builds running):
//   all 19,900 pairs through the automaton: 44 s (goal: under 60 s);
//   the table: 0.37 s per pair, so the same site would take about two hours.

#include "engines/qvTextSimilarity.h"
#include "web/ThisAndThatText.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kPages = 200;
constexpr int kPageLength = 16384;

// Pages drawn from one vocabulary with a shared navigation block, so runs of several words
// repeat across pages as they do on a real site.
const QStringList &GeneratedPages()
{
    static const QStringList pages = [] {
        std::mt19937 random(42);
        QStringList words;
        for (int w = 0; w < 2000; ++w) {
            QString word;
            std::uniform_int_distribution<int> letter(0, 25), size(2, 9);
            for (int n = size(random); n > 0; --n)
                word += QChar(u'a' + letter(random));
            words << word;
        }
        const QString navigation = QStringLiteral("Home Products Services About us Contact Imprint ");
        std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
        QStringList result;
        for (int p = 0; p < kPages; ++p) {
            QString page = navigation;
            while (page.size() < kPageLength)
                page += words[pick(random)] + u' ';
            result << page.left(kPageLength);
        }
        return result;
    }();
    return pages;
}

} // namespace

static void BM_AllPairsAutomaton(benchmark::State &state)
{
    const QStringList &pages = GeneratedPages();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const TCommonRunFinder finder(pages[i]);
            for (int j = i + 1; j < pages.size(); ++j)
                sum += SimilarityPercent(finder.LongestCommonRun(pages[j]), pages[i].size(), pages[j].size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPages * (kPages - 1) / 2);
}
BENCHMARK(BM_AllPairsAutomaton)->Unit(benchmark::kSecond)->Iterations(1);

static void BM_PairTable(benchmark::State &state)
{
    const QStringList &pages = GeneratedPages();
    int pair = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LongestCommonSubstring(pages[pair % kPages], pages[(pair + 1) % kPages]));
        ++pair;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PairTable)->Unit(benchmark::kMillisecond)->Iterations(4);
