#pragma once
// A site for the crawl tests that answers only the request targets Chromium sends for its
// pages' links: anything a crawl makes otherwise is a 404, which it lists as broken.

#include "EventWait.h"
#include "FakeHttpServer.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace qv::test {

// The pages of a site by the request target Chromium sends for each: body and content type.
using TargetPages = std::map<std::string, std::pair<std::string, std::string>>;

class ChromiumTargetSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().set_keep_alive_max_count(1);
        site.Start();
    }

    // Serves the pages that pagesAt makes for the site's port, a 404 for any other target.
    void Serve(const std::function<TargetPages(int port)> &pagesAt)
    {
        site.server().Get(".*", [pages = pagesAt(site.port())](const httplib::Request &req, httplib::Response &res) {
            const auto page = pages.find(req.target);
            if (page == pages.end()) {
                res.status = 404;
                return;
            }
            res.set_content(page->second.first, page->second.second);
        });
    }

    // How often each target was asked for.
    std::map<std::string, int> RequestCounts() const
    {
        std::map<std::string, int> counts;
        for (const auto &request : site.requests())
            ++counts[request.target];
        return counts;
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

    FakeHttpServer site;
};

} // namespace qv::test
