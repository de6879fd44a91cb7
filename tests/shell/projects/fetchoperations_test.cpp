// Fetch operations over a fake page loader: results, error texts, the bulk log and Cancel.

#include "ModalDriver.h"
#include "projects/qvFetchURL.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include "web/qvWebSettings.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The fetch calls create their window themselves and do not hand it out, so the fake loader looks
// for it among the application's top-level widgets. Returns null while no such window is open.
TfrmFetchURL *OpenFetchWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TfrmFetchURL *>(w))
            return f;
    return nullptr;
}

// Serves pages from a table; "fail" addresses raise, "cancel" addresses press Cancel.
class FakeLoader : public IFetchPageLoader {
public:
    // Static, because the factory makes the loaders and a test never holds one. The records
    // outlive the loader and are cleared in SetUp.
    static inline QStringList visited;
    static inline QList<int> bars; // the fetch window's bar at each visit
    static inline QList<bool> inFront; // whether the fetch window took the input at each visit
    QString current;
    std::function<void(int)> progress;
    void SetProgressHandler(std::function<void(int)> handler) override { progress = std::move(handler); }
    // The order matters: the visit is recorded first, so failed and cancelled addresses are listed
    // too. Then progress is reported, the window is examined, Cancel is pressed if the address
    // asks for it, and only then can the load fail.
    void NavigateAndWait(const QString &url, const std::function<void()> &checkCancel) override
    {
        visited << url;
        if (progress)
            progress(80); // most of the page is there
        // Read after the progress report, so `bars` holds the bar as moved by this load.
        if (TfrmFetchURL *window = OpenFetchWindow()) {
            bars << window->ProgressBar1->value();
            inFront << (QApplication::activeModalWidget() == window);
        }
        current = url;
        if (url.contains(QLatin1String("cancel")))
            OpenFetchWindow()->btnCancelClick();
        // Pressing Cancel does not leave this function by itself. The callback has to throw to end
        // the load, otherwise a "cancel" address would return like a loaded page.
        checkCancel();
        if (url.contains(QLatin1String("fail")))
            throw std::runtime_error("Timeout");
    }
    // The title contains the current address, so a test can tell which page the facts were read
    // from.
    TPageDocument Document() override
    {
        TPageDocument d;
        d.hasDocument = true;
        d.url = current;
        d.title = QStringLiteral("Title of ") + current;
        d.metas = {{"keywords", "", "alpha, beta"}};
        return d;
    }
    QString DocumentSource() override
    {
        if (current.contains(QLatin1String("/web/*/")))
            return QStringLiteral(R"(<p class="js-tvsearch" data='{"minday":"07/04/2001"}'>)");
        return QStringLiteral("<html></html>");
    }
    bool SavePicture(const QString &fileName) override
    {
        QFile f(fileName);
        // True only when the file opens and all four bytes are written.
        return f.open(QIODevice::WriteOnly) && f.write("jpeg") == 4;
    }
    void Clear(const std::function<void()> &) override { current.clear(); }
    void Stop() override {}
};

class FetchOperations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each fetch gets a fake loader of its own, so no page is loaded from a network.
        SetFetchPageLoaderFactory([] { return std::make_unique<FakeLoader>(); });
        TSiteFactServices s;
        // Fixed answers stand in for the ranking services, so the tests can compare exact numbers.
        s.subDomainMozRank = [](const QString &) { return 4.5; };
        s.pageRank = [](const QString &) { return 3; };
        s.domainAuthority = [](const QString &) { return 21.0; };
        s.parseAlexaRank = [](const QString &) { return 12345; };
        // Addresses containing "bad" are refused here, which is a different failure from "fail",
        // where the loader throws.
        s.verifyURLOrFile = [](QString &url) { return !url.contains(QLatin1String("bad")); };
        SetSiteFactServices(s);
        // Nothing has to listen at this address, as the fake loader only records it and recognises
        // its path.
        g_WebArchiveServer = QStringLiteral("http://127.0.0.1:9/");
        FakeLoader::visited.clear();
        FakeLoader::bars.clear();
        FakeLoader::inFront.clear();
    }
    // One project per site name: http://<name>.test/ with its screenshot file.
    QList<TBulkProjectFetch> Projects(const QStringList &names)
    {
        QList<TBulkProjectFetch> list;
        // The third member, the facts, starts empty and is filled by the bulk fetch.
        for (const QString &name : names)
            list.append({QStringLiteral("http://%1.test/").arg(name), dir.filePath(name + ".jpg"), {}});
        return list;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FetchOperations, NewProjectGetsPageAndSiteFacts)
{
    TProjectFacts facts;
    QString error;
    const QString shot = dir.filePath(QStringLiteral("shot.jpg"));
    ASSERT_TRUE(FetchNewProjectData(nullptr, facts, QStringLiteral("http://site.test/"), error, shot));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(shot));
    EXPECT_EQ(facts.title, QStringLiteral("Title of http://site.test/"));
    EXPECT_EQ(facts.keywords, QStringList({"alpha", "beta"}));
    EXPECT_EQ(facts.pageRank, 3);
    EXPECT_EQ(facts.alexaRank, 12345);
    EXPECT_EQ(facts.siteAge, QDate(2001, 7, 4));
    EXPECT_TRUE(FakeLoader::visited.contains(QStringLiteral("http://127.0.0.1:9/web/*/site.test")))
        << "the archive host is the setting";
    EXPECT_EQ(SharedFetchWindow(), nullptr) << "the window is freed after the call";
    // Two visits are needed to compare a first and a last bar value.
    ASSERT_GE(FakeLoader::bars.size(), 2);
    // The loader reports the same 80 at every visit, so a higher value at the last visit must come
    // from the steps completed in between.
    EXPECT_GT(FakeLoader::bars.last(), FakeLoader::bars.first()) << "the bar moves with the steps";
}

// Catches a failed page step reported without its reason, which left the user a bare headline.
TEST_F(FetchOperations, FailedStepHandsBackItsReason)
{
    TProjectFacts facts;
    QString error;
    EXPECT_FALSE(FetchProjectMetaData(nullptr, facts, QStringLiteral("http://fail.test/"), error));
    // The text of the exception thrown by the loader is handed back unchanged.
    EXPECT_EQ(error, QStringLiteral("Timeout"));
    EXPECT_FALSE(facts.title) << "a failed page fills nothing";
    // `error` still holds "Timeout" here, so finding "aborted" afterwards also shows that the call
    // replaced the old text.
    EXPECT_FALSE(FetchURLScreenshot(nullptr, QStringLiteral("http://cancel.test/"),
                                    dir.filePath(QStringLiteral("x.jpg")), error));
    EXPECT_TRUE(error.contains(QLatin1String("aborted"))) << error.toStdString();
}

// Catches a failing traffic rank site that took the site age with it.
TEST_F(FetchOperations, FailingTrafficRankSiteLeavesOnlyItsFactOut)
{
    // The host contains "fail", so loading the rank page throws. The archive host is untouched,
    // and the site age must still arrive.
    g_TrafficRankServer = QStringLiteral("http://fail.test");
    TProjectFacts facts;
    QString error;
    EXPECT_TRUE(FetchProjectSiteFacts(nullptr, facts, QStringLiteral("http://site.test/"), error));
    EXPECT_FALSE(facts.alexaRank);
    EXPECT_EQ(facts.siteAge, QDate(2001, 7, 4));
    // SetUp assigns only the archive server, so without this reset the failing rank address would
    // carry over into later tests.
    ResetWebSettings();
}

// Catches a stored script or mail address handed to the browser by Update Screenshot.
TEST_F(FetchOperations, OnlyWebAndFileAddressesAreLoaded)
{
    for (const char *address : {"javascript:alert(1)", "mailto:a@b.test", "data:text/html,<b>x</b>", "ftp://site.test/"}) {
        QString error;
        EXPECT_FALSE(FetchURLScreenshot(nullptr, QString::fromLatin1(address), dir.filePath(QStringLiteral("x.jpg")), error))
            << address;
        EXPECT_FALSE(error.isEmpty()) << address;
    }
    // No visit was recorded, so the addresses were refused before the loader was asked and not by
    // a failed load.
    EXPECT_TRUE(FakeLoader::visited.isEmpty()) << FakeLoader::visited.join(QLatin1Char(' ')).toStdString();
    // The scheme is compared without regard to case.
    EXPECT_TRUE(IsFetchableAddress(QStringLiteral("HTTPS://site.test/")));
    EXPECT_TRUE(IsFetchableAddress(QStringLiteral("file:///home/me/index.html")));
}

// Catches a failed page step logged as OK.
TEST_F(FetchOperations, BulkLogsEveryProjectWithItsOutcome)
{
    // One project for each outcome: "one" loads, "bad" is refused by the address check and "fail"
    // throws in the loader.
    QList<TBulkProjectFetch> projects = Projects({"one", "bad", "fail"});
    QStringList log;
    // Failed projects do not make the bulk fetch return false. They only leave their reason in the
    // log, and the run goes on to the next project.
    ASSERT_TRUE(FetchBulkProjectsData(nullptr, projects, log));
    ASSERT_EQ(log.size(), 3) << log.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(log[0], QStringLiteral("http://one.test/ - OK"));
    EXPECT_EQ(log[1], QStringLiteral("http://bad.test/ - Error: The address \"http://bad.test/\" could not be reached."));
    EXPECT_EQ(log[2], QStringLiteral("http://fail.test/ - Error: Timeout"));
    // The page's keywords are "alpha, beta", and the first becomes the primary keyword.
    EXPECT_EQ(projects[0].facts.primaryKeyword, QStringLiteral("alpha"));
}

TEST_F(FetchOperations, BulkCancelStopsBeforeTheNextProject)
{
    QList<TBulkProjectFetch> projects = Projects({"one", "cancel", "three"});
    QStringList log;
    EXPECT_FALSE(FetchBulkProjectsData(nullptr, projects, log));
    // The cancelled project still gets its log line, while the third gets neither a line nor a
    // visit.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].startsWith(QLatin1String("http://cancel.test/ - Error:")));
    EXPECT_FALSE(FakeLoader::visited.contains(QStringLiteral("http://three.test/")));
}

// Catches the wizard's address step that showed a bar standing at 0 while the page loaded and a
// fetch window beside the modal wizard, whose Cancel took no click.
TEST_F(FetchOperations, FetchFromAModalDialogShowsProgressAndTakesCancel)
{
    QDialog wizard;
    // Starts as true, so the test fails if the callback below never runs.
    bool fetched = true;
    // Registered before exec(), which blocks: the callback runs once the dialog is shown, and so
    // starts the fetch from inside a modal dialog, as the wizard does.
    qv::test::WhenShown<QDialog>([&](QDialog *dialog) {
        TProjectFacts facts;
        QString error;
        fetched = FetchNewProjectData(dialog, facts, QStringLiteral("http://cancel.test/"), error,
                                      dir.filePath(QStringLiteral("shot.jpg")));
        // Closes the dialog, without which exec() below would not return.
        dialog->reject();
    });
    wizard.exec();
    EXPECT_FALSE(fetched) << "Cancel ended the fetch";
    ASSERT_FALSE(FakeLoader::inFront.isEmpty());
    EXPECT_TRUE(FakeLoader::inFront.first()) << "the fetch window is in front of the modal dialog";
    ASSERT_FALSE(FakeLoader::bars.isEmpty());
    // The first value is read right after the loader reported 80, so a bar still at 0 would mean
    // that page progress does not reach it.
    EXPECT_GT(FakeLoader::bars.first(), 0) << "the page's load moves the bar";
}
