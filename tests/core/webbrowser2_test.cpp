// The browser control: what its download-control flags let a page load and run, silence
// towards page scripts, and the process-wide user agent.

#include "FakeHttpServer.h"

#include "browser/WebBrowser2.h"
#include "browser/qvBrowserRuntime.h"

#include <QSignalSpy>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace {

using qv::test::FakeHttpServer;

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
        ASSERT_TRUE(finished.wait(15000)) << url.toStdString();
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

} // namespace
