#pragma once
// The thread pool of the general crawl engine's page workers. Records submit their worker here
// (TXMLUrlItem::Start); each worker runs on a pool thread, which keeps one libcurl handle for
// all its pages, and its result comes back to the main thread, where the engine moves it into
// the record with CopyResults. A result for a record freed, cleared or restarted meanwhile is
// dropped.
//
// Threading: the engine lives on the main thread. Shared with the workers are only the atomic
// flags below and the engine's running-worker counter. A worker holds its slot a while after
// its page, counted from the page's end. A short hold (the site check's 10 ms) is waited out
// on the worker's pool thread, so the slot is released on time however busy the main thread
// is, and only the SlotFreed notice waits for it; Shutdown cuts such holds short. A long hold
// (a second) is a main-thread timer, so no pool thread sleeps through it.

#include "qvPageResult.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace qvSiteMapTypes {

class TXMLUrlItem;
class THTTPThread;
struct THoldGate;

class TPageEngine : public QObject
{
    Q_OBJECT
public:
    explicit TPageEngine(QObject *parent = nullptr);
    // Ends every worker (Shutdown) before it goes.
    ~TPageEngine() override;

    // The engine of records that were given none; ended when the application quits.
    static TPageEngine *Default();

    // Runs the worker on a pool thread. Raises the running-worker counter by one; the worker
    // lowers it when it gives up its slot. A worker submitted while the slots of the last
    // reserved cap are taken and a short hold has no successor takes over that slot instead:
    // it runs on the holding thread when the hold ends.
    void Submit(std::unique_ptr<THTTPThread> worker);
    // Tells every worker to stop and waits for the pool: the program is ending.
    void Shutdown();
    bool IsEnding() const { return FEnding.load(); }
    const std::atomic<bool> *EndingFlag() const { return &FEnding; }

    // Workers of this engine that hold a slot (running, or in the hold after their page).
    int RunningWorkers() const { return FRunningWorkers.load(); }
    // Slots taken, less the short holds that no page waits for yet: a page submitted now runs
    // at once or takes over such a hold's slot when the hold ends.
    int BusySlots() const;
    // How long a worker keeps its slot after delivering, in milliseconds (one page a second
    // per slot); tests shorten it.
    void SetSlotHoldMs(int ms) { FSlotHoldMs = ms; }
    int SlotHoldMs() const { return FSlotHoldMs; }
    // Lets at least count transfers run at once (a manager's thread cap). Pages submitted
    // after it take over a short hold's slot only while count slots are taken; with fewer
    // they start at once.
    void ReserveThreads(int count);
    // Makes pool threads, up to count in all, before pages need them: a thread made when a
    // page is submitted costs the main thread about half a millisecond on a virtual machine,
    // and the pages a crawl's first page finds would wait for each in turn. A manager calls it
    // while its first page is on its way.
    void PrepareThreads(int count);
    // Ends the pool's threads when none is working: after a crawl, hundreds of idle threads
    // would keep their stacks, transfer handles and spare parser memory. The next crawl starts
    // new ones.
    void ReleaseIdleThreads();

signals:
    // A page result reached its record (the classic 1365, 1366 or 1367). The record goes by
    // its id and generation: a listener heard before another may free or restart it, and the
    // next listener then finds no record (TXMLUrlItem::FindById) instead of a freed one.
    void PageFinished(quint64 recordId, quint32 generation, int message);
    // A worker gave up its slot (1368): the manager may start the next pending records.
    void SlotFreed();

protected:
    // Moves a finished page's result into its record (main thread). Another engine's records
    // are found by another engine class.
    virtual void Deliver(TPageResult result);

private:
    void ReleaseSlot();

    static std::unique_ptr<QThreadPool> NewPool(int maxThreads);

    std::unique_ptr<QThreadPool> FPool;
    std::shared_ptr<THoldGate> FHoldGate; // wakes the workers' holds when the engine ends
    std::atomic<bool> FEnding{false};
    std::atomic<int> FRunningWorkers{0};
    int FSlotHoldMs = 1000;
    bool FReleaseWanted = false; // a finished crawl asked for the threads to go
    int FThreadsPrepared = 0;    // threads of the current pool PrepareThreads made
    int FSlotCap = 0;            // the thread cap last reserved
};

} // namespace qvSiteMapTypes
