// The projects window's summary of a project whose title holds many characters, laid out as the
// pane lays it out (a text document of the pane's width). The last project reopens at every
// start, so its summary must cost about as much whatever the title holds; one long word is the
// hardest case for the line breaking.

#include "BenchTools.h"
#include "model/qvClassesAnalysis.h"
#include "projects/qvProjectSummary.h"

#include <QTextDocument>

namespace {

void BM_SummaryOfALongTitle(benchmark::State &state)
{
    qv::bench::BenchApplication("projectsummary_bench");
    const TSummary summary;
    qv::TSummaryData data;
    data.Title = QString(state.range(0), u'x');
    data.URL = QStringLiteral("http://www.example.test/");
    data.Summary = &summary;
    for (auto _ : state) {
        QTextDocument page;
        page.setTextWidth(880); // the summary pane of a main window 1280 pixels wide
        page.setHtml(qv::BuildSummaryHTML(data));
        benchmark::DoNotOptimize(page.size());
    }
}
BENCHMARK(BM_SummaryOfALongTitle)
    ->ArgName("title_chars")
    ->Arg(4)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace
