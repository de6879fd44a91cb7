// The report builders against a plain append of the same bytes: the errors report over 5,000
// page items and the SEO analyzer report over 10,000 pages. Both should stay above 50 MB/s
// ("Builder" rows), so a report of a large site is written in well under a second.

#include "app/qvReportSources.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportBuilders.h"

#include <QList>

#include <benchmark/benchmark.h>

namespace {

class Pages : public qv::IAnalyzerPages {
public:
    explicit Pages(int count)
    {
        for (int i = 0; i < count; ++i)
            facts.append({QStringLiteral("http://www.example.test/section/page-%1.html?x=1&y=2").arg(i), QStringLiteral("OK"),
                          QStringLiteral("Page %1 & friends <draft>").arg(i), QStringLiteral("seo, report, builder"),
                          QStringLiteral("text/html"), 10000 + i, i % 2 ? 45000.5 : 0, i % 100});
    }
    int PageCount() const override { return facts.size(); }
    qv::TAnalyzerPageFacts Page(int i) const override { return facts[i]; }
    void InitProject(TQVProject *) override {}
    QList<qv::TAnalyzerPageFacts> facts;
};

void FillErrors(TQVProject &project, int count)
{
    TsviValueItems *pages = project.AnalysisItem()->GetItems()->GetItem(0)->GetSubItems();
    for (int i = 0; i < count; ++i) {
        TsviValueItem *page = pages->Add();
        page->SetTitle(QStringLiteral("http://www.example.test/section/page-%1.html").arg(i));
        page->SetData(QStringLiteral("The title of the page is missing & should be added"));
        page->SetOptimizationStatus(osNotoptimized);
    }
}

// The same bytes appended line by line, the floor any builder is measured against.
void PlainAppend(benchmark::State &state, const QByteArray &report)
{
    const QList<QByteArray> lines = report.split('\n');
    for (auto _ : state) {
        QByteArray out;
        for (const QByteArray &line : lines) {
            out += line;
            out += '\n';
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * report.size());
}

void BM_ErrorsReport_Builder(benchmark::State &state)
{
    TQVProject project;
    FillErrors(project, 5000);
    qint64 size = 0;
    for (auto _ : state)
        size = qv::BuildErrorsTable(&project).size();
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ErrorsReport_Builder)->Unit(benchmark::kMillisecond);

void BM_ErrorsReport_PlainAppend(benchmark::State &state)
{
    TQVProject project;
    FillErrors(project, 5000);
    PlainAppend(state, qv::BuildErrorsTable(&project));
}
BENCHMARK(BM_ErrorsReport_PlainAppend)->Unit(benchmark::kMillisecond);

void BM_AnalyzerReport_Builder(benchmark::State &state)
{
    TQVProject project;
    Pages pages(10000);
    qint64 size = 0;
    for (auto _ : state)
        size = qv::BuildAnalysisTable(&project, &pages).size();
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_AnalyzerReport_Builder)->Unit(benchmark::kMillisecond);

void BM_AnalyzerReport_PlainAppend(benchmark::State &state)
{
    TQVProject project;
    Pages pages(10000);
    PlainAppend(state, qv::BuildAnalysisTable(&project, &pages));
}
BENCHMARK(BM_AnalyzerReport_PlainAppend)->Unit(benchmark::kMillisecond);

} // namespace
