// The page worker against a local site, one page at a time: redirections, status handling,
// links and their filters, local files, time-outs and the cache.

#include "EncodedPages.h"
#include "FakeHttpServer.h"
#include "HeadRulePages.h"
#include "LoopbackListener.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include "engines/qvSiteMapWorker.h"
#include "html/HTMLTree.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatText.h"

#include <QDir>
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
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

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

    // The page served under an address of its own, fetched with the site check's texts.
    TPageResult FetchWithTexts(const char *page)
    {
        const std::string path = "/page" + std::to_string(++servedPages) + ".html";
        Html(site.server(), path, page);
        TPageSettings settings = PageAt(site.url(QString::fromStdString(path)));
        settings.OnPageTexts = true;
        return Fetch(settings);
    }

    FakeHttpServer site;
    std::atomic<int> redirectRequests{0};
    int servedPages = 0;
};

} // namespace

// Catches a redirect chain without end, one that stops before the sixth answer, a chain past
// the hop limit or a loop taken for a page (it has none: the link is broken), and a broken
// chain filed under another address than the one linked.
TEST_F(PageWorker, RedirectChainsPastTheLimitAndLoopsFail)
{
    const TPageResult chain = Fetch(PageAt(site.url(QStringLiteral("/r0"))));
    EXPECT_EQ(chain.Status, tsFailed);
    EXPECT_EQ(chain.StatusCode, 301);
    EXPECT_EQ(redirectRequests.load(), 6);
    EXPECT_EQ(chain.Loc, site.url(QStringLiteral("/r0")));
    EXPECT_TRUE(chain.StatusDesc.contains(site.url(QStringLiteral("/r5")))) << chain.StatusDesc.toStdString();

    site.server().Get("/loop-a", [](const httplib::Request &, httplib::Response &res) {
        res.status = 301;
        res.set_header("Location", "/loop-b");
    });
    site.server().Get("/loop-b", [](const httplib::Request &, httplib::Response &res) {
        res.status = 301;
        res.set_header("Location", "/loop-a");
    });
    const TPageResult loop = Fetch(PageAt(site.url(QStringLiteral("/loop-a"))));
    EXPECT_EQ(loop.Status, tsFailed);
    EXPECT_EQ(loop.StatusCode, 301);
    EXPECT_EQ(loop.Loc, site.url(QStringLiteral("/loop-a")));
    EXPECT_TRUE(loop.StatusDesc.startsWith(QStringLiteral("Redirection loop"))) << loop.StatusDesc.toStdString();

    // A chain that ends on a page is followed to it.
    site.server().Get("/hop1", [](const httplib::Request &, httplib::Response &res) {
        res.status = 301;
        res.set_header("Location", "/hop2");
    });
    site.server().Get("/hop2", [](const httplib::Request &, httplib::Response &res) {
        res.status = 303;
        res.set_header("Location", "/target.html");
    });
    const TPageResult ends = Fetch(PageAt(site.url(QStringLiteral("/hop1"))));
    EXPECT_EQ(ends.Status, tsCompleted) << ends.ErrorDesc.toStdString();
    EXPECT_EQ(ends.StatusCode, 200);
    EXPECT_EQ(ends.Loc, site.url(QStringLiteral("/target.html")));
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

// Catches link addresses changed by decoding their escapes before they are resolved ("%23"
// cut as a fragment, "%2F" and "%5c" turned into folders that ".." then climbs), character
// references cut at the "&" or left undecoded, fragments kept, and a request that does not
// put the recorded address on the wire as it stands.
TEST_F(PageWorker, LinkAddressesKeepTheirEscapes)
{
    const std::pair<const char *, const char *> cases[] = {
        {"a%23b.html", "/esc/a%23b.html"},
        {"q%3Fx.html", "/esc/q%3Fx.html"},
        {"a%2fb%5c..%5c..%5cc.html", "/esc/a%2fb%5c..%5c..%5cc.html"},
        {"p%25.html", "/esc/p%25.html"},
        {"n%00.html", "/esc/n%00.html"},
        {"issue?&#64;action=redirect&amp;bpo=1", "/esc/issue?@action=redirect&bpo=1"},
        {"x&#x2F;y.html", "/esc/x/y.html"},
        {"b.html#sec", "/esc/b.html"},
        {"q.php?x=a+b", "/esc/q.php?x=a+b"},
        {"../up%20one.html", "/up%20one.html"},
    };
    std::string body = "<html><a href=\"#top\">top</a><a href=\"&#35;frag\">frag</a>";
    for (auto [href, expected] : cases)
        body += std::string("<a href=\"") + href + "\">x</a>";
    Html(site.server(), "/esc/page.html", body + "</html>");
    std::vector<std::string> targets; // as the requests named them, escapes and all
    std::mutex mutex;
    site.server().Get(R"(/(esc/.+|up.*))", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard lock(mutex);
        targets.push_back(req.target);
        res.set_content("<html></html>", "text/html");
    });
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/esc/page.html"))));
    const QStringList urls = OutLinkURLs(r);
    ASSERT_EQ(urls.size(), qsizetype(std::size(cases))) << urls.join(u' ').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(urls[qsizetype(i)], site.url(QString::fromLatin1(cases[i].second)));
        {
            std::lock_guard lock(mutex);
            targets.clear();
        }
        const TPageResult page = Fetch(PageAt(urls[qsizetype(i)]));
        EXPECT_EQ(page.Loc, urls[qsizetype(i)]);
        std::lock_guard lock(mutex);
        EXPECT_EQ(targets, std::vector<std::string>{cases[i].second});
    }
}

// Catches a permanent redirect whose target outside the web (a local file, a script, another
// protocol) becomes the page's address, so that a rescan reads the local disk; and a
// temporary one that libcurl follows there.
TEST_F(PageWorker, RedirectsLeavingTheWebFailWithoutBeingAdopted)
{
    const struct {
        const char *path;
        int status;
        const char *location;
    } cases[] = {
        {"/to-file", 301, "file:///etc/passwd"},
        {"/to-script", 301, "javascript:alert(1)"},
        {"/to-ftp", 303, "ftp://127.0.0.1/x"},
        {"/to-file-302", 302, "file:///etc/passwd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        site.server().Get(c.path, [c](const httplib::Request &, httplib::Response &res) {
            res.status = c.status;
            res.set_header("Location", c.location);
        });
        const QString address = site.url(QString::fromLatin1(c.path));
        const TPageResult r = Fetch(PageAt(address));
        EXPECT_EQ(r.Status, tsFailed);
        EXPECT_EQ(r.Loc, address);
        EXPECT_TRUE(r.CachedFile.isEmpty());
        EXPECT_FALSE(r.StatusDesc.isEmpty());
        if (c.status != 302)
            EXPECT_TRUE(r.StatusDesc.contains(QString::fromLatin1(c.location))) << r.StatusDesc.toStdString();
    }
}

// Catches a page address that no request carries failed as "Out of memory (Code 12003)": libcurl
// holds a request head to 1 MiB and refuses a longer one without sending it.
TEST_F(PageWorker, AnAddressNoRequestCarriesFailsAsInvalid)
{
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/")) + QString(2 * 1024 * 1024, u'p')));
    EXPECT_EQ(r.Status, tsFailed);
    EXPECT_EQ(r.StatusDesc, InternetErrorText(ieInvalidURL));
}

namespace {

// Files of the page cache, temporary ones included.
QStringList CacheFiles()
{
    return QDir(PageCacheFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Catches a body without a size limit: a small compressed answer that unpacks to far more than
// any page, a declared length of gigabytes, an endless body. Each must fail the page with its
// reason and leave no file, whole or partial, in the cache.
TEST_F(PageWorker, OversizedBodiesFailAndLeaveNoFile)
{
    const QByteArray spaces(8 * 1024 * 1024, ' ');
    const QByteArray bomb = qCompress(spaces, 9).mid(4); // a zlib stream: "deflate" on the wire
    ASSERT_LT(bomb.size(), 64 * 1024);
    auto &s = site.server();
    s.Get("/bomb.html", [&](const httplib::Request &, httplib::Response &res) {
        res.set_header("Content-Encoding", "deflate");
        res.set_content(bomb.constData(), size_t(bomb.size()), "text/html");
    });
    site.ServeEndlessBodies("/declared.html", "/endless.html");
    for (const char *path : {"/bomb.html", "/declared.html", "/endless.html"}) {
        SCOPED_TRACE(path);
        const QStringList before = CacheFiles();
        TPageSettings settings = PageAt(site.url(QString::fromLatin1(path)));
        settings.MaxPageBytes = 1024 * 1024;
        const TPageResult r = Fetch(settings);
        EXPECT_EQ(r.Status, tsFailed);
        EXPECT_EQ(r.StatusDesc, QStringLiteral("Page larger than 1 MB"));
        EXPECT_TRUE(r.CachedFile.isEmpty());
        EXPECT_EQ(CacheFiles(), before);
    }
    // A page just below the limit is read whole.
    Html(s, "/fits.html", "<html><title>fits</title>" + std::string(1000 * 1000, 'a') + "</html>");
    TPageSettings settings = PageAt(site.url(QStringLiteral("/fits.html")));
    settings.MaxPageBytes = 1024 * 1024;
    EXPECT_EQ(Fetch(settings).Title, QStringLiteral("fits"));
}

namespace {

// A server on loopback that answers one request with an HTML page whose body comes a byte
// every 250 ms, for ever (a library server would buffer or compress it).
class TTrickleServer {
public:
    TTrickleServer()
    {
        FListener = qv::test::ListenOnLoopback(FPort, 1);
        FThread = std::thread([this] {
            const int client = accept(FListener, nullptr, nullptr);
            if (client < 0)
                return;
            const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 30000\r\n\r\n";
            bool open = send(client, head, sizeof head - 1, MSG_NOSIGNAL) > 0;
            while (open && !FStop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                open = send(client, "x", 1, MSG_NOSIGNAL) > 0;
            }
            close(client);
        });
    }
    ~TTrickleServer()
    {
        FStop = true;
        shutdown(FListener, SHUT_RDWR);
        close(FListener);
        FThread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/trickle.html").arg(FPort); }

private:
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

} // namespace

// Catches a transfer that a body sent a few bytes a second keeps alive for ever: the
// low-speed limit is always met, the transfer's own limit is not.
TEST_F(PageWorker, TrickledBodyEndsAtTheTransferLimit)
{
    EXPECT_EQ(TransferTimeLimitSeconds(90, 16 * 1024 * 1024), 90 + 512);
    TTrickleServer trickle;
    g_Timeout = 1;
    TPageSettings settings = PageAt(trickle.url());
    settings.MaxPageBytes = 32 * 1024; // one second for the body
    const TPageResult r = Fetch(settings);
    EXPECT_EQ(r.Status, tsFailed);
    EXPECT_TRUE(r.ErrorDesc.endsWith(QStringLiteral("(Code 12002)"))) << r.ErrorDesc.toStdString();
}

// Catches anchors never closed that each keep the rest of the page as their text.
TEST_F(PageWorker, NestedAnchorsKeepShortTexts)
{
    std::string body = "<html><body>";
    for (int i = 0; i < 4000; ++i)
        body += "<a href=\"p" + std::to_string(i) + ".html\">link " + std::to_string(i) + " ";
    Html(site.server(), "/nested.html", body);
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/nested.html"))));
    ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
    const QList<TLinkValue> links = r.OutLinks.Items();
    ASSERT_EQ(links.size(), 4000);
    for (const TLinkValue &link : links)
        ASSERT_LE(link.Refs.first().Ancor.size(), kMaxElementText) << link.URL.toStdString();
    EXPECT_EQ(links.last().Refs.first().Ancor, QStringLiteral("link 3999 "));
}

// Catches a title holding an opener of a template's part ("{{") read on past its quote to a
// closing mark in a later tag, so that the link between was hidden and never requested: each
// value ends at its quote, as a browser ends it.
TEST_F(PageWorker, AnOpenerInATitleHidesNoLink)
{
    Html(site.server(), "/marks.html",
         "<html><body><a href=\"/open.html\" title=\"Use {{ to open\">open</a> and "
         "<a href=\"/close.html\" title=\"and }} to close\">close</a> <a href=\"/gifts.html\" title=\"Gifts <$50\">x</a>"
         "<a href=\"/more.html\" title=\"$>100\">y</a></body></html>");
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/marks.html"))));
    ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
    EXPECT_EQ(OutLinkURLs(r), QStringList({site.url("/open.html"), site.url("/close.html"), site.url("/gifts.html"),
                                           site.url("/more.html")}));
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

// Catches pages named by LINK elements ("next", "index", ...) counted as the page's resources,
// which makes a small page as heavy as its table of contents.
TEST_F(PageWorker, OnlyLinksTheBrowserLoadsAreResources)
{
    const struct {
        const char *rel;
        bool resource;
    } cases[] = {
        {"stylesheet", true}, {"shortcut icon", true}, {"Preload", true},  {"alternate stylesheet", true},
        {"prev", false},      {"next", false},         {"index", false},   {"search", false},
        {"copyright", false}, {"author", false},       {"alternate", false},
    };
    std::string body = "<html><head>";
    for (size_t i = 0; i < std::size(cases); ++i)
        body += std::string("<link rel=\"") + cases[i].rel + "\" href=\"/r" + std::to_string(i) + "\">";
    Html(site.server(), "/rels.html", body + "</head></html>");
    TPageSettings settings = PageAt(site.url(QStringLiteral("/rels.html")));
    settings.ReportLinks = TLinkTags{ltLINK};
    const TPageResult r = Fetch(settings);
    const auto items = r.OutLinks.Items(); // a copy: the list lives as long as the loop
    ASSERT_EQ(int(items.size()), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &link = items[int(i)];
        EXPECT_EQ(link.URL, site.url(QStringLiteral("/r%1").arg(i))) << cases[i].rel;
        EXPECT_EQ(link.IsLinkEmbedded, cases[i].resource) << cases[i].rel;
    }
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

// Catches page facts taken from a title or META that is not the page's own (an SVG icon's
// title listed as the page's, a template's or the body's description, a noindex of the body
// that drops the page), and the site check's texts (keywords, refresh, a second title or META)
// taken from them.
TEST_F(PageWorker, PageFactsAreThoseOfThePagesHead)
{
    for (const auto &row : qv::test::kHeadFactsPages) {
        SCOPED_TRACE(row.what);
        const TPageResult r = FetchWithTexts(row.page);
        EXPECT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
        EXPECT_EQ(r.Title, row.title);
        EXPECT_EQ(r.Description, row.description);
        EXPECT_EQ(r.Robots, row.robots);
        EXPECT_EQ(r.Texts.Keywords, row.keywords);
        EXPECT_EQ(r.Texts.Refresh, row.refresh);
        EXPECT_EQ(r.Texts.DuplicatedTitle, "");
        EXPECT_EQ(r.Texts.DuplicatedMeta, QStringList());
    }
}

// Catches a second title a browser sees (in a paragraph, behind a DIV) missing from the site
// check's repeated titles, and one it does not see (a text area's, a noscript's) listed.
TEST_F(PageWorker, RepeatedTitlesAreThoseABrowserSees)
{
    for (const auto &row : qv::test::kRepeatedTitlePages) {
        SCOPED_TRACE(row.what);
        const TPageResult r = FetchWithTexts(row.page);
        EXPECT_EQ(r.Title, "A");
        EXPECT_EQ(!r.Texts.DuplicatedTitle.isEmpty(), row.repeated);
    }
}

// Catches repeated titles written over lines listed over those lines (one title read as
// several), and the page's own title changed by the crawl: it is kept as the page wrote it,
// and every view shows it as a browser does.
TEST_F(PageWorker, RepeatedTitlesOverLinesAreOneLineEachAndTheTitleIsKeptAsWritten)
{
    const TPageResult r = FetchWithTexts("<html><head><title>\n  Spring\n  sale\n</title></head>"
                                         "<body><p><title>Second\n\t one</title></p></body></html>");
    EXPECT_EQ(r.Title, "\n  Spring\n  sale\n");
    EXPECT_EQ(r.Texts.DuplicatedTitle, "Spring sale\nSecond one");
}

// Catches a page's texts read as addresses ("+" a blank, "%25" a "%", "%41" an "A"), the old
// references a browser reads without ";" left as written, no-break spaces made blanks, and
// texts not read in the page's own character set: every text of the page (title, META values,
// headings, bold and link texts, ALT, body) as a browser reads it.
TEST_F(PageWorker, PageTextsAreReadAsABrowserReadsThem)
{
    struct Row { const char *contentType; const char *head; const char *text; const char16_t *read; };
    const Row rows[] = {
        {"text/html; charset=utf-8", "", "C++ &amp; C# tools + 100%25 cotton", u"C++ & C# tools + 100%25 cotton"},
        {"text/html; charset=utf-8", "", "Caf\xC3\xA9 C++ tools %41", u"Caf\u00E9 C++ tools %41"},
        {"text/html; charset=utf-8", "", "Tom &amp Jerry &copy 2024", u"Tom & Jerry \u00A9 2024"},
        {"text/html; charset=utf-8", "", "Spring&nbsp;&nbsp;&nbsp;sale", u"Spring\u00A0\u00A0\u00A0sale"},
        {"text/html", "<meta charset=\"windows-1251\">", "\xCF\xF0\xE8\xE2\xE5\xF2 + 1%25",
         u"\u041F\u0440\u0438\u0432\u0435\u0442 + 1%25"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const std::string text = row.text;
        const std::string page = std::string("<html><head>") + row.head + "<title>" + text + "</title>"
                               + "<meta name=\"description\" content=\"" + text + "\"><meta name=\"keywords\" content=\""
                               + text + "\"></head><body><h1>" + text + "</h1><b>" + text + "</b> <a href=\"/b.html\">" + text
                               + "</a><img src=\"a.png\" alt=\"" + text + "\"></body></html>";
        const std::string path = "/texts" + std::to_string(++servedPages) + ".html";
        site.server().Get(path, [page, type = std::string(row.contentType)](const httplib::Request &, httplib::Response &res) {
            res.set_content(page, type);
        });
        TPageSettings settings = PageAt(site.url(QString::fromStdString(path)));
        settings.OnPageTexts = true;
        const TPageResult r = Fetch(settings);
        ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
        const QString read = QString::fromUtf16(row.read);
        EXPECT_EQ(r.Title, read);
        EXPECT_EQ(r.Description, read);
        EXPECT_EQ(r.Texts.Keywords, read);
        EXPECT_EQ(r.Texts.H1s, QStringList{read});
        EXPECT_EQ(r.Texts.Bolds, QStringList{read});
        EXPECT_EQ(r.Texts.Alts, QStringList{QStringLiteral("[a.png] - ") + read});
        EXPECT_EQ(r.Texts.Links, QStringList{QStringLiteral("[/b.html] - ") + read});
        ASSERT_EQ(r.OutLinks.Items().size(), 1);
        EXPECT_EQ(r.OutLinks.Items().first().Refs.first().Ancor, read);
        EXPECT_EQ(r.Texts.Body, QStringList(3, read).join(u' '));
    }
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

// Catches load times that leave out how long the server took to answer.
TEST_F(PageWorker, ServerWaitIsRecorded)
{
    g_Timeout = 30;
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/slow"))));
    ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
    EXPECT_GE(r.ServerWaitMs, 2900);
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

// Catches a cache file written over without being cut: a page fetched again after it got
// shorter (or empty) must leave exactly its new bytes, not the old page's tail.
TEST_F(PageWorker, PageFetchedAgainReplacesItsWholeCacheFile)
{
    std::string body;
    site.server().Get("/changing.html", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(body, "text/html");
    });
    const TPageSettings settings = PageAt(site.url(QStringLiteral("/changing.html")));
    for (const std::string &next : {"<html><title>long</title>" + std::string(70000, 'a') + "</html>",
                                    std::string("<html><title>short</title></html>"), std::string(),
                                    std::string("<html><title>again</title></html>")}) {
        body = next;
        const TPageResult r = Fetch(settings);
        ASSERT_EQ(r.Status, tsCompleted) << r.ErrorDesc.toStdString();
        QFile cached(PageCacheFileName(settings.Loc));
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
        EXPECT_EQ(cached.readAll().toStdString(), next);
    }
}

// Catches a cache folder made only once: one removed between two pages is made again, and
// one that cannot be made fails the page with the cache file and the reason.
TEST_F(PageWorker, CacheFolderMadeWhenMissing)
{
    Html(site.server(), "/cached.html", "<html><title>Cached</title></html>");
    const TPageSettings settings = PageAt(site.url(QStringLiteral("/cached.html")));
    ASSERT_EQ(Fetch(settings).Status, tsCompleted);
    const QString folder = PageCacheFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const TPageResult again = Fetch(settings);
    ASSERT_EQ(again.Status, tsCompleted) << again.ErrorDesc.toStdString();
    QFile cached(again.CachedFile);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), QByteArray("<html><title>Cached</title></html>"));

    // A file where the folder belongs.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QDir().mkpath(QFileInfo(QDir::cleanPath(folder)).path());
    {
        QFile blocker(QDir::cleanPath(folder));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const TPageResult blocked = Fetch(settings);
    QFile::remove(QDir::cleanPath(folder));
    EXPECT_EQ(blocked.Status, tsFailed);
    EXPECT_TRUE(blocked.ErrorDesc.startsWith(PageCacheFileName(settings.Loc))) << blocked.ErrorDesc.toStdString();
    EXPECT_TRUE(blocked.CachedFile.isEmpty());
    QDir().mkpath(folder);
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

// Catches a UTF-16 page read as its bytes: taken for no HTML (its "<html" is two bytes a letter),
// its title lost, and its compacted copy cut out of step (a blank taken out of a character);
// and the file its link names (in the URL Standard's form, "gr%C3%BCn.html") not found.
TEST(PageWorkerLocal, UnicodeFilesAreReadAsTheirCharacters)
{
    InitSharedFolders();
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("unicode.html"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(qv::test::charsets::UTF16(u"<html>\r\n<title>Gr\u00FC\u00DFe</title>  <a href=\"gr\u00FCn.html\">g</a></html>"));
    }
    TPageSettings settings = PageAt(QStringLiteral("file://") + page);
    settings.AutoCompress = true;
    const TPageResult r = Fetch(settings);
    EXPECT_EQ(r.ContentType, QStringLiteral("text/html"));
    EXPECT_EQ(r.Title, QString::fromUtf16(u"Gr\u00FC\u00DFe"));
    const QString linked = QStringLiteral("file://") + dir.filePath(QStringLiteral("gr%C3%BCn.html"));
    EXPECT_EQ(OutLinkURLs(r), QStringList{linked});
    ASSERT_TRUE(qv::test::WriteBytes(dir.filePath(QString::fromUtf16(u"gr\u00FCn.html")), "<html><title>g</title></html>"));
    EXPECT_EQ(Fetch(PageAt(linked)).StatusCode, 200);
    QFile compacted(r.CompressedFileName);
    ASSERT_TRUE(compacted.open(QIODevice::ReadOnly)) << r.CompressedFileName.toStdString();
    EXPECT_EQ(compacted.readAll(), qv::test::charsets::UTF16(u"<html><title>Gr\u00FC\u00DFe</title> <a href=\"gr\u00FCn.html\">g</a></html>"));
}

// Catches a web page that sends the crawler to the local disk.
TEST_F(PageWorker, WebPagesDoNotLinkToLocalFiles)
{
    Html(site.server(), "/disk.html", "<html><a href=\"file:///etc/passwd\">p</a><a href=\"/a.html\">a</a></html>");
    const TPageResult r = Fetch(PageAt(site.url(QStringLiteral("/disk.html"))));
    EXPECT_EQ(OutLinkURLs(r), QStringList{site.url(QStringLiteral("/a.html"))});
}

// Catches back-link texts without their separators or otherwise than a browser shows them (the
// tags and comments of a link's text kept, an image link without its ALT), links to other hosts
// kept, and a server address left for the main thread to resolve.
TEST_F(PageWorker, BackLinkModeRecordsTheLinksToTheTarget)
{
    Html(site.server(), "/links-to-target.html",
         "<html><a href=\"http://target.test/a.html\" rel=\"nofollow\">First <b>one</b><!-- note --></a>"
         "<a href=\"/own.html\">own</a>"
         "<a href=\"http://www.target.test/b.html\"><img src=\"/b.png\" alt=\" Second &amp; last\"></a>"
         "<link rel=\"stylesheet\" href=\"/s.css\"></html>");
    TPageSettings settings = PageAt(site.url(QStringLiteral("/links-to-target.html")));
    settings.BackLinksChecker = true;
    settings.TargetURL = QStringLiteral("http://target.test/");
    settings.ReportLinks = TLinkTags{ltA, ltLINK};
    settings.seoMOZChecked = DateTimeToDayNumber(QDateTime::currentDateTime()); // no metrics query
    const TPageResult r = Fetch(settings);
    const QChar sep(0x0001);
    EXPECT_EQ(r.AncorText, QStringLiteral("First one") + sep + QStringLiteral("Second & last") + sep);
    EXPECT_EQ(r.Target, QStringLiteral("http://target.test/a.html") + sep + QStringLiteral("http://www.target.test/b.html") + sep);
    EXPECT_EQ(r.Robots, QStringLiteral("nofollow"));
    EXPECT_EQ(OutLinkURLs(r), (QStringList{QStringLiteral("http://target.test/a.html"), QStringLiteral("http://www.target.test/b.html"),
                                           site.url(QStringLiteral("/s.css"))}));
    EXPECT_EQ(r.LinksCount, 4);
    EXPECT_FALSE(r.MetricsFetched);
    EXPECT_EQ(r.IPAddress, QStringLiteral("127.0.0.1"));
}
