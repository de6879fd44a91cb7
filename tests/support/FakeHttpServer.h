#pragma once
// A web server on 127.0.0.1 with an ephemeral port, for tests that need a site, a proxy or an
// outside service. Routes are added with the cpp-httplib API before or after Start().

#include <httplib.h>

#include <QString>
#include <string>
#include <thread>

namespace qv::test {

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    httplib::Server &server() { return server_; }

    // Binds to a free loopback port and serves in a background thread.
    void Start();
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString &path = QStringLiteral("/")) const;
    std::string urlStd(const std::string &path = "/") const;

    // Two bodies that never end, for size limits: `declaredPath` announces a Content-Length of
    // 2 GiB, `chunkedPath` sends chunks without end. Both send 'x' in 64 KiB blocks.
    void ServeEndlessBodies(const std::string &declaredPath, const std::string &chunkedPath);

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace qv::test
