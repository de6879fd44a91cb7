// The Chromium page loader against local pages: settling, retries, time-out, redirects, captcha.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "Gate.h"
#include "HeldClosedPort.h"
#include "HeldRenderer.h"
#include "QStringPrinter.h"

#include "browser/qvBrowserChromium.h"
#include "browser/qvBrowserRuntime.h"
#include "browser/qvGoogleCaptchaChromium.h"
#include "browser/qvNavigationWatch.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "web/qvWebSettings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace {

using qv::test::FakeHttpServer;
using qv::test::Gate;

void Html(httplib::Response &res, const std::string &body) { res.set_content(body, "text/html"); }

class BrowserChromium : public ::testing::Test {
protected:
    void SetUp() override
    {
        TBrowserTimings &t = BrowserTimings();
        t.ReadyDelayMs = 100;
        t.RetryDelayMs = 100;
        t.CaptchaLoadDelayMs = 50;
        t.CaptchaCheckMs = 100;
        g_Timeout = qv::test::kLoadTimeout;
        // Chromium keeps connections open; closing each one lets the server stop at once.
        server.server().set_keep_alive_max_count(1);
    }
    void TearDown() override
    {
        BrowserTimings() = TBrowserTimings();
        ResetProgramSettings();
    }
    FakeHttpServer server;
    TfrmBrowserChromium frame;
};

// Guards the real settling delay end to end: a page that takes 2 s still comes back whole.
TEST_F(BrowserChromium, SlowPageLoadsWithTheRealTimings)
{
    BrowserTimings() = TBrowserTimings();
    server.server().Get("/slow", [](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Html(res, "<html><head><title>Slow one</title></head><body><p>Slow content</p></body></html>");
    });
    server.Start();
    ASSERT_TRUE(frame.NavigateAndWait(server.url("/slow")));
    EXPECT_TRUE(frame.GetDocumentSource().contains("<p>Slow content</p>"));
    EXPECT_EQ(frame.GetDocumentTitle(), "Slow one");
    EXPECT_EQ(frame.GetDocumentText().trimmed(), "Slow content");
}

// Catches a loader that gives up early or keeps asking after content arrived.
TEST_F(BrowserChromium, EmptyDocumentsAreRetriedUntilContentArrives)
{
    std::atomic<int> hits{0};
    server.server().Get("/flaky", [&](const httplib::Request &, httplib::Response &res) {
        Html(res, ++hits <= 3 ? "" : "<html><body>Finally</body></html>");
    });
    server.Start();
    EXPECT_TRUE(frame.NavigateAndWait(server.url("/flaky")));
    EXPECT_EQ(hits.load(), 4);
    EXPECT_TRUE(frame.GetDocumentSource().contains("Finally"));
}

// Catches a loader that reports an empty page as loaded after its last attempt.
TEST_F(BrowserChromium, EveryAttemptEmptyIsReportedAsNotLoaded)
{
    std::atomic<int> hits{0};
    server.server().Get("/empty", [&](const httplib::Request &, httplib::Response &res) {
        ++hits;
        Html(res, "");
    });
    server.Start();
    EXPECT_FALSE(frame.NavigateAndWait(server.url("/empty")));
    EXPECT_EQ(hits.load(), 6);
    EXPECT_FALSE(frame.NavigateAndWait("about:blank"));
    EXPECT_FALSE(frame.NavigateAndWait(""));
}

// Catches a wait without end, and a cancel check whose exception is swallowed.
TEST_F(BrowserChromium, ServerThatNeverAnswersTimesOutAndCancelPassesThrough)
{
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    g_Timeout = 2;
    try {
        frame.NavigateAndWait(url);
        FAIL() << "no time-out";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Web browser timeout expired!");
    }
    struct Cancelled {};
    g_Timeout = qv::test::kLoadTimeout;
    EXPECT_THROW(frame.NavigateAndWait(url, [] { throw Cancelled{}; }), Cancelled);
}

// Catches a page source taken whole however large a script makes it (one of 100 million
// characters came back and went on to the parser): past the crawler's largest page size the
// load fails with the crawler's message, and the text of the page the same way.
TEST_F(BrowserChromium, PageLargerThanTheLargestPageSizeFails)
{
    g_MaxPageSizeMB = 1;
    // The text over the limit is on screen, as its plain text has it: Chromium lays out its line
    // of 1.2 million characters before the page has loaded, seconds alone and many times that
    // on a loaded machine (the fixture's time-out waits for it). The page that fits hides its
    // text, which only its source is read for.
    server.server().Get("/huge", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><body><p id=t></p><script>"
                  "document.getElementById('t').textContent = 'x'.repeat(1200000);</script></body></html>");
    });
    server.server().Get("/fits", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><body><p id=t hidden></p><script>"
                  "document.getElementById('t').textContent = 'x'.repeat(1000000);</script></body></html>");
    });
    server.Start();
    try {
        frame.NavigateAndWait(server.url("/huge"));
        FAIL() << "a page of 1.2 million characters was taken";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Page larger than 1 MB");
    }
    EXPECT_THROW(frame.GetDocumentText(), std::runtime_error);
    ASSERT_TRUE(frame.NavigateAndWait(server.url("/fits")));
    EXPECT_TRUE(frame.GetDocumentSource().contains(QString(1000000, QLatin1Char('x'))));
}

// Catches the settling timer of the first page left running while the redirect target loads:
// the target answers only once that page's settling time has run out, so a timer left running
// ends the wait on the page before.
TEST_F(BrowserChromium, ScriptRedirectGivesTheFinalPage)
{
    // A wide settling window, so that a loaded machine still starts the redirect inside it.
    constexpr int kSettlingMs = 3000;
    BrowserTimings().ReadyDelayMs = kSettlingMs;
    const auto answer = std::make_shared<Gate>(); // outlives a wait that fails
    server.server().Get("/start", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><body>Intermediate<script>window.onload = function() {"
                  " setTimeout(function() { location.href = '/final'; }, 50); };</script></body></html>");
    });
    server.server().Get("/final", [answer](const httplib::Request &, httplib::Response &res) {
        answer->Wait();
        Html(res, "<html><body>Final page</body></html>");
    });
    server.Start();
    // The redirect begins once the first page has ended and begun settling: that settling runs
    // out while the final page is held. The final page settles at once.
    const TNavigationWatch *watch = frame.findChild<TNavigationWatch *>();
    const QObject watching; // ends the connections with the test
    bool firstEnded = false;
    QObject::connect(watch, &TNavigationWatch::Ended, &watching, [&firstEnded] { firstEnded = true; });
    QObject::connect(watch, &TNavigationWatch::LoadBegan, &watching, [answer, &firstEnded] {
        if (!firstEnded)
            return;
        BrowserTimings().ReadyDelayMs = 100;
        QTimer::singleShot(kSettlingMs, [answer] { answer->Open(); });
    });
    const bool loaded = frame.NavigateAndWait(server.url("/start"));
    answer->Open();
    ASSERT_TRUE(loaded);
    const QString source = frame.GetDocumentSource();
    EXPECT_TRUE(source.contains("Final page")) << source.toStdString();
}

// Catches a modal window that would wait forever in a scheduled run.
TEST_F(BrowserChromium, UnattendedRunKeepsTheCaptchaPageWithoutAWindow)
{
    server.server().Get("/search", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><body><form id=\"captcha-form\"></form></body></html>");
    });
    server.Start();
    bool windowOpened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            windowOpened = true;
            w->close();
        }
    });
    watch.start(50);
    qv::SetUnattended(true);
    const bool loaded = frame.NavigateAndWait(server.url("/search"));
    qv::SetUnattended(false);
    EXPECT_FALSE(windowOpened);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(frame.GetDocumentSource().contains("captcha-form"));
}

// Catches a META found by the text of its start tag (attributes in another order, others beside
// them, capitals), one of the body or of a template read as the page's, and a value taken as
// Chromium writes it out ("&amp;", "&nbsp;", "&quot;").
TEST_F(BrowserChromium, MetaTagsAreReadOnlyInTheHeadWhateverTheirAttributes)
{
    server.server().Get("/meta", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><head><META NAME=\"Keywords\" CONTENT=\"a, B &amp; &quot;c&quot;&nbsp;+ 100%25\">"
                  "<meta content=\"other order\" name=\"description\"></head><body>x</body></html>");
    });
    server.server().Get("/more", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><head><meta name=\"keywords\" lang=\"en\" content=\"a, b\">"
                  "<meta data-hid=\"description\" name=\"description\" content=\"Garden\"></head><body>x</body></html>");
    });
    server.server().Get("/body", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><head><title>t</title></head><body><div><meta name=\"keywords\" content=\"of the body\">"
                  "</div><template><meta name=\"description\" content=\"card\"></template></body></html>");
    });
    server.Start();
    ASSERT_TRUE(frame.NavigateAndWait(server.url("/meta")));
    EXPECT_EQ(frame.GetDocumentMetaKeywordsContent(), QStringLiteral("a, B & \"c\"\u00A0+ 100%25"));
    EXPECT_EQ(frame.GetDocumentMetaDescriptionContent(), "other order");
    ASSERT_TRUE(frame.NavigateAndWait(server.url("/more")));
    EXPECT_EQ(frame.GetDocumentMetaKeywordsContent(), "a, b");
    EXPECT_EQ(frame.GetDocumentMetaDescriptionContent(), "Garden");
    ASSERT_TRUE(frame.NavigateAndWait(server.url("/body")));
    EXPECT_EQ(frame.GetDocumentMetaKeywordsContent(), "");
    EXPECT_EQ(frame.GetDocumentMetaDescriptionContent(), "");
}

// The user solves the captcha in its window: it closes by itself, the page is loaded again, and
// activating the window again does not reload the captcha under the user's hands.
TEST_F(BrowserChromium, CaptchaWindowClosesAfterTheFormIsSubmitted)
{
    std::atomic<bool> solved{false};
    std::atomic<int> captchaPages{0};
    server.server().Get("/search", [&](const httplib::Request &, httplib::Response &res) {
        if (solved) {
            Html(res, "<html><body><div id=\"SearchResultsPage\">results</div></body></html>");
            return;
        }
        ++captchaPages;
        Html(res, "<html><body><form id=\"captcha-form\" action=\"/solve\" method=\"post\">"
                  "<input name=\"answer\" value=\"42\"></form></body></html>");
    });
    server.server().Post("/solve", [&](const httplib::Request &, httplib::Response &res) {
        solved = true;
        res.set_redirect("/search");
    });
    server.Start();

    bool reactivated = false;
    QTimer solver;
    QObject::connect(&solver, &QTimer::timeout, [&] {
        auto *window = qobject_cast<TfrmGoogleCaptchaChromium *>(QApplication::activeModalWidget());
        if (!window || solved)
            return;
        if (captchaPages < 2)
            return;  // the window's own load has not arrived yet
        if (!reactivated) {
            reactivated = true;
            for (int i = 0; i < 2; ++i) {
                QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
                QApplication::sendEvent(window, &deactivate);
                QApplication::sendEvent(window, &activate);
            }
        }
        window->frmBrowserChromium->ExecuteJavaScript(
            "var f = document.getElementById('captcha-form'); if (f) f.submit();");
    });
    solver.start(100);

    ASSERT_TRUE(frame.NavigateAndWait(server.url("/search")));
    EXPECT_TRUE(frame.GetDocumentSource().contains("SearchResultsPage"));
    EXPECT_EQ(captchaPages.load(), 2) << "one by the loader, one by the window";
}

} // namespace

// Catches an error answer or Chromium's own error page taken for the site's page.
TEST_F(BrowserChromium, LoadErrorTellsErrorPagesFromPages)
{
    server.server().Get("/ok", [](const httplib::Request &, httplib::Response &res) { Html(res, "<html><body>Fine</body></html>"); });
    server.server().Get("/gone", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        Html(res, "<html><head><title>Error response</title></head><body>Gone</body></html>");
    });
    server.Start();
    struct Row {
        QString url;
        QString error; // empty: a page; else a text the error holds
    };
    const Row rows[] = {
        {server.url("/ok"), {}},
        {server.url("/gone"), QStringLiteral("404")},
        {QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("ERR_")},
        {server.url("/ok"), {}}, // a later good load forgets the error
    };
    for (const Row &row : rows) {
        frame.NavigateAndWait(row.url);
        if (row.error.isEmpty())
            EXPECT_TRUE(frame.LoadError().isEmpty()) << row.url.toStdString() << ": " << frame.LoadError().toStdString();
        else
            EXPECT_TRUE(frame.LoadError().contains(row.error)) << row.url.toStdString() << ": " << frame.LoadError().toStdString();
    }
}

// Catches the end of the blank page before a page, shown late by a busy machine, taken for the
// page's own: Chromium reports no end of a page whose load began while the blank one still
// loaded, and Chromium's error page of a page that got no answer came back as a page.
TEST_F(BrowserChromium, LoadIsThatOfThePageWhileTheBlankPageBeforeStillLoads)
{
    const qv::test::HeldClosedPort closed;
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port) + "/ok";
    server.server().Get("/ok", [](const httplib::Request &, httplib::Response &res) { Html(res, "<html><body>Fine</body></html>"); });
    server.Start();
    for (const std::string &target : {std::string("/ok"), refused}) {
        SCOPED_TRACE(target);
        Gate answer;
        std::atomic<bool> asked{false};
        const std::string path = "/late" + std::to_string(target.size()); // a server keeps its routes
        server.server().Get(path, [&](const httplib::Request &, httplib::Response &res) {
            asked = true;
            answer.Wait();
            res.set_redirect(target);
        });
        ASSERT_TRUE(frame.NavigateAndWait(server.url("/ok")));
        qv::test::HeldRenderer renderer;
        ASSERT_TRUE(renderer.Hold(server, frame.page()));
        QSignalSpy started(frame.page(), &QWebEnginePage::loadStarted);
        frame.Navigate(QStringLiteral("about:blank"));
        ASSERT_TRUE(qv::test::WaitFor([&] { return started.count() > 0; }));
        // The page's answer comes as soon as the blank page can show.
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            if (asked) {
                renderer.Release();
                answer.Open();
            }
        });
        release.start(5);
        const bool loaded = frame.NavigateAndWait(QString::fromStdString(server.urlStd(path)));
        if (target == refused) {
            EXPECT_TRUE(frame.LoadError().contains(QStringLiteral("ERR_"))) << frame.LoadError().toStdString();
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(frame.LoadError().isEmpty()) << frame.LoadError().toStdString();
            EXPECT_TRUE(frame.GetDocumentSource().contains(QStringLiteral("Fine")));
        }
    }
}

// Catches page console lines written to standard error without the debug switch.
TEST_F(BrowserChromium, PageConsoleStaysOffStandardError)
{
    ASSERT_FALSE(BrowserDebugOutput());
    server.server().Get("/noisy", [](const httplib::Request &, httplib::Response &res) {
        Html(res, "<html><body>x<script>console.error('qv-console-marker'); console.warn('qv-console-marker');</script></body></html>");
    });
    server.Start();
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("stderr.txt"));
    fflush(stderr);
    const int saved = dup(2);
    FILE *capture = fopen(log.toLocal8Bit().constData(), "w");
    dup2(fileno(capture), 2);
    frame.NavigateAndWait(server.url("/noisy"));
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(capture);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("qv-console-marker"));
}
