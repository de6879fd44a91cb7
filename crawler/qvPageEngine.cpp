#include "qvPageEngine.h"

#include "qvSiteMapTypes.h"
#include "qvSiteMapWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QRunnable>
#include <QThread>

#include <algorithm>

namespace qvSiteMapTypes {

namespace {

// Workers of this engine kind in the whole process that hold a slot.
std::atomic<int> g_RunningWorkers{0};

void ReleaseSlot()
{
    // Never below zero, even when a slot is released twice.
    int current = g_RunningWorkers.load();
    while (!g_RunningWorkers.compare_exchange_weak(current, std::max(0, current - 1))) {
    }
}

class TWorkerTask : public QRunnable
{
public:
    TWorkerTask(TPageEngine *engine, std::unique_ptr<THTTPThread> worker, int holdMs,
                std::function<void(TPageResult)> deliver, std::function<void()> slotFreed)
        : FEngine(engine), FWorker(std::move(worker)), FHoldMs(holdMs), FDeliver(std::move(deliver)),
          FSlotFreed(std::move(slotFreed))
    {
    }

    void run() override
    {
        FDeliver(FWorker->Execute());
        // The slot is held a while after each page, which paces every slot to about a page a
        // second; the program's end cuts the wait short and then nobody is told.
        const QDeadlineTimer hold(FHoldMs);
        const std::atomic<bool> *ending = FEngine->EndingFlag();
        while (!hold.hasExpired() && !ending->load())
            QThread::msleep(std::min<qint64>(20, std::max<qint64>(1, hold.remainingTime())));
        ReleaseSlot();
        if (!ending->load())
            FSlotFreed();
    }

private:
    TPageEngine *FEngine; // outlives the task: its destructor waits for the pool
    std::unique_ptr<THTTPThread> FWorker;
    int FHoldMs;
    std::function<void(TPageResult)> FDeliver;
    std::function<void()> FSlotFreed;
};

} // namespace

TPageEngine::TPageEngine(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<qvSiteMapTypes::TXMLUrlItem *>();
    FPool.setMaxThreadCount(64);
    FPool.setExpiryTimeout(-1); // threads stay, and with them their transfer handles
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

int TPageEngine::RunningWorkers()
{
    return g_RunningWorkers.load();
}

void TPageEngine::Submit(std::unique_ptr<THTTPThread> worker)
{
    ++g_RunningWorkers;
    QPointer<TPageEngine> self(this);
    auto deliver = [self](TPageResult result) {
        QMetaObject::invokeMethod(
            self.data(), [self, r = std::move(result)]() mutable {
                if (self)
                    self->Deliver(std::move(r));
            },
            Qt::QueuedConnection);
    };
    auto slotFreed = [self] {
        QMetaObject::invokeMethod(self.data(), [self] {
            if (self)
                emit self->SlotFreed();
        }, Qt::QueuedConnection);
    };
    FPool.start(new TWorkerTask(this, std::move(worker), FSlotHoldMs, std::move(deliver), std::move(slotFreed)));
}

void TPageEngine::Shutdown()
{
    FEnding.store(true);
    FPool.waitForDone();
}

void TPageEngine::Deliver(TPageResult result)
{
    TXMLUrlItem *record = TXMLUrlItem::FindById(result.RecordId);
    // Freed, cleared or restarted since the worker began: the result is nobody's.
    if (!record || record->Generation() != result.Generation)
        return;
    const int message = result.Message;
    record->CopyResults(std::move(result));
    emit PageFinished(record, message);
}

} // namespace qvSiteMapTypes
