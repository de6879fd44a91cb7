// The analysis views of the program with 500 analysed pages: a generated site of 500 pages is
// analysed by the website analysis (technical and start page checks, a snapshot) and the SEO
// analyzer, the project is saved and opened again, and each view is then docked from the
// navigation as a user does: the website analysis, the optimisation list, its report, the
// SEO analyzer and its report. For every view the time from the navigation click until its
// events are handled (aim: under 0.5 s), and the resident memory before the project opens,
// after each view and after all of them are closed again (aim: closing a view gives back what
// it took). The program is the one main() builds; its settings and files live in a private home.
// Usage: analysisviews_run [pages [home]]   (default 500 pages, a temporary home). A home given
// keeps the analysed project: a later run with it measures the views again without analysing.

#include "BenchTools.h"
#include "GeneratedSite.h"
#include "ProgramWithLastProject.h"

#include "analyzer/qvAnalyzer2.h"
#include "optimization/qvOptimization.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvViewMemory.h"
#include "website/qvAnalysis.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "browser/qvBrowserRuntime.h"
#include "engines/qvCustomScan.h"
#include "engines/qvHeapTrim.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace qv::bench;

namespace {

double MiB(qint64 kib) { return kib / 1024.0; }

// Analyses the site with both tools and saves the project.
bool AnalyseSite(TfrmMain &form, int pages)
{
    TQVProject *project = CurrentProject();
    auto *analysis = dynamic_cast<qvAnalysis::TfrmAnalysis *>(form.ViewOf(QString::fromLatin1(qv::kViewAnalysis)));
    auto *analyzer = dynamic_cast<qvAnalyzer::TfrmAnalyzer2 *>(form.ViewOf(QString::fromLatin1(qv::kViewAnalyzer)));
    if (!project || !analysis || !analyzer)
        return false;
    // The crawl's technical checks and the start page's checks: the others ask outside services.
    for (TsviValueItem *group : *project->AnalysisItem()->GetItems())
        for (TsviValueItem *check : *group->GetSubItems())
            check->SetChecked(group->GetID() == 0x100 || group->GetID() == 0x700);
    analysis->InitProject(project);
    qv::SetUnattended(true); // no progress window, no summary; the snapshot is written
    try {
        analysis->AnalysisRun().acStartAnalysisExecute();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "website analysis: %s\n", e.what());
    }
    qv::SetUnattended(false);

    form.ShowSection(2, 0);
    qvCustomScan::ScanSettings().ScanURL = project->GetURL();
    g_CheckerMaxLevel = qvCustomScan::kNoDepthLimit;
    g_CheckerMaxPagesCount = pages;
    analyzer->Run().acNewAnalysisExecute();
    WaitUntil([&] { return !analyzer->Run().FRunning; }, 600000, 5);
    form.ShowSection(0, 0); // leaving the analyzer keeps its pages in the project's folder
    Settle();
    form.SaveProject();
    return true;
}

struct TViewStep {
    const char *name;
    int section;
    int view;
    int page; // the optimisation list's page to show: 0 the list, 2 the report; -1 none
};

} // namespace

int main(int argc, char *argv[])
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir temporary;
    const QDir home(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path());
    UsePrivateHome(home);
    PrepareBrowserRuntime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane 11"));
    QApplication::setOrganizationName(QStringLiteral("Kestrune"));

    qv::test::GeneratedSite site(pages, 20, qv::test::GeneratedSite::Texts::Realistic);
    site.Start();
    ResetProgramSettings();
    QDir projects(DefaultDocumentsPath());
    projects.mkpath(QStringLiteral("."));
    const QString file = projects.filePath(QStringLiteral("Views.sit"));
    const bool analysed = QFile::exists(file);
    if (!analysed) {
        TQVProject project;
        project.SetURL(site.StartURL());
        project.SetPrimaryKeyword(QStringLiteral("garden"));
        project.SetCompetitorMode(cmNone);
        project.SetMaxScanPages(pages);
        project.SaveToFile(file);
        RememberLastProject(file, false);
    }
    qv::TProgram program;
    if (!program.Start(false))
        return 1;
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    TfrmMain &form = *program.MainForm();
    form.resize(1600, 1000);
    form.show();
    Settle();

    QElapsedTimer clock;
    if (!analysed) {
        clock.start();
        form.OpenProject(file);
        Settle();
        if (!AnalyseSite(form, pages))
            return 2;
        std::printf("analyses of %d pages: %.1f s\n", pages, clock.elapsed() / 1000.0);
        form.CloseProject();
        form.ShowSection(0, 0);
        Settle();
    }

    const qint64 beforeOpen = ResidentKiB();
    clock.restart();
    const double openCpu = ThreadCpuSeconds();
    form.OpenProject(file);
    Settle();
    std::printf("project opened in %lld ms (cpu %.0f ms); resident %.1f MiB before, %.1f MiB after\n", clock.elapsed(),
                (ThreadCpuSeconds() - openCpu) * 1000, MiB(beforeOpen), MiB(ResidentKiB()));
    const qint64 opened = ResidentKiB();

    const TViewStep steps[] = {
        {"website analysis", 1, 0, -1},
        {"optimisation list", 1, 1, 0},
        {"optimisation report", 1, 1, 2},
        {"SEO analyzer", 2, 0, -1},
        {"SEO analyzer report", 2, 1, -1},
    };
    // The main thread's CPU time beside the wall time: on a loaded machine the wall time says
    // as much about the other processes as about the view. A view is closed by docking the
    // projects window, as the navigation does; what it freed goes back to the system a little
    // later (the SEO analyzer frees its pages after that delay, and their room after another).
    const auto closeView = [&form] {
        form.ShowSection(0, 0);
        Settle();
        QElapsedTimer wait;
        wait.start();
        WaitUntil([&] { return wait.elapsed() > 2 * qvAnalysis::kFreedMemoryDelayMs + 500; }, 10000, 5);
        qvSiteMapTypes::WaitForHeapTrim();
    };
    std::printf("%-22s %10s %10s %16s %16s\n", "view", "open ms", "cpu ms", "open: RSS MiB", "closed: RSS MiB");
    closeView();
    for (const TViewStep &step : steps) {
        const double before = MiB(ResidentKiB());
        clock.restart();
        const double cpu = ThreadCpuSeconds();
        form.ShowSection(step.section, step.view);
        if (auto *optimization = dynamic_cast<qvOptimization::TfrmOptimization *>(form.AttachedView());
            optimization && step.page >= 0)
            optimization->PageControl->setCurrentIndex(step.page);
        Settle();
        const qint64 openMs = clock.elapsed();
        const double cpuMs = (ThreadCpuSeconds() - cpu) * 1000;
        const double opened = MiB(ResidentKiB());
        closeView();
        std::printf("%-22s %10lld %10.0f %9.1f (%+5.1f) %9.1f (%+5.1f)\n", step.name, openMs, cpuMs, opened,
                    opened - before, MiB(ResidentKiB()), MiB(ResidentKiB()) - before);
    }
    std::printf("all views closed: resident %.1f MiB (%+.1f MiB from the opened project)\n", MiB(ResidentKiB()),
                MiB(ResidentKiB() - opened));
    form.CloseProject();
    Settle();
    std::printf("project closed: resident %.1f MiB\n", MiB(ResidentKiB()));
    qv::SetInteraction({});
    program.Finish();
    return 0;
}
