// The back-link window's two heavy paths.
// - A list of 100,000 checked back links: "backlinks.dat" loaded into a filled grid (the rows
//   known to the view and one paint) and saved again, each with its seconds and MB/s, against
//   only reading the file's bytes (aim: the filled grid under 2 s); over the same list the
//   summary's figures (`RefreshProject`, aim under 0.2 s) and one report file (aim under 2 s).
// - 10,000 back links checked on a loopback site with 100 workers ("Analyze All"): the wall time
//   against the engine's bound (links / workers seconds, as each slot is held a second after
//   its page; aim 1.2 x), the main thread's CPU time per link (aim under 1 ms), and
//   `linkchecker --stdin --recursion-level=0` on the same list.
// Run it from build/bench/; the rates are in the counters.

#include "BenchTools.h"
#include "GeneratedSite.h"

#include "backlinks/qvBackLinks.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "engines/qvPageEngine.h"
#include "model/qvClassesProject.h"
#include "web/qvWebSettings.h"

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <memory>

using namespace qvSiteMapTypes;
using namespace qv::bench;

namespace {

constexpr int kListSize = 100000;
constexpr int kCheckedLinks = 10000;
constexpr int kWorkers = 100;

QApplication &App() { return BenchApplication("backlinks_bench"); }

// The open project and its window, as the program has them.
struct TProjectWindow {
    explicit TProjectWindow(const QString &url)
    {
        App();
        project.SetURL(url);
        SetCurrentProject(&project);
        window = TQVCustomForm::Create<qvBackLinks::TfrmBackLinks>();
        window->resize(1400, 900);
        window->show();
    }
    ~TProjectWindow()
    {
        TQVCustomForm::Free(window);
        SetCurrentProject(nullptr);
    }
    TQVProject project;
    qvBackLinks::TfrmBackLinks *window = nullptr;
};

// A checked back link as the list keeps it.
void FillEntry(TXMLUrlItem &item, int i)
{
    const QChar sep(0x0001);
    item.SetLoc(QStringLiteral("http://www.site%1.example/articles/page-%2.html").arg(i % 5000).arg(i));
    item.Title = QStringLiteral("Article %1 about search engines").arg(i);
    item.Status = i % 7 == 0 ? tsFailed : tsCompleted;
    item.StatusCode = i % 7 == 0 ? 404 : 200;
    item.StatusDesc = i % 7 == 0 ? QStringLiteral("Not Found") : QStringLiteral("OK");
    item.ContentType = QStringLiteral("text/html");
    item.SetTarget(QStringLiteral("http://target.example/") + sep + QStringLiteral("http://target.example/shop.html"));
    item.SetAncorText(QStringLiteral("Target home") + sep + QStringLiteral("Shop"));
    item.SetIPAddress(QStringLiteral("192.0.2.%1").arg(i % 250));
    item.SetCountryCode(QStringLiteral("DE"));
    item.LinksCount = 40 + i % 60;
    item.SetPageAuthority(10 + i % 80);
    item.SetDomainAuthority(20 + i % 70);
    item.SetmozRank(1 + (i % 70) / 10.0);
    item.SetSubDomainMozRank(2 + (i % 50) / 10.0);
    item.SetseoMOZChecked(45000 + i % 100);
    item.AddedOn = 45000;
}

// The list's file in the project's data folder; its size in bytes.
qint64 WriteList(TQVProject &project)
{
    TLinkCheckManager list;
    list.SetBaseURL(project.GetURL());
    list.BackLinksChecker = true;
    for (int i = 0; i < kListSize; ++i)
        FillEntry(*list.GetXMLUrlItems()->Add(), i);
    const QString file = GetProjectDataFolder(&project) + QStringLiteral("backlinks.dat");
    list.SaveToFile(file);
    return QFileInfo(file).size();
}

void BM_ReadListBytes(benchmark::State &state)
{
    TProjectWindow open(QStringLiteral("http://target.example/"));
    const qint64 size = WriteList(open.project);
    const QString file = GetProjectDataFolder(&open.project) + QStringLiteral("backlinks.dat");
    for (auto _ : state) {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_ReadListBytes)->Unit(benchmark::kMillisecond);

void BM_LoadListIntoFilledGrid(benchmark::State &state)
{
    TProjectWindow open(QStringLiteral("http://target.example/"));
    const qint64 size = WriteList(open.project);
    for (auto _ : state) {
        open.window->InitProject(&open.project);
        QCoreApplication::processEvents();
        open.window->vtTransfer->viewport()->repaint();
        if (open.window->Model->rowCount() != kListSize)
            state.SkipWithError("rows missing");
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadListIntoFilledGrid)->Unit(benchmark::kMillisecond);

void BM_SaveList(benchmark::State &state)
{
    TProjectWindow open(QStringLiteral("http://target.example/"));
    const qint64 size = WriteList(open.project);
    open.window->InitProject(&open.project);
    for (auto _ : state)
        open.window->SaveProject();
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

void BM_RefreshProject(benchmark::State &state)
{
    TProjectWindow open(QStringLiteral("http://target.example/"));
    WriteList(open.project);
    open.window->InitProject(&open.project);
    for (auto _ : state) {
        open.window->RefreshProject();
        if (open.window->Statistics().TotalAvailable != kListSize)
            state.SkipWithError("entries missing");
    }
}
BENCHMARK(BM_RefreshProject)->Unit(benchmark::kMillisecond);

void BM_ReportFile(benchmark::State &state)
{
    TProjectWindow open(QStringLiteral("http://target.example/"));
    WriteList(open.project);
    open.window->InitProject(&open.project);
    QString file;
    // A full grid replaces the report of the same minute: every pass writes it anew.
    for (auto _ : state)
        file = open.window->GenerateBacklinksReport2();
    state.counters["report_MB"] = QFileInfo(file).size() / 1e6;
}
BENCHMARK(BM_ReportFile)->Unit(benchmark::kMillisecond);

// The site whose pages are the back links: every page links to its own site, the project's.
qv::test::GeneratedSite &Site()
{
    static auto site = [] {
        App();
        auto created = std::make_unique<qv::test::GeneratedSite>(kCheckedLinks + 1);
        created->Start();
        return created;
    }();
    return *site;
}

QString PageURL(int index) { return Site().StartURL() + QStringLiteral("p%1.html").arg(index); }

void BM_AnalyzeAll(benchmark::State &state)
{
    // The rank lookups go to the site too (it has no such page): nothing leaves the machine.
    g_PageRankServer = Site().StartURL().chopped(1);
    g_TrafficRankServer = g_PageRankServer;
    g_MaxThreads = kWorkers;
    TPageEngine::Default()->SetSlotHoldMs(1000);
    for (auto _ : state) {
        TProjectWindow open(Site().StartURL());
        qvBackLinks::TfrmBackLinks &w = *open.window;
        w.InitProject(&open.project);
        const double fresh = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
        for (int i = 1; i <= kCheckedLinks; ++i)
            w.LinkCheckManager->NewNode(PageURL(i), w.Model->AddChild(nullptr))->SetseoMOZChecked(fresh);
        QCoreApplication::processEvents();
        QEventLoop checking;
        const auto previous = w.LinkCheckManager->OnScanCompleted;
        w.LinkCheckManager->OnScanCompleted = [&](QObject *sender) {
            previous(sender);
            checking.quit();
        };
        const double cpuBefore = ThreadCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        w.acAnalyzeAllExecute();
        if (w.LinkCheckManager->Scanning)
            checking.exec();
        const double wall = clock.elapsed() / 1000.0;
        const double cpu = ThreadCpuSeconds() - cpuBefore;
        const double bound = double(kCheckedLinks) / kWorkers;
        state.SetIterationTime(wall);
        state.counters["bound_s"] = bound;
        state.counters["x_bound"] = wall / bound;
        state.counters["main_cpu_ms_per_link"] = cpu * 1000.0 / kCheckedLinks;
        int linked = 0;
        for (const TXMLUrlItem *item : *w.LinkCheckManager->GetXMLUrlItems())
            linked += item->Status == tsCompleted && !item->GetTarget().isEmpty();
        state.counters["links_to_site"] = linked;
    }
}
BENCHMARK(BM_AnalyzeAll)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LinkcheckerSameList(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile out(list);
        out.open(QIODevice::WriteOnly);
        for (int i = 1; i <= kCheckedLinks; ++i)
            out.write(PageURL(i).toUtf8() + '\n');
    }
    for (auto _ : state) {
        const TToolRun run = RunTool({QStringLiteral("linkchecker"), QStringLiteral("--no-status"),
                                      QStringLiteral("--no-robots"), QStringLiteral("--recursion-level=0"),
                                      QStringLiteral("-f"), WriteLinkcheckerConfig(dir, kWorkers), QStringLiteral("--stdin")},
                                     dir.filePath(QStringLiteral("linkchecker.log")), list);
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MiB"] = run.peakKiB / 1024.0;
    }
}
BENCHMARK(BM_LinkcheckerSameList)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
