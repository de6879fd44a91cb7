#pragma once
// The link-metrics service on loopback: "url-metrics" answers with the JSON a test sets,
// "links" with as many numbered rows as the test asks for, paged by the query's Limit and
// Offset. While it runs, the program's "SEOmoz" settings point at it; they are removed when
// it ends. Every request is in http().requests(); further routes (a site) may share the server.

#include "FakeHttpServer.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace qv::test {

class FakeLinkMetricsService {
public:
    FakeLinkMetricsService();
    ~FakeLinkMetricsService();
    FakeLinkMetricsService(const FakeLinkMetricsService &) = delete;
    FakeLinkMetricsService &operator=(const FakeLinkMetricsService &) = delete;

    FakeHttpServer &http() { return http_; }
    // Starts the server and writes its address to the "SEOmoz" settings.
    void Start();

    void SetMetricsAnswer(const std::string &json);
    void SetLinkCount(int count) { linkCount_ = count; }
    // Only requests with this Authorization header are answered, others get 401; empty (the
    // default) accepts every request.
    void RequireAuthorization(const std::string &header);

    // The targets (path and query) of the requests to the service, oldest first.
    std::vector<std::string> Targets() const;
    int MetricsQueries() const;

private:
    bool Accept(const httplib::Request &req, httplib::Response &res) const;

    FakeHttpServer http_;
    mutable std::mutex mutex_;
    std::string metricsAnswer_;    // guarded by mutex_
    std::string authorization_;    // guarded by mutex_
    std::atomic<int> linkCount_{0};
};

} // namespace qv::test
