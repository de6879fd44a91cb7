// Views of a project whose own texts are long, in the program as main() builds it: the project
// properties dialog with a long keyword and on its Competitors page with a long address,
// Ranking > Query Search Engines with a long primary keyword (and 500 long keywords), and
// Website Analysis > Start Analysis refusing a long address that cannot be reached. Each figure is the time from the command until the window
// is shown and painted (for the refusal: until its message box is up and closed again); a long
// text should cost about what a plain one does.
// Usage: longtexts_run [benchmark options]   (a private home in a temporary folder)
// Figures on the 8-core development machine under load from other builds (load average 20-30),
// before the views cut these texts and after:
//   properties dialog, keyword of 1 MiB          36.3 s (plain 25 ms)   ->  30 ms (plain 26 ms)
//   Competitors page, address of 1 MiB           80.0 s (plain 27 ms)   ->  45 ms (plain 30 ms)
//     (measured beside 16 busy loops of another run)
//   Query Search Engines, primary keyword 10 MiB 95.7 s (plain 209 ms)  -> 150 ms (plain 152 ms)
//     and 500 keywords of 20,000 characters      102 s                   -> 622 ms
//   Start Analysis refusal, address of 10 MiB    147 s (plain 30 ms)    -> 9.6 ms (plain 19 ms)

#include "BenchTools.h"
#include "ProgramWithLastProject.h"

#include "projects/qvProjectProperties.h"
#include "ranking/qvRanking.h"
#include "scanner/qvWebsiteScanner.h"
#include "sitechecker/qvSiteChecker.h"
#include "website/qvAnalysis.h"

#include "app/qvInteraction.h"
#include "app/qvViewRegistry.h"
#include "browser/qvBrowserRuntime.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using qv::bench::Settle;

namespace {

qv::TProgram *g_program = nullptr;
QString g_documents;

// Nothing listens on the discard port of 127.0.0.1: a request to it is refused at once.
const QString kUnreachable = QStringLiteral("http://127.0.0.1:9/");

// A keyword of one word of `chars` characters; a plain one below 16.
QString Keyword(qsizetype chars, QChar letter = u'k')
{
    return chars < 16 ? QStringLiteral("garden tools") : QString(chars, letter);
}

// Opens a project saved with the given texts in the program; false when it did not open.
bool OpenProject(const std::function<void(TQVProject &)> &fill)
{
    const QString file = g_documents + QStringLiteral("/Long.sit");
    {
        TQVProject project;
        project.SetTitle(QStringLiteral("Long texts"));
        project.SetURL(kUnreachable);
        fill(project);
        project.SaveToFile(file);
    }
    TfrmMain &form = *g_program->MainForm();
    form.CloseProject();
    form.ShowSection(0, 0);
    form.OpenProject(file);
    Settle();
    return form.CurrentFile() == file;
}

void BM_PropertiesDialog(benchmark::State &state)
{
    TQVProject project;
    project.SetTitle(QStringLiteral("Long texts"));
    project.SetURL(QStringLiteral("http://www.example.test/"));
    project.SetPrimaryKeyword(Keyword(state.range(0)));
    project.SetKeywords({Keyword(state.range(0)), QStringLiteral("garden")});
    for (auto _ : state) {
        qv::TfrmProjectProperties dialog(&project, g_documents + QStringLiteral("/Long.sit"), nullptr);
        dialog.FillControls();
        dialog.PageControl->setCurrentWidget(dialog.Editor->KeywordsPage);
        dialog.show();
        Settle();
        benchmark::DoNotOptimize(dialog.grab().size());
        state.counters["width"] = dialog.width();
    }
}
BENCHMARK(BM_PropertiesDialog)->ArgName("keyword_chars")->Arg(8)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Properties > Competitors with one manual competitor address of range(0) characters.
void BM_PropertiesCompetitors(benchmark::State &state)
{
    TQVProject project;
    project.SetTitle(QStringLiteral("Long texts"));
    project.SetURL(QStringLiteral("http://www.example.test/"));
    project.SetCompetitorMode(QvModel::cmManual);
    project.SetCompetitorURLs({QStringLiteral("http://rival.test/") + QString(state.range(0), u'c')});
    for (auto _ : state) {
        qv::TfrmProjectProperties dialog(&project, g_documents + QStringLiteral("/Long.sit"), nullptr);
        dialog.FillControls();
        dialog.PageControl->setCurrentWidget(dialog.Editor->CompetitorsPage);
        dialog.show();
        Settle();
        benchmark::DoNotOptimize(dialog.grab().size());
    }
}
BENCHMARK(BM_PropertiesCompetitors)->ArgName("address_chars")->Arg(8)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// range(0): the primary keyword's characters; range(1): keywords of 20,000 characters beside it.
void BM_QuerySearchEngines(benchmark::State &state)
{
    const bool opened = OpenProject([&](TQVProject &project) {
        project.SetPrimaryKeyword(Keyword(state.range(0)));
        QStringList keywords;
        for (int i = 0; i < state.range(1); ++i)
            keywords << Keyword(20000, QChar(u'a' + i % 26)) + QString::number(i);
        project.SetKeywords(keywords);
        project.SetSelectedKeywords(keywords);
    });
    if (!opened) {
        state.SkipWithError("the project did not open");
        return;
    }
    TfrmMain &form = *g_program->MainForm();
    for (auto _ : state) {
        form.ShowSection(5, 0);
        Settle();
        benchmark::DoNotOptimize(form.grab().size());
        state.PauseTiming();
        form.ShowSection(0, 0);
        Settle();
        state.ResumeTiming();
    }
    if (auto *view = dynamic_cast<qvRanking::TfrmRanking *>(form.ViewOf(QString::fromLatin1(qv::kViewRanking))))
        state.counters["keywords"] = view->lvKeywords->count();
    form.CloseProject();
}
BENCHMARK(BM_QuerySearchEngines)
    ->ArgNames({"primary_chars", "long_keywords"})
    ->Args({8, 0})
    ->Args({10 << 20, 0})
    ->Args({10 << 20, 500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The refusal of an address that cannot be reached, with the program's own message box, which
// is closed as soon as it is up.
void BM_StartAnalysisRefusal(benchmark::State &state)
{
    const bool opened = OpenProject([&](TQVProject &project) {
        project.SetURL(kUnreachable + QString(state.range(0), u'p'));
    });
    if (!opened) {
        state.SkipWithError("the project did not open");
        return;
    }
    TfrmMain &form = *g_program->MainForm();
    form.ShowSection(1, 0);
    Settle();
    auto *view = dynamic_cast<qvAnalysis::TfrmAnalysis *>(form.AttachedView());
    if (!view) {
        state.SkipWithError("no website analysis docked");
        return;
    }
    qv::InstallWindowInteraction();
    int refusals = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&refusals] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++refusals;
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(1);
    for (auto _ : state) {
        view->acStartAnalysis->trigger();
        Settle();
    }
    closer.stop();
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    state.counters["refusals"] = refusals;
    form.CloseProject();
}
BENCHMARK(BM_StartAnalysisRefusal)
    ->ArgName("address_chars")
    ->Arg(8)
    ->Arg(10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Start Scan of the Site Scanner (range(0) 0) and the Link Validator (1) on a project whose
// address cannot be reached, of range(1) characters: from the command until the crawl has
// ended and its message box (the unreachable site, or the refusal of an address too long for
// a request) is up and closed again.
// Figures (load average 7-20; a plain crawl of the one unreachable page takes about a second),
// before the lists cut the address and the crawl tools refused one too long for a request, and
// after:
//   Site Scanner, address of 1 MiB               3.5 s (plain 1.05 s)   -> 1.18 s (plain 1.02 s)
//   Site Scanner, address of 10 MiB              36.2 s                  -> 14 ms (refused)
//   Link Validator, address of 1 MiB             4.6 s (plain 1.04 s)   -> 1.20 s (plain 1.03 s)
//   Link Validator, address of 10 MiB            47.5 s                  -> 14 ms (refused)
void BM_CrawlStartUnreachable(benchmark::State &state)
{
    const bool opened = OpenProject([&](TQVProject &project) {
        project.SetURL(kUnreachable + QString(state.range(1), u'p'));
    });
    if (!opened) {
        state.SkipWithError("the project did not open");
        return;
    }
    TfrmMain &form = *g_program->MainForm();
    form.ShowSection(6, state.range(0) == 0 ? 2 : 0);
    Settle();
    QAction *start = nullptr;
    std::function<bool()> scanning;
    if (auto *scanner = dynamic_cast<qvWebsiteScanner::TfrmWebsiteScanner *>(form.AttachedView())) {
        start = scanner->acStartScan;
        scanning = [scanner] { return scanner->LinkCheckManager()->Scanning; };
    } else if (auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form.AttachedView())) {
        start = checker->acStartScan;
        scanning = [checker] { return checker->GetCheckManager()->Scanning; };
    }
    if (!start) {
        state.SkipWithError("no crawl view docked");
        return;
    }
    qv::InstallWindowInteraction();
    int messages = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&messages] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ++messages;
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(1);
    for (auto _ : state) {
        const int before = messages;
        start->trigger();
        const QDeadlineTimer deadline(std::chrono::minutes(10));
        while ((scanning() || messages == before) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        Settle();
    }
    closer.stop();
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    state.counters["messages"] = messages;
    form.CloseProject();
}
BENCHMARK(BM_CrawlStartUnreachable)
    ->ArgNames({"link_validator", "address_chars"})
    ->ArgsProduct({{0, 1}, {8, 1 << 20, 10 << 20}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qv::bench::UsePrivateHome(QDir(home.path()));
    PrepareBrowserRuntime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));
    benchmark::Initialize(&argc, argv);

    ResetProgramSettings();
    RememberLastProject(QString(), false); // and no update check
    QDir documents(DefaultDocumentsPath());
    documents.mkpath(QStringLiteral("."));
    g_documents = documents.path();
    qv::TProgram program;
    if (!program.Start(false))
        return 1;
    g_program = &program;
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    program.MainForm()->resize(1280, 900);
    program.MainForm()->show();
    Settle();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
