#include "qvPageEngine.h"

#include "qvHeapTrim.h"
#include "qvSiteMapTypes.h"
#include "qvSiteMapWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <latch>
#include <malloc.h>
#include <mutex>
#include <sys/prctl.h>

namespace qvSiteMapTypes {

// The workers' short slot holds wait here. A main-thread timer would end them up to a
// millisecond or two late (the event loop waits in whole milliseconds and may be busy with a
// delivery); on a ten-millisecond hold that lateness was a tenth of the crawl. A page submitted
// while a hold has no successor yet takes that slot and starts on the holding thread the moment
// the hold ends: no main-thread round trip and no pool thread to wake between two pages.
struct THoldGate
{
    struct THeld
    {
        std::unique_ptr<THTTPThread> successor;
    };

    std::mutex mutex;
    std::condition_variable wake;
    bool ending = false;
    std::deque<THeld *> waiting; // holds without a successor, oldest first

    // Offers the slot, runs meanwhile (which may tell the main thread that the page is done:
    // the slot is already on offer when the main thread looks for one) and waits until the
    // moment. False when the engine ended first; otherwise successor is the page handed in
    // meanwhile, or empty when the slot is free.
    bool Hold(std::chrono::steady_clock::time_point until, std::unique_ptr<THTTPThread> &successor,
              const std::function<void()> &meanwhile)
    {
        THeld held;
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting.push_back(&held);
        }
        meanwhile();
        std::unique_lock<std::mutex> lock(mutex);
        const bool ended = wake.wait_until(lock, until, [this] { return ending; });
        if (!held.successor)
            waiting.erase(std::find(waiting.begin(), waiting.end(), &held));
        if (ended)
            return false;
        successor = std::move(held.successor);
        return true;
    }

    // Gives the page to the oldest hold without a successor; false when there is none.
    bool HandIn(std::unique_ptr<THTTPThread> &page)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (waiting.empty() || ending)
            return false;
        waiting.front()->successor = std::move(page);
        waiting.pop_front();
        return true;
    }

    int Waiting()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(waiting.size());
    }

    void End()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        wake.notify_all();
    }
};

namespace {

// Runs one page, posts its result to the main thread and holds the slot on the pool thread.
class TWorkerTask : public QRunnable
{
public:
    TWorkerTask(std::unique_ptr<THTTPThread> worker, int holdMs, std::shared_ptr<THoldGate> gate,
                std::function<void(TPageResult)> deliver, std::function<void()> release)
        : FWorker(std::move(worker)), FHoldMs(holdMs), FGate(std::move(gate)), FDeliver(std::move(deliver)),
          FRelease(std::move(release))
    {
    }

    void run() override
    {
        // A short hold ends on time rather than up to the system's timer slack (50 us) late:
        // the slot's next page waits for it.
        static thread_local bool exactTimers = false;
        if (FRelease && !exactTimers)
            exactTimers = prctl(PR_SET_TIMERSLACK, 1UL) == 0;
        std::unique_ptr<THTTPThread> worker = std::move(FWorker);
        while (worker) {
            TPageResult result = worker->Execute();
            const auto pageEnd = std::chrono::steady_clock::now();
            worker.reset();
            if (!FRelease) {
                FDeliver(std::move(result));
                return; // a long hold: the main thread's timer gives the slot up
            }
            const auto deliver = [this, &result] {
                FDeliver(std::move(result));
                // The hold waits anyway: the next page's heap room is made ready meanwhile
                // (without a hold it would only delay the next page).
                if (FHoldMs > 0)
                    PrepareWorkerHeapRoom();
            };
            if (!FGate->Hold(pageEnd + std::chrono::milliseconds(FHoldMs), worker, deliver))
                return; // the engine is ending
            if (!worker)
                FRelease();
        }
    }

private:
    std::unique_ptr<THTTPThread> FWorker;
    int FHoldMs;
    std::shared_ptr<THoldGate> FGate;
    std::function<void(TPageResult)> FDeliver;
    std::function<void()> FRelease;
};

// Holds up to this long are waited out on the worker's pool thread; longer ones on a
// main-thread timer.
constexpr int kLongestHoldOnThreadMs = 500;

// Pool threads the engine keeps at least; a manager with a higher cap raises it.
constexpr int kMinPoolThreads = 64;

// How long a finished crawl waits for the pool to fall idle, and when it tries again.
constexpr int kReleaseWaitMs = 20;
constexpr int kReleaseRetryMs = 200;

// Heap arenas the process's threads share once an engine exists: about one per core.
constexpr int kMaxHeapArenas = 8;
// Free room an arena keeps at its top, and the size from which a block gets pages of its own.
// A page's texts take tens of kilobytes on each of the few workers that share an arena.
constexpr int kHeapTrimThreshold = 4 * 1024 * 1024;
constexpr int kHeapMmapThreshold = 4 * 1024 * 1024;

} // namespace

TPageEngine::TPageEngine(QObject *parent) : QObject(parent), FHoldGate(std::make_shared<THoldGate>())
{
#ifdef __GLIBC__
    // Every pool thread would otherwise get a heap arena of its own, each keeping freed room
    // of its pages' transfers: with a hundred workers that is more than the crawl's records.
    // With too few, 32 workers queue on the arenas' locks for every string they make.
    mallopt(M_ARENA_MAX, kMaxHeapArenas);
    // A page's texts are tens of kilobytes, allocated and freed again for every page. With
    // the default thresholds the arenas gave that room back to the system after each page
    // and took it again, page fault by page fault, for the next; that cost more than copying
    // the texts. An arena now keeps at most the threshold free at its top.
    mallopt(M_TRIM_THRESHOLD, kHeapTrimThreshold);
    mallopt(M_MMAP_THRESHOLD, kHeapMmapThreshold);
#endif
    FPool = NewPool(kMinPoolThreads);
}

std::unique_ptr<QThreadPool> TPageEngine::NewPool(int maxThreads)
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(maxThreads);
    pool->setExpiryTimeout(-1); // threads stay through a crawl, and with them their transfer handles
    return pool;
}

void TPageEngine::ReleaseIdleThreads()
{
    FReleaseWanted = true;
    // The last worker may still be returning from the page it has just delivered; another
    // crawl's workers keep the pool busy until they are done.
    if (!FPool->waitForDone(kReleaseWaitMs)) {
        QTimer::singleShot(kReleaseRetryMs, this, [this] {
            if (FReleaseWanted && !IsEnding())
                ReleaseIdleThreads();
        });
        return;
    }
    FReleaseWanted = false;
    // The old pool's destructor wakes its idle threads and joins them.
    FPool = NewPool(FPool->maxThreadCount());
    FThreadsPrepared = 0;
}

TPageEngine::~TPageEngine()
{
    Shutdown();
}

TPageEngine *TPageEngine::Default()
{
    static QPointer<TPageEngine> engine;
    if (!engine) {
        engine = new TPageEngine(QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, engine.data(),
                         &TPageEngine::Shutdown);
    }
    return engine;
}

void TPageEngine::ReserveThreads(int count)
{
    FSlotCap = count;
    if (count > FPool->maxThreadCount())
        FPool->setMaxThreadCount(count);
}

void TPageEngine::PrepareThreads(int count)
{
    count = std::min(count, FPool->maxThreadCount());
    if (FThreadsPrepared >= count)
        return;
    const int more = count - FThreadsPrepared;
    FThreadsPrepared = count;
    // A pool thread starts the others, one after the other: the main thread goes on, and the
    // first page's thread is not held up at the pool's lock by a run of thread starts. Each
    // new thread waits until all are started, else an idle one would take the next start and
    // no new thread would be made; then they wait for pages like any other.
    QThreadPool *pool = FPool.get();
    pool->start([pool, more] {
        auto started = std::make_shared<std::latch>(1);
        for (int i = 1; i < more; ++i)
            pool->start([started] { started->wait(); });
        started->count_down();
    });
}

int TPageEngine::BusySlots() const
{
    // Read in this order, a hold ending in between counts as busy, never as free twice.
    const int running = FRunningWorkers.load();
    return std::max(0, running - FHoldGate->Waiting());
}

void TPageEngine::ReleaseSlot()
{
    // Never below zero, even when a slot is released twice.
    int current = FRunningWorkers.load();
    while (!FRunningWorkers.compare_exchange_weak(current, std::max(0, current - 1))) {
    }
}

void TPageEngine::Submit(std::unique_ptr<THTTPThread> worker)
{
    FReleaseWanted = false;
    // The engine outlives its workers (its destructor waits for the pool, and so does a pool's
    // replacement); what they post to it is dropped with it. The hold counts from the page's
    // end: the wait for the main thread and the result's delivery are part of it.
    TPageEngine *engine = this;
    const auto announce = [engine] {
        if (!engine->IsEnding())
            emit engine->SlotFreed();
    };
    const bool holdOnThread = FSlotHoldMs <= kLongestHoldOnThreadMs;
    // A free slot runs the page now; a held one only when no slot is free.
    if (holdOnThread && FRunningWorkers.load() >= FSlotCap && FHoldGate->HandIn(worker))
        return; // the slot of a page in its hold; the counter keeps it
    ++FRunningWorkers;
    // A long hold is a main-thread timer: a pool thread asleep for each of a hundred slots
    // would keep its stack and transfer handle, and a millisecond late is nothing.
    const int timerHoldMs = holdOnThread ? -1 : FSlotHoldMs;
    auto deliver = [engine, timerHoldMs, announce](TPageResult result) {
        QElapsedTimer sinceDone;
        sinceDone.start();
        QMetaObject::invokeMethod(
            engine,
            [engine, timerHoldMs, announce, sinceDone, r = std::move(result)]() mutable {
                engine->Deliver(std::move(r));
                if (timerHoldMs < 0)
                    return;
                QTimer::singleShot(int(std::max<qint64>(0, timerHoldMs - sinceDone.elapsed())), engine,
                                   [engine, announce] {
                                       if (engine->IsEnding())
                                           return;
                                       engine->ReleaseSlot();
                                       announce();
                                   });
            },
            Qt::QueuedConnection);
    };
    std::function<void()> release; // a short hold gives the slot up on its own thread
    if (holdOnThread)
        release = [engine, announce] {
            engine->ReleaseSlot();
            QMetaObject::invokeMethod(engine, announce, Qt::QueuedConnection);
        };
    FPool->start(new TWorkerTask(std::move(worker), FSlotHoldMs, FHoldGate, std::move(deliver), std::move(release)));
}

void TPageEngine::Shutdown()
{
    FEnding.store(true);
    FHoldGate->End();
    FPool->waitForDone();
}

void TPageEngine::Deliver(TPageResult result)
{
    TXMLUrlItem *record = TXMLUrlItem::FindById(result.RecordId);
    // Freed, cleared or restarted since the worker began: the result is nobody's.
    if (!record || record->Generation() != result.Generation)
        return;
    const int message = result.Message;
    record->CopyResults(std::move(result));
    emit PageFinished(record->Id(), record->Generation(), message);
}

} // namespace qvSiteMapTypes
