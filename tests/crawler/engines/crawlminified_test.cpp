// Both crawl engines against a page written as minifiers and template pages write their tags: no
// blank between attributes, a "/" between them, a form feed, an apostrophe in an unquoted value, a
// value holding an opener of server code that closes in a later tag, a NUL in an address. The
// site answers only the addresses Chromium requests for its links: anything the crawl makes
// otherwise is a 404 it lists as broken.

#include "EventWait.h"
#include "FakeHttpServer.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteCheckerTypesManager.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using qv::test::FakeHttpServer;
using qv::test::WaitFor;

namespace {

const std::string kPlain = "<html><body>found</body></html>";

// Each page by the request target Chromium sends for it.
std::map<std::string, std::string> SitePages()
{
    using namespace std::string_literals;
    return {
        {"/",
         "<html><head><title>Tools</title></head><body>"
         "<span data-x=\"<%\">a</span><img alt=\"<?php \necho\">"
         "<a href=\"p.html\"title=\"t\">p</a> <a href=\"s.html\"/title=\"x\">s</a> "
         "<a title=Bob's href=\"bob.html\">b</a> <a\fhref=\"ff.html\">f</a> "
         "<a href=\"n\0l.html\">n</a> <p>%> and ?></p></body></html>"s},
        {"/p.html", kPlain},
        {"/s.html", kPlain},
        {"/bob.html", kPlain},
        {"/ff.html", kPlain},
        {"/n%EF%BF%BDl.html", kPlain},
    };
}

class CrawlMinified : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().set_keep_alive_max_count(1);
        site.server().Get(".*", [pages = SitePages()](const httplib::Request &req, httplib::Response &res) {
            const auto page = pages.find(req.target);
            if (page == pages.end()) {
                res.status = 404;
                return;
            }
            res.set_content(page->second, "text/html; charset=utf-8");
        });
        site.Start();
    }

    // Crawls the whole site with manager on its engine; false when the crawl did not end.
    template <typename TManager, typename TEngine>
    bool CrawlSite(TManager &manager, TEngine &engine)
    {
        manager.SetEngine(&engine);
        manager.SetBaseURL(site.url());
        manager.Start();
        const bool ended = WaitFor([&] { return !manager.Scanning && engine.RunningWorkers() == 0; });
        QCoreApplication::processEvents();
        return ended;
    }

    // Every link was asked for as Chromium asks for it, and nothing else; none is broken.
    template <typename TManager>
    void ExpectEveryLinkRequestedAsChromiumRequestsIt(const TManager &manager)
    {
        std::set<std::string> targets;
        for (const auto &request : site.requests())
            targets.insert(request.target);
        std::set<std::string> expected;
        for (const auto &[target, page] : SitePages())
            expected.insert(target);
        EXPECT_EQ(targets, expected);
        for (const auto *record : *manager.GetXMLUrlItems())
            EXPECT_EQ(record->StatusCode, 200) << qPrintable(record->Loc);
    }

    FakeHttpServer site;
};

} // namespace

// Catches a start tag split by rules of its own: "href="p.html"title="t"" requested as
// "/p.htmltitle=t", "href="s.html"/title=" as "/s.html/title=x", links behind "title=Bob's" or a
// form feed never requested, every link behind a value holding "<%" or "<?php" hidden up to a
// later "%>" or "?>", and a NUL requested as "%00": each a working link listed as broken or
// missed.
TEST_F(CrawlMinified, GeneralEngineRequestsWhatChromiumRequests)
{
    qvSiteMapTypes::TPageEngine engine;
    engine.SetSlotHoldMs(10);
    qvSiteMapTypes::TLinkCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectEveryLinkRequestedAsChromiumRequestsIt(manager);
}

// The same through the site check engine.
TEST_F(CrawlMinified, SiteCheckEngineRequestsWhatChromiumRequests)
{
    qvSiteCheckerTypes::TSiteCheckEngine engine;
    qvSiteCheckerTypes::TSiteCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectEveryLinkRequestedAsChromiumRequestsIt(manager);
}
