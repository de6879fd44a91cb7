// Records and their workers on the engine's pool: delivery on the main thread, results for
// records that were freed, cleared or restarted meanwhile, and the slot counter.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvPageEngine.h"
#include "engines/qvSiteMapTypes.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace qvSiteMapTypes;
using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

class PageEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().set_keep_alive_max_count(1);
        site.server().Get("/page.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><title>Engine page</title><a href=\"/a.html\">a</a></html>", "text/html");
        });
        site.Start();
        engine.SetSlotHoldMs(0);
    }

    // A record of this engine for the site's page.
    TXMLUrlItem *PageRecord(TXMLUrlItems &items)
    {
        TXMLUrlItem *record = items.Add();
        record->SetEngine(&engine);
        record->SetLoc(site.url(QStringLiteral("/page.html")));
        return record;
    }

    // Fetches one page with the given slot hold and waits for its result; the spy returned
    // hears the slot given up.
    std::unique_ptr<QSignalSpy> FetchOnePage(TXMLUrlItems &items, int holdMs)
    {
        engine.SetSlotHoldMs(holdMs);
        QSignalSpy finished(&engine, &TPageEngine::PageFinished);
        auto freed = std::make_unique<QSignalSpy>(&engine, &TPageEngine::SlotFreed);
        PageRecord(items)->Start();
        EXPECT_TRUE(WaitFor([&] { return finished.count() == 1; }));
        return freed;
    }

    FakeHttpServer site;
    TPageEngine engine;
};

} // namespace

// Catches results copied on the worker's thread or never delivered, and a slot never freed.
TEST_F(PageEngine, ResultReachesTheRecordOnTheMainThread)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = PageRecord(items);
    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    QSignalSpy freed(&engine, &TPageEngine::SlotFreed);
    record->Start();
    EXPECT_EQ(record->Status, tsActive);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && freed.count() == 1; }));
    EXPECT_EQ(finished.first().at(0).toULongLong(), record->Id());
    EXPECT_EQ(finished.first().at(2).toInt(), pmPageDone);
    EXPECT_EQ(record->Status, tsCompleted);
    EXPECT_EQ(record->Title, QStringLiteral("Engine page"));
    EXPECT_EQ(record->GetLinksCount(), 1);
    EXPECT_EQ(engine.RunningWorkers(), 0);
}

// Catches a slot given up with its page: the hold counts from the page's end, but it is not
// cut short by the time the result took to reach the main thread.
TEST_F(PageEngine, SlotIsHeldAfterThePage)
{
    TXMLUrlItems items;
    const auto freed = FetchOnePage(items, 60000);
    QCoreApplication::processEvents();
    EXPECT_EQ(freed->count(), 0);
    EXPECT_EQ(engine.RunningWorkers(), 1);

    // The program's end does not wait the hold out.
    QElapsedTimer shutdown;
    shutdown.start();
    engine.Shutdown();
    EXPECT_LT(shutdown.elapsed(), 30000);
}

// Catches a hold that ends only when the main thread gets round to it: the slot is given up
// on time while the main thread is busy, and the manager hears of it once it is free again.
TEST_F(PageEngine, SlotIsGivenUpOnTimeWhileTheMainThreadIsBusy)
{
    TXMLUrlItems items;
    const auto freed = FetchOnePage(items, 50);
    const QDeadlineTimer busy(60000);
    while (engine.RunningWorkers() != 0 && !busy.hasExpired())
        QThread::msleep(5); // no events processed meanwhile
    EXPECT_EQ(engine.RunningWorkers(), 0);
    EXPECT_EQ(freed->count(), 0);
    EXPECT_TRUE(WaitFor([&] { return freed->count() == 1; }));
}

// Catches a page that waits for a free slot, and a slot given up twice, when it is submitted
// while another page's short hold waits for a successor: it takes over that slot and starts
// when the hold ends, on the same count.
TEST_F(PageEngine, PageSubmittedDuringAShortHoldTakesOverItsSlot)
{
    TXMLUrlItems items;
    const auto freed = FetchOnePage(items, 500); // long enough for a loaded machine
    ASSERT_TRUE(WaitFor([&] { return engine.BusySlots() == 0; }));
    EXPECT_EQ(engine.RunningWorkers(), 1);

    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    TXMLUrlItem *next = PageRecord(items);
    next->Start();
    EXPECT_EQ(engine.RunningWorkers(), 1);
    EXPECT_EQ(engine.BusySlots(), 1);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(next->Status, tsCompleted);
    EXPECT_EQ(freed->count(), 0); // the first hold handed its slot on
    ASSERT_TRUE(WaitFor([&] { return freed->count() == 1; }));
    EXPECT_EQ(engine.RunningWorkers(), 0);
}

// Catches a page that waits for a held slot while the reserved cap leaves a slot free.
TEST_F(PageEngine, PageStartsAtOnceWhileTheCapLeavesASlotFree)
{
    TXMLUrlItems items;
    engine.ReserveThreads(2);
    const auto freed = FetchOnePage(items, 500);
    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    PageRecord(items)->Start();
    EXPECT_EQ(engine.RunningWorkers(), 2);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(freed->count(), 0); // the first page's slot is still in its hold
}

// Catches a late result written into a record that was freed or cleared, or that belongs to
// an earlier run of a restarted record.
TEST_F(PageEngine, LateResultsAreDropped)
{
    TXMLUrlItems items;
    TXMLUrlItem *freed = items.Add();
    TXMLUrlItem *cleared = items.Add();
    TXMLUrlItem *restarted = items.Add();
    for (TXMLUrlItem *record : {freed, cleared, restarted}) {
        record->SetEngine(&engine);
        record->SetLoc(site.url(QStringLiteral("/page.html")));
        record->Start();
    }
    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    items.Delete(freed->Index());
    cleared->Clear();
    const quint32 firstRun = restarted->Generation();
    restarted->Start();
    ASSERT_TRUE(WaitFor([&] { return engine.RunningWorkers() == 0; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().at(0).toULongLong(), restarted->Id());
    EXPECT_EQ(finished.first().at(1).toUInt(), restarted->Generation());
    EXPECT_NE(restarted->Generation(), firstRun);
    EXPECT_TRUE(cleared->Title.isEmpty());
    EXPECT_EQ(cleared->Status, tsActive);
}

// Catches a stopped record whose worker goes on to the end, and an engine that does not
// stop its workers when the program ends.
TEST_F(PageEngine, StopAndShutdownEndTheWorkers)
{
    // The page answers only once the test lets it (or after two minutes): a worker that waited
    // for its answer would hold Stop and Shutdown that long.
    // The server's thread may still be in the handler when the test's frame is gone, so the
    // handler shares its counters instead of borrowing them.
    auto requestCount = std::make_shared<std::atomic<int>>(0);
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int> &requests = *requestCount;
    std::atomic<bool> &release = *released;
    site.server().Get("/slow.html", [requestCount, released](const httplib::Request &, httplib::Response &res) {
        ++*requestCount;
        for (int i = 0; i < 1200 && !*released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("<html></html>", "text/html");
    });
    g_Timeout = 300;
    TXMLUrlItems items;
    TXMLUrlItem *record = items.Add();
    record->SetEngine(&engine);
    record->SetLoc(site.url(QStringLiteral("/slow.html")));
    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    record->Start();
    ASSERT_TRUE(WaitFor([&] { return requests == 1; }));
    record->Stop();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(record->Status, tsAborted);
    EXPECT_EQ(record->ErrorCode, 995);

    TPageEngine ending;
    TXMLUrlItem *other = items.Add();
    other->SetEngine(&ending);
    other->SetLoc(site.url(QStringLiteral("/slow.html")));
    other->Start();
    ASSERT_TRUE(WaitFor([&] { return requests == 2; }));
    QDeadlineTimer unanswered(60000);
    ending.Shutdown();
    EXPECT_FALSE(unanswered.hasExpired());
    release = true;
}

namespace {

// Threads of the process that a QThreadPool started (Qt names them so).
int PoolThreads()
{
    int count = 0;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
            ++count;
    }
    return count;
}

} // namespace

// Catches a finished crawl that keeps its pool threads (each with its stack and transfer
// handle) and an engine that cannot crawl again once they are gone.
TEST_F(PageEngine, IdleThreadsGoAfterACrawlAndComeBackForTheNext)
{
    TXMLUrlItems items;
    QList<TXMLUrlItem *> records;
    for (int i = 0; i < 20; ++i) {
        TXMLUrlItem *record = items.Add();
        record->SetEngine(&engine);
        record->SetLoc(site.url(QStringLiteral("/page.html?n=%1").arg(i)));
        records.append(record);
    }
    QSignalSpy finished(&engine, &TPageEngine::PageFinished);
    engine.ReserveThreads(20);
    for (TXMLUrlItem *record : records)
        record->Start();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 20; }));
    EXPECT_GT(PoolThreads(), 0);
    engine.ReleaseIdleThreads();
    EXPECT_TRUE(WaitFor([] { return PoolThreads() == 0; })) << PoolThreads();

    records.first()->Start();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 21; }));
    EXPECT_EQ(records.first()->Status, tsCompleted);
}
