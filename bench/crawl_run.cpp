// The crawl benchmark: a generated site on loopback, crawled end to end by the general crawl
// engine with the Link Validator's settings and a tree model. Each run is a size, a number of
// threads and a slot hold: as shipped every slot is held a second after its page (the throttle
// bound is pages / threads seconds); at hold 0 the engine runs as fast as it can. For each run it
// prints the wall time, pages per second, the main thread's CPU time per page, the whole
// process's CPU time per page, the resident growth and the peak resident growth per address, and
// the time it takes to free the crawl. The site is served by a child process that answers
// without Nagle's delay and keeps connections open, so each tool's memory and CPU time are its
// own and one-connection tools are not held up; `wget --spider -r` and `linkchecker` run on the
// same site after the first hold-0 run of 10,000 pages (after every hold-0 run with --tools).
//
// Usage: crawl_run [--breakdown] [--tools | --no-tools] [--short] [--url start] [pages threads hold-ms]...
//    or: crawl_run --as-tools tools pages    or: crawl_run --hostile    or: crawl_run --free-only pages
//    or: crawl_run --write-site folder pages [--short]
// --write-site writes the generated site's files for a static server such as nginx (keep-alive
// without a request limit, tcp_nodelay); --url then crawls that server instead of the
// benchmark's own (the pages argument must match the written site).
// Default: 10000 100 1000, 10000 32 0, 100000 32 0 (300,000 pages by argument: 300000 32 0).
// --short serves the old pages with few words (titles "Page N", anchors "link"); by default the
// pages carry realistic titles, descriptions and anchor texts (about 3 KB a page).
// --breakdown adds the heap bytes per address of the tree, in-links, out-links and records,
// and leaves the other tools out.
// crawl_run --as-tools 8 2000 crawls a 2,000-page site with eight managers, one after another (the
// eight crawl tools of one project), then clears them (the project closed) and prints the
// resident memory after each step.
// Figures at hold 0, 32 threads, realistic pages, on the 8-core development machine under a
// load of 25 to 60 from other builds (so the rates are low and noisy; wget at 10,000 pages
// ran 623-639 pages/s, 0.83-0.86 ms CPU a page, 0.9 KiB a page; linkchecker 82-91 s):
//                                    10,000 pages              100,000 pages
//   before the record index fix      399 p/s, main 0.29 ms,    317 p/s, main 0.52 ms,
//                                    process 2.00 ms, 5.06 KiB process 2.24 ms, 4.06 KiB, free 5.2 s
//   record index, rows, bulk free    358 p/s, 0.27 / 1.90 ms   381 p/s, 0.31 / 1.88 ms, free 0.66 s
//   page cache in memory, no flush   426 p/s, 0.25 / 1.45 ms   551 p/s, 0.26 / 1.28 ms, 3.60 KiB,
//                                                              free 0.54 s
//   (8 heap arenas instead of 2: 497 p/s, 1.39 ms, 4.12 KiB at 100,000: no gain, more memory.)
//   300,000 pages with all three: 400 p/s, main 0.32 ms, process 1.55 ms, 3.76 KiB, free 16 s.
// crawl_run --free-only N times freeing N records built without a crawl (the generated site's
// shape). Freeing was mostly malloc_trim's madvise calls, one per island the pools' old tables
// and the id index left in the freed heap; with the pools rebuilt whole and the index shrunk
// (load 50 from other builds): 100,000 records 5.1-7.3 -> 2.8 s, 300,000 records 33 -> 18 s
// (first step alone). Link references packed in one block (UTF-8 texts) in place of three:
// 100,000 records resident 547 -> 365 MiB, freed in 1.75 s. In a real crawl's free (10,000
// pages) 55-60 % of the time is now malloc_trim's madvise calls, each flushing the page tables
// of every core the process ran on.
// On nginx (--write-site, --url; load 30-65 from other builds), realistic pages, hold 0, 32
// threads, packed references: 10,000 pages 1,180 p/s, main 0.23 ms, process 1.22 ms, peak
// 3.64 KiB an address, free 1.75 s (wget --spider -r on the same nginx at that load: 102 p/s,
// 1.46 ms CPU a page); 100,000 pages 662 p/s, main 0.27 ms, process 1.15 ms, peak 3.07 KiB,
// free 9.5 s.
// The cache file written in place (no rename), 8 heap arenas, URL combining over views and one
// tree walk for the page's elements (same nginx, load 17-60): 10,000 pages 0.52-0.72 ms CPU a
// page (before 0.90-1.03), main thread 0.12-0.17 ms; 100,000 pages 655 p/s, 0.97 ms, where
// wget --spider -r ran 278 p/s at 0.93 ms CPU a page.
// The heap trim on a thread of its own and 48-byte reference blocks (load 30-105, so wall times
// are inflated): 100,000 pages on nginx peak 3.01 -> 2.89 KiB an address, free 5.2 s at load
// 100; --free-only 100000 resident 365 -> 350 MiB, free 1.72 -> 1.40 s of main-thread CPU.
// Link lists, pools and tree nodes freed on the trim thread, a page's links started in free
// slots (load 4-18): --free-only 300000 main thread 2.39 -> 0.32-0.56 s; nginx 300,000 pages
// 4,100-5,800 p/s, process 0.55-0.66 ms a page, peak 2.70-2.73 KiB, free 0.66 s; as shipped
// (3000 100 1000) 1.09x -> 1.01x, on nginx 1.05x -> 1.00x (first levels no longer wait a hold).
// Title and description as UTF-8, the server wait in the record, no new page started while
// twice the threads' results wait for the main thread (quiet machine): nginx 100,000 pages
// 7,000 p/s, process 0.57-0.58 ms a page, peak 2.46 KiB an address (main: peak 3.41 KiB, or a
// pile-up past 240 s); 10,000 pages process 0.88-0.91 -> 0.55-0.56 ms, peak 6.2-6.4 -> 2.8-2.9
// KiB. --breakdown lists one record's cost field by field.
// A block store for the records' kept blocks (reference lists, titles, descriptions, address
// nodes), link lists in one block, cache folders kept once (quiet machine): nginx 100,000 pages
// peak 2.46 -> 2.17 KiB an address, process 0.57-0.59 ms a page; 10,000 pages 2.87-2.93 -> 2.62-2.67 KiB.
// Records, header texts and settings in the store or shared (2.07 KiB), then link entries as two
// 32-bit store names and tree nodes of 48 bytes in the store (quiet machine, back to back):
// nginx 100,000 pages peak 2.07-2.09 -> 1.80-1.82 KiB an address, process 0.51-0.57 ms a page
// (0.53-0.55 before); 300,000 pages 5,900 p/s, peak 1.74 KiB, main thread 0.148 ms a page.
// crawl_run --hostile crawls single hostile pages (each its own crawl, level 0) beside a normal
// one and prints the wall time and the peak resident memory of each (the server runs in this
// process and holds under 2 MB). Figures on the 8-core development machine under load from other
// builds, 16 MiB page limit (the peak includes the program's own 60 MiB at rest):
//   normal page (12 KB, 200 links)         0.2 s, peak 60 MiB
//   gzip body of 1 GiB of spaces (1 MB)    0.5 s, peak 69 MiB, "Page larger than 16 MB"
//   Content-Length of 2 GiB                0.0 s, peak 63 MiB, "Page larger than 16 MB"
//   endless chunked body                   1.0-1.8 s, peak 81 MiB, "Page larger than 16 MB"
//   8,000 nested unclosed anchors (183 KB) 1.9-3.0 s, peak 137 MiB (each anchor text cut at 1,024)
// Before the page limit and the one-walk anchor texts the bomb took 3.2 GB, the endless body
// filled the disk, and the nested anchors took 40 s and 4.5 GB.

#include "BenchTools.h"
#include "FakeHttpServer.h"
#include "GeneratedSite.h"

#include "engines/qvBlockStore.h"
#include "engines/qvHeapTrim.h"
#include "engines/qvLinkCheckManager.h"
#include "engines/qvUtf8Text.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <malloc.h>
#include <zlib.h>

extern char **environ;

using namespace qvSiteMapTypes;
using namespace qv::bench;

namespace {

// The generated site served by a child process (this program with "--serve"), so the crawl's
// resident memory is the crawler's alone, as for the other tools. The child ends when its
// standard input closes.
class TServedSite {
public:
    // A site another server serves (nginx with the pages --write-site wrote).
    explicit TServedSite(const QString &startURL) : FStartURL(startURL) {}
    TServedSite(int pages, bool realistic)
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
        QByteArray serve("--serve"), count = QByteArray::number(pages), texts(realistic ? "realistic" : "short");
        char *argv[] = {program.data(), serve.data(), count.data(), texts.data(), nullptr};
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
int Serve(int pages, bool realistic)
{
    qv::test::GeneratedSite site(pages, 10, realistic ? qv::test::GeneratedSite::Texts::Realistic
                                                      : qv::test::GeneratedSite::Texts::Short);
    site.Start();
    std::printf("%s\n", qPrintable(site.StartURL()));
    std::fflush(stdout);
    char c = 0;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}

qint64 StatusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// The peak resident memory from now on (the kernel's high-water mark is reset).
void ResetPeakMemory()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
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
    std::printf("wget --spider -r: %.1f s, %d pages found, %.0f pages/s, %.3f ms CPU per page, peak RSS %ld KiB "
                "(%.2f KiB per address)\n",
                wget.wallSeconds, wgetPages, wgetPages / std::max(0.001, wget.wallSeconds),
                wget.cpuSeconds * 1000.0 / std::max(1, wgetPages), wget.peakKiB, double(wget.peakKiB) / std::max(1, wgetPages));
    std::fflush(stdout);
    const TToolRun checker = RunTool({QStringLiteral("linkchecker"), QStringLiteral("--no-status"),
                                      QStringLiteral("--no-robots"), QStringLiteral("-f"),
                                      WriteLinkcheckerConfig(dir, threads), site.StartURL()},
                                     dir.filePath(QStringLiteral("linkchecker.log")));
    // Its summary: "That's it. N links in M URLs checked."
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("(\\d+) links? in (\\d+) URLs? checked")).match(checker.output);
    const QString checked = summary.hasMatch() ? summary.captured(2) + QStringLiteral(" URLs checked") : checker.output.right(200);
    std::printf("linkchecker: %.1f s, %s, %.1f s CPU, peak RSS %ld KiB\n", checker.wallSeconds,
                qPrintable(checked.simplified()), checker.cpuSeconds, checker.peakKiB);
    std::fflush(stdout);
}

// Heap bytes in use (large blocks have mappings of their own), after handing freed pages back,
// and the block store's chunks.
double HeapBytes()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + BlockStoreBytes());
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

// The heap chunk a block takes (its usable size and malloc's 8-byte header); 0 for none and for
// a block in the block store (which keeps no size: the store's chunks are counted whole).
size_t ChunkBytes(const void *block)
{
    return block && !InBlockStore(block) ? malloc_usable_size(const_cast<void *>(block)) + sizeof(size_t) : 0;
}

const void *RecordTextBlock(const QString &value)
{
    return value.isEmpty() ? nullptr : const_cast<QString &>(value).data_ptr().d_ptr();
}
[[maybe_unused]] const void *RecordTextBlock(const TUtf8Text &value)
{
    return value.Block();
}

// Reads a QObject's private part, which the record allocates beside itself.
struct TObjectPeek : QObject {
    static const QObjectData *Data(const QObject *object) { return static_cast<const TObjectPeek *>(object)->d_ptr.data(); }
};

// A heap chunk that belongs to a thread arena (malloc marks such chunks in their size word).
bool InThreadArena(const void *block)
{
    if (InBlockStore(block))
        return false;
    constexpr size_t kNonMainArena = 4;
    return (static_cast<const size_t *>(block)[-1] & kNonMainArena) != 0;
}

// What one record costs, field by field, averaged over the crawl's records: the record's own
// chunk, its QObject's private part and the text blocks its fields hold (a block shared by
// several records counted once, at its first holder), and how much of each lies in a thread
// arena (allocated by a worker and kept).
void PrintRecordCosts(TXMLUrlItems &items)
{
    struct TCost {
        const char *name;
        double bytes = 0;
        double outside = 0;
        double stored = 0; // blocks in the block store, not counted in bytes
    };
    QSet<const void *> seen;
    auto add = [&](TCost &cost, const void *block) {
        if (!block || seen.contains(block))
            return;
        seen.insert(block);
        const double bytes = double(ChunkBytes(block));
        cost.bytes += bytes;
        if (InBlockStore(block))
            ++cost.stored;
        if (InThreadArena(block))
            cost.outside += bytes;
    };
    auto text = [](const QString &value) -> const void * {
        return value.isEmpty() ? nullptr : const_cast<QString &>(value).data_ptr().d_ptr();
    };
    std::array<TCost, 9> costs{{{"record object"}, {"QObject private part"}, {"Loc text"}, {"Title text"},
                                {"Description text"}, {"StatusDesc, ContentType, Encoding, Robots"},
                                {"original address text"}, {"extras (estimate)"}, {"link address texts"}}};
    for (TXMLUrlItem *item : items) {
        add(costs[0], item);
        add(costs[1], TObjectPeek::Data(item));
        add(costs[2], text(item->Loc));
        add(costs[3], RecordTextBlock(item->Title));
        add(costs[4], RecordTextBlock(item->Description));
        for (const QString *field : {&item->StatusDesc.Text(), &item->ContentType.Text(), &item->Encoding.Text(), &item->Robots.Text()})
            add(costs[5], text(*field));
        add(costs[6], text(item->FOriginalURL));
        costs[7].bytes += item->HasExtras() ? double(sizeof(TRecordExtras) + 16) : 0;
        for (TLinkStore *store : {&item->InLinkStore(), &item->OutLinkStore()}) {
            const TLinkList &list = store->List();
            for (int i = 0; i < list.Count(); ++i)
                add(costs[8], text(list.URL(i)));
        }
    }
    const double count = std::max<qsizetype>(1, items.Count());
    std::printf("  one record (sizeof %zu bytes), bytes per record (of which in thread arenas):\n",
                sizeof(TXMLUrlItem));
    for (const TCost &cost : costs)
        std::printf("    %-42s %7.0f (%.0f)%s\n", cost.name, cost.bytes / count, cost.outside / count,
                    cost.stored > 0 ? qPrintable(QStringLiteral(", %1 % in the block store").arg(100 * cost.stored / count, 0, 'f', 0)) : "");
    std::printf("    %-42s %7.0f\n", "block store chunks (all kinds)", double(BlockStoreBytes()) / count);
}

// Where a crawl's bytes go: the heap it holds against its resident growth, then each part
// freed in turn and the heap measured in between.
void PrintBreakdown(TLinkCheckManager &manager, TCrawlTreeModel &tree, int urls, double heapBefore, double rssBytes)
{
    TXMLUrlItems &items = *manager.GetXMLUrlItems();
    double before = HeapBytes();
    PrintMappings("trimmed");
    std::printf("  %-28s %7.0f bytes per address\n", "heap held by the crawl", (before - heapBefore) / urls);
    std::printf("  %-28s %7.0f bytes per address\n", "rest of the resident growth", (rssBytes - (before - heapBefore)) / urls);
    auto part = [&](const char *name) {
        const double now = HeapBytes();
        std::printf("  %-28s %7.0f bytes per address\n", name, (before - now) / urls);
        before = now;
    };
    PrintRecordCosts(items);
    tree.Clear();
    WaitForHeapTrim(); // the cleared nodes go on the trim thread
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

struct TRun {
    int pages = 0;
    int threads = 0;
    int holdMs = 1000;
};

void Crawl(const TRun &run, bool realistic, bool breakdown, bool tools, const QString &outsideURL)
{
    const auto site = outsideURL.isEmpty() ? std::make_unique<TServedSite>(run.pages, realistic)
                                           : std::make_unique<TServedSite>(outsideURL);
    TPageEngine::Default()->SetSlotHoldMs(run.holdMs);
    auto tree = std::make_unique<TCrawlTreeModel>();
    auto manager = std::make_unique<TLinkCheckManager>();
    // The Link Validator's settings.
    manager->SetBaseURL(site->StartURL());
    manager->MaxThreadsCount = run.threads;
    manager->MaxScanLevel = 1000000;
    manager->MaxPagesCount = run.pages + 100;
    manager->ShowExternalLinks = true;
    manager->CheckExternalLinks = false;
    manager->ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME, ltLINK};
    manager->SetVirtualTree(tree.get());
    QEventLoop crawling;
    manager->OnScanCompleted = [&](QObject *) { crawling.quit(); };

    const double heapBefore = breakdown ? HeapBytes() : 0;
    if (breakdown)
        PrintMappings("before");
    ResetPeakMemory();
    const qint64 rssBefore = ResidentKiB();
    const double cpuBefore = ThreadCpuSeconds();
    const double processBefore = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    manager->Start();
    if (manager->Scanning)
        crawling.exec();
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = ThreadCpuSeconds() - cpuBefore;
    const double processCpu = ProcessCpuSeconds() - processBefore;
    const int urls = manager->GetXMLUrlItems()->Count();
    WaitForHeapTrim(); // the end of the crawl hands its freed room back aside
    const qint64 rssAfter = ResidentKiB();
    const qint64 peak = StatusKiB("VmHWM");
    const double bound = double(run.pages) / run.threads;
    std::printf("%d pages, %d threads, hold %d ms: %d addresses, wall %.1f s", run.pages, run.threads, run.holdMs, urls, wall);
    if (run.holdMs > 0)
        std::printf(", bound %.1f s (%.2f x)", bound * run.holdMs / 1000.0, wall / (bound * run.holdMs / 1000.0));
    std::printf(", %.0f pages/s\n  CPU per page: main thread %.3f ms, process %.3f ms; RSS per address: %.2f KiB, "
                "peak %.2f KiB\n",
                urls / wall, cpu * 1000.0 / urls, processCpu * 1000.0 / urls, double(rssAfter - rssBefore) / urls,
                double(peak - rssBefore) / urls);
    std::fflush(stdout);
    if (breakdown) {
        PrintMappings("after");
        if (std::getenv("CRAWL_RUN_MALLOC_INFO"))
            malloc_info(0, stderr);
        PrintBreakdown(*manager, *tree, urls, heapBefore, double(rssAfter - rssBefore) * 1024);
    }
    clock.restart();
    const double freeCpuBefore = ThreadCpuSeconds();
    manager.reset();
    tree.reset();
    std::printf("  freeing the crawl: %.2f s (main thread CPU %.2f s)", clock.elapsed() / 1000.0,
                ThreadCpuSeconds() - freeCpuBefore);
    WaitForHeapTrim();
    std::printf(", its heap handed back (aside) after %.2f s\n", clock.elapsed() / 1000.0);
    if (breakdown)
        PrintMappings("freed");
    std::fflush(stdout);
    if (tools)
        CompareWithTools(*site, run.threads);
}

// A gzip stream of `size` spaces, made a megabyte at a time.
QByteArray GzipOfSpaces(qint64 size)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray block(1 << 20, ' ');
    QByteArray out;
    char buffer[1 << 16];
    for (qint64 done = 0; done < size; done += block.size()) {
        const bool last = done + block.size() >= size;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
        z.avail_in = uInt(block.size());
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

void CrawlHostile()
{
    qv::test::FakeHttpServer site;
    auto &s = site.server();
    std::string normal = "<html><head><title>Normal</title></head><body>";
    for (int i = 0; i < 200; ++i)
        normal += "<p>Paragraph " + std::to_string(i) + " with <a href=\"/n" + std::to_string(i) + ".html\">a link</a>.</p>";
    normal += "</body></html>";
    s.Get("/normal.html", [&](const httplib::Request &, httplib::Response &res) { res.set_content(normal, "text/html"); });
    const QByteArray bomb = GzipOfSpaces(qint64(1) << 30);
    s.Get("/bomb.html", [&](const httplib::Request &, httplib::Response &res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb.constData(), size_t(bomb.size()), "text/html");
    });
    site.ServeEndlessBodies("/declared.html", "/endless.html");
    std::string nested = "<html><body>";
    for (int i = 0; i < 8000; ++i)
        nested += "<a href=\"p" + std::to_string(i) + ".html\">x ";
    s.Get("/nested.html", [&](const httplib::Request &, httplib::Response &res) { res.set_content(nested, "text/html"); });
    site.Start();
    std::printf("bomb %lld bytes on the wire, nested anchors page %zu bytes\n", qint64(bomb.size()), nested.size());
    for (const char *path : {"/normal.html", "/bomb.html", "/declared.html", "/endless.html", "/nested.html"}) {
        TLinkCheckManager manager;
        manager.SetBaseURL(site.url(QString::fromLatin1(path)));
        manager.MaxScanLevel = 0;
        QEventLoop crawling;
        manager.OnScanCompleted = [&](QObject *) { crawling.quit(); };
        ResetPeakMemory();
        QElapsedTimer clock;
        clock.start();
        manager.Start();
        if (manager.Scanning)
            crawling.exec();
        TXMLUrlItem *page = manager.RootItem();
        std::printf("%-16s wall %.2f s, peak %lld MiB, now %lld MiB, %s, %d links\n", path, clock.elapsed() / 1000.0,
                    StatusKiB("VmHWM") / 1024, StatusKiB("VmRSS") / 1024,
                    page ? qPrintable(page->StatusDesc) : "no record", page ? page->OutLinkStore().Count() : 0);
        std::fflush(stdout);
    }
}

// A crawl's records made without fetching, shaped as the generated site's (a title, a
// description, ten links with their own anchor texts, a style sheet and an image on each page;
// in-links to every target), then freed: the time the free takes, alone.
void FreeBuilt(int pages)
{
    auto tree = std::make_unique<TCrawlTreeModel>();
    auto manager = std::make_unique<TLinkCheckManager>();
    TXMLUrlItems &items = *manager->GetXMLUrlItems();
    const QString site = QStringLiteral("http://127.0.0.1:8080");
    const auto address = [&](int index) { return site + QStringLiteral("/p%1.html").arg(index); };
    QElapsedTimer clock;
    clock.start();
    std::vector<TXMLUrlItem *> records;
    records.reserve(size_t(pages) + 2);
    for (int i = 0; i < pages; ++i) {
        TXMLUrlItem *item = items.Add();
        item->SetLoc(address(i));
        item->SetOriginalURL(item->Loc);
        item->Title = QStringLiteral("Garden tools and winter service guide, page %1").arg(i);
        item->Description = QStringLiteral("Delivery of quality kitchen and outdoor repair parts, compared and reviewed by "
                                           "customers of page %1, with prices for every season and city centre.").arg(i);
        item->Status = tsCompleted;
        records.push_back(item);
    }
    for (const QString &resource : {site + QStringLiteral("/site.css"), site + QStringLiteral("/img0.png")}) {
        TXMLUrlItem *item = items.Add();
        item->SetLoc(resource);
        item->SetOriginalURL(resource);
        records.push_back(item);
    }
    unsigned spread = 12345;
    for (int i = 0; i < pages; ++i) {
        TLinkList out;
        std::vector<int> targets;
        for (int l = 0; l < 10; ++l) {
            spread = spread * 1103515245u + 12345u;
            targets.push_back(l == 0 ? (i + 1) % pages : int(spread % unsigned(pages)));
        }
        targets.push_back(pages);
        targets.push_back(pages + 1);
        for (size_t l = 0; l < targets.size(); ++l) {
            const int at = out.ForceAdd(records[size_t(targets[l])]->LocHandle());
            out.AddRef(at, TLinkRefValue{QStringLiteral("a"), QStringLiteral("anchor %1 of %2").arg(l).arg(i), QString()});
        }
        TXMLUrlItem *from = records[size_t(i)];
        from->OutLinkStore().Set(std::move(out));
        const TLinkList &links = from->OutLinkStore().List();
        for (int l = 0; l < links.Count(); ++l) {
            TXMLUrlItem *target = records[size_t(targets[size_t(l)])];
            TLinkList &in = target->InLinkStore().Edit();
            const int at = in.ForceAdd(from->LocHandle());
            in.SetRefs(at, links.Refs(l));
            in.SetData(at, from);
        }
    }
    manager->LoadTree(tree.get());
    items.TrimLinks();
    WaitForHeapTrim(); // a crawl's end trims long before its records are freed
    std::printf("%d records built in %.1f s, resident %lld MiB\n", items.Count(), clock.elapsed() / 1000.0,
                ResidentKiB() / 1024);
    std::fflush(stdout);
    clock.restart();
    const double freeCpuBefore = ThreadCpuSeconds();
    manager.reset();
    tree.reset();
    std::printf("  freeing the crawl: %.2f s (main thread CPU %.2f s)", clock.elapsed() / 1000.0,
                ThreadCpuSeconds() - freeCpuBefore);
    WaitForHeapTrim();
    std::printf(", its heap handed back (aside) after %.2f s, resident %lld MiB\n", clock.elapsed() / 1000.0,
                ResidentKiB() / 1024);
}

} // namespace

// Eight tools crawl one site after another, each keeping its crawl (as the views do), then the
// project closes and each frees its crawl: the resident memory after each step.
void CrawlAsTools(int tools, int pages)
{
    const TServedSite site(pages, true);
    std::printf("before the first crawl: resident %lld MiB\n", ResidentKiB() / 1024);
    std::vector<std::unique_ptr<TLinkCheckManager>> managers;
    std::vector<std::unique_ptr<TCrawlTreeModel>> trees;
    for (int t = 0; t < tools; ++t) {
        trees.push_back(std::make_unique<TCrawlTreeModel>());
        managers.push_back(std::make_unique<TLinkCheckManager>());
        TLinkCheckManager &manager = *managers.back();
        manager.SetBaseURL(site.StartURL());
        manager.MaxThreadsCount = 50;
        manager.MaxScanLevel = 1000000;
        manager.MaxPagesCount = pages + 100;
        manager.SetVirtualTree(trees.back().get());
        QEventLoop crawling;
        manager.OnScanCompleted = [&](QObject *) { crawling.quit(); };
        manager.Start();
        if (manager.Scanning)
            crawling.exec();
        manager.OnScanCompleted = nullptr;
        std::printf("after tool %d (%d addresses): resident %lld MiB\n", t + 1, manager.GetXMLUrlItems()->Count(),
                    ResidentKiB() / 1024);
        std::fflush(stdout);
    }
    for (auto &manager : managers)
        manager->ClearList();
    std::printf("after the project closed (every crawl cleared): resident %lld MiB\n", ResidentKiB() / 1024);
}

// The generated site's files for a static server: the start page as index.html, each other
// page as p<N>.html, the images and the style sheet.
int WriteSite(const char *folder, int pages, bool realistic)
{
    const qv::test::GeneratedSite site(pages, 10, realistic ? qv::test::GeneratedSite::Texts::Realistic
                                                            : qv::test::GeneratedSite::Texts::Short);
    const auto write = [folder](const QString &name, const std::string &content) {
        QFile file(QString::fromLocal8Bit(folder) + u'/' + name);
        return file.open(QIODevice::WriteOnly) && file.write(content.data(), qint64(content.size())) == qint64(content.size());
    };
    bool written = write(QStringLiteral("index.html"), site.Page(0)) && write(QStringLiteral("site.css"), "body { margin: 0 }");
    for (int i = 0; written && i < 4; ++i)
        written = write(QStringLiteral("img%1.png").arg(i), std::string(2048, 'x'));
    for (int i = 1; written && i < pages; ++i)
        written = write(QStringLiteral("p%1.html").arg(i), site.Page(i));
    return written ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--write-site") == 0)
        return WriteSite(argv[2], std::atoi(argv[3]), !(argc == 5 && std::strcmp(argv[4], "--short") == 0));
    if (argc == 4 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(std::atoi(argv[2]), std::strcmp(argv[3], "realistic") == 0);
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    ResetProgramSettings();
    InitSharedFolders();
    if (argc == 2 && std::strcmp(argv[1], "--hostile") == 0) {
        TPageEngine::Default()->SetSlotHoldMs(0);
        CrawlHostile();
        TPageEngine::Default()->Shutdown();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--free-only") == 0) {
        FreeBuilt(std::atoi(argv[2]));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--as-tools") == 0) {
        TPageEngine::Default()->SetSlotHoldMs(0);
        CrawlAsTools(std::atoi(argv[2]), std::atoi(argv[3]));
        TPageEngine::Default()->Shutdown();
        return 0;
    }
    bool breakdown = false, allTools = false, noTools = false, realistic = true;
    QString outsideURL;
    QList<TRun> runs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--breakdown") == 0)
            breakdown = true;
        else if (std::strcmp(argv[i], "--tools") == 0)
            allTools = true;
        else if (std::strcmp(argv[i], "--no-tools") == 0)
            noTools = true;
        else if (std::strcmp(argv[i], "--short") == 0)
            realistic = false;
        else if (std::strcmp(argv[i], "--url") == 0 && i + 1 < argc)
            outsideURL = QString::fromLocal8Bit(argv[++i]);
        else if (i + 2 < argc) {
            runs.append({std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2])});
            i += 2;
        }
    }
    if (runs.isEmpty())
        runs = {{10000, 100, 1000}, {10000, 32, 0}, {100000, 32, 0}};
    bool compared = false;
    for (const TRun &run : runs) {
        const bool tools = !breakdown && !noTools && run.holdMs == 0 && (allTools || (run.pages == 10000 && !compared));
        compared = compared || tools;
        Crawl(run, realistic, breakdown, tools, outsideURL);
    }
    TPageEngine::Default()->Shutdown();
    return 0;
}
