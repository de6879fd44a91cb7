// Memory after closing the project: the program as composed for a user (its main window, a
// project reopened at start) runs every tool of the Tools section one after another on a
// generated 540-page site on loopback (each crawl tool crawls it, the Web Robot loads the start
// page and its three report tabs), then closes the project. It prints the process's resident
// memory (anonymous and file-backed) and the heap in use before the first tool, after the tools
// and after the close (after the heap trim has run).
//
// Usage: closememory_run [views] [--browser-first]   (offscreen; a temporary private home)
//   views: the numbers of the section's views to run, with commas ("0,3"); all when left out
//   --browser-first: Chromium's runtime is started (one page shown) before the first tool
//
// The crawls make no pause between a worker's pages, and each runs to its end. The site's own log
// of the requests it served is emptied before each figure: it is no memory of the program's.
// Figures (offscreen, 8 cores), MiB resident / anonymous / file-backed / heap in use, all fourteen
// views of the section opened and nine of them run:
//   as the program starts:   before 82 / 17 / 64 / 7, after the tools 200 / 83 / 115 / 52,
//                            after the close 177 / 61 / 115 / 38
//   --browser-first:         Chromium's start 82 -> 130 / 21 / 108 / 9; after the tools 193 to
//                            202; after the close 176 to 178 / 61 / 115 / 38 (three runs)
//   the Web Robot alone:     after the close 154 / 40 / 113 / 23
//   each crawl tool alone that shows no page: after the close 91 to 96

#include "GeneratedSite.h"
#include "ProgramWithLastProject.h"
#include "TestEnvironment.h"

#include "duplicates/qvDuplicateFinder.h"
#include "engines/qvHeapTrim.h"
#include "engines/qvPageEngine.h"
#include "linkrank/qvPageRankCalculator.h"
#include "scanner/qvWebsiteScanner.h"
#include "sitechecker/qvSiteChecker.h"
#include "sitemaps/qvSiteMapWnd.h"
#include "webrobot/qvWebRobotView.h"

#include "browser/WebBrowser2.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>

namespace {

long StatusKiB(const QByteArray &status, const char *key)
{
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

qv::test::GeneratedSite *g_Site = nullptr; // its request log is no memory of the program's

void PrintMemory(const char *when)
{
    if (g_Site) {
        g_Site->ClearRequests();
        qvSiteMapTypes::TrimHeapAside();
        qvSiteMapTypes::WaitForHeapTrim();
    }
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    const QByteArray status = file.readAll();
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%-24s resident %4ld MiB  anonymous %4ld  file-backed %4ld  heap in use %4zu\n", when,
                StatusKiB(status, "VmRSS:") / 1024, StatusKiB(status, "RssAnon:") / 1024,
                StatusKiB(status, "RssFile:") / 1024, (heap.uordblks + heap.hblkhd) >> 20);
    std::fflush(stdout);
}

template <class F>
bool RunUntil(F done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return true;
}

void Settle(int ms)
{
    RunUntil([] { return false; }, ms);
}

// The crawl start command of the shown view, if it is a crawl tool.
QAction *StartCommand(QWidget *view)
{
    if (auto *v = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(view))
        return v->acStartScan;
    if (auto *v = dynamic_cast<qvWebsiteScanner::TfrmWebsiteScanner *>(view))
        return v->acStartScan;
    if (auto *v = dynamic_cast<qvPageRankCalculator::TfrmPageRankCalc *>(view))
        return v->acStartScan;
    if (auto *v = dynamic_cast<qvDuplicateFinder::TfrmDuplicateFinder *>(view))
        return v->acStartScan;
    if (auto *v = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(view))
        return v->acStart;
    return nullptr;
}

// Long enough for every crawl tool to end on the generated site, even the validator's.
constexpr int kCrawlLimitMs = 600000;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvclosemem-XXXXXX"));
    qv::test::UsePrivateHome(home.path());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QList<int> only; // the views to run, when named
    bool browserFirst = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--browser-first"))
            browserFirst = true;
        else
            for (const QString &view : arg.split(QLatin1Char(','), Qt::SkipEmptyParts))
                only << view.toInt();
    }

    qv::test::GeneratedSite site(540, 10, qv::test::GeneratedSite::Texts::Realistic);
    site.Start();
    g_Site = &site;
    auto program = StartWithLastProject(QStringLiteral("Site.sit"), site.StartURL());
    if (!program) {
        std::fprintf(stderr, "the program did not start with the project\n");
        return 1;
    }
    TfrmMain *form = program->MainForm();
    // The loopback site needs no pause between a worker's pages: the crawls take seconds, not
    // the minutes a polite crawl of a real site takes.
    qvSiteMapTypes::TPageEngine::Default()->SetSlotHoldMs(0);
    Settle(1000);
    if (browserFirst) {
        // Chromium's runtime started before the first tool, as the program started it until it
        // made its first browser on use: one page shown, its browser gone again.
        PrintMemory("before Chromium's start");
        auto browser = std::make_unique<TWebBrowser2>();
        QSignalSpy loaded(browser.get(), &QWebEngineView::loadFinished);
        browser->setHtml(QStringLiteral("<p>start</p>"));
        RunUntil([&] { return loaded.count() > 0; }, 60000);
        browser.reset();
        Settle(2000);
        qvSiteMapTypes::TrimHeapAside();
        qvSiteMapTypes::WaitForHeapTrim();
    }
    PrintMemory("before the first tool");

    int tools = 0;
    for (int view = 0; view <= 13; ++view) {
        if (!only.isEmpty() && !only.contains(view))
            continue;
        form->ShowSection(6, view);
        Settle(300);
        QWidget *shown = form->AttachedView();
        if (QAction *start = StartCommand(shown)) {
            if (!start->isEnabled()) {
                std::printf("view %d: its start command is disabled\n", view);
                continue;
            }
            start->trigger();
            Settle(500);
            const bool ended = RunUntil([&] { return start->isEnabled(); }, kCrawlLimitMs);
            std::printf("view %d (%s): crawl %s\n", view, qPrintable(shown->windowTitle()), ended ? "ended" : "timed out");
            ++tools;
        } else if (auto *robot = dynamic_cast<qvWebRobot::TfrmWebRobotView *>(shown)) {
            robot->cbURL->setEditText(site.StartURL());
            robot->acNavigate->trigger();
            RunUntil([&] { return !robot->meFile->text().isEmpty(); }, 60000);
            for (int tab = 2; tab <= 4; ++tab) {
                robot->PageControl->setCurrentIndex(tab);
                Settle(500);
            }
            std::printf("view %d (%s): page and reports shown\n", view, qPrintable(shown->windowTitle()));
            ++tools;
        }
    }
    Settle(1000);
    std::printf("%d tools run\n", tools);
    PrintMemory("after the tools");

    form->CloseProject();
    Settle(2000);
    qvSiteMapTypes::WaitForHeapTrim();
    Settle(1000);
    PrintMemory("after closing the project");
    program.reset();
    return 0;
}
