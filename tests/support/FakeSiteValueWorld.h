#pragma once
// Every outside service a site value analysis reads, on one local server: the site value
// service (which checks each request's check number against the secret of the setting
// "SiteValueCheckText"), the page-rank checker, the directory search, the domain-age page, the
// traffic-rank site, both bookmark services, the link-metrics service and the rated sites
// themselves ("/site1/", "/site2/", ...). The constructor points the settings at it; the
// destructor puts them back. The figures below are what the services answer; set them before
// a run.

#include "FakeHttpServer.h"

#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

class FakeSiteValueWorld {
public:
    FakeSiteValueWorld();
    ~FakeSiteValueWorld();
    FakeSiteValueWorld(const FakeSiteValueWorld &) = delete;
    FakeSiteValueWorld &operator=(const FakeSiteValueWorld &) = delete;

    // "http://127.0.0.1:<port>/site<n>/".
    QString SiteURL(int n) const;
    QString Root() const { return server.url(); }
    // The site's address as the directory's result links carry it.
    std::string DirectoryNeedle(int n) const;

    // What the site value service answers (each a body; an empty post reply answers 500).
    std::string checkReply = "unknown";
    std::string firstCheckReply;                    // answers the first check instead, when set
    std::string dataReply;
    std::string postReply;
    // Outside figures.
    std::string pageRank = "3";                     // aria-valuenow of the checker
    std::string registered = "2000-01-01";          // the domain-age page's date
    std::string trafficRank = "1,000,000";          // empty: the traffic page is empty
    std::string reputation = "100";
    int directoryHits = 1;
    std::string deliciousCount = "100";
    std::string linkArenaCount = "100";
    double domainAuthority = 16;
    long long linkCount = 1;
    // The sites: start page and robots.txt by number.
    std::map<int, std::string> sitePages;
    std::map<int, std::string> robots;

    // What arrived (guarded by mutex).
    std::mutex mutex;
    std::vector<std::string> serviceVerbs;          // "checkurl", "geturldata", "posturldata"
    std::vector<std::string> posts;                 // post bodies
    std::vector<std::string> outsideRequests;       // paths of everything but the service
    std::vector<std::string> directoryQueries;      // the "p" values, one per parameter
    int badChecks = 0;                              // requests with a wrong check number
    std::atomic<int> checkRequests{0};

    FakeHttpServer server;

private:
    void RouteService();
    void RouteOutsidePages();
    void RouteSites();
    void Note(const httplib::Request &req);
    bool CheckNumberOK(const std::string &text, const std::string &number) const;
    std::string secret_;
};

} // namespace qv::test
