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
    // The same on another loopback address (127.0.0.2, ...) and a given port, so that several
    // hosts answer on one port; throws when the port is taken there.
    void Start(const std::string &address, int port);
    void Stop();

    int port() const { return port_; }
    // "http://<address>:<port>" + path.
    QString url(const QString &path = QStringLiteral("/")) const;
    std::string urlStd(const std::string &path = "/") const;

private:
    httplib::Server server_;
    std::thread thread_;
    std::string address_ = "127.0.0.1";
    int port_ = 0;
    void Serve();
};

} // namespace qv::test
