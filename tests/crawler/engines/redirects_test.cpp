// Redirects that land on an address the crawl already knows, through both crawl engines, with
// a second manager listening on the same engine (as every tool of the site checker does): the
// page that redirected is merged into the known record while its result is still being
// handed round, and no listener may touch it afterwards.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteCheckerTypesManager.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <map>

using qv::test::FakeHttpServer;
using qv::test::WaitFor;

namespace {

// path -> page body, or "=>/target" for a permanent redirection.
struct TFixture {
    const char *name;
    std::map<std::string, std::string> pages;
    const char *finalPath;  // where the redirects end
    int finalRecords;       // records engine A keeps (redirect duplicates removed)
};

std::string Links(std::initializer_list<const char *> paths)
{
    std::string body = "<html><body>";
    for (const char *path : paths)
        body += std::string("<a href=\"") + path + "\">x</a>";
    return body + "</body></html>";
}

const TFixture kFixtures[] = {
    {"a redirect to a page linked beside it",
     {{"/", Links({"a.html", "r1.html"})}, {"/r1.html", "=>/a.html"}, {"/a.html", Links({"/"})}},
     "/a.html",
     2},
    {"a folder linked with and without its slash",
     {{"/", Links({"dir", "dir/"})}, {"/dir", "=>/dir/"}, {"/dir/", Links({"/", "../dir"})}},
     "/dir/",
     2},
    {"a three-hop chain to a linked page",
     {{"/", Links({"/c1.html", "/final.html"})},
      {"/c1.html", "=>/c2.html"},
      {"/c2.html", "=>/c3.html"},
      {"/c3.html", "=>/final.html"},
      {"/final.html", Links({"/c1.html"})}},
     "/final.html",
     2},
};

void Serve(FakeHttpServer &site, const TFixture &fixture)
{
    for (const auto &[path, body] : fixture.pages)
        site.server().Get(path, [body = body](const httplib::Request &, httplib::Response &res) {
            if (body.rfind("=>", 0) == 0)
                res.set_redirect(body.substr(2), 301);
            else
                res.set_content(body, "text/html");
        });
    site.Start();
}

class Redirects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
    }
};

} // namespace

// Catches the general engine handing a freed record to the managers that hear a page after
// the one that merged it into the known record (a crash, or a read of freed memory under the
// sanitizers), and a merge that leaves two records for one address.
TEST_F(Redirects, GeneralEngineMergesIntoTheKnownRecord)
{
    using namespace qvSiteMapTypes;
    for (int threads : {1, 4}) {
        for (const TFixture &fixture : kFixtures) {
            SCOPED_TRACE(std::string(fixture.name) + ", threads " + std::to_string(threads));
            FakeHttpServer site;
            Serve(site, fixture);
            TPageEngine engine;
            engine.SetSlotHoldMs(5);
            // The crawling manager hears its pages first; the other tool's manager after it.
            TLinkCheckManager crawl;
            TLinkCheckManager other;
            TCrawlTreeModel tree;
            for (TLinkCheckManager *m : {&crawl, &other})
                m->SetEngine(&engine);
            crawl.SetVirtualTree(&tree);
            crawl.MaxThreadsCount = threads;
            crawl.SetBaseURL(site.url());
            crawl.Start();
            ASSERT_TRUE(WaitFor([&] { return !crawl.Scanning && engine.RunningWorkers() == 0; }));
            QStringList locs;
            for (const TXMLUrlItem *item : *crawl.GetXMLUrlItems())
                locs << item->Loc;
            EXPECT_EQ(locs.size(), fixture.finalRecords) << qPrintable(locs.join(u' '));
            EXPECT_EQ(locs.count(site.url(QString::fromLatin1(fixture.finalPath))), 1) << qPrintable(locs.join(u' '));
            tree.Flush();
            EXPECT_EQ(tree.rowCount(), fixture.finalRecords);
            EXPECT_EQ(other.GetXMLUrlItems()->Count(), 0);
        }
    }
}

// Catches the site check engine handing a record pointer round that a listener may have freed,
// and a redirected record that forgets where it came from.
TEST_F(Redirects, SiteCheckEngineKeepsTheRedirectedRecord)
{
    using namespace qvSiteCheckerTypes;
    for (const TFixture &fixture : kFixtures) {
        SCOPED_TRACE(fixture.name);
        FakeHttpServer site;
        Serve(site, fixture);
        TSiteCheckEngine engine;
        TSiteCheckManager crawl;
        TSiteCheckManager other;
        for (TSiteCheckManager *m : {&crawl, &other})
            m->SetEngine(&engine);
        // A listener that frees what it is told about, as a view closing on a finished page may.
        crawl.OnURLProcessed = [&](QObject *, const QString &url) {
            if (url.endsWith(QString::fromLatin1(fixture.finalPath)))
                for (int i = crawl.GetXMLUrlItems()->Count() - 1; i >= 0; --i)
                    if (crawl.GetXMLUrlItems()->GetItem(i)->WasRedirected)
                        crawl.DeleteURL(i);
        };
        crawl.SetBaseURL(site.url());
        crawl.Start();
        ASSERT_TRUE(WaitFor([&] { return !crawl.Scanning && engine.RunningWorkers() == 0; }));
        int redirected = 0;
        for (const TXMLUrlItem *item : *crawl.GetXMLUrlItems())
            redirected += item->WasRedirected;
        EXPECT_EQ(redirected, 0) << "the listener removed every redirected record";
        EXPECT_EQ(other.GetXMLUrlItems()->Count(), 0);
    }
}
