// The SEO analyzer's runs against the fixture site: a page analysis scored as pages complete,
// its second start on the kept pages, the removal of failed pages, the saved state written only
// for the project's own site (a cut one kept aside and saved at once, a failed save told),
// AnalyseURL, a NOINDEX page, the document comparison (refused address, cancel) and the top-10
// comparison from a result page.

#include "AnalysisFixtureSite.h"
#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include "analyzer/qvAnalyzer2Checks.h"
#include "analyzer/qvAnalyzer2Reports.h"
#include "analyzer/qvAnalyzer2Run.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "persist/zbSafeSave.h"
#include "projects/qvFetchURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qvAnalyzer;
using qv::test::AnalysisFixtureSite;
using qv::test::FakeHttpServer;
using qv::test::WaitFor;

namespace {

int ValueOf(TXMLUrlItem *record, int id) { return record->GetOptimizationItems()->FindByID(id)->GetValue(); }

QSet<QString> RequestedPaths(FakeHttpServer &server)
{
    QSet<QString> paths;
    for (const auto &request : server.requests())
        paths << QString::fromStdString(request.target);
    return paths;
}

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Serves a fixed result page instead of loading one in the browser.
class TResultPageLoader : public qv::IFetchPageLoader {
public:
    explicit TResultPageLoader(QString source) : FSource(std::move(source)) {}
    void NavigateAndWait(const QString &url, const std::function<void()> &) override { Navigated = url; }
    qv::TPageDocument Document() override { return {}; }
    QString DocumentSource() override { return FSource; }
    bool SavePicture(const QString &) override { return false; }
    void Clear(const std::function<void()> &) override {}
    void Stop() override {}
    static inline QString Navigated;

private:
    QString FSource;
};

class AnalyzerRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        g_MaxThreads = 4;
        project.SetURL(site.StartURL());
        project.SetPrimaryKeyword(QString::fromLatin1(AnalysisFixtureSite::kKeyword));
        project.SetKeywords({QStringLiteral("shoes"), QStringLiteral("boots")});
        project.SetFileName(qv::test::TestHome() + QStringLiteral("/shoes.sit"));
        SetCurrentProject(&project);
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                messages << text;
                                return kind != qv::TAskKind::Confirmation;
                            },
                            {}});
        run.SetViewHooks(hooks);
        run.InitProject();
    }
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }
    bool Finish() { return WaitFor([&] { return !run.FRunning && !run.SiteCheckManager->Scanning; }); }
    TXMLUrlItem *Record(const QString &path) { return run.SiteCheckManager->FindItemByURL(site.URL(path)); }
    QString StateFile() { return run.GetDataFolder() + QStringLiteral("analysis.dat"); }
    void AddPages(int count)
    {
        for (int i = 0; i < count; ++i)
            run.SiteCheckManager->NewNode(site.URL(QStringLiteral("/page%1.html").arg(i)), nullptr);
    }
    // Cuts the saved state in half, as a crash or a full disk may leave it; gives what is left.
    QByteArray CutTheState()
    {
        const QByteArray whole = FileBytes(StateFile());
        const QByteArray cut = whole.left(whole.size() / 2);
        if (!qv::test::WriteBytes(StateFile(), cut))
            ADD_FAILURE() << "cannot cut " << StateFile().toStdString();
        return cut;
    }
    // Reads the project's state again as a start does, before any crawl set the scan address.
    void ReadTheStateAsAtAStart()
    {
        qvCustomScan::ScanSettings().ScanURL.clear();
        run.CloseProject();
        run.InitProject();
    }
    // The pages a fresh view reads from the state on disk, as the next start does.
    qsizetype PagesOnDisk()
    {
        TAnalyzerRun fresh;
        fresh.InitProject();
        return fresh.SiteCheckManager->GetXMLUrlItems()->Count();
    }

    AnalysisFixtureSite site;
    TQVProject project;
    QStringList messages;
    TViewHooks hooks;
    TAnalyzerRun run;
};

} // namespace

// Catches pages left unscored, scores of the wrong rules, a failed page without in-links kept
// or a linked one dropped, and a second start that crawls anew instead of fetching the kept
// pages (the server's log).
TEST_F(AnalyzerRun, PageAnalysisScoresPagesAndStartsAgainOnTheKeptPages)
{
    run.acAnalyzeExecute();
    ASSERT_TRUE(Finish());
    TXMLUrlItem *start = Record(QStringLiteral("/"));
    TXMLUrlItem *about = Record(QStringLiteral("/about.html"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(ValueOf(about, 0x701), 0);
    EXPECT_EQ(ValueOf(start, 0x701), 100);
    EXPECT_EQ(ValueOf(start, 0x750), 50);
    EXPECT_EQ(ValueOf(start, 0x745), 94);
    EXPECT_EQ(start->OptimKeywordsUsed, "shoes, boots"); // the project's keywords
    EXPECT_GT(start->Rating, 0);
    EXPECT_NE(Record(QStringLiteral("/missing.html")), nullptr) << "a failed page with in-links stays";
    EXPECT_TRUE(QFile::exists(StateFile()));

    // A page kept from an earlier crawl that no page links to any more.
    run.SiteCheckManager->NewNode(site.URL(QStringLiteral("/gone.html")), nullptr);
    const QSet<QString> kept = {"/", "/about.html", "/missing.html", "/large.html", "/gone.html"};
    const QStringList addresses = run.PageAddresses();
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()).size(), kept.size());
    site.Server().clearRequests();
    run.acAnalyzeExecute();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(RequestedPaths(site.Server()), kept);
    EXPECT_EQ(Record(QStringLiteral("/gone.html")), nullptr) << "a failed page without in-links is removed";
    EXPECT_NE(Record(QStringLiteral("/missing.html")), nullptr);
    EXPECT_EQ(ValueOf(Record(QStringLiteral("/")), 0x750), 50);
}

// Catches a first crawl of the project's own site that scores its new start page without the
// project's keywords (the page kept before had another address, so the crawl starts afresh).
TEST_F(AnalyzerRun, AFreshCrawlOfTheOwnSiteScoresTheStartPageWithTheProjectKeywords)
{
    ASSERT_FALSE(run.SiteCheckManager->IsBaseURL(project.GetURL()));
    project.SetPrimaryKeyword(QStringLiteral("leather boots")); // not the page's first meta keyword
    run.acAnalyzeExecute();
    ASSERT_TRUE(Finish());
    TXMLUrlItem *start = Record(QStringLiteral("/"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->PrimaryKeyword, QStringLiteral("leather boots"));
    EXPECT_EQ(start->OptimKeywords, project.GetKeywords());
}

// Catches a saved state of another site, and AnalyseURL leaving more than its one record or a
// failed first page removed.
TEST_F(AnalyzerRun, OtherSitesAreScoredButNotSaved)
{
    run.acAnalyzeExecute();
    ASSERT_TRUE(Finish());
    const QByteArray saved = FileBytes(StateFile());

    FakeHttpServer other;
    other.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Other</title></head><body><h1>Other</h1></body></html>", "text/html");
    });
    other.Start();
    qvCustomScan::ScanSettings().ScanURL = other.url();
    run.acNewAnalysisExecute();
    ASSERT_TRUE(Finish());
    TXMLUrlItem *page = run.SiteCheckManager->FindItemByURL(other.url());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ValueOf(page, 0x701), 100);
    EXPECT_EQ(FileBytes(StateFile()), saved);

    run.AnalyseURL(other.url(QStringLiteral("/nothing.html")), QStringLiteral("other"));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(run.SiteCheckManager->GetXMLUrlItems()->Count(), 1) << "the failed first page stays";
    EXPECT_EQ(run.SiteCheckManager->GetXMLUrlItems()->GetItem(0)->Status, tsFailed);
    run.FormHide();
    EXPECT_EQ(FileBytes(StateFile()), saved);

    // The project's state comes back with the project.
    run.CloseProject();
    EXPECT_EQ(run.SiteCheckManager->GetXMLUrlItems()->Count(), 0);
    run.FormShow();
    EXPECT_NE(Record(QStringLiteral("/about.html")), nullptr);
}

// Catches a crawled title measured and listed otherwise than a browser's document.title holds
// it: read as an address ("+" a blank, "%25" a "%") or with the old references a browser reads
// without ";" counted as written.
TEST_F(AnalyzerRun, TitleLengthIsThatOfTheTitleABrowserShows)
{
    const struct { const char *title; const char16_t *shown; } rows[] = {
        {"Tom &amp Jerry &copy 2024", u"Tom & Jerry \u00A9 2024"},
        {"C++ &amp; C# tools + 100%25 cotton", u"C++ & C# tools + 100%25 cotton"},
    };
    FakeHttpServer other;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const std::string page = std::string("<html><head><title>") + rows[i].title + "</title></head><body>x</body></html>";
        other.server().Get("/" + std::to_string(i) + ".html", [page](const httplib::Request &, httplib::Response &res) {
            res.set_content(page, "text/html");
        });
    }
    other.Start();
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const QString shown = QString::fromUtf16(rows[i].shown);
        run.AnalyseURL(other.url(QStringLiteral("/%1.html").arg(i)), QStringLiteral("tools"));
        ASSERT_TRUE(Finish());
        ASSERT_EQ(run.SiteCheckManager->GetXMLUrlItems()->Count(), 1);
        TXMLUrlItem *page = run.SiteCheckManager->GetXMLUrlItems()->GetItem(0);
        EXPECT_EQ(page->ShownTitle(), shown);
        EXPECT_EQ(page->GetOptimizationItems()->FindByID(0x743)->GetData(),
                  QStringLiteral("Title is %1 characters long.").arg(shown.size()));
    }
}

// Catches keywords typed into a loaded state lost on leaving the view: the loaded state's base
// address is the scan address, which at a start names no site, or another site scanned before.
TEST_F(AnalyzerRun, EditsOfALoadedStateAreSavedWhenTheViewIsLeft)
{
    run.acAnalyzeExecute();
    ASSERT_TRUE(Finish());
    for (const QString &scanAddress : {QString(), QStringLiteral("http://127.0.0.1:9/other/")}) {
        const QStringList typed{QStringLiteral("boots"), scanAddress.isEmpty() ? QStringLiteral("no scan yet") : scanAddress};
        qvCustomScan::ScanSettings().ScanURL = scanAddress;
        run.CloseProject();
        run.InitProject();
        ASSERT_NE(Record(QStringLiteral("/about.html")), nullptr) << scanAddress.toStdString();
        Record(QStringLiteral("/about.html"))->OptimKeywords = typed;
        run.FormHide();

        TAnalyzerRun restarted;
        restarted.InitProject();
        const TXMLUrlItem *about = restarted.SiteCheckManager->FindItemByURL(site.URL(QStringLiteral("/about.html")));
        ASSERT_NE(about, nullptr) << scanAddress.toStdString();
        EXPECT_EQ(about->OptimKeywords, typed) << scanAddress.toStdString();
    }
}

// Catches a cut "analysis.dat" read in part without a word (the pages before the cut showed
// as if they were all), the rest of it lost when the part read is saved over it, and the part
// read lost in turn: leaving the view saved nothing, as the loaded state's base address is the
// scan address, empty at a start.
TEST_F(AnalyzerRun, ACutStateIsToldAndKeptAside)
{
    AddPages(40);
    const int pages = int(run.SiteCheckManager->GetXMLUrlItems()->Count());
    run.SaveAnalysisData();
    ReadTheStateAsAtAStart();
    EXPECT_EQ(run.SiteCheckManager->GetXMLUrlItems()->Count(), pages);
    EXPECT_TRUE(messages.isEmpty()) << "a whole state says nothing";

    const QByteArray cut = CutTheState();
    ReadTheStateAsAtAStart();

    const int read = int(run.SiteCheckManager->GetXMLUrlItems()->Count());
    EXPECT_LT(read, pages);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The saved pages of the SEO analyzer (\"%1\") are damaged or cut off. "
                                                      "Only the %2 pages before the damage could be read")
                                           .arg(StateFile())
                                           .arg(read)))
        << messages[0].toStdString();
    const QStringList kept = QDir(run.GetDataFolder()).entryList({QStringLiteral("analysis.dat.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("The damaged file was kept as \"%1\".")
                                         .arg(QDir(run.GetDataFolder()).filePath(kept[0]))))
        << messages[0].toStdString();
    EXPECT_EQ(FileBytes(QDir(run.GetDataFolder()).filePath(kept[0])), cut);
    run.FormHide();
    EXPECT_EQ(FileBytes(QDir(run.GetDataFolder()).filePath(kept[0])), cut);

    // After leaving the view, in a fresh view as after a restart: the pages read are the state.
    EXPECT_EQ(PagesOnDisk(), read);
    EXPECT_EQ(messages.size(), 1) << "the state saved is whole";
}

// Catches the part read of a cut state kept in memory alone until the view is left: a crash or
// a kill before that left no state at all, as the cut file was moved aside.
TEST_F(AnalyzerRun, ThePartReadOfACutStateIsTheStateOnDiskAtOnce)
{
    AddPages(40);
    run.SaveAnalysisData();
    CutTheState();
    ReadTheStateAsAtAStart();
    ASSERT_EQ(messages.size(), 1);
    const qsizetype read = run.SiteCheckManager->GetXMLUrlItems()->Count();
    ASSERT_GT(read, 1);

    EXPECT_EQ(PagesOnDisk(), read) << "read as after a crash, the view never left";
    EXPECT_EQ(messages.size(), 1) << "the state on disk is whole";
}

// Catches a failed save on leaving the view passed over in silence (a project folder that
// cannot be written): the keywords typed were lost without a word.
TEST_F(AnalyzerRun, AFailedSaveOnLeavingTheViewIsTold)
{
    AddPages(1);
    run.SaveAnalysisData();
    ReadTheStateAsAtAStart();
    const QByteArray saved = FileBytes(StateFile());
    run.SiteCheckManager->FindItemByURL(site.URL(QStringLiteral("/page0.html")))->OptimKeywords = {QStringLiteral("typed")};
    const QString blocker = zb::TempFileNameFor(StateFile());
    ASSERT_TRUE(QDir().mkpath(blocker)); // the save's temporary file cannot be made

    EXPECT_FALSE(run.FormHide());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(blocker)) << messages[0].toStdString();
    EXPECT_EQ(FileBytes(StateFile()), saved);
}

// Catches a NOINDEX page left unscored (the engine reports it skipped, not completed).
TEST_F(AnalyzerRun, NoindexPageIsScored)
{
    site.Server().server().Get("/noindex.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Hidden shoes</title><meta name=\"robots\" content=\"noindex\"></head>"
                        "<body><h1>Shoes</h1></body></html>",
                        "text/html");
    });
    run.AnalyseURL(site.URL(QStringLiteral("/noindex.html")), QStringLiteral("shoes"));
    ASSERT_TRUE(Finish());
    ASSERT_EQ(run.SiteCheckManager->GetXMLUrlItems()->Count(), 1);
    TXMLUrlItem *page = run.SiteCheckManager->GetXMLUrlItems()->GetItem(0);
    EXPECT_EQ(page->Status, tsSkipNOINDEX);
    const TsviValueItem *robots = page->GetOptimizationItems()->FindByID(0x708);
    EXPECT_EQ(robots->GetStatus(), visCompleted);
    EXPECT_EQ(robots->GetValue(), 0);
    EXPECT_EQ(ValueOf(page, 0x740), 100);
    EXPECT_EQ(page->PrimaryKeyword, "shoes");
}

// Catches a refused second address that clears the earlier comparison, a cancel that skips the
// report, and a cancel that outlives its run.
TEST_F(AnalyzerRun, DocumentComparison)
{
    int reports = 0;
    hooks.GenerateCompareReport = [&] { ++reports; };
    run.SetViewHooks(hooks);
    TXMLUrlItems *records = run.SiteCheckManagerExt->GetXMLUrlItems();

    QString second = site.URL(QStringLiteral("/about.html"));
    ASSERT_TRUE(run.acCompareDocsExecute(site.StartURL(), second, QStringLiteral("shoes")));
    ASSERT_EQ(records->Count(), 2);
    EXPECT_EQ(ValueOf(records->GetItem(0), 0x750), 50);
    EXPECT_EQ(ValueOf(records->GetItem(1), 0x701), 0);
    EXPECT_EQ(reports, 1);

    QString refused = QStringLiteral("http://127.0.0.1:1/");
    EXPECT_FALSE(run.acCompareDocsExecute(site.StartURL(), refused, QStringLiteral("shoes")));
    EXPECT_TRUE(messages.contains(AnalyzerText("IDS_24", {refused}))) << qPrintable(messages.join("|"));
    ASSERT_EQ(records->Count(), 2);
    EXPECT_EQ(records->GetItem(1)->Loc, second);
    EXPECT_EQ(reports, 1);

    // Cancel from the progress window while the first page loads.
    QTimer::singleShot(0, &run, [&] { QCoreApplication::postEvent(&run, new qv::TJobEvent(qv::WM_JOB_CANCEL, 0)); });
    second = site.URL(QStringLiteral("/about.html"));
    ASSERT_TRUE(run.acCompareDocsExecute(site.StartURL(), second, QStringLiteral("shoes")));
    EXPECT_EQ(reports, 2);
    const TsviValueItem *title = records->GetItem(0)->GetOptimizationItems()->FindByID(0x701);
    EXPECT_EQ(title->GetStatus(), visActive);
    EXPECT_TRUE(title->GetData().isEmpty());

    ASSERT_TRUE(run.acCompareDocsExecute(site.StartURL(), second, QStringLiteral("shoes")));
    EXPECT_EQ(records->GetItem(0)->GetOptimizationItems()->FindByID(0x701)->GetStatus(), visCompleted);
    EXPECT_EQ(ValueOf(records->GetItem(0), 0x701), 100);
}

// Catches the user's page compared twice when the result page lists it, or not first.
TEST_F(AnalyzerRun, TopTenFromResultPageComparesTheUsersPageOnceAndFirst)
{
    const QString user = site.StartURL();
    const QString about = site.URL(QStringLiteral("/about.html"));
    const QString source = QStringLiteral("<!--results--><a class=\"r\" href=\"%1\">About</a>"
                                          "<a class=\"r\" href=\"%2\">Home</a><!--/results-->")
                               .arg(about, user);
    qv::SetFetchPageLoaderFactory([source] { return std::make_unique<TResultPageLoader>(source); });
    TEngineInfo engine;
    engine.SetURL(QStringLiteral("http://search.test/s?q=$SEARCHTERM"));
    engine.SetMatchesStart(QStringLiteral("<!--results-->"));
    engine.SetMatchesEnd(QStringLiteral("<!--/results-->"));
    engine.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
    QStringList columns;
    int rows = 0;
    hooks.AddTop10Column = [&](int index, const QString &address) { columns.insert(index, address); };
    hooks.SetTop10RowCount = [&](int count) { rows = count; };
    run.SetViewHooks(hooks);

    run.AnalyseTop10(false, user, QStringLiteral("shoes"), &engine);
    qv::SetFetchPageLoaderFactory({});
    EXPECT_EQ(TResultPageLoader::Navigated, "http://search.test/s?q=shoes");
    EXPECT_EQ(columns, QStringList({user, about}));
    EXPECT_EQ(run.Top10URLs(), columns);
    TXMLUrlItems *records = run.SiteCheckManagerTop10->GetXMLUrlItems();
    ASSERT_EQ(records->Count(), 2);
    EXPECT_EQ(ValueOf(records->GetItem(0), 0x750), 50);
    EXPECT_EQ(ValueOf(records->GetItem(1), 0x701), 0);
    EXPECT_EQ(records->GetItem(0)->GetOptimizationItems()->FindByID(0x743)->GetTitle(), "Title length");
    EXPECT_EQ(rows, 38);
    EXPECT_GT(run.FTop10Date, 0);
}

// Catches the manual competitor list ignored, or the summary's list used in manual mode.
TEST_F(AnalyzerRun, TopTenFromProjectCompetitors)
{
    project.SetCompetitorMode(cmManual);
    project.SetCompetitorURLs({site.URL(QStringLiteral("/about.html"))});
    project.GetSummary()->Top10 = QStringList{site.URL(QStringLiteral("/large.html"))};
    run.AnalyseTop10(true, site.StartURL(), QStringLiteral("shoes"));
    EXPECT_EQ(run.Top10URLs(), QStringList({site.StartURL(), site.URL(QStringLiteral("/about.html"))}));
    project.SetCompetitorMode(cmAuto);
    project.GetSummary()->Top10 = QStringList{site.URL(QStringLiteral("/about.html"))};
    run.AnalyseTop10(true, site.StartURL(), QStringLiteral("shoes"));
    EXPECT_EQ(run.Top10URLs(), QStringList({site.StartURL(), site.URL(QStringLiteral("/about.html"))}));
}

// Catches a compared page that did not load scored anyway (its checks pass for want of
// anything to fault, several at 100 %) instead of shown as failed.
TEST_F(AnalyzerRun, TopTenPageThatDidNotLoadIsShownFailedNotScored)
{
    project.SetCompetitorMode(cmManual);
    project.SetCompetitorURLs({site.URL(QStringLiteral("/missing.html")), site.URL(QStringLiteral("/about.html"))});
    run.AnalyseTop10(true, site.StartURL(), QStringLiteral("shoes"));
    TXMLUrlItems *records = run.SiteCheckManagerTop10->GetXMLUrlItems();
    ASSERT_EQ(records->Count(), 3);
    TXMLUrlItem *missing = records->GetItem(1);
    ASSERT_FALSE(IsScorablePage(*missing));
    ASSERT_NE(PageChecks(missing), nullptr);
    for (const TsviValueItem *check : *PageChecks(missing)->GetSubItems()) {
        EXPECT_FALSE(check->GetReady()) << check->GetID();
        EXPECT_EQ(Top10CellText(*missing, *check), PageStatusText(*missing)) << check->GetID();
    }
    EXPECT_TRUE(Top10CellText(*missing, *PageChecks(missing)->GetSubItems()->GetItem(0)).contains(QStringLiteral("404")));
    const TsviValueItem *user = records->GetItem(0)->GetOptimizationItems()->FindByID(0x701);
    EXPECT_TRUE(user->GetReady());
    EXPECT_EQ(Top10CellText(*records->GetItem(0), *user), QStringLiteral("%1 %").arg(user->GetValue()));
}

// Catches a Reanalyze after a stop whose checks all abort on the stop that ended the last run.
TEST_F(AnalyzerRun, ReanalyzeAfterStopScoresThePage)
{
    run.AnalyseURL(site.URL(QStringLiteral("/about.html")), QStringLiteral("shoes"));
    ASSERT_TRUE(Finish());
    run.acStopExecute();
    ASSERT_TRUE(run.FAborted);
    TXMLUrlItem *page = run.SiteCheckManager->GetXMLUrlItems()->GetItem(0);
    page->GetOptimizationItems()->FindByID(0x701)->SetValue(55);
    hooks.SelectedNode = [&] { return run.vtLinkChecker->TopLevel(0); };
    run.SetViewHooks(hooks);
    run.acReanalyzeExecute();
    ASSERT_TRUE(WaitFor([&] { return page->Status != tsActive; }));
    const TsviValueItem *title = page->GetOptimizationItems()->FindByID(0x701);
    EXPECT_EQ(title->GetStatus(), visCompleted);
    EXPECT_EQ(title->GetValue(), 0);
}
