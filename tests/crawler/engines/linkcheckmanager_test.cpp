// The crawl manager against a local site: how far a crawl goes, which links become records or
// in-links, redirects, pausing and stopping, the thread cap shared by managers, and save/load.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvHeapTrim.h"
#include "engines/qvLinkCheckManager.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <mutex>

using namespace qvSiteMapTypes;
using qv::test::FakeHttpServer;
using qv::test::WaitFor;

namespace {

// path -> page body, or "=>/target" for a permanent redirection.
using TSite = std::map<std::string, std::string>;

std::string Links(std::initializer_list<const char *> paths)
{
    std::string body = "<html><body>";
    for (const char *path : paths)
        body += std::string("<a href=\"") + path + "\">x</a>";
    return body + "</body></html>";
}

// A site on loopback that records when each request began and how many ran at once.
class TCountingSite {
public:
    explicit TCountingSite(const TSite &pages, int delayMs = 0)
    {
        site.server().set_keep_alive_max_count(1);
        site.server().new_task_queue = [] { return new httplib::ThreadPool(64); };
        for (const auto &[path, body] : pages) {
            site.server().Get(path, [this, body = body, delayMs](const httplib::Request &, httplib::Response &res) {
                Enter();
                if (delayMs)
                    QThread::msleep(delayMs);
                if (body.rfind("=>", 0) == 0)
                    res.set_redirect(body.substr(2), 301); // moved for good: the record takes the new address
                else
                    res.set_content(body, "text/html");
                Leave();
            });
        }
        site.Start();
    }

    void Enter()
    {
        std::lock_guard lock(mutex);
        starts.push_back(clock.elapsed());
        maxAtOnce = std::max(maxAtOnce, ++atOnce);
    }
    void Leave()
    {
        std::lock_guard lock(mutex);
        --atOnce;
    }
    int Requests()
    {
        std::lock_guard lock(mutex);
        return int(starts.size());
    }
    // The most requests that began within any window shorter than a second.
    int MostStartsInASecond()
    {
        std::lock_guard lock(mutex);
        std::vector<qint64> sorted = starts;
        std::sort(sorted.begin(), sorted.end());
        int most = 0;
        for (size_t i = 0, j = 0; i < sorted.size(); ++i) {
            while (sorted[i] - sorted[j] >= 1000)
                ++j;
            most = std::max(most, int(i - j + 1));
        }
        return most;
    }

    FakeHttpServer site;
    std::mutex mutex;
    QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    std::vector<qint64> starts; // guarded by mutex
    int atOnce = 0;             // guarded by mutex
    int maxAtOnce = 0;          // guarded by mutex
};

// A manager on its own engine that counts its start and completion events.
struct TCrawl {
    explicit TCrawl(TPageEngine &engine, const QString &base)
    {
        manager.SetEngine(&engine);
        manager.SetBaseURL(base);
        manager.OnScanStarted = [this](QObject *) { ++started; };
        manager.OnScanCompleted = [this](QObject *) { ++completed; };
    }
    // Waits for the crawl's end and for every slot's hold, so late slots have been heard.
    bool Finish(TPageEngine &engine)
    {
        return WaitFor([&] { return !manager.Scanning && engine.RunningWorkers() == 0; }) &&
               (QCoreApplication::processEvents(), true);
    }
    TLinkCheckManager manager;
    int started = 0;
    int completed = 0;
};

class LinkCheckManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        engine.SetSlotHoldMs(10);
    }
    TPageEngine engine;
};

QStringList Locs(const TLinkCheckManager &manager)
{
    QStringList locs;
    for (const TXMLUrlItem *item : *manager.GetXMLUrlItems())
        locs << qPrintable(item->Loc);
    return locs;
}

} // namespace

// Catches a crawl that goes a level too deep or too shallow, adds records past the page
// limit, counts progress wrongly, or announces its start or end twice (a late freed slot).
TEST_F(LinkCheckManager, ScanLevelPageLimitAndProgress)
{
    const TSite pages = {{"/", Links({"/a.html", "/b.html", "/c.html"})},
                         {"/a.html", Links({"/deep.html", "/"})},
                         {"/b.html", Links({"/"})},
                         {"/c.html", Links({})},
                         {"/deep.html", Links({"/a.html"})}};
    struct TRow {
        const char *name;
        int maxScanLevel, maxPages, requests, records;
        double progress;
    };
    const TRow rows[] = {
        {"level 0 fetches the start page only", 0, 1000, 1, 1, 0},
        {"level 1 fetches the start page's links, not theirs", 1, 1000, 4, 4, 75},
        {"page limit 1 counts links it does not add", 10, 1, 1, 1, 300},
        {"a full crawl", 10, 1000, 5, 5, 80},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        TCountingSite site(pages);
        TCrawl crawl(engine, site.site.url());
        crawl.manager.MaxScanLevel = row.maxScanLevel;
        crawl.manager.MaxPagesCount = row.maxPages;
        crawl.manager.Start();
        ASSERT_TRUE(crawl.Finish(engine));
        EXPECT_EQ(site.Requests(), row.requests);
        EXPECT_EQ(crawl.manager.GetXMLUrlItems()->Count(), row.records) << qPrintable(Locs(crawl.manager).join(u' '));
        EXPECT_DOUBLE_EQ(crawl.manager.Progress(), row.progress);
        EXPECT_EQ(crawl.manager.AnalyzedURLs(), row.requests);
        EXPECT_EQ(crawl.started, 1);
        EXPECT_EQ(crawl.completed, 1);
    }
}

namespace {

// Every link naming a record's address as it stands holds that record's address node.
void ExpectOneNodePerAddress(TLinkCheckManager &manager)
{
    for (TXMLUrlItem *record : *manager.GetXMLUrlItems())
        for (TLinkStore *store : {&record->InLinkStore(), &record->OutLinkStore()}) {
            const TLinkList &links = store->List();
            for (int i = 0; i < links.Count(); ++i)
                if (TXMLUrlItem *named = manager.FindItemByURL(links.URL(i)); named && named->Loc == links.URL(i))
                    EXPECT_TRUE(links.URLHandle(i).SameNode(named->LocHandle())) << qPrintable(links.URL(i));
        }
}

} // namespace

// Catches links that become new records although they name a known page: a letter case
// variant, or the address a record had before its redirection; and a redirect duplicate that
// survives, or leaves its tree node behind.
TEST_F(LinkCheckManager, KnownAddressesBecomeInLinks)
{
    TCountingSite site({{"/", Links({"/old1.html", "/a.html"})},
                        {"/old1.html", "=>/target.html"},
                        {"/a.html", Links({"/old1.html", "/TARGET.html", "/old2.html"})},
                        {"/old2.html", "=>/target.html"},
                        {"/target.html", Links({})}});
    TCrawlTreeModel tree;
    TCrawl crawl(engine, site.site.url());
    crawl.manager.MaxThreadsCount = 1; // pages in link order: the redirect happens before a.html
    crawl.manager.SetVirtualTree(&tree);
    crawl.manager.Start();
    ASSERT_TRUE(crawl.Finish(engine));
    const QString target = site.site.url(QStringLiteral("/target.html"));
    EXPECT_EQ(Locs(crawl.manager), QStringList({site.site.url(), target, site.site.url(QStringLiteral("/a.html"))}));
    TXMLUrlItem *redirected = crawl.manager.FindItemByURL(target);
    ASSERT_TRUE(redirected);
    EXPECT_EQ(redirected->FOriginalURL, site.site.url(QStringLiteral("/old1.html")));
    QStringList inLinks;
    for (const TLinkValue &in : redirected->InLinkStore().List().Items())
        inLinks << in.URL;
    EXPECT_EQ(inLinks, QStringList({site.site.url(), site.site.url(QStringLiteral("/a.html"))}));
    ExpectOneNodePerAddress(crawl.manager);
    tree.Flush();
    EXPECT_EQ(tree.rowCount(), 3);
    for (int row = 0; row < tree.rowCount(); ++row)
        EXPECT_TRUE(tree.NodeAt(tree.index(row, 0))->Record.data()) << row;
}

// Catches a pause that does not hold the crawl, or a resume that does not start it.
TEST_F(LinkCheckManager, PausedBeforeStartHoldsThePendingStartPage)
{
    TCountingSite site({{"/", Links({"/a.html"})}, {"/a.html", Links({})}});
    TCrawl crawl(engine, site.site.url());
    crawl.manager.SetPaused(true);
    crawl.manager.Start();
    QCoreApplication::processEvents();
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(crawl.manager.RootItem()->Status, tsPending);
    EXPECT_TRUE(crawl.manager.Scanning);
    EXPECT_EQ(site.Requests(), 0);
    crawl.manager.SetPaused(false);
    ASSERT_TRUE(crawl.Finish(engine));
    EXPECT_EQ(site.Requests(), 2);
    EXPECT_EQ(crawl.completed, 1);
}

// Catches a stop that leaves records active or a slot counted after the holds end.
TEST_F(LinkCheckManager, StopLeavesNoActiveRecordAndFreesEverySlot)
{
    TSite pages = {{"/", Links({"/1.html", "/2.html", "/3.html", "/4.html", "/5.html", "/6.html"})}};
    for (int i = 1; i <= 6; ++i)
        pages["/" + std::to_string(i) + ".html"] = Links({});
    TCountingSite site(pages, 300);
    TCrawl crawl(engine, site.site.url());
    crawl.manager.MaxThreadsCount = 3;
    crawl.manager.Start();
    ASSERT_TRUE(WaitFor([&] {
        const TXMLUrlItems *items = crawl.manager.GetXMLUrlItems();
        return items->Count() > 1 && items->GetItem(1)->Status == tsActive;
    }));
    crawl.manager.Stop();
    for (const TXMLUrlItem *item : *crawl.manager.GetXMLUrlItems())
        EXPECT_NE(item->Status, tsActive) << qPrintable(item->Loc);
    EXPECT_FALSE(crawl.manager.Scanning);
    ASSERT_TRUE(WaitFor([&] { return engine.RunningWorkers() == 0; }));
    QCoreApplication::processEvents();
    for (const TXMLUrlItem *item : *crawl.manager.GetXMLUrlItems())
        EXPECT_NE(item->Status, tsActive) << qPrintable(item->Loc);
    EXPECT_LT(site.Requests(), 7);
}

// Catches more transfers at once than the cap, slots that come back before their second is
// over, and a manager that stalls while another holds every slot (two crawls on one engine).
TEST_F(LinkCheckManager, CapHoldsAcrossManagersAndNeitherStalls)
{
    engine.SetSlotHoldMs(1000);
    TSite pages = {{"/", Links({"/1.html", "/2.html", "/3.html", "/4.html", "/5.html"})}};
    for (int i = 1; i <= 5; ++i)
        pages["/" + std::to_string(i) + ".html"] = Links({});
    TCountingSite first(pages, 50), second(pages, 50);
    TCrawl one(engine, first.site.url()), two(engine, second.site.url());
    one.manager.MaxThreadsCount = 2;
    two.manager.MaxThreadsCount = 2;
    one.manager.Start();
    two.manager.Start();
    ASSERT_TRUE(WaitFor([&] { return !one.manager.Scanning && !two.manager.Scanning && engine.RunningWorkers() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(one.manager.AnalyzedURLs(), 6);
    EXPECT_EQ(two.manager.AnalyzedURLs(), 6);
    for (TCrawl *crawl : {&one, &two}) {
        EXPECT_EQ(crawl->started, 1);
        EXPECT_EQ(crawl->completed, 1);
    }
    // Both sites together: the engine's two slots bound them.
    EXPECT_LE(first.maxAtOnce + second.maxAtOnce, 4);
    EXPECT_LE(first.MostStartsInASecond(), 2);
    EXPECT_LE(second.MostStartsInASecond(), 2);
}

// Catches records that miss the manager's scan settings, a settings copy made for every
// record, and a changed setting that does not reach the records set up after the change.
TEST_F(LinkCheckManager, RecordsShareTheManagersSettingsUntilOneChanges)
{
    TLinkCheckManager manager;
    manager.SetBaseURL(QStringLiteral("http://a.test/"));
    manager.DefaultPageName = QStringLiteral("index.htm");
    manager.SkipNoFollow = true;
    TXMLUrlItem *a = manager.NewNode(QStringLiteral("http://a.test/a.html"), nullptr);
    TXMLUrlItem *b = manager.NewNode(QStringLiteral("http://a.test/b.html"), nullptr);
    EXPECT_EQ(a->SharedSettings(), b->SharedSettings());
    EXPECT_EQ(a->PageSettings().DefaultPageName, QStringLiteral("index.htm"));
    EXPECT_TRUE(b->PageSettings().SkipNoFollow);

    manager.SkipNoFollow = false;
    TXMLUrlItem *c = manager.NewNode(QStringLiteral("http://a.test/c.html"), nullptr);
    EXPECT_FALSE(c->PageSettings().SkipNoFollow);
    EXPECT_EQ(c->PageSettings().DefaultPageName, QStringLiteral("index.htm"));
    EXPECT_TRUE(a->PageSettings().SkipNoFollow);
    manager.ReinitItem(a);
    EXPECT_EQ(a->SharedSettings(), c->SharedSettings());
}

// Catches a saved crawl that loads with other records, statuses or links, or that a second
// save writes differently (the links' shared texts must store as they did apart).
TEST_F(LinkCheckManager, ACrawlSavesAndLoadsTheSameRecords)
{
    TCountingSite site({{"/", Links({"/a.html", "/b.html"})}, {"/a.html", Links({"/b.html"})}, {"/b.html", Links({})}});
    TCrawl crawl(engine, site.site.url());
    crawl.manager.DefPriority = 0.7;
    crawl.manager.Start();
    ASSERT_TRUE(crawl.Finish(engine));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crawl.qvs"));
    crawl.manager.SaveToFile(file);

    TLinkCheckManager loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.GetBaseURL(), crawl.manager.GetBaseURL());
    EXPECT_EQ(loaded.DefPriority, 0.7);
    ASSERT_EQ(Locs(loaded), Locs(crawl.manager));
    for (int i = 0; i < loaded.GetXMLUrlItems()->Count(); ++i) {
        TXMLUrlItem *a = crawl.manager.GetXMLUrlItems()->GetItem(i);
        TXMLUrlItem *b = loaded.GetXMLUrlItems()->GetItem(i);
        EXPECT_EQ(b->Status, a->Status);
        EXPECT_EQ(b->Level, a->Level);
        EXPECT_EQ(b->InLinkStore().Count(), a->InLinkStore().Count()) << qPrintable(b->Loc);
        EXPECT_EQ(b->OutLinkStore().Count(), a->OutLinkStore().Count()) << qPrintable(b->Loc);
        EXPECT_EQ(loaded.IndexOfURL(b->Loc), i); // the loaded records are in the address index
    }
    const QString again = dir.filePath(QStringLiteral("again.qvs"));
    loaded.SaveToFile(again);
    QFile first(file), second(again);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), first.readAll());
    ExpectOneNodePerAddress(loaded);
}

// Catches a rescan that returns before its page is back, or that does not fetch it again.
TEST_F(LinkCheckManager, RescanFetchesTheRecordAgainAndWaits)
{
    TCountingSite site({{"/", Links({"/a.html"})}, {"/a.html", Links({})}});
    TCrawl crawl(engine, site.site.url());
    crawl.manager.Start();
    ASSERT_TRUE(crawl.Finish(engine));
    TXMLUrlItem *page = crawl.manager.FindItemByURL(site.site.url(QStringLiteral("/a.html")));
    ASSERT_TRUE(page);
    page->Title = QString();
    crawl.manager.RescanItem(page);
    EXPECT_EQ(page->Status, tsCompleted);
    EXPECT_EQ(site.Requests(), 3);
    EXPECT_EQ(crawl.manager.GetXMLUrlItems()->Count(), 2);
}

// Catches a rescan on an idle manager that, when its slot comes back, starts every other
// pending record, or leaves the manager marked as crawling.
TEST_F(LinkCheckManager, RescanOfOneRecordStartsNoOther)
{
    TCountingSite site({{"/one.html", Links({})}, {"/two.html", Links({})}});
    TCrawl crawl(engine, site.site.url());
    crawl.manager.MaxScanLevel = 0;
    TXMLUrlItem *one = crawl.manager.NewNode(site.site.url(QStringLiteral("/one.html")), nullptr);
    TXMLUrlItem *two = crawl.manager.NewNode(site.site.url(QStringLiteral("/two.html")), nullptr);
    crawl.manager.RescanItem(one);
    EXPECT_EQ(one->Status, tsCompleted);
    EXPECT_FALSE(crawl.manager.Scanning);
    ASSERT_TRUE(WaitFor([&] { return engine.RunningWorkers() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(two->Status, tsPending);
    EXPECT_EQ(site.Requests(), 1);
    EXPECT_EQ(crawl.completed, 0);
}

// Catches a crawl freed aside that the next one still reaches: the old crawl's link lists and
// pooled texts wait on the trim thread (held here) while the manager crawls again and is then
// destroyed. The new crawl must read its own links whole, and nothing may be freed twice.
TEST_F(LinkCheckManager, ACrawlFreedAsideLeavesTheNextOneWhole)
{
    const auto page = [](std::initializer_list<const char *> paths) {
        std::string body = "<html><head><title>Shop</title></head><body>";
        for (const char *path : paths)
            body += std::string("<a href=\"") + path + "\">next page</a>";
        return body + "</body></html>";
    };
    TCountingSite site({{"/", page({"/a.html", "/b.html"})}, {"/a.html", page({"/b.html", "/"})}, {"/b.html", page({"/"})}});
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    FreeAside([released] { released.wait_for(std::chrono::seconds(30)); });

    auto crawl = std::make_unique<TCrawl>(engine, site.site.url());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        crawl->manager.Start(); // the second start frees the first crawl aside
        ASSERT_TRUE(crawl->Finish(engine));
        ASSERT_EQ(Locs(crawl->manager).size(), 3);
        TXMLUrlItem *b = crawl->manager.FindItemByURL(site.site.url(QStringLiteral("/b.html")));
        ASSERT_TRUE(b);
        const QList<TLinkValue> in = b->InLinkStore().List().Items();
        ASSERT_EQ(in.size(), 2);
        for (const TLinkValue &link : in)
            EXPECT_EQ(link.Refs.value(0).Ancor, QStringLiteral("next page")) << qPrintable(link.URL);
        ExpectOneNodePerAddress(crawl->manager);
    }
    crawl.reset();
    EXPECT_EQ(site.Requests(), 6);
    release.set_value();
    WaitForHeapTrim();
}

// Catches the links of a page that wait for the page's own slot to come back although other
// slots are free: each of a crawl's first levels then cost a whole hold.
TEST_F(LinkCheckManager, LinksStartInFreeSlotsBeforeThePagesHoldEnds)
{
    engine.SetSlotHoldMs(3000);
    TCountingSite site({{"/", Links({"/a.html", "/b.html"})}, {"/a.html", Links({"/c.html"})}, {"/b.html", Links({})},
                        {"/c.html", Links({})}});
    TCrawl crawl(engine, site.site.url());
    crawl.manager.MaxThreadsCount = 10;
    crawl.manager.Start();
    ASSERT_TRUE(crawl.Finish(engine));
    ASSERT_EQ(site.Requests(), 4);
    std::lock_guard lock(site.mutex);
    EXPECT_LT(site.starts.back() - site.starts.front(), 1500) << "the third level waited for a hold";
    EXPECT_EQ(crawl.completed, 1);
}

// Catches a crawl without a hold that keeps starting pages while the main thread falls behind:
// the results waiting for it (and the records counted active) must stay bounded by twice the
// threads, or a slow main thread piles up pages and walks them all after each one.
TEST_F(LinkCheckManager, ResultsWaitingForTheMainThreadStayBounded)
{
    engine.SetSlotHoldMs(0);
    TSite pages;
    std::vector<std::string> paths;
    for (int i = 0; i < 60; ++i)
        paths.push_back("/p" + std::to_string(i) + ".html");
    std::string root = "<html><body>";
    for (const std::string &path : paths) {
        root += "<a href=\"" + path + "\">x</a>";
        pages[path] = Links({});
    }
    pages["/"] = root + "</body></html>";
    TCountingSite site(pages);
    TCrawl crawl(engine, site.site.url());
    crawl.manager.MaxThreadsCount = 2;
    int mostActive = 0;
    QObject::connect(&engine, &TPageEngine::PageFinished, &engine, [&] {
        int active = 0;
        for (TXMLUrlItem *item : *crawl.manager.GetXMLUrlItems())
            active += item->Status == tsActive;
        mostActive = std::max(mostActive, active);
        QThread::msleep(15); // a main thread slower than the pages
    });
    crawl.manager.Start();
    ASSERT_TRUE(crawl.Finish(engine));
    EXPECT_EQ(site.Requests(), 61);
    EXPECT_LE(mostActive, 4);
    EXPECT_EQ(crawl.completed, 1);
}
