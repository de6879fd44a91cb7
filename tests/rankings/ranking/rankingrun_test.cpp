// The ranking run end to end against a fake search engine that Chromium reaches as
// "search.test": queries and pages in order, the ranking table, the history, failures, Stop
// and the proxy rotation.

#include "FakeSearchEngine.h"
#include "OneDay.h"
#include "QStringPrinter.h"
#include "RankingFixtures.h"

#include "ranking/qvRankingRun.h"
#include "search/qvEnginePauses.h"

#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvDataModule.h"
#include "data/qvRankingTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>

using namespace qvRanking;
using qv::test::FakeSearchEngine;

namespace {

const QString kSite = QStringLiteral("http://www.mysite.test/");

// (day, position, address, keyword) of every row of the project's ranking table; the day is
// "run" when the run that wrote the rows ran on it.
QStringList TableRows(TQVProject &project, qv::test::TRunDays days)
{
    qv::TRankingTable table;
    table.BeginUpdateRankingData(GetProjectDataFolder(&project));
    qv::TClientDataSet &t = table.DataSet();
    QStringList rows;
    for (int r = 0; r < t.StoredCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(days.Holds(t.Value(r, "QDATE").toInt()) ? "run" : "other")
                    .arg(t.Value(r, "POS").toInt())
                    .arg(t.Value(r, "URL").toString(), t.Value(r, "KEYWORD").toString(), t.Value(r, "DOMAIN").toString());
    return rows;
}

QStringList Statuses(const TEngineQueryItems &items)
{
    QStringList statuses;
    for (const TEngineQueryItem *item : items)
        statuses << QString::fromLatin1(QMetaEnum::fromType<TThreadStatus>().valueToKey(item->GetStatus()));
    return statuses;
}

// True once the pause policy has drawn since `before` was copied from it: a run draws each
// pause just before it waits it out, so the run is in that pause now.
bool PauseDrawnSince(qvRankings::TEnginePauses before)
{
    qvRankings::TEnginePauses now = qvRankings::EnginePauses();
    constexpr int kRange = std::numeric_limits<int>::max();
    return now.Bounded(kRange) != before.Bounded(kRange);
}

class RankingRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeRankingRunsFast();
        qvRankings::EnginePauses().Seed(1);
        engine.SetResults([](const QString &term, int position) -> QString {
            if (term == "alpha" && position == 3)
                return "http://mysite.test/alpha";
            if (term == "alpha" && position == 5)
                return "http://shop.mysite.test/"; // another host of the same domain
            if (term == "alpha" && position == 12)
                return "http://www.mysite.test/alpha/2";
            if (term == "beta gamma" && position == 7)
                return "http://www.mysite.test/";
            return {};
        });
        engine.Start();
        engine.WriteEngineTable(database.path());
        ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), database.path()}));
        TEnginesCollection *engines = qv::DM->RankEngines->GetEngines();
        ASSERT_EQ(engines->Count(), 1);
        fake = engines->GetItem(0);
        project.SetURL(kSite);
        project.SetUserURLs({kSite});
        project.SetMaxRankPages(20);
        project.SetFileName(data.filePath("Site.sit"));
    }
    void TearDown() override
    {
        qv::FreeDataModule();
        UndoFastRankingRuns();
        ProxyList.clear();
        qv::SetUnattended(false);
        ResetProgramSettings();
    }

    QStringList PagesOf(const QString &term, int pages) const
    {
        QStringList requests{"/"};
        for (int page = 0; page < pages; ++page)
            requests << QStringLiteral("/search?q=%1&start=%2").arg(term).arg(page * 10);
        return requests;
    }

    QTemporaryDir data, database;
    FakeSearchEngine engine;
    TEngineInfo *fake = nullptr;
    TQVProject project;
    TRankingRun run;
};

} // namespace

// The whole road: home page, first and second result page per query in item order, today's
// rows, one history entry, the top ranks and the saved project. A second run of the day adds
// no rows.
TEST_F(RankingRunTest, RunRecordsThePositionsOfTheSiteAndSavesThem)
{
    QStringList changed;
    QObject::connect(&run, &TRankingRun::MatchFound, [&](TEngineQueryItem *item, int position, const QString &url) {
        changed << QStringLiteral("%1 %2 %3").arg(item->GetKeyword()).arg(position).arg(url);
    });
    const qv::test::TRunDays days = qv::test::DaysOf([&] { ASSERT_TRUE(run.Start(project, {"alpha", "beta gamma"}, {fake})); });
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(engine.Requests(), PagesOf("alpha", 2) + PagesOf("beta+gamma", 2));

    const TEngineQueryItems *items = run.QueryItems();
    ASSERT_EQ(items, project.QueryItems());
    EXPECT_EQ(project.GetRankHistoryItems()->Count(), 1);
    EXPECT_EQ(Statuses(*items), QStringList({"tsCompleted", "tsCompleted"}));
    const TEngineQueryItem *alpha = items->GetItem(0);
    EXPECT_EQ(alpha->GetTotalFound(), 20);
    EXPECT_EQ(alpha->GetTopPosition(), 3);
    EXPECT_EQ(alpha->GetURLs(), QStringList({"3=http://mysite.test/alpha ", "12=http://www.mysite.test/alpha/2 "}));
    EXPECT_EQ(changed.size(), 3) << changed.join(" | ").toStdString();
    const QStringList rows = {"run 3 http://mysite.test/alpha alpha mysite.test",
                              "run 12 http://www.mysite.test/alpha/2 alpha mysite.test",
                              "run 7 http://www.mysite.test/ beta gamma mysite.test"};
    EXPECT_EQ(TableRows(project, days), rows);
    EXPECT_EQ(project.GetSummary()->TopRanks,
              QStringList({"#3. \"alpha\" FakeEngine", "#7. \"beta gamma\" FakeEngine"}));
    EXPECT_EQ(project.GetMaxRankThreads(), g_MaxThreads);

    TQVProject saved;
    saved.LoadFromFile(project.GetFileName());
    EXPECT_EQ(saved.GetSummary()->TopRanks, project.GetSummary()->TopRanks);
    EXPECT_EQ(saved.QueryItems()->GetItem(0)->GetURLs(), alpha->GetURLs());

    // Two runs of one day: the second replaces the first one's rows and adds a history entry.
    int historyBefore = 0;
    const std::optional<qv::test::TRunDays> day = qv::test::InOneDay([&] {
        QFile::remove(qv::RankingTableFileName(GetProjectDataFolder(&project)));
        historyBefore = project.GetRankHistoryItems()->Count();
        ASSERT_TRUE(run.Start(project, {"alpha", "beta gamma"}, {fake}));
        ASSERT_TRUE(run.Start(project, {"alpha", "beta gamma"}, {fake}));
    });
    ASSERT_TRUE(day);
    EXPECT_EQ(TableRows(project, *day), rows);
    EXPECT_EQ(project.GetRankHistoryItems()->Count(), historyBefore + 2);
}

// Catches the page counter and the count of results: MaxRankPages is a number of results.
TEST_F(RankingRunTest, PagesReadFollowMaxRankPages)
{
    const struct {
        int maxRankPages, pages, found;
    } cases[] = {{10, 1, 10}, {25, 3, 25}};
    for (const auto &c : cases) {
        engine.ClearRequests();
        project.SetMaxRankPages(c.maxRankPages);
        ASSERT_TRUE(run.Start(project, {"alpha"}, {fake}));
        EXPECT_EQ(engine.Requests(), PagesOf("alpha", c.pages)) << c.maxRankPages;
        EXPECT_EQ(run.QueryItems()->GetItem(0)->GetTotalFound(), c.found) << c.maxRankPages;
    }
}

// Catches a query reported completed although its result page failed twice, and the
// positions of the page read before it lost with it.
TEST_F(RankingRunTest, ResultPageFailingTwiceFailsTheQueryAndKeepsEarlierPositions)
{
    std::atomic<int> refused{0};
    engine.SetInterceptor([&](const QString &, const QString &, int start) {
        if (start != 10)
            return FakeSearchEngine::Reply{};
        ++refused;
        return FakeSearchEngine::Reply{503, "<html><body>Service unavailable</body></html>"};
    });
    const qv::test::TRunDays days = qv::test::DaysOf([&] { ASSERT_TRUE(run.Start(project, {"alpha"}, {fake})); });
    const TEngineQueryItem *item = run.QueryItems()->GetItem(0);
    EXPECT_EQ(refused.load(), 2);
    EXPECT_EQ(item->GetStatus(), tsFailed);
    EXPECT_TRUE(item->GetErrorText().contains("HTTP 503")) << item->GetErrorText().toStdString();
    EXPECT_EQ(item->GetTopPosition(), 3);
    EXPECT_EQ(item->GetTotalFound(), 10);
    EXPECT_EQ(TableRows(project, days), QStringList({"run 3 http://mysite.test/alpha alpha mysite.test"}));
}

// Catches a captcha page taken for a home page (an unattended run gets it back unsolved),
// a refused connection that counted as loaded, and a time-out that ended the whole run.
TEST_F(RankingRunTest, FailedPagesFailTheirQueryAndTheRunGoesOn)
{
    std::atomic<bool> release{false};
    engine.SetInterceptor([&](const QString &path, const QString &term, int) {
        if (term == "stuck") { // a page that never answers within the time-out
            for (int i = 0; i < 1200 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return FakeSearchEngine::Reply{};
    });
    // Only the first query, "stuck" on the fake engine, waits a time-out out, a short one: the
    // other pages keep the long one, which a loaded machine never reaches.
    const int pageTimeout = g_Timeout;
    const QObject watching; // ends the connection with the test
    QObject::connect(&run, &TRankingRun::QueryItemChanged, &watching, [&](TEngineQueryItem *item) {
        if (item == run.QueryItems()->GetItem(0))
            g_Timeout = item->GetStatus() == tsActive ? 3 : pageTimeout;
    });
    qv::SetUnattended(true);
    TEngineInfo captcha, refused;
    captcha.Assign(*fake);
    captcha.SetText("CaptchaEngine");
    captcha.HomeURL = engine.url("/sorry");
    engine.http().server().Get("/sorry", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><form id=\"captcha-form\"></form></body></html>", "text/html");
    });
    refused.Assign(*fake);
    refused.SetText("RefusedEngine");
    refused.HomeURL = "http://search.test:1/";

    ASSERT_TRUE(run.Start(project, {"stuck", "alpha"}, {fake, &captcha, &refused}));
    release = true;
    engine.http().Stop(); // the held answers end before `release` goes
    const TEngineQueryItems *items = run.QueryItems();
    EXPECT_EQ(Statuses(*items), QStringList({"tsFailed", "tsFailed", "tsFailed", "tsCompleted", "tsFailed", "tsFailed"}));
    EXPECT_EQ(items->GetItem(0)->GetErrorText(), "Web browser timeout expired!");
    EXPECT_TRUE(items->GetItem(1)->GetErrorText().contains("captcha")) << items->GetItem(1)->GetErrorText().toStdString();
    EXPECT_FALSE(items->GetItem(2)->GetErrorText().isEmpty());
    EXPECT_EQ(items->GetItem(3)->GetTopPosition(), 3);
}

// Catches a Stop that closed the table under a query still completing (its positions were in
// the project but not in the table), a pause that outlived Stop, and a second run started
// inside the first.
TEST_F(RankingRunTest, StopLetsTheCurrentQueryCompleteAndRecordsItEverywhere)
{
    project.SetMaxRankPages(10);
    constexpr int kPauseMs = 60000; // after the first page; Stop ends it
    g_MinDelayQuery = g_MaxDelayQuery = kPauseMs;
    g_VisitHomePage = false; // no pause after the home page: the first one drawn is this one
    qvRankings::EnginePauses().Scale = 1;
    const qvRankings::TEnginePauses beforeRun = qvRankings::EnginePauses();
    bool startedInside = true;
    QElapsedTimer sinceStop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!PauseDrawnSince(beforeRun))
            return; // the first result page is still loading or being read
        watch.stop();
        sinceStop.start();
        run.Stop();
        startedInside = run.Start(project, {"beta gamma"}, {fake});
    });
    watch.start(20);
    const qv::test::TRunDays days = qv::test::DaysOf([&] { ASSERT_TRUE(run.Start(project, {"alpha", "beta gamma"}, {fake})); });
    ASSERT_TRUE(sinceStop.isValid());
    EXPECT_LT(sinceStop.elapsed(), kPauseMs / 2) << "the pause outlived Stop";
    EXPECT_FALSE(startedInside);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_EQ(Statuses(*run.QueryItems()), QStringList({"tsCompleted", "tsAborted"}));
    EXPECT_EQ(run.QueryItems()->GetItem(0)->GetTopPosition(), 3);
    EXPECT_EQ(TableRows(project, days), QStringList({"run 3 http://mysite.test/alpha alpha mysite.test"}));
    EXPECT_EQ(engine.Requests(), PagesOf("alpha", 1));
}

// Catches a rotation that changes proxy too early or too late, or loads the home page while
// a proxy serves; with every proxy failing, each query goes out directly after trying them all.
TEST_F(RankingRunTest, ProxiesRotateAfterTheirRequestsAndFailingOnesAreSkipped)
{
    project.SetMaxRankPages(10);
    g_ProxyActivate = true;
    g_ProxyRandomize = false;
    g_ProxyMaxRequests = 2;
    ProxyList = {"p1:8080", "p2:8080", "p3:8080"};
    QStringList set;
    bool working = true;
    int cleared = 0;
    run.SetSessionProxy({[&](const QString &proxy) {
                             set << proxy;
                             return working;
                         },
                         [&] { return ++cleared > 0; }});
    QStringList used;
    QObject::connect(&run, &TRankingRun::QueryItemChanged, [&](TEngineQueryItem *item) {
        if (item->GetStatus() == tsCompleted)
            used << run.UsedProxy();
    });
    const QStringList keywords = {"k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    ASSERT_TRUE(run.Start(project, keywords, {fake}));
    EXPECT_EQ(used, QStringList({"p1:8080", "p1:8080", "p2:8080", "p2:8080", "p3:8080", "p3:8080", "p1:8080"}));
    EXPECT_EQ(set, QStringList({"p1:8080", "p2:8080", "p3:8080", "p1:8080"}));
    EXPECT_EQ(engine.Requests().count("/"), 4);

    working = false;
    set.clear();
    used.clear();
    cleared = 0;
    engine.ClearRequests();
    ASSERT_TRUE(run.Start(project, {"k1", "k2", "k3"}, {fake}));
    EXPECT_EQ(set.size(), 6);
    EXPECT_EQ(cleared, 2);
    // The rotation carries over from the last run: its proxy serves one more query first.
    EXPECT_EQ(used, QStringList({"p1:8080", "", ""}));
    EXPECT_EQ(engine.Requests(), QStringList({"/search?q=k1&start=0", "/search?q=k2&start=0", "/search?q=k3&start=0"}));
}

// Catches proxies that never reach the browser's own requests: Chromium takes a changed
// proxy only from its second request on, so the home page that tests a proxy went the old way.
TEST_F(RankingRunTest, RunProxyCarriesTheBrowsersRequestsAndClearingEndsIt)
{
    // A forwarding proxy: it records each request's address and fetches it from the engine.
    qv::test::FakeHttpServer proxy;
    std::mutex mutex;
    QStringList proxied;
    proxy.server().set_keep_alive_max_count(1);
    proxy.server().Get(R"(.*)", [&](const httplib::Request &req, httplib::Response &res) {
        const QString target = QString::fromStdString(req.target);
        if (target.endsWith("/favicon.ico"))
            return; // the browser asks for it by itself
        {
            std::lock_guard lock(mutex);
            proxied << target;
        }
        const QString path = target.section(u'/', 3).prepend(u'/');
        httplib::Client direct("127.0.0.1", engine.http().port());
        if (auto answer = direct.Get(path.toStdString())) {
            res.status = answer->status;
            res.set_content(answer->body, "text/html");
        }
    });
    proxy.Start();
    project.SetMaxRankPages(10);
    g_ProxyActivate = true;
    ProxyList = {QStringLiteral("127.0.0.1:%1").arg(proxy.port())};
    ASSERT_TRUE(run.Start(project, {"alpha"}, {fake}));
    EXPECT_EQ(run.QueryItems()->GetItem(0)->GetTopPosition(), 3);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(proxied, QStringList({engine.url("/"), engine.url("/search?q=alpha&start=0")}));
        proxied.clear();
    }

    g_ProxyActivate = false;
    ASSERT_TRUE(run.Start(project, {"alpha"}, {fake}));
    EXPECT_EQ(run.QueryItems()->GetItem(0)->GetTopPosition(), 3);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(proxied.isEmpty()) << proxied.join(' ').toStdString();
}

// Catches a shuffle that loses or doubles entries, or one that runs while switched off.
TEST_F(RankingRunTest, ProxyShuffleKeepsEveryEntryAndFollowsItsSetting)
{
    const QStringList proxies = {"p1:1", "p2:2", "p3:3", "p4:4", "p5:5", "p6:6"};
    ProxyList = proxies;
    g_ProxyRandomize = false;
    run.RandomizeProxies();
    EXPECT_EQ(ProxyList, proxies);
    g_ProxyRandomize = true;
    bool moved = false;
    for (int i = 0; i < 5 && !moved; ++i) {
        run.RandomizeProxies();
        moved = ProxyList != proxies;
        QStringList sorted = ProxyList;
        sorted.sort();
        ASSERT_EQ(sorted, proxies);
    }
    EXPECT_TRUE(moved);
}
