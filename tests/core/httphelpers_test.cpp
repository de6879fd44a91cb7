// HTTP helpers against local servers: status handling, redirects, time-outs, compressed
// bodies, credentials and the configured proxy.

#include "FakeHttpServer.h"
#include "LoopbackListener.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatRanks.h"
#include "app/qvOptions.h"
#include "web/qvWebSettings.h"

#include <QFile>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using qv::test::FakeHttpServer;

namespace {

// Packs the text as one gzip stream in a single deflate call. Window bits of 15 + 16 make zlib
// write a gzip header and trailer instead of its own wrapper, as "Content-Encoding: gzip" demands.
// The buffer is the text's size plus 64 bytes: the 13 bytes of "unpacked page" get 77, room enough
// for a short text that hardly shrinks.
std::string Gzip(const std::string &text)
{
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes really written; without the cut the unused zero bytes would
    // follow the gzip trailer in the body.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Answers a GET of one path with a redirect status and a Location header. The handler runs long
// after this function has returned, so it captures copies of the arguments. The targets are bare
// paths, which the client has to resolve against the address it asked for.
void Redirect(httplib::Server &s, const std::string &from, int status, const std::string &to)
{
    s.Get(from, [=](const httplib::Request &, httplib::Response &res) {
        res.status = status;
        res.set_header("Location", to);
    });
}

// A small site: every route the tests below ask for.
class HttpHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        auto &s = fake.server();
        s.Get("/ok", [](const httplib::Request &, httplib::Response &res) { res.set_content("hello", "text/html"); });
        for (int status : {403, 404, 500})
            s.Get("/status" + std::to_string(status), [status](const httplib::Request &, httplib::Response &res) {
                res.status = status;
                res.set_content("body of " + std::to_string(status), "text/plain");
            });
        // Sends the request's own User-Agent back as the body, so a test can read what went over
        // the wire.
        s.Get("/agent", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.get_header_value("User-Agent"), "text/plain");
        });
        s.Get("/gzip", [](const httplib::Request &, httplib::Response &res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip("unpacked page"), "text/html");
        });
        // The 401 carries a Basic challenge, so a client that sends credentials only when asked
        // for them can get in as well.
        s.Get("/private", [](const httplib::Request &req, httplib::Response &res) {
            // "user:secret" in Base64.
            if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"test\"");
                return;
            }
            res.set_content("members only", "text/plain");
        });
        s.Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            // Longer than the time-out of 1 second that the time-out test sets, so the client has
            // to give up before the body comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("late", "text/plain");
        });
        s.Get("/chunked", [](const httplib::Request &, httplib::Response &res) {
            // The provider is called again with the offset reached so far: 0, 20000 and 40000 each
            // send a block, and 60000 ends the body. The pauses stretch the transfer to 60 ms or
            // more, and a chunked answer has no Content-Length.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink &sink) {
                if (offset >= 3 * 20000) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                sink.write(std::string(20000, 'x').data(), 20000);
                return true;
            });
        });
        Redirect(s, "/moved", 302, "/ok");
        Redirect(s, "/moved-to-missing", 302, "/status404");
        Redirect(s, "/see-other", 303, "/ok");
        Redirect(s, "/loop-a", 301, "/loop-b");
        Redirect(s, "/loop-b", 301, "/loop-a");
        // A chain in which /hop6 leads to /ok: starting at /hop1 takes six redirects to arrive,
        // starting at /hop2 takes five. The two starts lie on either side of the limit in
        // CheckURL.
        for (int i = 1; i <= 6; ++i)
            Redirect(s, "/hop" + std::to_string(i), 301, i == 6 ? "/ok" : "/hop" + std::to_string(i + 1));
        fake.Start();
    }

    // The settings are globals shared by the whole test program. A proxy or rank server left set
    // here would send a later test's requests to a local server that is gone.
    void TearDown() override
    {
        ResetProgramSettings();
        ResetWebSettings();
    }

    QString url(const char *path) const { return fake.url(QString::fromLatin1(path)); }

    FakeHttpServer fake;
};

} // namespace

TEST(HttpStatus, OnlyClientErrorsOtherThan403Fail)
{
    // The rows sit on both edges of the failing range, 399 and 400 as well as 499 and 500, and
    // around the exception 403. Numbers that are no real HTTP status, 0 and 600, pass.
    const std::vector<std::pair<int, bool>> cases = {{200, true}, {302, true}, {399, true}, {400, false},
                                                     {401, false}, {402, false}, {403, true}, {404, false},
                                                     {499, false}, {500, true}, {600, true}, {0, true}};
    for (const auto &[status, ok] : cases)
        EXPECT_EQ(IsHttpStatusOK(status), ok) << status;
}

TEST(HttpStatus, ErrorTextsNameTheirCode)
{
    EXPECT_EQ(InternetErrorText(12007), QStringLiteral("The server name or address could not be resolved (Code 12007)"));
    // Together with the next check this proves that some description stands before the code, while
    // its wording is left open.
    EXPECT_TRUE(InternetErrorText(2).endsWith(QStringLiteral(" (Code 2)")));
    EXPECT_FALSE(InternetErrorText(2).startsWith(QStringLiteral(" ")));
}

TEST_F(HttpHelpers, GetReadsBodiesOfAcceptedStatuses)
{
    for (const char *path : {"/ok", "/status403", "/status500"}) {
        QByteArray data;
        int status = 0;
        QString text;
        EXPECT_TRUE(HttpGet(url(path), data, status, text)) << path;
        EXPECT_FALSE(data.isEmpty()) << path;
    }
    // The preset bytes show that a refused status leaves the caller's data alone, although status
    // and text are still filled in.
    QByteArray data = "kept";
    int status = 0;
    QString text;
    EXPECT_FALSE(HttpGet(url("/status404"), data, status, text));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(text, QStringLiteral("Not Found"));
    EXPECT_EQ(data, QByteArray("kept"));
}

TEST_F(HttpHelpers, GetFollowsRedirectsAndUnpacksGzip)
{
    QByteArray data;
    int status = 0;
    QString text;
    ASSERT_TRUE(HttpGet(url("/moved"), data, status, text));
    // The status is that of the last answer in the chain, not the 302 that started it.
    EXPECT_EQ(status, 200);
    EXPECT_EQ(text, QStringLiteral("OK"));
    EXPECT_EQ(data, QByteArray("hello"));
    // The buffer still holds "hello" from the call before, so the exact match also shows that a
    // new body replaces the old one instead of being appended.
    ASSERT_TRUE(HttpGet(url("/gzip"), data, status, text));
    EXPECT_EQ(data, QByteArray("unpacked page"));
    // A redirect loop is an error, not a page.
    EXPECT_FALSE(HttpGet(url("/loop-a"), data, status, text));
    EXPECT_TRUE(text.contains(QStringLiteral("(Code 12156)"))) << text.toStdString();
}

TEST_F(HttpHelpers, GetSendsUserAgentAndCredentials)
{
    QByteArray data;
    int status = 0;
    QString text;
    ASSERT_TRUE(HttpGet(url("/agent"), data, status, text, QStringLiteral("TestAgent/1.0")));
    EXPECT_EQ(data, QByteArray("TestAgent/1.0"));
    // Without an agent argument the request carries the global g_UserAgent.
    ASSERT_TRUE(HttpGet(url("/agent"), data, status, text));
    EXPECT_EQ(QString::fromUtf8(data), g_UserAgent);

    EXPECT_FALSE(HttpGet(url("/private"), data, status, text));
    EXPECT_EQ(status, 401);
    // The number of trailing strings picks the meaning: one is the user agent, as in the call for
    // /agent, two are user name and password.
    ASSERT_TRUE(HttpGet(url("/private"), data, status, text, QStringLiteral("user"), QStringLiteral("secret")));
    EXPECT_EQ(data, QByteArray("members only"));
}

TEST_F(HttpHelpers, GetGivesUpAfterTheTimeout)
{
    g_Timeout = 1;
    QByteArray data;
    int status = 0;
    QString text;
    EXPECT_FALSE(HttpGet(url("/slow"), data, status, text));
    EXPECT_EQ(text, InternetErrorText(12002));
}

// Catches a transfer that a body trickled 2 bytes a second keeps going for days: it meets the
// low-speed limit, but not the overall limit (g_Timeout and a page of the largest size at
// 32 KiB a second, 2 + 32 s here; a time-out of 1 s would end it by the low-speed limit).
TEST_F(HttpHelpers, GetEndsATrickledBodyAtTheTransferLimit)
{
    fake.ServeTrickle("/trickle");
    g_Timeout = 2;
    g_MaxPageSizeMB = 1;
    QByteArray data = "kept";
    int status = 0;
    QString text;
    EXPECT_FALSE(HttpGet(url("/trickle"), data, status, text));
    EXPECT_EQ(text, InternetErrorText(ieTimeout));
    // Part of the body had arrived by the time the limit struck, yet none of it reaches the
    // caller.
    EXPECT_EQ(data, QByteArray("kept"));
}

TEST_F(HttpHelpers, TransferFailuresAreTexts)
{
    QByteArray data;
    int status = 0;
    QString text;
    // The top-level name "invalid" is reserved and never resolves, so this fails in the name
    // lookup. The next address needs no lookup and fails on connecting, as nothing is expected to
    // listen on port 1.
    EXPECT_FALSE(HttpGet(QStringLiteral("http://no-such-host.invalid/"), data, status, text));
    EXPECT_EQ(text, InternetErrorText(12007));
    EXPECT_FALSE(HttpGet(QStringLiteral("http://127.0.0.1:1/"), data, status, text));
    EXPECT_EQ(text, InternetErrorText(12029));
    // A scheme that is not supported gives a fixed text without a code, unlike the two failures
    // above.
    EXPECT_FALSE(HttpGet(QStringLiteral("ftp://127.0.0.1/x"), data, status, text));
    EXPECT_EQ(text, QStringLiteral("Invalid Protocol"));
}

TEST_F(HttpHelpers, LocalFilesAreReadOnlyOnRequest)
{
    const QString path = qv::test::TestHome() + QStringLiteral("/local page.html");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local bytes");
    file.close();
    const QString address = QStringLiteral("file://") + path;
    QByteArray data;
    // A marker value: reading a file involves no HTTP status, so the number must still be there at
    // the end.
    int status = 77;
    QString text;
    // An address taken from a web page must never read the computer's files.
    EXPECT_FALSE(HttpGet(address, data, status, text));
    EXPECT_TRUE(data.isEmpty());
    ASSERT_TRUE(HttpGet(address, data, status, text, TFileURLs::Read));
    EXPECT_EQ(data, QByteArray("local bytes"));
    EXPECT_EQ(status, 77);
}

TEST_F(HttpHelpers, GetGoesThroughTheConfiguredProxy)
{
    FakeHttpServer proxy;
    std::string askedFor;
    // The pattern takes any path, since a client sends a proxy the full address in place of a
    // path. Host header and path are recorded together, so the site's name is found in whichever
    // of them holds it.
    proxy.server().Get(".*", [&](const httplib::Request &req, httplib::Response &res) {
        askedFor = req.get_header_value("Host") + req.path;
        res.set_content("via proxy", "text/plain");
    });
    proxy.Start();
    g_HTTPProxyType = 1;
    g_HTTPProxy = QStringLiteral("127.0.0.1");
    g_HTTPProxyPort = QString::number(proxy.port());
    QByteArray data;
    int status = 0;
    QString text;
    // The name is reserved for testing and is not expected to resolve, so success means that the
    // proxy was handed the name and no direct connection was tried.
    ASSERT_TRUE(HttpGet(QStringLiteral("http://site.test/page"), data, status, text)) << text.toStdString();
    EXPECT_EQ(data, QByteArray("via proxy"));
    EXPECT_NE(askedFor.find("site.test"), std::string::npos) << askedFor;
}

TEST_F(HttpHelpers, MainThreadKeepsProcessingEventsAndWorkersFetchInParallel)
{
    bool timerFired = false;
    // A zero timer fires only when this thread's event loop runs. Nothing but HttpGet can run it
    // before the check below, so the flag shows that the call handles events while it waits.
    QTimer::singleShot(0, [&] { timerFired = true; });
    QByteArray data;
    int status = 0;
    QString text;
    ASSERT_TRUE(HttpGet(url("/chunked"), data, status, text));
    EXPECT_EQ(data.size(), 60000);
    EXPECT_TRUE(timerFired);

    // Several workers at once, each with its own transfer.
    std::atomic<int> good{0};
    QList<QFuture<void>> runs;
    for (int i = 0; i < 4; ++i)
        runs << QtConcurrent::run([&] {
            // Result variables are local to each run; only the atomic counter is shared between
            // the threads.
            QByteArray d;
            int s = 0;
            QString t;
            if (HttpGet(url("/ok"), d, s, t) && d == "hello")
                ++good;
        });
    // The runs hold references to the counter and the fixture, so all of them must end before the
    // test returns.
    for (auto &run : runs)
        run.waitForFinished();
    EXPECT_EQ(good, 4);
}

TEST_F(HttpHelpers, CheckURLFollowsRedirectsByKind)
{
    struct Row {
        const char *path;
        bool ok;
        int status;
        const char *finalPath; // what URL holds afterwards
    };
    // A 302 keeps the address and reports its own status, but the target still decides success. A
    // 301 or 303 moves the address along and reports the last status seen. From /hop1 five
    // redirects are followed, which leaves the address at /hop6 with a 301 still unanswered.
    const std::vector<Row> rows = {
        {"/ok", true, 200, "/ok"},
        {"/status404", false, 404, "/status404"},
        {"/moved", true, 302, "/moved"},              // followed, URL kept
        {"/moved-to-missing", false, 302, "/moved-to-missing"}, // a broken target is no success
        {"/see-other", true, 200, "/ok"},
        {"/hop2", true, 200, "/ok"},                  // five hops
        {"/hop1", false, 301, "/hop6"},               // six hops: over the limit
        {"/loop-a", false, 301, "/loop-a"},           // back where it began
    };
    for (const Row &row : rows) {
        // CheckURL may rewrite the address it is given, so each row starts from a new string.
        QString address = url(row.path);
        int status = 0;
        QString text;
        EXPECT_EQ(CheckURL(address, status, text), row.ok) << row.path << " " << text.toStdString();
        EXPECT_EQ(status, row.status) << row.path;
        EXPECT_EQ(address, url(row.finalPath)) << row.path;
    }
    QString missing = url("/status404");
    int status = 0;
    QString text;
    CheckURL(missing, status, text);
    EXPECT_EQ(text, QStringLiteral("Not Found"));

    // An address no request carries fails as invalid, before any work on it.
    QString huge = url("/ok?") + QString(8000000, u'q');
    EXPECT_FALSE(CheckURL(huge, status, text));
    EXPECT_EQ(text, InternetErrorText(ieInvalidURL));
}

namespace {

// A server on loopback that reads request heads of any length (the library server refuses a
// request line past 8 KiB) and answers each with "ok", noting the length of its target.
class TLongRequestServer {
public:
    // Opens the listener before starting the thread, which reads FListener at once. The thread
    // serves one client after another until accept fails.
    TLongRequestServer()
    {
        FListener = qv::test::ListenOnLoopback(FPort);
        FThread = std::thread([this] {
            // The close stands in the loop's step, so a request dropped by "continue" has its
            // socket closed too.
            for (int client; (client = accept(FListener, nullptr, nullptr)) >= 0; close(client)) {
                std::string head;
                char block[65536];
                // A long head arrives in many pieces, so reading goes on until the blank line that
                // ends it, or until the client closes or fails.
                for (ssize_t got; head.find("\r\n\r\n") == std::string::npos
                                  && (got = recv(client, block, sizeof block, 0)) > 0;)
                    head.append(block, size_t(got));
                // The target lies between the first two blanks: "GET /?q=ab HTTP/1.1" gives from 4
                // and to 10, a length of 6. With no blank at all, npos + 1 wraps round to 0, which
                // the next line tests for.
                const size_t from = head.find(' ') + 1, to = head.find(' ', from);
                if (from == 0 || to == std::string::npos)
                    continue;
                {
                    // The length is stored before the answer goes out, so a test that has received
                    // "ok" can be sure to find it in the list.
                    std::lock_guard lock(FMutex);
                    FTargetLengths.push_back(to - from);
                }
                const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                // The size less one leaves out the literal's closing zero byte. MSG_NOSIGNAL turns
                // a send to a client that has already left into an error instead of a SIGPIPE,
                // which would end the test program.
                send(client, answer, sizeof answer - 1, MSG_NOSIGNAL);
            }
        });
    }
    ~TLongRequestServer()
    {
        // On Linux closing a socket does not wake a thread blocked in accept, but shutdown does.
        // Without it the join could wait for ever.
        shutdown(FListener, SHUT_RDWR);
        close(FListener);
        FThread.join();
    }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort) + path; }
    std::vector<size_t> TargetLengths() const
    {
        std::lock_guard lock(FMutex);
        return FTargetLengths;
    }

private:
    int FListener = -1;
    int FPort = 0;
    mutable std::mutex FMutex;
    std::vector<size_t> FTargetLengths; // guarded by FMutex
    std::thread FThread;
};

} // namespace

// Catches a bound that no request carries: libcurl builds a request head of at most 1 MiB and
// failed a longer one as "Out of memory (Code 12003)" without sending it. An address at the
// bound reaches the server whole; a longer one, counted as it is sent, fails before any
// request as invalid.
TEST(RequestLength, TheBoundIsOneARequestCarries)
{
    // This test does not use the fixture, so it has to reset the settings itself.
    ResetProgramSettings();
    TLongRequestServer server;
    const QString start = server.url(QStringLiteral("/?q="));
    // Padded so that the whole address, not just its query, has exactly the permitted length. It
    // is all ASCII, so characters and bytes count the same.
    const QString atBound = start + QString(kMaxRequestURLBytes - start.size(), u'q');
    EXPECT_FALSE(IsBeyondRequestLength(atBound));
    QByteArray data;
    int status = 0;
    QString text;
    EXPECT_TRUE(HttpGet(atBound, data, status, text)) << text.toStdString();
    EXPECT_EQ(data, "ok");
    // The request line carries the address without scheme, host and port, so their length is taken
    // off. The list below must hold this one number: one request, with nothing cut.
    const size_t path = size_t(atBound.size() - server.url(QString()).size());
    EXPECT_EQ(server.TargetLengths(), std::vector<size_t>{path});

    // The divisions round down and the added one takes the sent length past the bound. Were the
    // bound 100, 100 / 6 + 1 = 17 letters would be sent as 102 bytes.
    const struct {
        const char *name;
        QString address;
    } beyond[] = {
        {"one character more", atBound + u'q'},
        {"2 MiB", start + QString(2 * 1024 * 1024, u'q')},
        // Fewer characters than the bound, but each is sent as "%C3%A9" or "%20".
        {"letters outside ASCII", start + QString(kMaxRequestURLBytes / 6 + 1, u'\u00e9')},
        {"blanks", start + QString(kMaxRequestURLBytes / 3 + 1, u' ') + u'q'},
    };
    for (const auto &row : beyond) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(IsBeyondRequestLength(row.address));
        EXPECT_FALSE(HttpGet(row.address, data, status, text));
        EXPECT_EQ(text, InternetErrorText(ieInvalidURL));
    }
    // Still the single request from the address at the bound: none of the refused ones reached the
    // server.
    EXPECT_EQ(server.TargetLengths().size(), 1u);
}

TEST_F(HttpHelpers, GetURLInfoReadsHeadersOnly)
{
    int status = 0;
    QString type;
    // An impossible length as a marker, to tell a value that was set from one left alone.
    qint64 length = -5;
    ASSERT_TRUE(GetURLInfo(url("/ok"), status, type, length));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(type, QStringLiteral("text/html"));
    EXPECT_EQ(length, 5);
    // Unlike HttpGet, a 404 counts as success here: the call fails only when no answer comes, as
    // with the refused connection at the end.
    ASSERT_TRUE(GetURLInfo(url("/status404"), status, type, length));
    EXPECT_EQ(status, 404);
    length = -5;
    ASSERT_TRUE(GetURLInfo(url("/chunked"), status, type, length));
    EXPECT_EQ(length, -5); // no Content-Length header: the caller's value stays
    EXPECT_FALSE(GetURLInfo(QStringLiteral("http://127.0.0.1:1/"), status, type, length));
}

TEST(RankLookups, ChecksumAndPageParsing)
{
    EXPECT_EQ(PageRankChecksum(QString()), QStringLiteral("774096"));
    EXPECT_TRUE(PageRankChecksum(QStringLiteral("example.com")).startsWith(u'7'));
    const QString marker = QStringLiteral("<b class=\"metrics-data align-vmiddle\">");
    EXPECT_EQ(ParseAlexaRank(QStringLiteral("<html>nothing</html>")), 0);
    // The class text alone is enough to find the number, and the comma between thousands is
    // dropped. The next line has blanks and line breaks round the number; a page without the
    // marker gives 0.
    EXPECT_EQ(ParseAlexaRank(QStringLiteral("metrics-data align-vmiddle 1,234 </b>")), 1234);
    EXPECT_EQ(ParseAlexaRank(marker + QStringLiteral("\n 98,765\n</b>")), 98765);
    EXPECT_EQ(ParseAlexaReputation(QStringLiteral("<span class=\"font-4 box1-r\"> 512 </span>")), 512);
}

// Catches a rank lookup that asks another service or host, and a toolbar-rank request whose
// User-Agent value carries the words "User Agent: ".
TEST_F(HttpHelpers, RankLookupsAskTheConfiguredServices)
{
    std::string query, agent;
    // The rank is the last field of the answer, 6 in "Rank_1:1:6". Query, checksum and agent are
    // kept so the test can check them once the lookup has returned.
    fake.server().Get("/tbr", [&](const httplib::Request &req, httplib::Response &res) {
        query = req.get_param_value("q") + " " + req.get_param_value("ch");
        agent = req.get_header_value("User-Agent");
        res.set_content("Rank_1:1:6\n", "text/plain");
    });
    fake.server().Get("/siteinfo/example.com", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<strong class=\"metrics-data align-vmiddle\"> 4,321 </strong>", "text/html");
    });
    // An empty path leaves just the server's base address, to which each lookup adds its own path.
    g_PageRankServer = fake.url(QString());
    g_TrafficRankServer = fake.url(QString());
    EXPECT_EQ(GetPageRank(QStringLiteral("http://www.example.com/page")), 6);
    EXPECT_EQ(query, "info:example.com " + PageRankChecksum(QStringLiteral("example.com")).toStdString());
    EXPECT_EQ(agent, "Mozilla/4.0 (compatible; GoogleToolbar 2.0.114-big; Windows XP 5.1)");
    EXPECT_EQ(GetAlexaRank(QStringLiteral("http://www.example.com/")), 4321);
    // No route exists for this host, so the server answers 404 and the lookup gives 0, the same as
    // for a page without a rank.
    EXPECT_EQ(GetAlexaRank(QStringLiteral("http://other.com/")), 0);
}
