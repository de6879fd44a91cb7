// The page worker against a local site, one page at a time: redirections, status handling,
// links and their filters, local files, time-outs and the cache.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "engines/qvSiteMapWorker.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "web/ThisAndThatText.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

using namespace qvSiteMapTypes;
using qv::DateTimeToDayNumber;
using qv::test::FakeHttpServer;

namespace {

TPageResult Fetch(const TPageSettings &settings)
{
    THTTPThread worker(settings, 1, 1, nullptr, nullptr);
    return worker.Execute();
}

TPageSettings PageAt(const QString &url)
{
    TPageSettings s;
    s.Loc = url;
    s.ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".php")};
    return s;
}

QStringList OutLinkURLs(const TPageResult &r)
{
    QStringList urls;
    for (const TLinkValue &link : r.OutLinks.Items())
        urls << link.URL;
    return urls;
}

void Html(httplib::Server &s, const std::string &path, const std::string &body, int status = 200)
{
    s.Get(path, [=](const httplib::Request &, httplib::Response &res) {
        res.status = status;
        res.set_content(body, "text/html; charset=utf-8");
    });
}

class PageWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        auto &s = site.server();
        s.set_keep_alive_max_count(1); // each test's server ends without waiting for idle clients
        for (int i = 0; i < 8; ++i)
            s.Get("/r" + std::to_string(i), [this, i](const httplib::Request &, httplib::Response &res) {
                ++redirectRequests;
                res.status = 301;
                res.set_header("Location", "/r" + std::to_string(i + 1));
            });
        s.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
            res.status = 302;
            res.set_header("Location", "/target.html");
        });
        Html(s, "/target.html", "<html><head><title>Target</title></head><body><a href=\"x.html\">x</a></body></html>");
        Html(s, "/forbidden", "<html><title>No entry</title><a href=\"/home.html\">home</a></html>", 403);
        Html(s, "/missing", "<html><title>Gone</title></html>", 404);
        s.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            std::this_thread::sleep_for(std::chrono::seconds(3));
            res.set_content("late", "text/html");
        });
        s.Get("/logo.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Last-Modified", "Tue, 15 Nov 1994 12:45:26 GMT");
            res.set_content(std::string(5000, 'x'), "image/png");
        });
        site.Start();
    }

    FakeHttpServer site;
    std::atomic<int> redirectRequests{0};
};

} // namespace

// Catches a redirect loop without end, or one that stops before the sixth answer.
TEST_F(PageWorker, SixPermanentRedirectsEndAsThe301)
{
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/r0"))));
    EXPECT_EQ(r.Status, tsCompleted);
    EXPECT_EQ(r.StatusCode, 301);
    EXPECT_EQ(redirectRequests.load(), 6);
    EXPECT_EQ(r.Loc, site.url(QStringLiteral("/r5")));
}

// Catches a temporary redirect that loses its code, or whose target is not read.
TEST_F(PageWorker, TemporaryRedirectKeeps302AndParsesTheTarget)
{
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/moved"))));
    EXPECT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
    EXPECT_EQ(r.StatusCode, 302);
    EXPECT_EQ(r.StatusDesc, QStringLiteral("Found"));
    EXPECT_EQ(r.Loc, site.url(QStringLiteral("/moved")));
    EXPECT_EQ(r.Title, QStringLiteral("Target"));
    EXPECT_TRUE(QFile::exists(r.CachedFile));
    EXPECT_EQ(r.LinksCount, 1);
}

// Catches a 403 page treated as a failure (it has a body worth reading) and a 404 that is not.
TEST_F(PageWorker, ForbiddenPageIsParsedAndMissingPageFails)
{
    const TPageResult forbidden = Fetch(PageAt(site.url(QStringLiteral("/forbidden"))));
    EXPECT_EQ(forbidden.Status, tsCompleted);
    EXPECT_EQ(forbidden.StatusCode, 403);
    EXPECT_EQ(forbidden.Title, QStringLiteral("No entry"));
    EXPECT_EQ(OutLinkURLs(forbidden), QStringList{site.url(QStringLiteral("/home.html"))});

    const TPageResult missing = Fetch(PageAt(site.url(QStringLiteral("/missing"))));
    EXPECT_EQ(missing.Status, tsFailed);
    EXPECT_EQ(missing.Message, pmPageFailed);
    EXPECT_EQ(missing.StatusCode, 404);
    EXPECT_EQ(missing.StatusDesc, QStringLiteral("Not Found"));
    EXPECT_TRUE(missing.Title.isEmpty());
}

// Catches fragments kept on links, fragment-only links recorded, and an escaped "#" that
// cuts the page name.
TEST_F(PageWorker, FragmentsAreCutAtTheRawHashOnly)
{
    Html(site.server(), "/frag.html",
         "<html><a href=\"#top\">top</a><a href=\"b.html#sec\">b</a><a href=\"a%23b.html\">ab</a>"
         "<a href=\"q.php?x=a+b\">q</a></html>");
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/frag.html"))));
    EXPECT_EQ(OutLinkURLs(r), (QStringList{site.url(QStringLiteral("/b.html")), site.url(QStringLiteral("/a%23b.html")),
                                           site.url(QStringLiteral("/q.php?x=a+b"))}));
    EXPECT_EQ(r.LinksCount, 3);
}

// Catches a session parameter removed with the wrong separator, or others lost with it,
// and a default page name cut on another domain.
TEST_F(PageWorker, SessionParametersAndDefaultPagesAreStripped)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/p.php?sid=1&a=2", "/p.php?a=2"},
        {"/p.php?a=1&sid=2&b=3", "/p.php?a=1&b=3"},
        {"/p.php?a=1&sid=2", "/p.php?a=1"},
        {"/sub/index.htm", "/sub/"},
        {"/sub/index.html", "/sub/index.html"},
    };
    std::string body = "<html>";
    for (auto [href, expected] : cases)
        body += std::string("<a href=\"") + href + "\">x</a>";
    body += "<a href=\"http://other.test/sub/index.htm\">other</a></html>";
    Html(site.server(), "/links.html", body);
    TPageSettings settings = PageAt(site.url(QStringLiteral("/links.html")));
    settings.SessionIDs = {QStringLiteral("sid")};
    settings.DefaultPageName = QStringLiteral("index.htm");
    const QStringList urls = OutLinkURLs(Fetch(settings));
    ASSERT_EQ(urls.size(), int(std::size(cases)) + 1) << urls.join(u' ').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(urls[qsizetype(i)], site.url(QString::fromLatin1(cases[i].second))) << cases[i].first;
    EXPECT_EQ(urls.last(), QStringLiteral("http://other.test/sub/index.htm"));
}

// Catches external A links recorded against the setting, or embedded resources dropped.
TEST_F(PageWorker, WithoutExternalLinksOnlyEmbeddedResourcesOfOtherDomainsStay)
{
    Html(site.server(), "/ext.html",
         "<html><a href=\"http://other.test/page.html\">o</a><img src=\"http://other.test/i.png\">"
         "<a href=\"/own.html\">own</a></html>");
    TPageSettings settings = PageAt(site.url(QStringLiteral("/ext.html")));
    settings.ShowExternalLinks = false;
    settings.ReportLinks = TLinkTags{ltA, ltIMG};
    const TPageResult r = Fetch(settings);
    ASSERT_EQ(OutLinkURLs(r), (QStringList{site.url(QStringLiteral("/own.html")), QStringLiteral("http://other.test/i.png")}));
    EXPECT_FALSE(r.OutLinks.Items()[0].IsLinkEmbedded);
    EXPECT_TRUE(r.OutLinks.Items()[1].IsLinkEmbedded);
    EXPECT_EQ(r.OutLinks.Items()[1].Refs.first().Tag, QStringLiteral("IMG"));
}

// Catches a NOINDEX page that is not marked, or whose links are thrown away.
TEST_F(PageWorker, NoIndexPageKeepsItsLinks)
{
    Html(site.server(), "/noindex.html",
         "<html><head><meta name=\"robots\" content=\"noindex, follow\"></head><a href=\"/a.html\">a</a></html>");
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/noindex.html"))));
    EXPECT_EQ(r.Status, tsSkipNOINDEX);
    EXPECT_EQ(r.Message, pmPageDone);
    EXPECT_EQ(OutLinkURLs(r), QStringList{site.url(QStringLiteral("/a.html"))});
}

// Catches a resource that is downloaded although its headers suffice, and a Last-Modified
// stored in GMT instead of local time.
TEST_F(PageWorker, OtherContentIsJudgedByItsHeaders)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "EST5EDT");
    tzset();
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/logo.png"))));
    const QDateTime gmt(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC);
    const double expected = DateTimeToDayNumber(gmt.toLocalTime());
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_EQ(r.Status, tsCompleted);
    EXPECT_EQ(r.ContentType, QStringLiteral("image/png"));
    EXPECT_EQ(r.DocSize, 5000);
    EXPECT_TRUE(r.CachedFile.isEmpty());
    EXPECT_NEAR(r.Lastmod, expected, 1e-6);
    EXPECT_NEAR(expected - DateTimeToDayNumber(QDateTime(gmt.date(), gmt.time())), -5.0 / 24, 1e-6);
}

// Catches a transfer without a time limit: a server that never answers must fail the page.
TEST_F(PageWorker, SilentServerFailsAfterTheTimeout)
{
    g_Timeout = 1;
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/slow"))));
    EXPECT_EQ(r.Status, tsFailed);
    EXPECT_TRUE(r.ErrorDesc.endsWith(QStringLiteral("(Code 12002)"))) << r.ErrorDesc.toStdString();
    EXPECT_EQ(r.StatusCode, 12002);
}

// Catches an abort that waits for the transfer to end by itself.
TEST_F(PageWorker, AbortEndsARunningTransfer)
{
    g_Timeout = 30;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    THTTPThread worker(PageAt(site.url(QStringLiteral("/slow"))), 1, 1, flag, nullptr);
    std::thread stopper([flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        flag->store(true);
    });
    const TPageResult r = worker.Execute();
    stopper.join();
    EXPECT_EQ(r.Status, tsAborted);
    EXPECT_EQ(r.Message, pmPageAborted);
    EXPECT_EQ(r.ErrorCode, kErrorOperationAborted);
    EXPECT_TRUE(r.ErrorDesc.endsWith(QStringLiteral("(Code 995)"))) << r.ErrorDesc.toStdString();
}

// Catches cache names that collide: two addresses with one CRC-32 shared a file before.
TEST(PageCache, AddressesWithOneChecksumGetTwoFiles)
{
    QHash<uint32_t, QString> seen;
    QString first, second;
    // Random names: addresses that differ only in a few digits never collide (CRC is linear).
    QRandomGenerator random(16);
    for (int i = 0; second.isEmpty() && i < 2000000; ++i) {
        QString name;
        for (int c = 0; c < 12; ++c)
            name += QChar(u'a' + random.bounded(26));
        const QString url = QStringLiteral("http://a.test/%1.html").arg(name);
        const uint32_t crc = StrCRC32(url);
        if (seen.contains(crc)) {
            first = seen.value(crc);
            second = url;
        }
        seen.insert(crc, url);
    }
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(PageCacheFileName(first), PageCacheFileName(second)) << first.toStdString() << " " << second.toStdString();
}

// Catches two workers writing one cache file at once: the file must hold one whole page.
TEST_F(PageWorker, TwoWorkersOnOnePageLeaveAWholeFile)
{
    const std::string body = "<html><title>big</title>" + std::string(400000, 'a') + "</html>";
    Html(site.server(), "/big.html", body);
    const TPageSettings settings = PageAt(site.url(QStringLiteral("/big.html")));
    auto one = QtConcurrent::run([&] { return Fetch(settings); });
    auto two = QtConcurrent::run([&] { return Fetch(settings); });
    const TPageResult a = one.result(), b = two.result();
    ASSERT_EQ(a.Status, tsCompleted);
    ASSERT_EQ(b.Status, tsCompleted);
    QFile cached(a.CachedFile);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll().toStdString(), body);
}

// Catches a local file without a page extension that is read, and a missing one that fails.
TEST(PageWorkerLocal, FilesAreReadOnlyWithAPageExtension)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("README"));
    const QString page = dir.filePath(QStringLiteral("index.html"));
    for (const QString &name : {plain, page}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><title>Local</title><a href=\"other.html\">o</a></html>");
    }
    const TPageResult r = Fetch(PageAt(QStringLiteral("file://") + plain));
    EXPECT_EQ(r.Status, tsCompleted);
    EXPECT_EQ(r.StatusCode, 200);
    EXPECT_TRUE(r.Title.isEmpty());
    EXPECT_TRUE(r.ContentType.isEmpty());

    const TPageResult html = Fetch(PageAt(QStringLiteral("file://") + page));
    EXPECT_EQ(html.Title, QStringLiteral("Local"));
    EXPECT_EQ(html.ContentType, QStringLiteral("text/html"));
    EXPECT_EQ(OutLinkURLs(html), QStringList{QStringLiteral("file://") + dir.filePath(QStringLiteral("other.html"))});

    const TPageResult gone = Fetch(PageAt(QStringLiteral("file://") + dir.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(gone.Status, tsCompleted);
    EXPECT_EQ(gone.StatusCode, 2);
    EXPECT_EQ(gone.StatusDesc, QStringLiteral("No such file or directory"));
    const TPageResult gonePage = Fetch(PageAt(QStringLiteral("file://") + dir.filePath(QStringLiteral("gone.html"))));
    EXPECT_EQ(gonePage.Status, tsFailed);
}

// Catches a web page that sends the crawler to the local disk.
TEST_F(PageWorker, WebPagesDoNotLinkToLocalFiles)
{
    Html(site.server(), "/disk.html", "<html><a href=\"file:///etc/passwd\">p</a><a href=\"/a.html\">a</a></html>");
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/disk.html"))));
    EXPECT_EQ(OutLinkURLs(r), QStringList{site.url(QStringLiteral("/a.html"))});
}

// Catches back-link texts without their separators, links to other hosts kept, and a server
// address left for the main thread to resolve.
TEST_F(PageWorker, BackLinkModeRecordsTheLinksToTheTarget)
{
    Html(site.server(), "/links-to-target.html",
         "<html><a href=\"http://target.test/a.html\" rel=\"nofollow\">First</a><a href=\"/own.html\">own</a>"
         "<a href=\"http://www.target.test/b.html\">Second</a><link rel=\"stylesheet\" href=\"/s.css\"></html>");
    TPageSettings settings = PageAt(site.url(QStringLiteral("/links-to-target.html")));
    settings.BackLinksChecker = true;
    settings.TargetURL = QStringLiteral("http://target.test/");
    settings.ReportLinks = TLinkTags{ltA, ltLINK};
    settings.seoMOZChecked = DateTimeToDayNumber(QDateTime::currentDateTime()); // no metrics query
    const TPageResult r = Fetch(settings);
    const QChar sep(0x0001);
    EXPECT_EQ(r.AncorText, QStringLiteral("First") + sep + QStringLiteral("Second") + sep);
    EXPECT_EQ(r.Target, QStringLiteral("http://target.test/a.html") + sep + QStringLiteral("http://www.target.test/b.html") + sep);
    EXPECT_EQ(r.Robots, QStringLiteral("nofollow"));
    EXPECT_EQ(OutLinkURLs(r), (QStringList{QStringLiteral("http://target.test/a.html"), QStringLiteral("http://www.target.test/b.html"),
                                           site.url(QStringLiteral("/s.css"))}));
    EXPECT_EQ(r.LinksCount, 4);
    EXPECT_FALSE(r.MetricsFetched);
    EXPECT_EQ(r.IPAddress, QStringLiteral("127.0.0.1"));
}
