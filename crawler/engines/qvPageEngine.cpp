#include "qvPageEngine.h"

#include "qvSiteMapTypes.h"
#include "qvSiteMapWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRunnable>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <malloc.h>

namespace qvSiteMapTypes {

namespace {

class TWorkerTask : public QRunnable
{
public:
    TWorkerTask(std::unique_ptr<THTTPThread> worker, std::function<void(TPageResult)> deliver)
        : FWorker(std::move(worker)), FDeliver(std::move(deliver))
    {
    }

    void run() override { FDeliver(FWorker->Execute()); }

private:
    std::unique_ptr<THTTPThread> FWorker;
    std::function<void(TPageResult)> FDeliver;
};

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

TPageEngine::TPageEngine(QObject *parent) : QObject(parent)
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
    if (count > FPool->maxThreadCount())
        FPool->setMaxThreadCount(count);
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
    ++FRunningWorkers;
    QPointer<TPageEngine> self(this);
    // One queued call per page; the slot is then held on a main-thread timer (about a page a
    // second per slot) and released with SlotFreed. The hold counts from the page's end on
    // its worker: the wait for the main thread and the result's delivery are part of it, not
    // added to it.
    auto deliver = [self](TPageResult result) {
        QElapsedTimer sinceDone;
        sinceDone.start();
        QMetaObject::invokeMethod(
            self.data(), [self, r = std::move(result), sinceDone]() mutable {
                if (!self)
                    return;
                self->Deliver(std::move(r));
                const qint64 left = std::max<qint64>(0, self->FSlotHoldMs - sinceDone.elapsed());
                QTimer::singleShot(int(left), self.data(), [self] {
                    if (!self || self->IsEnding())
                        return;
                    self->ReleaseSlot();
                    emit self->SlotFreed();
                });
            },
            Qt::QueuedConnection);
    };
    FPool->start(new TWorkerTask(std::move(worker), std::move(deliver)));
}

void TPageEngine::Shutdown()
{
    FEnding.store(true);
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
