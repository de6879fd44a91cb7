// How long the site value project takes to read a service reply: one as the service writes it,
// and a hostile one nested 200,000 elements deep, which is refused before it is parsed (the
// DOM parser alone took more than 100 s on it). The DOM parse of shallower nestings shows what
// the refusal saves.

#include "BenchTools.h"

#include "rating/qvSVIFactorTree.h"
#include "rating/qvSVIProject.h"

#include <QDomDocument>
#include <benchmark/benchmark.h>

namespace {

QString NestedSVIText(int depth)
{
    return QStringLiteral("<SVIDocument><SVIHeader><Rank>2</Rank></SVIHeader><SVIData>") + QStringLiteral("<a>").repeated(depth)
           + QStringLiteral("</a>").repeated(depth) + QStringLiteral("</SVIData></SVIDocument>");
}

void BM_SVIStandardReply(benchmark::State &state)
{
    qv::bench::BenchApplication("sitevalue_bench"); // the tree's texts come from the text tables
    TsviProject source;
    InitProject2(source);
    const QString xml = source.GetXML();
    for (auto _ : state) {
        TsviProject project;
        InitProject2(project);
        benchmark::DoNotOptimize(project.LoadXML(xml, TsviProject::TLoad::WholeOrNothing));
    }
}
BENCHMARK(BM_SVIStandardReply)->Unit(benchmark::kMicrosecond);

void BM_SVIDeepReplyRefused(benchmark::State &state)
{
    qv::bench::BenchApplication("sitevalue_bench");
    const QString xml = NestedSVIText(int(state.range(0)));
    for (auto _ : state) {
        TsviProject project;
        InitProject2(project);
        if (project.LoadXML(xml, TsviProject::TLoad::WholeOrNothing))
            state.SkipWithError("a reply nested beyond the bound was read");
    }
    state.counters["bytes"] = double(xml.size() * 2);
}
BENCHMARK(BM_SVIDeepReplyRefused)->Arg(200000)->Unit(benchmark::kMicrosecond);

// What the parser alone spends on deep nesting, without the bound.
void BM_DomParseOfDeepNesting(benchmark::State &state)
{
    const QString xml = NestedSVIText(int(state.range(0)));
    for (auto _ : state) {
        QDomDocument document;
        benchmark::DoNotOptimize(document.setContent(xml));
    }
}
BENCHMARK(BM_DomParseOfDeepNesting)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace
