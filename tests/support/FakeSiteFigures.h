#pragma once
// The outside pages the site rank and page speed checks read, on one loopback server: the
// traffic-rank site's "/siteinfo/<host>" page, the web archive's "/web/*/<host>" listing and
// the page speed service's "/pagespeedonline/v2/runPagespeed" JSON. While it lives, the
// settings g_TrafficRankServer, g_WebArchiveServer and g_PageSpeedServer point at it, in this
// process and in the settings file (for a program the test starts); the destructor puts them
// back. Set the answers before a run; the requests are in http().requests().

#include "FakeHttpServer.h"

#include <mutex>
#include <string>

namespace qv::test {

class FakeSiteFigures {
public:
    FakeSiteFigures();
    ~FakeSiteFigures();
    FakeSiteFigures(const FakeSiteFigures &) = delete;
    FakeSiteFigures &operator=(const FakeSiteFigures &) = delete;

    FakeHttpServer &http() { return http_; }

    // The rank the traffic page shows; empty: the page holds no rank. The page also carries
    // `trafficExtra` (text in another script, to see it survive decoding).
    void SetTrafficRank(const std::string &rank, const std::string &trafficExtra = {});
    // The first capture of the archive listing (yyyymmdd); empty: the listing has no capture
    // marker.
    void SetFirstCapture(const std::string &date);
    // The JSON body (and status) the page speed service answers.
    void SetPageSpeedAnswer(const std::string &json, int status = 200);

private:
    FakeHttpServer http_;
    std::mutex mutex_;
    std::string rank_, trafficExtra_, capture_, pageSpeed_; // guarded by mutex_
    int pageSpeedStatus_ = 200;                             // guarded by mutex_
};

} // namespace qv::test
