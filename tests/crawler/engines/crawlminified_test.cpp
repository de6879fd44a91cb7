// Both crawl engines against a page written as minifiers and template pages write their tags: no
// blank between attributes, a "/" between them, a form feed, an apostrophe in an unquoted value, a
// value holding an opener of server code that closes in a later tag, a NUL in an address. The
// site answers only the addresses Chromium requests for its links: anything the crawl makes
// otherwise is a 404 it lists as broken.

#include "ChromiumTargetSite.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteCheckerTypesManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const std::string kPlain = "<html><body>found</body></html>";

qv::test::TargetPages SitePages()
{
    using namespace std::string_literals;
    const auto page = [](const std::string &body) { return std::pair(body, "text/html; charset=utf-8"s); };
    return {
        {"/", page("<html><head><title>Tools</title></head><body>"
                   "<span data-x=\"<%\">a</span><img alt=\"<?php \necho\">"
                   "<a href=\"p.html\"title=\"t\">p</a> <a href=\"s.html\"/title=\"x\">s</a> "
                   "<a title=Bob's href=\"bob.html\">b</a> <a\fhref=\"ff.html\">f</a> "
                   "<a href=\"n\0l.html\">n</a> <p>%> and ?></p></body></html>"s)},
        {"/p.html", page(kPlain)},
        {"/s.html", page(kPlain)},
        {"/bob.html", page(kPlain)},
        {"/ff.html", page(kPlain)},
        {"/n%EF%BF%BDl.html", page(kPlain)},
    };
}

class CrawlMinified : public qv::test::ChromiumTargetSite {
protected:
    void SetUp() override
    {
        ChromiumTargetSite::SetUp();
        Serve([](int) { return SitePages(); });
    }

    // Every link was asked for once, as Chromium asks for it, and nothing else; none is broken.
    template <typename TManager>
    void ExpectEveryLinkRequestedAsChromiumRequestsIt(const TManager &manager)
    {
        std::map<std::string, int> once;
        for (const auto &[target, page] : SitePages())
            once[target] = 1;
        EXPECT_EQ(RequestCounts(), once);
        for (const auto *record : *manager.GetXMLUrlItems())
            EXPECT_EQ(record->StatusCode, 200) << qPrintable(record->Loc);
    }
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
