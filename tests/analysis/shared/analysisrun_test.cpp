// The website analysis run against the fixture site: the files it leaves, how each check is
// classified and counted, the rating it saves, what a partial selection loads, Stop, the
// refusals, and the copies of the site's files that must stay inside the analysis folder.

#include "AnalysisFixtureSite.h"
#include "EventWait.h"
#include "Gate.h"
#include "HeldClosedPort.h"
#include "HeldRenderer.h"
#include "QStringPrinter.h"
#include "TestFiles.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvAnalysisTree.h"
#include "website/qvWebsiteChecks.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "browser/WebBrowser2.h"
#include "data/qvRankingTable.h"
#include "data/qvSharedTexts.h"
#include "engines/qvLinkCheckManager.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "reports/qvReportBuilders.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace qvAnalysis;
using qv::test::AnalysisFixtureSite;
using qv::test::FakeHttpServer;
using qv::test::Gate;

namespace {

// Values the fake checks give, by identifier; every other check gets 100, 0x104 raises.
const QHash<int, int> kFakeValues = {{0x101, 80}, {0x102, 60}, {0x103, 30}, {0x701, 74}, {0x702, 50}, {0x703, 49}};
constexpr int kFailingCheck = 0x104;

TAnalysisCheckTable FakeChecks(QList<int> *ran = nullptr)
{
    TAnalysisCheckTable table;
    for (const TCatalogueEntry &entry : CatalogueEntries()) {
        if (GroupOf(entry.ID) == entry.ID)
            continue;
        table.Add(entry.ID, [ran, id = entry.ID](TAnalysisRun &run, TsviValueItem &item) {
            if (ran)
                *ran << id;
            run.WaitIfPaused();
            if (id == kFailingCheck)
                throw std::runtime_error("robots.txt could not be read");
            item.SetValue(kFakeValues.value(id, 100));
            item.SetData(QStringLiteral("scored %1").arg(item.GetValue()));
        });
    }
    return table;
}

class AnalysisRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        g_Timeout = qv::test::kLoadTimeout;
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
        project.SetURL(site.StartURL());
        project.SetPrimaryKeyword(QString::fromLatin1(AnalysisFixtureSite::kKeyword));
        project.SetCompetitorMode(cmManual);
        project.SetCompetitorURLs(site.CompetitorURLs());
        project.SaveToFile(projectDir.filePath("Fixture.sit"));
        project.LoadFromFile(projectDir.filePath("Fixture.sit")); // the run saves to its file
        RebuildAnalysisTree(project);
        run.SetProject(&project);
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        qv::SetUnattended(false);
        DeleteProjectDataFolder(&project);
    }
    QString Analysis(const QString &name = {}) const { return run.GetDataFolder() + name; }
    // Runs the analysis unattended: the message it ended with; empty, and a failure named
    // `wentOn`, when it ended normally.
    QString UnattendedRunError(const char *wentOn = "the run went on")
    {
        qv::SetUnattended(true);
        try {
            run.acStartAnalysisExecute();
            ADD_FAILURE() << wentOn;
        } catch (const qv::EAbort &) {
            ADD_FAILURE() << "a silent abort";
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // The run ended with the start page's failure, having run no check and saved no snapshot.
    void ExpectTheRunToEndWithTheStartPagesFailure()
    {
        const QString error = UnattendedRunError();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Could not analyze the web site. Error: "))) << error.toStdString();
        EXPECT_TRUE(ran.isEmpty());
        EXPECT_TRUE(QDir(Analysis()).entryList({"*.adb"}, QDir::Files).isEmpty());
    }
    // Only the checks of the group stay selected.
    void SelectOnlyGroup(int groupID)
    {
        for (TsviValueItem *group : *project.AnalysisItem()->GetItems())
            for (TsviValueItem *check : *group->GetSubItems())
                check->SetChecked(group->GetID() == groupID);
    }

    AnalysisFixtureSite site;
    QTemporaryDir projectDir;
    TQVProject project;
    QList<int> ran;
    TAnalysisRun run{FakeChecks(&ran)};
    QStringList told;
};

// Catches a run that loses a file, a check left pending or active, a wrongly banded or counted
// result, a rating that is not the weighted mean of the stored values, an unreadable ranking
// table overwritten without a copy, and no snapshot with "Save Analysis in History".
TEST_F(AnalysisRunTest, FixtureRunWritesItsFilesAndScoresEverySelectedCheck)
{
    QDir().mkpath(Analysis());
    qv::test::WriteBytes(Analysis("ranking.cds"), "this is no table");
    run.AutoHistory = true;
    bool completed = false;
    QObject::connect(&run, &TAnalysisRun::Completed, [&] { completed = true; });

    run.acStartAnalysisExecute();

    EXPECT_TRUE(completed);
    EXPECT_FALSE(run.IsRunning());
    // Crawl, start page copy with its style sheet, competitor copies and thumbnails, snapshot.
    qvSiteMapTypes::TLinkCheckManager crawl;
    crawl.LoadFromFile(Analysis("technical.dat"));
    EXPECT_GE(crawl.GetXMLUrlItems()->Count(), 4);
    EXPECT_NE(crawl.FindItemByURL(site.URL("/large.html")), nullptr);
    const QByteArray copy = qv::test::ReadBytes(Analysis("index.html"));
    EXPECT_TRUE(copy.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(copy.contains(AnalysisFixtureSite::kTitle));
    EXPECT_TRUE(qv::test::ReadBytes(Analysis("style.css")).contains("/style.css"));
    EXPECT_TRUE(qv::test::ReadBytes(Analysis("top_2.html")).contains("Rival 2 shoes"));
    EXPECT_EQ(QImage(Analysis("top_1.jpg")).size(), QSize(160, 120));
    EXPECT_EQ(QDir(Analysis()).entryList({"*.adb"}, QDir::Files).size(), 1);
    EXPECT_EQ(project.GetSummary()->Top10, site.CompetitorURLs());
    EXPECT_EQ(project.GetTop10Items()->GetItem(1)->GetTitle(), QStringLiteral("Rival 1 shoes shop"));
    EXPECT_EQ(run.StartPage()->GetTitle(), QString::fromLatin1(AnalysisFixtureSite::kTitle));

    // The damaged table was kept aside; the end steps saved a readable one.
    EXPECT_EQ(QDir(Analysis()).entryList({"ranking.cds.damaged*"}, QDir::Files).size(), 1);
    qv::TClientDataSet table(QStringLiteral("ranking"));
    qv::DefineRankingTable(table);
    EXPECT_NO_THROW(table.LoadFromFile(Analysis("ranking.cds")));

    // Every check ran once; the failing one failed, the others completed and were banded.
    EXPECT_EQ(ran.size(), 62);
    TSiteAnalysisItem *analysis = project.AnalysisItem();
    for (const TsviValueItem *group : *analysis->GetItems())
        for (const TsviValueItem *check : *group->GetSubItems()) {
            const bool failed = check->GetID() == kFailingCheck;
            EXPECT_EQ(check->GetStatus(), failed ? visFailed : visCompleted) << check->GetID();
            EXPECT_EQ(check->GetReady(), !failed) << check->GetID();
        }
    EXPECT_TRUE(analysis->FindItem(kFailingCheck)->GetData().isEmpty());
    EXPECT_EQ(analysis->FindItem(0x101)->GetOptimizationStatus(), osOptimized);
    EXPECT_EQ(analysis->FindItem(0x102)->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(analysis->FindItem(0x103)->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(analysis->FindItem(0x102)->GetRecommendation(), QStringLiteral("No changes required."));
    EXPECT_EQ(run.SummaryText(), QStringLiteral("62 elements of your website has been analyzed. The program has found "
                                                "2 error(s) and generated 3 warning(s)."));

    // The saved rating is the weighted mean of the 62 stored values, recomputed from the file.
    TQVProject saved;
    saved.LoadFromFile(projectDir.filePath("Fixture.sit"));
    double weighted = 0, weights = 0;
    for (const TsviValueItem *group : *saved.AnalysisItem()->GetItems())
        for (const TsviValueItem *check : *group->GetSubItems()) {
            weighted += double(check->StoredValue()) * check->GetWeight();
            weights += check->GetWeight();
        }
    EXPECT_DOUBLE_EQ(saved.AnalysisItem()->GetRating(), weighted / weights);
    EXPECT_EQ(QLocale::c().toString(saved.AnalysisItem()->GetRating(), 'f', 2) + " %", QStringLiteral("94.24 %"));
    EXPECT_EQ(saved.AnalysisItem()->GetStatus(), visCompleted);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

// Catches the technical checks going wrong on a real crawl: the one broken link, the large page
// with its picture, robots.txt and its sitemap with one broken entry, three plain HTTP pages.
TEST_F(AnalysisRunTest, TechnicalChecksScoreTheFixtureSite)
{
    SelectOnlyGroup(kGroupTechnical);
    TAnalysisRun real{WebsiteAnalysisChecks()};
    real.SetProject(&project);

    real.acStartAnalysisExecute();

    TSiteAnalysisItem *analysis = project.AnalysisItem();
    const auto value = [analysis](int id) { return analysis->FindItem(id)->StoredValue(); };
    EXPECT_EQ(value(0x102), 50);
    EXPECT_EQ(analysis->FindItem(0x102)->GetData(), QStringLiteral("1 broken links found"));
    // The large page's picture counts toward its weight, and the page counts with its size as
    // read, not the compressed length the test server sends.
    bool largePage = false;
    for (const TsviValueItem *finding : *analysis->FindItem(0x103)->GetSubItems())
        if (finding->GetTitle() == site.URL("/large.html")) {
            largePage = true;
            EXPECT_EQ(finding->GetValue(), 25);
            EXPECT_TRUE(finding->GetExtraData().startsWith(site.URL("/large.jpg") + QStringLiteral(" \t 204800")));
        }
    EXPECT_TRUE(largePage);
    EXPECT_EQ(analysis->FindItem(0x103)->GetValue(), 75); // the mean of its pages
    EXPECT_EQ(value(0x104), 100);
    EXPECT_EQ(project.GetSummary()->Robots, QStringLiteral("OK"));
    EXPECT_EQ(value(0x106), 95);
    EXPECT_EQ(value(0x108), 97);
    EXPECT_TRUE(QFile::exists(Analysis("robots.txt")));
}

// Catches a check banded by the mean of its findings (one broken link on one page: the page
// scores 75, the check 50) and excluded checks that do not count with full marks: every check
// but the links checker excluded gives 61 x 100 and 50 over 62 checks, and one warning.
TEST_F(AnalysisRunTest, ExcludedChecksCountFullAndAChecksOwnValueBandsIt)
{
    qv::CreateSharedStores();
    for (const TCatalogueEntry &entry : CatalogueEntries())
        if (GroupOf(entry.ID) != entry.ID && entry.ID != 0x102)
            qv::SharedStores()->AnalysisExclusions << QString::number(entry.ID);
    RebuildAnalysisTree(project);
    TAnalysisRun real{WebsiteAnalysisChecks()};
    real.SetProject(&project);

    real.acStartAnalysisExecute();
    qv::FreeSharedStores();

    const TSiteAnalysisItem *analysis = project.AnalysisItem();
    const TsviValueItem *links = analysis->FindItem(0x102);
    ASSERT_EQ(links->GetSubItems()->Count(), 1);
    EXPECT_EQ(links->GetSubItems()->GetItem(0)->GetValue(), 75);
    EXPECT_EQ(links->GetValue(), 50);
    EXPECT_EQ(links->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(real.FWarningsCount, 1);
    EXPECT_EQ(real.FErrorsCount, 0);
    EXPECT_EQ(QLocale::c().toString(analysis->GetRating(), 'f', 2), QStringLiteral("99.19"));
}

// Catches a start page analysis that crawls the whole site, and technical results that a run
// without them overwrites.
TEST_F(AnalysisRunTest, OnlyTheHomePageGroupLoadsPagesWithoutACrawl)
{
    SelectOnlyGroup(kGroupHomePage);
    project.AnalysisItem()->FindItem(0x101)->SetValue(42);
    run.acStartAnalysisExecute();

    EXPECT_EQ(ran.size(), 42);
    EXPECT_TRUE(site.Server().requestsTo("/about.html").empty());
    EXPECT_TRUE(site.Server().requestsTo("/large.html").empty());
    EXPECT_EQ(run.LinkCheckManager->GetXMLUrlItems()->Count(), 0);
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x101)->GetValue(), 42);
    EXPECT_EQ(project.GetTop10Items()->Count(), 3);
    EXPECT_TRUE(QFile::exists(Analysis("top_1.html")));
    EXPECT_TRUE(QFile::exists(Analysis("technical.dat")));
}

// Catches a stopped run that leaves the analysis looking complete, skips saving the project or
// the crawl, or still writes a snapshot.
TEST_F(AnalysisRunTest, StopDuringTheCrawlSavesEverythingButASnapshot)
{
    run.AutoHistory = true;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (run.LinkCheckManager->Scanning && run.LinkCheckManager->GetXMLUrlItems()->Count() > 0) {
            qv::PostJobMessage(&run, qv::WM_JOB_CANCEL, 0); // the progress window's Cancel
            cancel.stop();
        }
    });
    cancel.start(5);
    EXPECT_THROW(run.acStartAnalysisExecute(), qv::EAbort);

    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(run.IsRunning());
    EXPECT_FALSE(run.IsBusy());
    EXPECT_EQ(project.AnalysisItem()->GetStatus(), visPending);
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x101)->GetStatus(), visAborted);
    EXPECT_TRUE(QFile::exists(Analysis("technical.dat")));
    EXPECT_TRUE(QDir(Analysis()).entryList({"*.adb"}, QDir::Files).isEmpty());
    TQVProject saved;
    saved.LoadFromFile(projectDir.filePath("Fixture.sit"));
    EXPECT_EQ(saved.AnalysisItem()->GetStatus(), visPending);
    EXPECT_EQ(saved.AnalysisItem()->FindItem(0x102)->GetStatus(), visAborted);
}

// Catches a stopped fresh analysis that the report rates ("Current rating: 1.08 %" from the
// submission check's engine values, though no check ran), also once reopened, and the check
// Stop cut short taken as failed and rated with the value it had before.
TEST_F(AnalysisRunTest, AStoppedAnalysisShowsNoRating)
{
    struct Case { const char *name; bool duringTheCrawl; };
    for (const Case c : {Case{"during the crawl", true}, Case{"during the first check", false}}) {
        project.StartNewAnalysis();
        RebuildAnalysisTree(project);
        project.AnalysisItem()->FindItem(0x401)->SetValue(67); // what the engines give before any run
        TAnalysisCheckTable checks = FakeChecks();
        checks.Add(0x101, [](TAnalysisRun &stopped, TsviValueItem &item) {
            item.SetValue(90);
            stopped.acStopAnalysisExecute();
            stopped.WaitIfPaused();
        });
        TAnalysisRun stopping{checks};
        stopping.SetProject(&project);
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            if (stopping.LinkCheckManager->Scanning && stopping.LinkCheckManager->GetXMLUrlItems()->Count() > 0) {
                qv::PostJobMessage(&stopping, qv::WM_JOB_CANCEL, 0);
                cancel.stop();
            }
        });
        if (c.duringTheCrawl)
            cancel.start(5);
        EXPECT_THROW(stopping.acStartAnalysisExecute(), qv::EAbort) << c.name;

        EXPECT_EQ(project.AnalysisItem()->FindItem(0x101)->GetStatus(), visAborted) << c.name;
        TQVProject reopened;
        reopened.LoadFromFile(projectDir.filePath("Fixture.sit"));
        for (TQVProject *shown : {&project, &reopened}) {
            EXPECT_FALSE(shown->AnalysisItem()->HasRating()) << c.name;
            const QString report = QString::fromUtf8(qv::BuildAnalysisTable2(shown, {}));
            EXPECT_TRUE(report.contains(QStringLiteral("Current rating:</td><td>Not available</td>")))
                << c.name << "\n" << report.toStdString();
        }
    }
}

// Catches a style sheet of the site that overwrites the ranking table or lands outside the
// analysis folder.
TEST_F(AnalysisRunTest, StyleSheetsCannotReachTheProgramsFilesOrLeaveTheFolder)
{
    site.SetExtraStyleSheets({QStringLiteral("/ranking.cds"), QStringLiteral("/a/..%2f..%2fx.css"),
                              QStringLiteral("/theme/print.css")});
    SelectOnlyGroup(kGroupHomePage);
    run.acStartAnalysisExecute();

    EXPECT_TRUE(QFile::exists(Analysis("theme/print.css")));
    EXPECT_FALSE(qv::test::ReadBytes(Analysis("ranking.cds")).contains("body {"));
    qv::TClientDataSet table(QStringLiteral("ranking"));
    qv::DefineRankingTable(table);
    EXPECT_NO_THROW(table.LoadFromFile(Analysis("ranking.cds")));
    QDirIterator all(QDir(Analysis()).absoluteFilePath("../.."), QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext())
        EXPECT_NE(QFileInfo(all.next()).fileName(), QStringLiteral("x.css")) << all.filePath().toStdString();
}

struct RefusalCase {
    const char *name;
    std::function<void(TQVProject &)> prepare;
    QString message; // the start of the run's error
};

// Catches a refusal that an unattended run logs as "Operation aborted" (or as a success)
// instead of its cause, a long address it logs cut as a message box shows it, an address too
// long for any request refused as one that could not be validated, and a missing HTML
// validator that lets the run start.
TEST_F(AnalysisRunTest, UnattendedRefusalsRaiseWithTheirCause)
{
    qv::SetUnattended(true);
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir emptyPath;
    const QString longAddress = QStringLiteral("http://127.0.0.1:9/") + QString(40000, u'p');
    const QString tooLong = QStringLiteral("http://127.0.0.1:9/") + QString(2 * 1024 * 1024, u'p');
    const RefusalCase cases[] = {
        {"no project", nullptr, "No project loaded."},
        {"address", [](TQVProject &p) { p.SetURL(QStringLiteral("http://127.0.0.1:9/")); },
         "The application cannot validate the given URL \"http://127.0.0.1:9/\"."},
        {"long address", [&](TQVProject &p) { p.SetURL(longAddress); },
         "The application cannot validate the given URL \"" + longAddress + "\"."},
        {"address too long for a request", [&](TQVProject &p) { p.SetURL(tooLong); },
         "The address \"" + tooLong + "\" is too long"},
        {"validator", [&](TQVProject &) { qputenv("PATH", emptyPath.path().toLocal8Bit()); },
         "The HTML validation program \"tidy\" was not found."},
    };
    for (const RefusalCase &c : cases) {
        const QString address = project.GetURL();
        if (c.prepare)
            c.prepare(project);
        run.SetProject(c.prepare ? &project : nullptr);
        try {
            run.acStartAnalysisExecute();
            ADD_FAILURE() << c.name << ": the run started";
        } catch (const qv::EAbort &) {
            ADD_FAILURE() << c.name << ": a silent abort";
        } catch (const std::exception &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.message)) << c.name << ": " << std::string(e.what()).substr(0, 120);
        }
        qputenv("PATH", path);
        project.SetURL(address);
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(ran.isEmpty());
}

// Catches a refusal that lays out the project's address whole: an address of 1 MiB held the
// window for 18 s. The message box shows it cut (the log keeps it whole, above).
TEST_F(AnalysisRunTest, RefusedAddressIsShownCut)
{
    const QString address = QStringLiteral("http://127.0.0.1:9/") + QString(40000, u'p');
    project.SetURL(address);
    EXPECT_THROW(run.acStartAnalysisExecute(), qv::EAbort);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(CutForDisplay(address))) << told[0].left(80).toStdString();
    EXPECT_LT(told[0].size(), 2 * kShownTextChars);
    EXPECT_TRUE(ran.isEmpty());
}

// Catches a start page that never answers being analysed as the browser's error page, and its
// cause missing from an unattended run's error.
TEST_F(AnalysisRunTest, FailedStartPageEndsTheRunWithItsCause)
{
    // The address check passes; after it the page gets no answer in time and the site answers
    // nothing but 404.
    std::atomic<int> asked{0};
    site.Server().server().Get("/closing.html", [&](const httplib::Request &req, httplib::Response &res) {
        if (req.get_header_value("User-Agent") == TWebBrowser2::DefaultUserAgent().toStdString())
            std::this_thread::sleep_for(std::chrono::seconds(3));
        if (++asked == 1)
            res.set_content("<p>open</p>", "text/html");
        else
            res.status = 404;
    });
    g_Timeout = 1;
    project.SetURL(site.URL("/closing.html"));
    ExpectTheRunToEndWithTheStartPagesFailure();
    EXPECT_TRUE(QFile::exists(Analysis("technical.dat"))) << "the end steps ran";
}

// Catches the blank page before the start page, shown late by a busy machine after the run gave up
// waiting for it, taken for the start page: the run analysed an empty page as the site's instead
// of ending with the start page's own failure.
TEST_F(AnalysisRunTest, BlankPageShownLateLeavesTheStartPageItsOwnFailure)
{
    // The address check passes; the browser is sent to a closed port, and the site answers 404.
    const qv::test::HeldClosedPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port) + "/";
    Gate answer;
    const auto openAtEnd = qScopeGuard([&] { answer.Open(); });
    std::atomic<bool> browserAsked{false};
    std::atomic<int> asked{0};
    site.Server().server().Get("/late.html", [&](const httplib::Request &req, httplib::Response &res) {
        if (req.get_header_value("User-Agent") == TWebBrowser2::DefaultUserAgent().toStdString()) {
            browserAsked = true;
            answer.Wait();
            res.set_redirect(refused);
        } else if (++asked == 1) {
            res.set_content("<p>open</p>", "text/html");
        } else {
            res.status = 404;
        }
    });
    // The browser's renderer is held until the start page is asked for, so that the blank page
    // shows only then; the start page answers once it has.
    run.WebBrowser()->Navigate(site.URL("/about.html"));
    ASSERT_TRUE(qv::test::WaitFor([&] { return run.WebBrowser()->ReadyState() == READYSTATE_COMPLETE; }));
    qv::test::HeldRenderer renderer;
    ASSERT_TRUE(renderer.Hold(site.Server(), run.WebBrowser()->page()));
    bool blankShownLate = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!browserAsked)
            return;
        renderer.Release();
        if (renderer.LookAtDocument() == QLatin1String("about:blank")) {
            blankShownLate = true;
            answer.Open();
        }
    });
    watch.start(10);
    project.SetURL(site.URL("/late.html"));
    ExpectTheRunToEndWithTheStartPagesFailure();
    EXPECT_TRUE(blankShownLate);
}

// Catches start and competitor pages taken whole from the browser however large (a script made
// one of 100 million characters, which went on to the parser): past the largest page size a
// competitor is left out while the others load, and the start page ends the run with the size
// message.
TEST_F(AnalysisRunTest, PagesLargerThanTheLargestPageSizeAreNotTaken)
{
    // The size is that of the document, so its text is hidden: Chromium lays out a visible line
    // of 1.2 million characters before the page has loaded, which took a loaded machine past
    // the time limit.
    site.Server().server().Get("/huge.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><p hidden>" + std::string(1200000, 'x') + "</p></body></html>", "text/html");
    });
    g_MaxPageSizeMB = 1;
    SelectOnlyGroup(kGroupHomePage);
    project.SetCompetitorURLs({site.URL("/huge.html"), site.CompetitorURLs().value(0)});
    run.acStartAnalysisExecute();
    ASSERT_EQ(project.GetTop10Items()->Count(), 3);
    EXPECT_FALSE(QFile::exists(Analysis("top_1.html")));
    EXPECT_FALSE(project.GetTop10Items()->GetItem(1)->GetLoaded());
    EXPECT_TRUE(QFile::exists(Analysis("top_2.html")));
    EXPECT_TRUE(project.GetTop10Items()->GetItem(2)->GetLoaded());

    project.SetURL(site.URL("/huge.html"));
    const QString error = UnattendedRunError("a start page of 1.2 million characters was taken");
    EXPECT_TRUE(error.endsWith(QStringLiteral("Page larger than 1 MB"))) << error.toStdString();
}

// Catches a page with nothing loaded at the time-out taken as a document.
TEST_F(AnalysisRunTest, BrowseAndWaitTimesOutAPageWithNothingLoaded)
{
    site.Server().server().Get("/silent.html", [](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::seconds(4));
        res.set_content("<p>late</p>", "text/html");
    });
    g_Timeout = 2;
    try {
        run.BrowseAndWait(site.URL("/silent.html"));
        ADD_FAILURE() << "no time-out";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Timeout");
    }
}

// Catches the start page checks going wrong on real pages: the start page's long description and
// its h1 that repeats the title, and competitor entries missing or scored from the start page.
TEST_F(AnalysisRunTest, HomePageChecksScoreTheStartPageAndItsCompetitors)
{
    SelectOnlyGroup(kGroupHomePage);
    TAnalysisRun real{WebsiteAnalysisChecks()};
    real.SetProject(&project);

    real.acStartAnalysisExecute();

    TSiteAnalysisItem *analysis = project.AnalysisItem();
    const TsviValueItem *description = analysis->FindItem(0x745);
    EXPECT_EQ(description->GetValue(), 94);
    EXPECT_EQ(description->GetData(), QStringLiteral("Meta tag \"description\" is 250 characters long."));
    const TsviValueItem *h1 = analysis->FindItem(0x750);
    EXPECT_EQ(h1->GetValue(), 50);
    EXPECT_EQ(h1->GetData(), QStringLiteral("Title and h1 tag are the same."));
    const int titleLength = int(QString::fromLatin1(AnalysisFixtureSite::kTitle).size());
    EXPECT_EQ(analysis->FindItem(0x743)->GetData(), QStringLiteral("Title is %1 characters long.").arg(titleLength));

    const int comparing[] = {0x740, 0x741, 0x742, 0x743, 0x744, 0x745, 0x746, 0x747, 0x717, 0x718, 0x725, 0x723,
                             0x727, 0x728, 0x716, 0x719, 0x720, 0x722, 0x729, 0x730, 0x715, 0x748};
    for (const int id : comparing) {
        const TsviValueItem *check = analysis->FindItem(id);
        EXPECT_EQ(check->GetStatus(), visCompleted) << id;
        EXPECT_EQ(check->GetTop10Items()->Count(), 2) << id;
    }
    // "Rival n shoes shop" and "Rival n sells shoes and boots.": their own lengths.
    for (const TsviValueItem *entry : *analysis->FindItem(0x743)->GetTop10Items()) {
        EXPECT_EQ(entry->GetValue(), 36);
        EXPECT_EQ(entry->GetData(), QStringLiteral("Title is 18 characters long."));
    }
    for (const TsviValueItem *entry : *analysis->FindItem(0x745)->GetTop10Items())
        EXPECT_EQ(entry->GetValue(), 54);
    EXPECT_EQ(analysis->FindItem(0x708)->GetTop10Items()->Count(), 0);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

} // namespace
