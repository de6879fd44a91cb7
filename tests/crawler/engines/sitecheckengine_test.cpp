// The site check engine against a local site: the on-page texts of its parse, which links
// become out-links, its manager's re-analysis and stored form, the fixed shape of a page's
// check tree, and its worker slots kept apart from the general engine's.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteCheckerTypesManager.h"
#include "engines/qvSiteMapWorker.h"
#include "html/HTMLTree.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "web/qvUtilsText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace qvSiteCheckerTypes;
using qv::test::FakeHttpServer;
using qv::test::WaitFor;

namespace {

void Html(httplib::Server &s, const std::string &path, const std::string &body, int delayMs = 0,
          std::atomic<int> *atOnce = nullptr, std::atomic<int> *most = nullptr)
{
    s.Get(path, [=](const httplib::Request &, httplib::Response &res) {
        if (atOnce) {
            const int now = ++*atOnce;
            int seen = most->load();
            while (now > seen && !most->compare_exchange_weak(seen, now)) {
            }
        }
        if (delayMs)
            QThread::msleep(delayMs);
        if (atOnce)
            --*atOnce;
        res.set_content(body, "text/html; charset=utf-8");
    });
}

const char *kPage = R"(<html><head>
<title>First</title><title>Second</title>
<meta name="keywords" content="red shoes, blue shoes&nbsp;">
<meta name="author" content="a"><meta name="Author" content="b"><meta name="AUTHOR" content="c">
</head><body>
<h1>X</h1><h1>Main
   heading</h1><h2>&nbsp;Sub</h2><b>strong words</b>
<img src="/p.png" alt=" my
 pic" width="10" height="20"><img src="/p.png" alt=" my
 pic"><!-- note -->
<a href="/doc.pdf">pdf</a><a href="/about">about</a><a href="/page.html?x=1">query</a>
</body></html>)";

class SiteCheckEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().set_keep_alive_max_count(1);
    }
    TSiteCheckManager *Manager(int maxThreads = 4)
    {
        manager.SetEngine(&engine);
        manager.SetBaseURL(site.url());
        manager.MaxThreadsCount = maxThreads;
        return &manager;
    }
    bool Finish()
    {
        return WaitFor([&] { return !manager.Scanning && engine.RunningWorkers() == 0; });
    }
    // The record of a one-page crawl of "/" serving body; null when the crawl did not end.
    TXMLUrlItem *CrawlHome(const std::string &body)
    {
        Html(site.server(), "/", body);
        site.Start();
        Manager()->MaxScanLevel = 0;
        manager.Start();
        return Finish() ? manager.RootItem() : nullptr;
    }
    FakeHttpServer site;
    TSiteCheckEngine engine;
    TSiteCheckManager manager;
};

QStringList Locs(TSiteCheckManager &m)
{
    QStringList locs;
    for (const TXMLUrlItem *item : *m.GetXMLUrlItems())
        locs << item->Loc;
    return locs;
}

} // namespace

// Catches a parse that loses the second title, counts repeated meta names wrongly, lists
// one-letter headings, lists an image twice, lists a text over several lines as written or
// without its no-break spaces, or records a PDF (but not an extension-less page) as an out-link.
TEST_F(SiteCheckEngine, PageTextsAndOutLinks)
{
    TXMLUrlItem *page = CrawlHome(kPage);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Status, tsCompleted) << qPrintable(page->StatusDesc);
    EXPECT_EQ(page->Title, "First");
    EXPECT_EQ(page->DuplicatedTitle, "First\nSecond");
    EXPECT_EQ(page->DuplicatedMeta,
              QStringList({R"(meta name="author" content="a")", R"(meta name="Author" content="b")",
                           R"(meta name="Author" content="b")", R"(meta name="AUTHOR" content="c")"}));
    EXPECT_EQ(page->H1, 2);
    EXPECT_EQ(page->H1s, QStringList({"Main heading"}));
    EXPECT_EQ(page->HNs, QStringList({QStringLiteral("[H2] - \u00A0Sub")}));
    EXPECT_EQ(page->Bolds, QStringList({"strong words"}));
    EXPECT_EQ(page->Alts, QStringList({"[/p.png] - my pic"}));
    EXPECT_EQ(page->ImagesArea, 200);
    EXPECT_EQ(page->Comments, QStringList({"note"}));
    EXPECT_EQ(page->SessionIDCount, 1);
    EXPECT_EQ(page->OptimKeywords, QStringList({"red shoes", QStringLiteral("blue shoes\u00A0")}));
    EXPECT_EQ(page->PrimaryKeyword, "red shoes");
    QStringList out;
    for (const auto &link : page->OutLinkStore().List().Items())
        out << link.URL;
    EXPECT_EQ(out, QStringList({site.url("/about"), site.url("/page.html?x=1")}));
}

// Catches body facts from the worker that differ from what the keyword rules count in the
// record's body (umlauts, a character above 255, the delimiters of the settings when the page
// started), or that are still offered after the body or the delimiters changed.
TEST_F(SiteCheckEngine, BodyFactsAnswerAsTheBodyItself)
{
    g_WordDelimiters.set(u'x');
    const TCharSet delimiters = g_WordDelimiters;
    TXMLUrlItem *page = CrawlHome("<html><body><p>Gr\xC3\xB6\xC3\x9F" "e und GROESSE, Stra\xC3\x9F" "e/boxes</p>"
                                  "<p>\xC4\xB0stanbul \xCE\xA9mega caf\xC3\xA9 a aa aaa</p></body></html>");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Status, tsCompleted) << qPrintable(page->StatusDesc);
    const TBodyFacts *facts = page->BodyFacts(g_WordDelimiters);
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->Words, CountWords(page->Body));
    EXPECT_EQ(facts->Words, 11); // "boxes" gives "bo" and "es" at the extra delimiter; "a" is too short
    for (const char *keyword : {"gr\xC3\xB6\xC3\x9F" "e", "strasse bo", "\xCE\xA9mega", "i\xCC\x87stanbul", "caf\xC3\xA9", "aa", ""})
        EXPECT_EQ(CountKeywordWords(facts->Normalized, QString::fromUtf8(keyword)),
                  CountKeywordWords(page->Body, QString::fromUtf8(keyword))) << keyword;
    g_WordDelimiters.reset(u'x');
    EXPECT_EQ(page->BodyFacts(g_WordDelimiters), nullptr);
    g_WordDelimiters = delimiters;
    page->Body[0] = u'g';
    EXPECT_EQ(page->BodyFacts(g_WordDelimiters), nullptr);
}

// Catches on-page texts taken element by element from a page of nested elements never closed:
// each bold and each link then holds the rest of the page (a 128 KB page once took 2.5 GB).
TEST_F(SiteCheckEngine, NestedElementsKeepShortTexts)
{
    std::string body = "<html><body>";
    for (int i = 0; i < 3000; ++i)
        body += "<b>bold " + std::to_string(i) + " <a href=\"/p" + std::to_string(i) + ".html\">link " + std::to_string(i) + " ";
    TXMLUrlItem *page = CrawlHome(body);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Status, tsCompleted) << qPrintable(page->StatusDesc);
    ASSERT_EQ(page->Bolds.size(), 3000);
    ASSERT_EQ(page->Links.size(), 3000);
    for (const QStringList *texts : {&page->Bolds, &page->Links})
        for (const QString &text : *texts)
            ASSERT_LE(text.size(), kMaxElementText + 32) << qPrintable(text.left(80));
    EXPECT_EQ(page->Bolds.last(), "bold 2999 link 2999");
    EXPECT_EQ(page->Links.last(), "[/p2999.html] - link 2999");
}

// Catches a re-analysis that adds records for the links it finds, or skips a held record,
// when the analyzer re-checks single pages (level 0, one page).
TEST_F(SiteCheckEngine, ReanalyzeRefetchesHeldRecordsOnly)
{
    std::atomic<int> requests{0};
    for (const char *path : {"/", "/a.html", "/b.html"})
        site.server().Get(path, [&](const httplib::Request &, httplib::Response &res) {
            ++requests;
            res.set_content(R"(<a href="/a.html">a</a><a href="/b.html">b</a><a href="/new.html">n</a>)", "text/html");
        });
    site.Start();
    Manager()->MaxScanLevel = 1;
    manager.MaxPagesCount = 3;
    manager.Start();
    ASSERT_TRUE(Finish());
    ASSERT_EQ(manager.GetXMLUrlItems()->Count(), 3) << qPrintable(Locs(manager).join(u' '));
    requests = 0;
    manager.MaxScanLevel = 0;
    manager.MaxPagesCount = 1;
    manager.Reanalyze();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(requests.load(), 3);
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), 3) << qPrintable(Locs(manager).join(u' '));
    EXPECT_GT(manager.LastAnalyzed, 0);
}

namespace {

// The tree as "caption" lines, children indented by two blanks, with "*" for a node holding a
// record of the site check engine.
QStringList Outline(const TCrawlTreeModel &tree)
{
    QStringList lines;
    std::function<void(const TTreeNode *, int)> walk = [&](const TTreeNode *node, int depth) {
        lines << QString(depth * 2, u' ') + node->Caption + (node->Record.As<TXMLUrlItem>() ? "*" : "");
        for (const auto &child : node->Children)
            walk(child, depth + 1);
    };
    for (int i = 0; i < tree.TopLevelCount(); ++i)
        walk(tree.TopLevel(i), 0);
    return lines;
}

} // namespace

// Catches an analyzer crawl whose tree is not shaped by address path (during the crawl and
// when loaded), whose outcome lists miss the broken page or the page linking to it, and whose
// link ranks differ from the general engine's for the same site.
TEST_F(SiteCheckEngine, PathTreeOutcomesAndRanks)
{
    Html(site.server(), "/", R"(<a href="docs/a.html">a</a><a href="docs/b.html">b</a><a href="missing.html">m</a>)"
                             R"(<a href="about">about</a>)");
    Html(site.server(), "/docs/a.html", R"(<a href="b.html">b</a><a href="/">home</a>)");
    Html(site.server(), "/docs/b.html", R"(<a href="/">home</a>)");
    Html(site.server(), "/about", "<p>about</p>");
    site.Start();
    TCrawlTreeModel tree;
    Manager()->SetVirtualTree(&tree);
    manager.Start();
    ASSERT_TRUE(Finish());
    const QStringList shape = {site.url() + "*", "  docs", "    a.html*", "    b.html*", "  missing.html*", "  about*"};
    EXPECT_EQ(Outline(tree), shape);
    TCrawlTreeModel loaded;
    manager.LoadTree(&loaded);
    EXPECT_EQ(Outline(loaded), shape);
    EXPECT_EQ(manager.NodeOf(manager.FindItemByURL(site.url("/docs/b.html")))->Caption, "b.html");

    manager.PrepareStatistics();
    EXPECT_EQ(manager.TotalLinks(), 5);
    EXPECT_EQ(manager.BrokenLinks().Strings(), QStringList({site.url("/missing.html")}));
    EXPECT_EQ(manager.BrokenPages().Strings(), QStringList({site.url()}));
    EXPECT_EQ(manager.BrokenPages().Entries().first().Record.data(), manager.RootItem());
    EXPECT_EQ(manager.ValidLinks().Count(), 4);

    qvSiteMapTypes::TPageEngine engineA;
    engineA.SetSlotHoldMs(10);
    qvSiteMapTypes::TLinkCheckManager general;
    general.SetEngine(&engineA);
    general.SetBaseURL(site.url());
    general.Start();
    ASSERT_TRUE(WaitFor([&] { return !general.Scanning && engineA.RunningWorkers() == 0; }));
    manager.CalculatePageRanks(0.85);
    general.CalculatePageRanks(0.85);
    for (const qvSiteMapTypes::TXMLUrlItem *page : *general.GetXMLUrlItems()) {
        const TXMLUrlItem *same = manager.FindItemByURL(page->Loc);
        ASSERT_TRUE(same) << qPrintable(page->Loc);
        EXPECT_DOUBLE_EQ(same->PageRank, page->PageRank) << qPrintable(page->Loc);
    }
    EXPECT_GT(manager.RootItem()->PageRank, manager.FindItemByURL(site.url("/missing.html"))->PageRank);
}

// Catches an analyzer crawl that waits for the site checker's slots or takes them: each
// engine runs up to its own cap while the other is busy.
TEST_F(SiteCheckEngine, SlotsAreKeptApartFromTheGeneralEngine)
{
    std::atomic<int> atOnce{0}, most{0};
    std::string links;
    for (int i = 0; i < 6; ++i)
        links += "<a href=\"/p" + std::to_string(i) + ".html\">x</a>";
    Html(site.server(), "/", links);
    for (int i = 0; i < 6; ++i)
        Html(site.server(), "/p" + std::to_string(i) + ".html", "<p>page</p>", 300, &atOnce, &most);
    site.server().new_task_queue = [] { return new httplib::ThreadPool(16); };
    site.Start();
    qvSiteMapTypes::TPageEngine engineA;
    engineA.SetSlotHoldMs(10);
    qvSiteMapTypes::TLinkCheckManager managerA;
    managerA.SetEngine(&engineA);
    managerA.SetBaseURL(site.url());
    managerA.MaxThreadsCount = 2;
    Manager(2)->Start();
    managerA.Start();
    ASSERT_TRUE(WaitFor([&] {
        return !manager.Scanning && !managerA.Scanning && engine.RunningWorkers() == 0 && engineA.RunningWorkers() == 0;
    }));
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), 7);
    EXPECT_EQ(managerA.GetXMLUrlItems()->Count(), 7);
    EXPECT_GT(most.load(), 2); // both caps of 2 in use at once
    EXPECT_LE(most.load(), 4);
}

// Catches a crawl that starts a found page only once the finding page's slot is given up, or
// ends only a hold after its last page; and one whose next page ignores the hold.
TEST_F(SiteCheckEngine, PagesFollowInTheHeldSlotAndTheCrawlEndsWithItsLastPage)
{
    constexpr int kHoldMs = 400; // held on the worker's thread, as the engine's own 10 ms
    std::mutex mutex;
    QList<qint64> requestedAt;
    QElapsedTimer clock;
    clock.start();
    for (const char *path : {"/", "/a.html"})
        site.server().Get(path, [&](const httplib::Request &, httplib::Response &res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                requestedAt << clock.elapsed();
            }
            res.set_content(R"(<a href="/a.html">a</a>)", "text/html");
        });
    site.Start();
    engine.SetSlotHoldMs(kHoldMs);
    QSignalSpy freed(&engine, &TSiteCheckEngine::SlotFreed);
    int heldAtEnd = -1, freedAtEnd = -1;
    Manager(1)->OnScanCompleted = [&](QObject *) {
        heldAtEnd = engine.RunningWorkers();
        freedAtEnd = int(freed.count());
    };
    manager.Start();
    ASSERT_TRUE(Finish());
    ASSERT_EQ(requestedAt.size(), 2);
    EXPECT_GE(requestedAt[1] - requestedAt[0], kHoldMs);
    EXPECT_EQ(heldAtEnd, 1);  // the last page's slot is still in its hold
    EXPECT_EQ(freedAtEnd, 0); // no slot was given up on the way
}

// Catches a result or a posted abort notice that reaches a manager after the program began
// to end, or for a record freed meanwhile.
TEST_F(SiteCheckEngine, NoticesForEndedProgramOrFreedRecordAreDropped)
{
    Html(site.server(), "/slow.html", "<p>slow</p>", 300);
    site.Start();
    TXMLUrlItems items;
    TXMLUrlItem *running = items.Add();
    running->SetEngine(&engine);
    running->SetLoc(site.url("/slow.html"));
    QSignalSpy heard(&engine, &TSiteCheckEngine::PageFinished);
    running->Start();
    TXMLUrlItem *pending = items.Add();
    pending->SetEngine(&engine);
    pending->Abort();
    items.Delete(1);
    engine.Shutdown(); // the program ends while the page is fetched
    QCoreApplication::processEvents();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.count(), 0);
}

// Catches a check tree that keeps an unknown item, loses a misplaced check's values or
// leaves it outside the page group.
TEST(SiteCheckRecord, InitializeKeepsTheFixedShape)
{
    TXMLUrlItem record;
    TsviValueItems *top = record.GetOptimizationItems();
    ASSERT_EQ(top->Count(), 1);
    TsviValueItem *group = top->GetItem(0);
    EXPECT_EQ(group->GetID(), kPageChecksGroupID);
    EXPECT_EQ(group->GetSubItems()->Count(), PageChecks().size());
    // A check loaded at the top level with a value, and an unknown one.
    TsviValueItems *checks = group->GetSubItems();
    checks->Delete(checks->IndexOf(checks->FindByID(1816)));
    TsviValueItem *stray = top->Add();
    stray->SetID(1816);
    stray->SetValue(77);
    checks->Add()->SetID(4242);
    record.Initialize();
    ASSERT_EQ(top->Count(), 1);
    EXPECT_EQ(top->FindByID(4242), nullptr);
    TsviValueItem *moved = checks->GetItem(6);
    EXPECT_EQ(moved->GetID(), 1816);
    EXPECT_EQ(moved->GetValue(), 77);
    EXPECT_EQ(moved->GetGroupIndex(), 2);
    EXPECT_EQ(checks->Count(), PageChecks().size());
    // A new record's tree, made at once, has the checks in their order and groups.
    TXMLUrlItem fresh;
    TsviValueItems *made = fresh.GetOptimizationItems()->GetItem(0)->GetSubItems();
    ASSERT_EQ(made->Count(), PageChecks().size());
    for (int i = 0; i < made->Count(); ++i) {
        EXPECT_EQ(made->GetItem(i)->GetID(), PageChecks()[i].ID);
        EXPECT_EQ(made->GetItem(i)->GetGroupIndex(), PageChecks()[i].GroupIndex);
        EXPECT_EQ(made->GetItem(i)->XMLItem, &fresh);
    }
}

// Catches a rating that rounds halves up, or a mean over the wrong items.
TEST(SiteCheckRecord, UpdateRatingRoundsHalvesToEven)
{
    TXMLUrlItem record;
    TsviValueItems *top = record.GetOptimizationItems();
    top->Clear();
    record.UpdateRating();
    EXPECT_EQ(record.Rating, 0);
    top->Add()->SetValue(60);
    top->Add()->SetValue(65);
    record.UpdateRating();
    EXPECT_EQ(record.Rating, 62);
}

// Catches stored values that come back changed: the default page name of a new manager (also
// when cleared), a priority of 0, a priority above 1, and a loaded record's internal flag.
TEST(SiteCheckManagerFile, SavedAndLoaded)
{
    TSiteCheckManager saved;
    saved.DefaultPageName.clear();
    saved.SetBaseURL(QStringLiteral("http://example.test/"));
    TXMLUrlItem *zero = saved.GetXMLUrlItems()->Add();
    zero->SetLoc(QStringLiteral("http://example.test/"));
    zero->SetPriority(0);
    zero->IsLinkInternal = false;
    TXMLUrlItem *high = saved.GetXMLUrlItems()->Add();
    high->SetPriority(1.7);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    saved.SaveToStream(buffer);
    buffer.seek(0);
    TSiteCheckManager loaded;
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.DefaultPageName, "index.htm");
    EXPECT_EQ(loaded.GetBaseURL(), "http://example.test/");
    ASSERT_EQ(loaded.GetXMLUrlItems()->Count(), 2);
    EXPECT_EQ(loaded.GetXMLUrlItems()->GetItem(0)->GetPriority(), 0.0);
    EXPECT_TRUE(loaded.GetXMLUrlItems()->GetItem(0)->IsLinkInternal);
    EXPECT_EQ(loaded.GetXMLUrlItems()->GetItem(1)->GetPriority(), 1.0);
    EXPECT_EQ(loaded.GetXMLUrlItems()->GetItem(0)->GetOptimizationItems()->Count(), 1);
}

// Catches a NewNode that adds a second record for a letter-case variant of a held address.
TEST(SiteCheckManagerRecords, NewNodeReusesARecord)
{
    TSiteCheckManager manager;
    TXMLUrlItem *first = manager.NewNode(QStringLiteral("http://example.test/Page.html"), nullptr);
    first->Title = QStringLiteral("kept");
    TXMLUrlItem *again = manager.NewNode(QStringLiteral("http://example.test/page.html"), nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), 1);
    EXPECT_EQ(again->Loc, "http://example.test/page.html");
}

namespace {

// The first record whose Loc or original address equals url by the ASCII rule, as written or in
// the form addresses are compared in (ComparedAddress), by a walk.
int WalkIndexOf(const TXMLUrlItems &items, const QString &url)
{
    const auto same = [](const QString &a, const QString &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QChar x = a[i], y = b[i];
            if (x != y && (x.unicode() > 127 || y.unicode() > 127 || x.toLower() != y.toLower()))
                return false;
        }
        return true;
    };
    const auto sameAddress = [&](const QString &address) {
        return same(address, url)
               || (!address.isEmpty() && same(qvSiteMapTypes::ComparedAddress(address), qvSiteMapTypes::ComparedAddress(url)));
    };
    for (int i = 0; i < items.Count(); ++i)
        if (sameAddress(items.GetItem(i)->Loc) || sameAddress(items.GetItem(i)->FOriginalURL))
            return i;
    return -1;
}

} // namespace

// Catches an address index that answers otherwise than the walk over the records: after
// redirects, deletes, moves and a load, for letter case variants (ASCII letters only), an
// address with blanks (not trimmed), the empty address, and first-match order.
TEST(SiteCheckManagerRecords, AddressLookUpAnswersAsTheWalk)
{
    TSiteCheckManager manager;
    TXMLUrlItems *items = manager.GetXMLUrlItems();
    const auto page = [](int i) { return QStringLiteral("http://a.test/p%1.html").arg(i); };
    for (const char *loc : {"http://a.test/Page.html", "http://a.test/Straße", "http://a.test/ÄRGER"})
        manager.NewNode(QString::fromUtf8(loc), nullptr);
    for (int i = 0; i < 400; ++i)
        manager.NewNode(page(i), nullptr);
    items->GetItem(3)->SetLoc(page(1000)); // redirected: found under both addresses
    items->GetItem(4)->SetLoc(QStringLiteral("http://a.test/PAGE.HTML")); // a case variant after the first
    for (int i = items->Count() - 1; i >= 10; i -= 3)
        manager.DeleteURL(i);
    items->Move(items->Count() - 1, 0);
    TXMLUrlItem *other = items->Add(); // another tool's record, no address yet
    other->SetOriginalURL(QStringLiteral("http://a.test/ärger"));

    QStringList queries = {QStringLiteral("http://a.test/page.html"), QStringLiteral("http://A.TEST/PAGE.html"),
                           QStringLiteral(" http://a.test/page.html"), QStringLiteral("http://a.test/STRASSE"),
                           QString::fromUtf8("http://a.test/straße"), QString::fromUtf8("http://a.test/ärger"),
                           QString::fromUtf8("http://a.test/ÄRGER"), QStringLiteral("http://a.test/none"), QString(),
                           QStringLiteral("http://a.test/Stra%C3%9Fe"), QStringLiteral("http://a.test/%C3%A4rger"),
                           QStringLiteral("http://a.test/x/../Page.html")};
    for (int i = 0; i < 1010; i += 7)
        queries << page(i);
    const auto check = [&](const TSiteCheckManager &m, const char *when) {
        SCOPED_TRACE(when);
        for (const QString &query : queries) {
            const int walked = WalkIndexOf(*m.GetXMLUrlItems(), query);
            EXPECT_EQ(m.IndexOfURL(query), walked) << qPrintable(query);
            const TXMLUrlItem *found = m.FindItemByURL(query);
            EXPECT_EQ(found ? found->Index() : -1, walked) << qPrintable(query);
        }
    };
    check(manager, "after edits");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    manager.SaveToStream(buffer);
    buffer.seek(0);
    TSiteCheckManager loaded;
    loaded.LoadFromStream(buffer);
    check(loaded, "after a load");
}
