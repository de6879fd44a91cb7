#pragma once
// A web server on 127.0.0.1 with an ephemeral port, for tests that need a site, a proxy or an
// outside service. Routes are added with the cpp-httplib API before or after Start().
// Every request it answers, routed or not, is logged before its answer goes out, so a test
// that has the answer finds the request in requests(). The log uses the server's post-routing
// handler: a test that sets its own one ends the log.

#include <httplib.h>

#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::test {

struct LoggedRequest {
    std::string method;
    std::string target;  // path with query, as the client sent it
    httplib::Headers headers;
    std::string body;

    // The first value of a header (names ignore case), empty when there is none.
    std::string header(const std::string &name) const;
};

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    httplib::Server &server() { return server_; }

    // Binds to a free loopback port and serves in a background thread.
    void Start();
    // The same on another loopback address (127.0.0.2, ..., or "::1") and a given port, so that
    // several hosts answer on one port, or any free port for 0; throws when the address or the
    // port cannot be had there.
    void Start(const std::string &address, int port);
    void Stop();

    int port() const { return port_; }
    // "http://<address>:<port>" + path, an IPv6 address in brackets.
    QString url(const QString &path = QStringLiteral("/")) const;
    std::string urlStd(const std::string &path = "/") const;

    // The requests so far, oldest first.
    std::vector<LoggedRequest> requests() const;
    // The requests so far whose path (without query) is path.
    std::vector<LoggedRequest> requestsTo(const std::string &path) const;
    void clearRequests();

    // Two bodies that never end, for size limits: `declaredPath` announces a Content-Length of
    // 2 GiB, `chunkedPath` sends chunks without end. Both send 'x' in 64 KiB blocks.
    void ServeEndlessBodies(const std::string &declaredPath, const std::string &chunkedPath);
    // A body that comes 2 bytes a second, a byte every 500 ms, under a Content-Length of
    // declaredLength: a server that meets every low-speed limit and still never finishes.
    void ServeTrickle(const std::string &path, size_t declaredLength = 1024 * 1024);

private:
    httplib::Server server_;
    std::thread thread_;
    std::string address_ = "127.0.0.1";
    int port_ = 0;
    mutable std::mutex logMutex_;
    std::vector<LoggedRequest> log_;  // guarded by logMutex_
    std::atomic<bool> stopping_{false}; // ends trickled bodies, so that Stop() does not wait on them
    void Serve();
};

} // namespace qv::test
