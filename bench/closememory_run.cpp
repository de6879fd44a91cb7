// Memory after closing the project: the program as composed for a user (its main window, a
// project reopened at start) runs every tool of the Tools section one after another on a
// generated 540-page site on loopback (each crawl tool crawls it, the Web Robot loads the start
// page and its three report tabs), then closes the project. It prints the process's resident
// memory (anonymous and file-backed) and the heap in use before the first tool, after the tools
// and after the close (after the heap trim has run).
//
// Usage: closememory_run        (offscreen; the private home is a temporary folder)
//
// A crawl that does not end within 40 s is left running and the next tool is shown.
// First run (offscreen, shared development machine), MiB resident / anonymous / file-backed /
// heap in use: before the first tool 82 / 17 / 64 / 7; after the tools 149 / 38 / 111 / 24;
// after the close 152 / 39 / 112 / 24. Not yet the ten-tool figure: the Link Validator, HTML
// Validator, Load Time Checker and Code Shrinker crawls all hit the 40 s limit, and every other
// view of the section found its start command disabled (the still-running crawl's view kept
// the place), so the Web Robot, the scanner and the others were not reached.

#include "GeneratedSite.h"
#include "ProgramWithLastProject.h"
#include "TestEnvironment.h"

#include "duplicates/qvDuplicateFinder.h"
#include "engines/qvHeapTrim.h"
#include "linkrank/qvPageRankCalculator.h"
#include "scanner/qvWebsiteScanner.h"
#include "sitechecker/qvSiteChecker.h"
#include "sitemaps/qvSiteMapWnd.h"
#include "webrobot/qvWebRobotView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

long StatusKiB(const QByteArray &status, const char *key)
{
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

void PrintMemory(const char *when)
{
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

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvclosemem-XXXXXX"));
    qv::test::UsePrivateHome(home.path());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    qv::test::GeneratedSite site(540, 10, qv::test::GeneratedSite::Texts::Realistic);
    site.Start();
    auto program = StartWithLastProject(QStringLiteral("Site.sit"), site.StartURL());
    if (!program) {
        std::fprintf(stderr, "the program did not start with the project\n");
        return 1;
    }
    TfrmMain *form = program->MainForm();
    Settle(1000);
    PrintMemory("before the first tool");

    int tools = 0;
    for (int view = 0; view <= 13; ++view) {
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
            const bool ended = RunUntil([&] { return start->isEnabled(); }, 40000);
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
