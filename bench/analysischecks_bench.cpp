// The technical checks of the website analysis (group 0x100) over a crawl of 1000 HTML pages,
// each with 20 links (one in ten to a broken address) and 5 embedded files, two hreflang
// entries and plain HTTP addresses: HTML validation, broken links, page weight, hreflang pairs
// and HTTPS use, as the run calls them after its crawl. The addresses are looked up through the
// crawl's indexes, so the time grows with pages x links (aim: under 50 ms for the group; a scan
// of all records per link would be 10^7 comparisons). robots.txt and the sitemaps need a site
// and are left out.

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "website/qvTechnicalChecks.h"
#include "website/qvWebsiteChecks.h"

#include "app/qvOptions.h"
#include "engines/qvLinkCheckManager.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QApplication>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace qvAnalysis;
using qvSiteMapTypes::TXMLUrlItem;

namespace {

constexpr int kPages = 1000;
constexpr int kLinks = 20;
constexpr int kEmbedded = 5;
constexpr int kFiles = 200;
constexpr int kBroken = 50;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "analysischecks_bench";
    static char *argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        auto created = std::make_unique<QApplication>(argc, argv);
        ResetProgramSettings();
        return created;
    }();
    return *app;
}

QString Address(const char *kind, int n) { return QStringLiteral("http://site.test/%1-%2").arg(QLatin1String(kind)).arg(n); }

TXMLUrlItem *Record(TAnalysisRun &run, const QString &address, int status, const QString &type, qint64 size)
{
    TXMLUrlItem *record = run.LinkCheckManager->GetXMLUrlItems()->Add();
    record->SetLoc(address);
    record->StatusCode = status;
    record->Status = tsCompleted;
    record->ContentType = type;
    record->DocSize = size;
    return record;
}

// The generated crawl, as the engine leaves it after a scan.
void FillCrawl(TAnalysisRun &run)
{
    const QString html = QStringLiteral("text/html; charset=utf-8");
    QList<TXMLUrlItem *> pages;
    for (int p = 0; p < kPages; ++p)
        pages << Record(run, Address("page", p), 200, html, 20000 + p);
    for (int f = 0; f < kFiles; ++f)
        Record(run, Address("image", f), 200, QStringLiteral("image/png"), 30000);
    for (int b = 0; b < kBroken; ++b)
        Record(run, Address("gone", b), 404, html, 0);
    for (int p = 0; p < kPages; ++p) {
        auto &links = pages[p]->OutLinkStore().Edit();
        for (int l = 0; l < kLinks; ++l)
            links.ForceAdd(l % 10 == 0 ? Address("gone", (p + l) % kBroken) : Address("page", (p * 7 + l) % kPages));
        for (int e = 0; e < kEmbedded; ++e)
            links.SetLinkEmbedded(links.ForceAdd(Address("image", (p + e) % kFiles)), true);
        pages[p]->SetHREFLangs({Address("page", (p + 1) % kPages) + QStringLiteral("=de"),
                                Address("page", p) + QStringLiteral("=en")});
    }
    run.LinkCheckManager->PrepareStatistics();
}

// Runs the checks of `ids` per iteration over the generated crawl.
void RunChecks(benchmark::State &state, const std::vector<int> &ids)
{
    App();
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    TAnalysisRun run{WebsiteAnalysisChecks()};
    run.SetProject(&project);
    FillCrawl(run);
    const TAnalysisCheckTable checks = WebsiteAnalysisChecks();
    std::vector<std::unique_ptr<TsviValueItem>> items;
    for (const int id : ids) {
        items.push_back(std::make_unique<TsviValueItem>());
        items.back()->SetID(id);
    }
    const auto runAll = [&] {
        for (std::size_t i = 0; i < ids.size(); ++i)
            (*checks.Find(ids[i]))(run, *items[i]);
    };
    runAll(); // the browser's start-up events run at the first pause point
    for (auto _ : state) {
        for (std::size_t i = 0; i < ids.size(); ++i)
            (*checks.Find(ids[i]))(run, *items[i]);
    }
    int findings = 0;
    for (const auto &item : items)
        findings += item->GetSubItems()->Count();
    state.counters["findings"] = findings;
    state.counters["links"] = double(kPages) * (kLinks + kEmbedded);
    state.counters["ns_per_link"] =
        benchmark::Counter(double(kPages) * (kLinks + kEmbedded), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

void BM_TechnicalGroup(benchmark::State &state)
{
    RunChecks(state, {kCheckHTMLValidation, kCheckLinks, kCheckLoadTime, kCheckHREFLang, kCheckHTTPS});
}
BENCHMARK(BM_TechnicalGroup)->Unit(benchmark::kMillisecond);

// Each check alone, by identifier.
void BM_TechnicalCheck(benchmark::State &state) { RunChecks(state, {int(state.range(0))}); }
BENCHMARK(BM_TechnicalCheck)
    ->Arg(kCheckHTMLValidation)
    ->Arg(kCheckLinks)
    ->Arg(kCheckLoadTime)
    ->Arg(kCheckHREFLang)
    ->Arg(kCheckHTTPS)
    ->Unit(benchmark::kMillisecond);

} // namespace
