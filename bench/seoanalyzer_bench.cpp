// The SEO analyzer's page analysis on a generated site of 1,000 pages (about 20 KB and 20
// internal links each) served on loopback:
// - the whole analysis (crawl and scoring) at 3 and 10 threads against the engine's bound: each
//   worker slot is held 10 ms after its page, so N pages on T threads take at least
//   N x 10 ms / T (3.33 s for 1,000 pages on 3 threads, 1.0 s on 10); aim within 1.25 x;
// - the main thread's scoring time per page (aim at most 1 ms, and at most twice the page's
//   parse time, measured here on the same pages);
// - one AnalyseURL: the page scored within 10 ms of the call, the run completed within 25 ms;
// - linkinator (npm), when installed, crawling the same site at the same concurrency as a
//   reference for the crawl half.
// Run it from build/bench/; the figures are in the counters. Measured on an 8-core virtual
// machine, each as the process's first run: 10 threads 1.16-1.19 x the bound (machine load
// 2-5; 1.19-1.26 at load 4-8), 3 threads 1.16-1.18 x; scoring 0.017-0.023 ms a page,
// 0.82-0.93 x the parse. A slot's cycle is about 11.5 ms for its 10 ms hold: the server's library sleeps
// 1 ms after each idle 10 ms poll of a kept-alive connection, and the next request comes then.

#include "BenchTools.h"
#include "GeneratedSite.h"

#include "analyzer/qvAnalyzer2Run.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "engines/qvCustomScan.h"
#include "engines/qvSiteMapWorker.h"
#include "html/HTMLParser.h"
#include "model/qvClassesAnalysis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace qvAnalyzer;
using namespace qv::bench;

namespace {

constexpr int kPages = 1000;
constexpr int kLinks = 20;

// The pages' cache files go to a folder of this process's own, emptied when it ends: every
// run serves the site on another port, so its 1,000 files are new ones, and in the shared
// folder they would pile up run after run (a folder of a million files makes each new file
// cost about a millisecond).
void App()
{
    static const bool ready = [] {
        BenchApplication("seoanalyzer_bench");
        qvSiteMapTypes::UsePrivatePageCache();
        std::atexit([] { qvSiteMapTypes::EmptyPageCache(); });
        return true;
    }();
    (void)ready;
}

qv::test::GeneratedSite &Site()
{
    static auto site = [] {
        App();
        auto created = std::make_unique<qv::test::GeneratedSite>(kPages, kLinks, qv::test::GeneratedSite::Texts::Long);
        created->Start();
        return created;
    }();
    return *site;
}

void BM_PageAnalysis(benchmark::State &state)
{
    const int threads = int(state.range(0));
    Site();
    for (auto _ : state) {
        TAnalyzerRun run;
        qvCustomScan::ScanSettings().ScanURL = Site().StartURL();
        g_MaxThreads = threads;
        g_CheckerMaxLevel = qvCustomScan::kNoDepthLimit;
        g_CheckerMaxPagesCount = kPages;
        double load = 0;
        getloadavg(&load, 1);
        const double processBefore = ProcessCpuSeconds();
        const double mainBefore = ThreadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        run.acNewAnalysisExecute();
        WaitUntil([&] { return !run.FRunning; });
        const double wall = clock.elapsed() / 1000.0;
        // CPU of the whole process (the in-process site's server included) and of the main
        // thread: on a loaded machine the wall time says more about the others than the run.
        state.counters["cpu_ms_per_page"] = (ProcessCpuSeconds() - processBefore) * 1000.0 / kPages;
        state.counters["main_cpu_ms_per_page"] = (ThreadCpuSeconds() - mainBefore) * 1000.0 / kPages;
        state.counters["load_avg_1min"] = load;
        const double bound = kPages * 0.010 / threads;
        state.SetIterationTime(wall);
        int scored = 0;
        for (const TXMLUrlItem *record : *run.SiteCheckManager->GetXMLUrlItems())
            scored += record->GetOptimizationItems()->FindByID(0x701)->GetStatus() == visCompleted;
        state.counters["pages"] = run.SiteCheckManager->GetXMLUrlItems()->Count();
        state.counters["scored"] = scored;
        state.counters["bound_s"] = bound;
        state.counters["x_bound"] = wall / bound;

        // The main thread's scoring per page against the parse of the same pages, once the
        // pages still in flight at the run's end are in and their events handled (scoring
        // runs pending events now and then, and would count theirs).
        if (qvSiteMapTypes::TPageEngine *engine = run.SiteCheckManager->PageEngine())
            WaitUntil([&] { return engine->RunningWorkers() == 0; }, 2000);
        QCoreApplication::processEvents();
        TXMLUrlItems *records = run.SiteCheckManager->GetXMLUrlItems();
        const double scoreBefore = ThreadCpuSeconds();
        for (TXMLUrlItem *record : *records)
            run.ScorePage(record);
        const double scoreMs = (ThreadCpuSeconds() - scoreBefore) * 1000.0 / records->Count();
        // The parse of the same pages, their texts made beforehand (the site builds each page
        // anew, and that is not the parse).
        THTMLParser parser;
        QStringList texts;
        for (int i = 0; i < kPages; ++i)
            texts << QString::fromUtf8(Site().Page(i));
        const double parseBefore = ThreadCpuSeconds();
        for (const QString &text : texts)
            parser.Parse(text);
        const double parseMs = (ThreadCpuSeconds() - parseBefore) * 1000.0 / kPages;
        state.counters["score_ms_per_page"] = scoreMs;
        state.counters["parse_ms_per_page"] = parseMs;
        state.counters["score_x_parse"] = scoreMs / parseMs;
        state.counters["page_kb"] = Site().Page(1).size() / 1024.0;
    }
}
BENCHMARK(BM_PageAnalysis)->Arg(3)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_AnalyseURL(benchmark::State &state)
{
    Site();
    g_MaxThreads = 10;
    TAnalyzerRun run;
    const QString url = Site().StartURL() + QStringLiteral("p7.html");
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        run.AnalyseURL(url, QStringLiteral("garden"));
        const auto scored = [&] {
            TXMLUrlItems *records = run.SiteCheckManager->GetXMLUrlItems();
            return records->Count() > 0 &&
                   records->GetItem(0)->GetOptimizationItems()->FindByID(0x753)->GetStatus() == visCompleted;
        };
        WaitUntil(scored, 5000);
        const double scoredMs = clock.nsecsElapsed() / 1e6;
        WaitUntil([&] { return !run.FRunning; }, 5000);
        const double doneMs = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(doneMs / 1000.0);
        state.counters["scored_ms"] = scoredMs;
        state.counters["completed_ms"] = doneMs;
    }
}
BENCHMARK(BM_AnalyseURL)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LinkinatorSameSite(benchmark::State &state)
{
    const int threads = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const TToolRun tool =
            RunTool({QStringLiteral("linkinator"), Site().StartURL(), QStringLiteral("--recurse"),
                     QStringLiteral("--concurrency"), QString::number(threads)},
                    dir.filePath(QStringLiteral("linkinator.log")));
        state.SetIterationTime(tool.wallSeconds);
        if (tool.output == QStringLiteral("(not installed)"))
            state.SkipWithError("linkinator is not installed");
        state.counters["bound_s"] = kPages * 0.010 / threads;
    }
}
BENCHMARK(BM_LinkinatorSameSite)->Arg(3)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
