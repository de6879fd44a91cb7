// Keyword suggestions from an answer far larger than a service sends.
//
// Suggestions/<count>/<order>: ExpandSuggestions (50 kept, as the keyword tools ask at most)
// over one answer of that many distinct suggestions, in random order (0) or descending (1);
// the further requests answer nothing. PhraseList/<count>: the same suggestions added to a
// phrase list one by one in random order, then read sorted. Suggestions should cost the same
// per suggestion at every count ("per_item"), PhraseList a little more per phrase as the list
// grows (n log n).
//
// Figures on a shared 8-core machine under load:
//   before (a sorted insert per suggestion, every suggestion of an answer taken):
//     Suggestions 30k / 100k / 300k random    0.52 s / 4.8 s / 43 s
//     Suggestions 300k descending             0.74 s
//     PhraseList  30k / 100k / 300k           0.45 s / 4.6 s / 43 s
//   after (appended and sorted once when read; 1,000 suggestions of an answer at most):
//     Suggestions 30k / 100k / 300k random    14 ms / 46 ms / 161 ms (reading the JSON)
//     Suggestions 300k descending             12 ms
//     PhraseList  30k / 100k / 300k           56-77 ms / 0.35-0.57 s / 1.6-2.2 s (n log n;
//                                             the sort's case-insensitive comparisons)

#include "BenchTools.h"

#include "search/qvKeywordPhrases.h"
#include "search/qvKeywordSuggest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

using namespace qv::bench;
using namespace qvKeywords;

namespace {

QStringList Suggestions(int count, bool descending)
{
    QStringList suggestions;
    suggestions.reserve(count);
    for (int i = 0; i < count; ++i)
        suggestions << QStringLiteral("seo tool %1").arg(i, 7, 10, QLatin1Char('0'));
    if (descending)
        std::reverse(suggestions.begin(), suggestions.end());
    else
        std::shuffle(suggestions.begin(), suggestions.end(), std::mt19937(5));
    return suggestions;
}

QByteArray Answer(const QStringList &suggestions)
{
    QByteArray json = "[\"seo\",[";
    for (qsizetype i = 0; i < suggestions.size(); ++i)
        json += (i ? ",\"" : "\"") + suggestions[i].toUtf8() + '"';
    return json + "],[],{}]";
}

void BM_Suggestions(benchmark::State &state)
{
    BenchApplication("keywordsuggest_bench");
    const QByteArray answer = Answer(Suggestions(int(state.range(0)), state.range(1) != 0));
    TSuggestionSource source;
    source.Fetch = [&answer](const QString &query, QByteArray &reply) {
        reply = query == QLatin1String("seo") ? answer : QByteArray("[\"x\",[]]");
        return true;
    };
    source.ReportFailure = [] {};
    source.CheckAbort = [] {};
    qsizetype kept = 0;
    for (auto _ : state)
        kept = ExpandSuggestions(QStringLiteral("seo"), 50, source).size();
    state.counters["kept"] = double(kept);
    CountPerItem(state);
}
BENCHMARK(BM_Suggestions)->Name("Suggestions")->ArgsProduct({{30000, 100000, 300000}, {0, 1}})->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhraseList(benchmark::State &state)
{
    BenchApplication("keywordsuggest_bench");
    const QStringList suggestions = Suggestions(int(state.range(0)), false);
    for (auto _ : state) {
        TPhraseList list;
        for (const QString &suggestion : suggestions)
            list.Add(suggestion);
        benchmark::DoNotOptimize(list.Texts());
    }
    CountPerItem(state);
}
BENCHMARK(BM_PhraseList)->Name("PhraseList")->Arg(30000)->Arg(100000)->Arg(300000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
