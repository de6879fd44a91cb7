// The browser control: what its download-control flags let a page load and run, silence
// towards page scripts, the process-wide user agent, and what its callers poll and read: the
// ready state, POST requests, the HTTP status, the document as it is now, printing.

#include "HeldClosedPort.h"
#include "EventWait.h"
#include "FakeHttpServer.h"
#include "Gate.h"
#include "HeldRenderer.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "browser/qvBrowserDocument.h"
#include "browser/qvBrowserRuntime.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

namespace {

using qv::test::FakeHttpServer;
using qv::test::Gate;

class WebBrowser2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server().set_keep_alive_max_count(1);
        server.server().Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head><title>static</title></head><body>"
                            "<img src=\"/img.png\"><iframe src=\"/frame\"></iframe>"
                            "<script>alert('hello'); document.title = 'ran-' + confirm('sure?');</script>"
                            "</body></html>", "text/html");
        });
        server.server().Get("/img.png", [this](const httplib::Request &, httplib::Response &res) {
            Seen("/img.png");
            res.set_content("GIF89a", "image/gif");
        });
        server.server().Get("/frame", [this](const httplib::Request &, httplib::Response &res) {
            Seen("/frame");
            res.set_content("<p>frame</p>", "text/html");
        });
        server.server().Get("/agent", [this](const httplib::Request &req, httplib::Response &res) {
            Seen(req.get_header_value("User-Agent"));
            res.set_content("<p>agent</p>", "text/html");
        });
        server.Start();
    }
    void Seen(const std::string &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(what);
    }
    bool WasSeen(const std::string &what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(seen.begin(), seen.end(), what) != seen.end();
    }
    static void Load(TWebBrowser2 &browser, const QString &url)
    {
        QSignalSpy finished(&browser, &QWebEngineView::loadFinished);
        browser.Navigate(url);
        ASSERT_TRUE(qv::test::WaitFor([&] { return finished.count() > 0; })) << url.toStdString();
    }
    FakeHttpServer server;
    std::mutex mutex;
    std::vector<std::string> seen;
};

struct OptionsCase {
    const char *name;
    TDownloadControlOptions options;
    quint32 flagWord;
    bool image, frame;
    const char *title;  // "static" when no script ran; a shown dialog would block the test
};

TEST_F(WebBrowser2Test, DownloadOptionsDecideWhatThePageLoadsAndRuns)
{
    const OptionsCase cases[] = {
        {"defaults", TWebBrowser2::DefaultDownloadOptions, 0x40000190, true, true, "static"},
        {"scripts, no images, no frames", TDownloadControlOptions(DontDownloadFrame), 0x1000, false, false, "ran-false"},
        {"empty", {}, 0, false, true, "ran-false"},
    };
    for (const OptionsCase &c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        TWebBrowser2 browser;
        browser.SetDownloadOptions(c.options);
        EXPECT_EQ(browser.GetDownloadOptionValue(), c.flagWord);
        Load(browser, server.url("/page"));
        EXPECT_EQ(WasSeen("/img.png"), c.image);
        EXPECT_EQ(WasSeen("/frame"), c.frame);
        EXPECT_EQ(browser.title(), c.title);
    }
}

// Catches a user agent that sticks to the first control that set one.
TEST_F(WebBrowser2Test, EachControlNavigatesWithItsOwnUserAgent)
{
    TWebBrowser2 a, b;
    EXPECT_EQ(a.GetUserAgent(), TWebBrowser2::DefaultUserAgent());
    a.SetUserAgent("Agent-A");
    b.SetUserAgent("Agent-B");
    Load(a, server.url("/agent"));
    Load(b, server.url("/agent"));
    seen.clear();
    Load(a, server.url("/agent"));
    EXPECT_TRUE(WasSeen("Agent-A"));
    EXPECT_FALSE(WasSeen("Agent-B"));
}

// Catches the control's user agent (IE11 by default) leaking into the profile that the fetch
// window and the result pages load with.
TEST_F(WebBrowser2Test, ControlAgentStaysOutOfTheSharedProfile)
{
    const QString shared = BrowserProfile()->httpUserAgent();
    TWebBrowser2 control;
    Load(control, server.url("/agent"));
    EXPECT_TRUE(WasSeen(TWebBrowser2::DefaultUserAgent().toStdString()));
    EXPECT_EQ(BrowserProfile()->httpUserAgent(), shared);
    EXPECT_NE(BrowserProfile()->httpUserAgent(), TWebBrowser2::DefaultUserAgent());
}

// Pumps events until the condition holds; false after 15 s.
bool PumpUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(60000);
    while (!condition() && !deadline.hasExpired())
        PumpEventsFor(10);
    return condition();
}

// Catches a state still left from the last page right after Navigate (a caller's wait loop
// would end at once), a document taken for interactive before the server answered, and a page
// taken for complete while its images still load.
TEST_F(WebBrowser2Test, ReadyStateRunsFromLoadingThroughInteractiveToComplete)
{
    Gate page, image;
    server.server().Get("/held", [&page](const httplib::Request &, httplib::Response &res) {
        page.Wait();
        res.set_content("<html><body><p>text</p><img src=\"/held.png\"></body></html>", "text/html");
    });
    server.server().Get("/held.png", [&image](const httplib::Request &, httplib::Response &res) {
        image.Wait();
        res.set_content("GIF89a", "image/gif");
    });
    TWebBrowser2 browser;
    EXPECT_EQ(browser.ReadyState(), READYSTATE_UNINITIALIZED);
    Load(browser, server.url("/page"));
    EXPECT_EQ(browser.ReadyState(), READYSTATE_COMPLETE);

    browser.Navigate(server.url("/held"));
    EXPECT_EQ(browser.ReadyState(), READYSTATE_LOADING);
    PumpEventsFor(400);
    EXPECT_EQ(browser.ReadyState(), READYSTATE_LOADING) << "no answer yet";
    page.Open();
    ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() != READYSTATE_LOADING; }));
    EXPECT_EQ(browser.ReadyState(), READYSTATE_INTERACTIVE) << "the image is still held";
    image.Open();
    EXPECT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }));
}

// Catches a navigation made while the one before still loads (a blank page that a busy machine
// has not shown yet) that never ended: Chromium reports no start of it, and its end either with
// the one before or, when that one ends first, not at all. Once it has ended, the state, the
// status and the document are its own.
TEST_F(WebBrowser2Test, ANavigationEndsWithItsOwnOutcomeWhileTheOneBeforeStillLoads)
{
    const qv::test::HeldClosedPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port) + "/page";
    server.server().Get("/refused", [&](const httplib::Request &, httplib::Response &res) { res.set_redirect(refused); });
    for (const char *path : {"/page", "/refused"}) {
        SCOPED_TRACE(path);
        const bool answered = path == std::string("/page");
        Gate answer;
        std::atomic<bool> asked{false};
        const std::string start = std::string("/start") + path;  // a server keeps its routes
        server.server().Get(start, [&](const httplib::Request &, httplib::Response &res) {
            asked = true;
            answer.Wait();
            res.set_redirect(path);
        });
        TWebBrowser2 browser;
        Load(browser, server.url("/agent"));
        qv::test::HeldRenderer renderer;
        ASSERT_TRUE(renderer.Hold(server, browser.page()));
        QSignalSpy started(browser.page(), &QWebEnginePage::loadStarted);
        browser.Navigate(QStringLiteral("about:blank"));
        ASSERT_TRUE(PumpUntil([&] { return started.count() > 0; }));
        browser.Navigate(QString::fromStdString(server.urlStd(start)));
        ASSERT_TRUE(PumpUntil([&] { return asked.load(); }));
        renderer.Release();
        answer.Open();
        ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; })) << browser.ReadyState();
        EXPECT_EQ(browser.HttpStatus(), answered ? 200 : 0);
        EXPECT_EQ(browser.NavigationError().isEmpty(), answered) << browser.NavigationError().toStdString();
        if (answered)
            EXPECT_TRUE(browser.DocumentHTML().contains(QStringLiteral("<title>static</title>")));
    }
}

// Catches a POST sent as GET, a body or header lost on the way, and the content type replaced.
TEST_F(WebBrowser2Test, PostSendsTheBodyWithTheGivenHeaders)
{
    server.server().Post("/submit", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<p>thanks</p>", "text/html");
    });
    TWebBrowser2 browser;
    browser.Navigate(server.url("/submit?engine=7"), "url=http%3A%2F%2Fshop.example%2F&title=Shoes+%26+more",
                     QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\nX-Submitter: quorvane\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }));
    const auto posted = server.requestsTo("/submit");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].method, "POST");
    EXPECT_EQ(posted[0].target, "/submit?engine=7");
    EXPECT_EQ(posted[0].body, "url=http%3A%2F%2Fshop.example%2F&title=Shoes+%26+more");
    EXPECT_EQ(posted[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(posted[0].header("X-Submitter"), "quorvane");
    EXPECT_EQ(posted[0].header("User-Agent"), TWebBrowser2::DefaultUserAgent().toStdString());
    EXPECT_EQ(browser.HttpStatus(), 200);
}

// Catches a start page read from the browser's cache (an analysis would score yesterday's page)
// and a page that sends the control on to an address its caller refuses.
TEST_F(WebBrowser2Test, UncachedLoadsAskForAFreshAnswerAndTheFilterRefusesNavigations)
{
    server.server().Get("/cached", [](const httplib::Request &, httplib::Response &res) {
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content("<p>cached</p>", "text/html");
    });
    server.server().Get("/away", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><meta http-equiv=\"refresh\" content=\"0; url=/elsewhere\">"
                        "</head><body>away</body></html>", "text/html");
    });
    server.server().Get("/elsewhere", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<p>elsewhere</p>", "text/html");
    });
    TWebBrowser2 browser;
    browser.NavigateUncached(server.url("/cached"));
    ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }));
    browser.NavigateUncached(server.url("/cached"));
    ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }));
    const auto requests = server.requestsTo("/cached");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].header("Cache-Control"), "no-cache");

    QStringList asked;
    browser.OnBeforeNavigate = [&](const QUrl &url, bool) {
        asked << url.path();
        return url.path() != QLatin1String("/elsewhere");
    };
    Load(browser, server.url("/away"));
    EXPECT_TRUE(PumpUntil([&] { return asked.contains("/elsewhere"); })) << asked.join(' ').toStdString();
    EXPECT_TRUE(server.requestsTo("/elsewhere").empty());
    EXPECT_EQ(browser.url().toString(), server.url("/away"));
}

struct StatusCase {
    const char *path;
    int status;
    bool failed;
};

// Catches an error page taken for success, a status left from the navigation before, and a
// refused connection reported as an HTTP status.
TEST_F(WebBrowser2Test, HttpStatusIsThatOfTheLastNavigation)
{
    server.server().Get("/gone", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("<h1>Not here</h1>", "text/html");
    });
    server.server().Get("/broken", [](const httplib::Request &, httplib::Response &res) {
        res.status = 500;
        res.set_content("<h1>Broken</h1>", "text/html");
    });
    server.server().Get("/moved", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/page"); });
    const qv::test::HeldClosedPort closed;
    const QString refused = QStringLiteral("http://127.0.0.1:%1/page").arg(closed.port);

    const StatusCase cases[] = {{"/gone", 404, true}, {"/page", 200, false}, {"/broken", 500, true},
                                {"/moved", 200, false}, {nullptr, 0, true}};
    TWebBrowser2 browser;
    EXPECT_EQ(browser.HttpStatus(), 0);
    for (const StatusCase &c : cases) {
        const QString url = c.path ? server.url(QString::fromLatin1(c.path)) : refused;
        SCOPED_TRACE(url.toStdString());
        browser.Navigate(url);
        ASSERT_TRUE(PumpUntil([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }));
        EXPECT_EQ(browser.HttpStatus(), c.status);
        EXPECT_EQ(!browser.NavigationError().isEmpty(), c.failed) << browser.NavigationError().toStdString();
    }
}

// Catches the source as the server sent it in place of the document the scripts changed.
TEST_F(WebBrowser2Test, DocumentHtmlIsTheDocumentAsThePageHasItNow)
{
    server.server().Get("/changing", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><body><p>sent</p><script>var p = document.createElement('p'); p.id = 'added';"
                        "p.textContent = 'by script'; document.body.appendChild(p);</script></body></html>",
                        "text/html");
    });
    TWebBrowser2 scripted;
    scripted.SetDownloadOptions(TDownloadControlOptions(DownloadImages));
    Load(scripted, server.url("/changing"));
    const QString html = scripted.DocumentHTML();
    EXPECT_TRUE(html.contains(QStringLiteral("<p id=\"added\">by script</p>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<p>sent</p>"))) << html.toStdString();

    TWebBrowser2 quiet;  // scripts off by default
    Load(quiet, server.url("/changing"));
    EXPECT_FALSE(quiet.DocumentHTML().contains(QStringLiteral("<p id=\"added\">")));
}

// A login form whose submission the server records as "sent <Email>".
void ServeLoginForm(FakeHttpServer &site, const std::function<void(const std::string &)> &seen)
{
    site.server().Get("/login", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<form id=\"LoginForm\" action=\"/sent\"><input id=\"Email\" name=\"Email\"></form>", "text/html");
    });
    site.server().Get("/sent", [seen](const httplib::Request &req, httplib::Response &res) {
        seen("sent " + req.get_param_value("Email"));
        res.set_content("<p>sent</p>", "text/html");
    });
}

const QList<QPair<QString, QString>> kAccount{{QStringLiteral("email"), QStringLiteral("me@site.test")}};

// Catches an account typed into a page that is no longer the one its caller checked (a page
// that navigated to another origin after the check would get the form filled and sent), and a
// refusal its caller cannot tell from a missing form.
TEST_F(WebBrowser2Test, FormIsFilledOnlyOnThePageOfTheOriginItIsMeantFor)
{
    ServeLoginForm(server, [this](const std::string &what) { Seen(what); });
    TWebBrowser2 browser;
    Load(browser, server.url("/login"));
    using Outcome = qv::TFormFillOutcome;

    const qv::TFormFill refused =
        qv::FillAndSubmitForm(browser, QStringLiteral("login"), kAccount, QUrl(QStringLiteral("http://other.test/login")));
    EXPECT_EQ(refused.Outcome, Outcome::OtherOrigin);
    EXPECT_EQ(refused.PageOrigin, server.url(QString()));
    EXPECT_EQ(refused.PageURL, server.url("/login"));
    // An address without a web origin is no licence to fill anywhere.
    EXPECT_EQ(qv::FillAndSubmitForm(browser, QStringLiteral("login"), kAccount, QUrl(QStringLiteral("ftp://127.0.0.1/"))).Outcome,
              Outcome::OtherOrigin);
    EXPECT_EQ(qv::FillAndSubmitForm(browser, QStringLiteral("register"), kAccount, QUrl(server.url("/login"))).Outcome,
              Outcome::NoForm);
    EXPECT_EQ(qv::RunBrowserScript(browser, QStringLiteral("document.getElementById('Email').value")).toString(), QString());

    EXPECT_EQ(qv::FillAndSubmitForm(browser, QStringLiteral("login"), kAccount, QUrl(server.url("/login"))).Outcome,
              Outcome::Submitted);
    EXPECT_TRUE(qv::test::WaitFor([&] { return WasSeen("sent me@site.test"); }));
    EXPECT_FALSE(WasSeen("sent "));
}

// Catches the page of an IPv6 address refused: its origin was compared without the brackets
// the page writes it with.
TEST_F(WebBrowser2Test, FormOfAnIPv6PageIsFilled)
{
    FakeHttpServer ipv6;
    ServeLoginForm(ipv6, [this](const std::string &what) { Seen(what); });
    try {
        ipv6.Start("::1", 0);
    } catch (const std::exception &e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    const QString login = ipv6.url("/login"); // "http://[::1]:port/login"
    TWebBrowser2 browser;
    Load(browser, login);
    const qv::TFormFill filled = qv::FillAndSubmitForm(browser, QStringLiteral("login"), kAccount, QUrl(login));
    EXPECT_EQ(filled.Outcome, qv::TFormFillOutcome::Submitted) << login.toStdString() << " / " << filled.PageOrigin.toStdString();
    EXPECT_TRUE(qv::test::WaitFor([&] { return WasSeen("sent me@site.test"); }));
}

QToolButton *ToolButton(QPrintPreviewDialog *dialog, const char *text)
{
    for (QToolButton *button : dialog->findChildren<QToolButton *>())
        if (button->defaultAction() && button->defaultAction()->text() == QLatin1String(text))
            return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// Catches a print that returns before the page is drawn (an empty file or preview), and a
// second paint request of the preview started inside the first by a click on its tool bar:
// the preview nests its recording of the pages in itself, and recursed until the stack ran out.
TEST_F(WebBrowser2Test, PrintsAndPreviewsTheDocument)
{
    TWebBrowser2 browser;
    browser.resize(800, 600);
    Load(browser, server.url("/page"));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    ASSERT_TRUE(browser.PrintTo(&printer));
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_GT(pdf.size(), 500);

    int pages = -1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qv::test::WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        // The preview is filled once its first paint request has ended.
        QTimer::singleShot(0, dialog, [&, dialog] {
            // The user turns the page, and turns it back while the turned page still prints.
            QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(ToolButton(dialog, "Portrait"), Qt::LeftButton); });
            QTest::mouseClick(ToolButton(dialog, "Landscape"), Qt::LeftButton);
            pages = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
            orientation = dialog->printer()->pageLayout().orientation();
            dialog->reject();
        });
    });
    browser.PrintPreview();
    EXPECT_GE(pages, 1);
    EXPECT_EQ(orientation, QPageLayout::Landscape) << "the click made while the page printed waits for the print";
}

} // namespace
