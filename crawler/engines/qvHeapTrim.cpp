#include "qvHeapTrim.h"

#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

#if defined(__GLIBC__) && defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qvSiteMapTypes {

namespace {

// One thread at most, ended when idle: trims never run side by side (each holds an arena's
// lock while it walks it).
QThreadPool &TrimPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives to the end of the program, like the heap it trims
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(2000);
        return p;
    }();
    return *pool;
}

// Asks not yet taken by a trim: the running trim takes them all when it starts.
std::atomic<int> g_Asked{0};
std::atomic<int> g_Done{0};

void TrimIfWorthIt()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    if (info.fordblks >= kTrimWorthBytes)
        malloc_trim(0);
#endif
    g_Done.fetch_add(1);
}

#if defined(__GLIBC__) && defined(__linux__)
// Room the main thread's heap takes at once when it grows (glibc's default is 128 KB).
constexpr int kHeapGrowth = 4 * 1024 * 1024;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
// Room a worker's arena keeps faulted in at its top (a few pages' results), taken in blocks
// below the smallest threshold from which a block would get a mapping of its own.
constexpr std::size_t kWorkerHeapBlock = 64 * 1024;
constexpr int kWorkerHeapBlocks = 8;

// Faults in the memory pages of [from, to) with one call. Once the kernel turned the call down
// (before 5.14) it is not asked again.
void PopulatePages(uintptr_t from, uintptr_t to)
{
    static std::atomic<bool> unsupported{false};
    if (to <= from || unsupported.load(std::memory_order_relaxed))
        return;
    if (madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        unsupported.store(true, std::memory_order_relaxed);
}
#endif

} // namespace

void TrimHeapAside()
{
    // Only the first ask since the last trim started queues one; later ones ride on it.
    if (g_Asked.fetch_add(1) > 0)
        return;
    TrimPool().start([] {
        g_Asked.store(0);
        TrimIfWorthIt();
    });
}

void FreeAside(std::function<void()> drop, bool trimAfter)
{
    // A free still running when the program ends must not meet the statics going down.
    static const bool waitsAtExit = std::atexit([] { WaitForHeapTrim(); }) == 0;
    Q_UNUSED(waitsAtExit);
    TrimPool().start([drop = std::move(drop), trimAfter] {
        drop();
        if (trimAfter)
            TrimHeapAside(); // after the free: one queued before it has run or is running
    });
}

void WaitForHeapTrim()
{
    TrimPool().waitForDone();
}

int HeapTrimsDone()
{
    return g_Done.load();
}

void GrowHeapInSteps()
{
#if defined(__GLIBC__) && defined(__linux__)
    mallopt(M_TOP_PAD, kHeapGrowth);
#endif
}

void FaultInHeapGrowth()
{
#if defined(__GLIBC__) && defined(__linux__)
    static uintptr_t faultedTo = 0;
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (end == uintptr_t(-1))
        return;
    if (faultedTo != 0 && end > faultedTo && end - faultedTo <= uintptr_t(16) * kHeapGrowth) {
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        PopulatePages(faultedTo & ~(page - 1), end);
    }
    faultedTo = end;
#endif
}

void PrepareWorkerHeapRoom()
{
#if defined(__GLIBC__) && defined(__linux__)
    // The blocks come from the arena's free room or its top, and freed they join it again
    // (the top keeps far less than the trim threshold).
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    void *blocks[kWorkerHeapBlocks] = {};
    for (void *&block : blocks) {
        block = std::malloc(kWorkerHeapBlock);
        if (!block)
            break;
        const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
        const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + kWorkerHeapBlock) & ~(page - 1);
        PopulatePages(from, to);
    }
    for (void *block : blocks)
        std::free(block);
#endif
}

} // namespace qvSiteMapTypes
