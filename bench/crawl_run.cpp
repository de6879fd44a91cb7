// The crawl benchmark: a generated site on loopback, crawled end to end by the general crawl
// engine with the Link Validator's settings and a tree model, at 10,000 pages (100 threads)
// and 100,000 pages (250 threads). For each size it prints the wall time, the throttle bound
// (pages / threads seconds: every slot is held a second after its page), pages per second, the
// main thread's CPU time per page and the resident memory per address; at 10,000 pages it also
// runs `wget --spider -r` and `linkchecker` on the same site. The site is served by a child
// process, so each tool's memory is its own.
//
// Usage: crawl_run [--breakdown] [pages threads]...   (default: 10000 100 100000 250)
// --breakdown adds the heap bytes per address of the tree, in-links, out-links and records,
// and leaves the other tools out.

#include "BenchTools.h"
#include "GeneratedSite.h"

#include "engines/qvLinkCheckManager.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <malloc.h>

extern char **environ;

using namespace qvSiteMapTypes;
using namespace qv::bench;

namespace {

// The generated site served by a child process (this program with "--serve"), so the crawl's
// resident memory is the crawler's alone, as for the other tools. The child ends when its
// standard input closes.
class TServedSite {
public:
    explicit TServedSite(int pages)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        QByteArray serve("--serve"), count = QByteArray::number(pages);
        char *argv[] = {program.data(), serve.data(), count.data(), nullptr};
        const bool spawned = posix_spawn(&FPid, program.constData(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        FInput = toChild[1];
        QByteArray line;
        char c = 0;
        while (spawned && read(fromChild[0], &c, 1) == 1 && c != '\n')
            line.append(c);
        close(fromChild[0]);
        FStartURL = QString::fromLatin1(line);
    }
    ~TServedSite()
    {
        if (FInput >= 0)
            close(FInput);
        if (FPid > 0)
            waitpid(FPid, nullptr, 0);
    }
    QString StartURL() const { return FStartURL; }

private:
    pid_t FPid = 0;
    int FInput = -1;
    QString FStartURL;
};

// The child's side: serves until its standard input closes.
int Serve(int pages)
{
    qv::test::GeneratedSite site(pages);
    site.Start();
    std::printf("%s\n", qPrintable(site.StartURL()));
    std::fflush(stdout);
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}

void CompareWithTools(const TServedSite &site, int threads)
{
    QTemporaryDir dir;
    const TToolRun wget = RunTool({QStringLiteral("wget"), QStringLiteral("--spider"), QStringLiteral("-r"),
                                   QStringLiteral("-l"), QStringLiteral("inf"), QStringLiteral("-nv"),
                                   QStringLiteral("-e"), QStringLiteral("robots=off"), QStringLiteral("-P"),
                                   dir.path(), site.StartURL()},
                                  dir.filePath(QStringLiteral("wget.log")));
    // One "URL:" line per address wget fetched or checked.
    const int wgetPages = int(wget.output.count(QRegularExpression(QStringLiteral("\\bURL: ?http"))));
    std::printf("wget --spider -r: %.1f s, %d pages found, peak RSS %ld KiB\n", wget.wallSeconds, wgetPages,
                wget.peakKiB);
    std::fflush(stdout);
    const TToolRun checker = RunTool({QStringLiteral("linkchecker"), QStringLiteral("--no-status"),
                                      QStringLiteral("--no-robots"), QStringLiteral("-f"),
                                      WriteLinkcheckerConfig(dir, threads), site.StartURL()},
                                     dir.filePath(QStringLiteral("linkchecker.log")));
    // Its summary: "That's it. N links in M URLs checked."
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("(\\d+) links? in (\\d+) URLs? checked")).match(checker.output);
    const QString checked = summary.hasMatch() ? summary.captured(2) + QStringLiteral(" URLs checked") : checker.output.right(200);
    std::printf("linkchecker: %.1f s, %s, peak RSS %ld KiB\n", checker.wallSeconds, qPrintable(checked.simplified()),
                checker.peakKiB);
    std::fflush(stdout);
}

// Heap bytes in use (large blocks have mappings of their own), after handing freed pages back.
double HeapBytes()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The resident memory by kind of mapping: the main heap, anonymous mappings by size (thread
// arenas reserve 64 MiB, thread stacks 8 MiB, large blocks have mappings of their own) and files.
void PrintMappings(const char *when)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    qint64 heap = 0, arenas = 0, stacks = 0, blocks = 0, files = 0, sizeKiB = 0;
    QByteArray name;
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.isEmpty() && QByteArrayView("0123456789abcdef").contains(line[0]) && line.contains('-')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QList<QByteArray> range = fields[0].split('-');
            sizeKiB = (range[1].toULongLong(nullptr, 16) - range[0].toULongLong(nullptr, 16)) / 1024;
            name = fields.size() > 5 ? fields[5] : QByteArray();
        } else if (line.startsWith("Rss:")) {
            const qint64 rss = line.simplified().split(' ')[1].toLongLong();
            if (name == "[heap]")
                heap += rss;
            else if (!name.isEmpty())
                files += rss;
            else if (sizeKiB >= 32 * 1024)
                arenas += rss;
            else if (sizeKiB >= 7 * 1024)
                stacks += rss;
            else
                blocks += rss;
        }
    }
    std::printf("  %s: main heap %lld KiB, arenas %lld KiB, stack-sized %lld KiB, other anonymous %lld KiB, "
                "files %lld KiB\n", when, heap, arenas, stacks, blocks, files);
}

// Where a crawl's bytes go: the heap it holds against its resident growth, then each part
// freed in turn and the heap measured in between.
void PrintBreakdown(TLinkCheckManager &manager, TCrawlTreeModel &tree, int urls, double heapBefore, double rssBytes)
{
    TXMLUrlItems &items = *manager.GetXMLUrlItems();
    double before = HeapBytes();
    std::printf("  %-28s %7.0f bytes per address\n", "heap held by the crawl", (before - heapBefore) / urls);
    std::printf("  %-28s %7.0f bytes per address\n", "rest of the resident growth", (rssBytes - (before - heapBefore)) / urls);
    auto part = [&](const char *name) {
        const double now = HeapBytes();
        std::printf("  %-28s %7.0f bytes per address\n", name, (before - now) / urls);
        before = now;
    };
    tree.Clear();
    part("tree nodes");
    for (TXMLUrlItem *item : items)
        item->InLinkStore().Clear();
    part("in-links");
    for (TXMLUrlItem *item : items)
        item->OutLinkStore().Clear();
    part("out-links");
    manager.ClearList();
    part("records and address index");
    std::fflush(stdout);
}

void Crawl(int pages, int threads, bool breakdown)
{
    const TServedSite site(pages);
    TCrawlTreeModel tree;
    TLinkCheckManager manager;
    // The Link Validator's settings.
    manager.SetBaseURL(site.StartURL());
    manager.MaxThreadsCount = threads;
    manager.MaxScanLevel = 1000000;
    manager.MaxPagesCount = pages + 100;
    manager.ShowExternalLinks = true;
    manager.CheckExternalLinks = false;
    manager.ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME, ltLINK};
    manager.SetVirtualTree(&tree);
    QEventLoop crawling;
    manager.OnScanCompleted = [&](QObject *) { crawling.quit(); };

    const double heapBefore = breakdown ? HeapBytes() : 0;
    if (breakdown)
        PrintMappings("before");
    const qint64 rssBefore = ResidentKiB();
    const double cpuBefore = ThreadCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    manager.Start();
    if (manager.Scanning)
        crawling.exec();
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    const int urls = manager.GetXMLUrlItems()->Count();
    const qint64 rssAfter = ResidentKiB();
    const double bound = double(pages) / threads;
    std::printf("%d pages, %d threads: %d addresses, wall %.1f s, bound %.1f s (%.2f x), %.0f pages/s, "
                "main thread %.3f ms CPU per page, %.2f KiB RSS per address\n",
                pages, threads, urls, wall, bound, wall / bound, urls / wall, cpu * 1000.0 / urls,
                double(rssAfter - rssBefore) / urls);
    std::fflush(stdout);
    if (breakdown) {
        PrintMappings("after");
        if (std::getenv("CRAWL_RUN_MALLOC_INFO"))
            malloc_info(0, stderr);
    }
    if (breakdown)
        PrintBreakdown(manager, tree, urls, heapBefore, double(rssAfter - rssBefore) * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ResetProgramSettings();
    InitSharedFolders();
    const bool breakdown = argc > 1 && std::strcmp(argv[1], "--breakdown") == 0;
    QList<std::pair<int, int>> runs;
    for (int i = breakdown ? 2 : 1; i + 1 < argc; i += 2)
        runs.append({std::atoi(argv[i]), std::atoi(argv[i + 1])});
    if (runs.isEmpty())
        runs = {{10000, 100}, {100000, 250}};
    for (const auto &[pages, threads] : runs) {
        Crawl(pages, threads, breakdown);
        if (pages == 10000 && !breakdown)
            CompareWithTools(TServedSite(pages), threads);
    }
    TPageEngine::Default()->Shutdown();
    return 0;
}
