#pragma once
// A small site on loopback for the site checker's tests: a home page linking to a second page,
// a style sheet, a picture and (optionally) a missing page; each request is counted.

#include "EventWait.h"
#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace qv::test {

// Typography in UTF-8 whose bytes include 0x80 to 0x9F, which a single-byte code page loses.
inline constexpr char kTypography[] = "\xE2\x80\x99 \xE2\x80\x9C \xE2\x80\xA6 \xE6\x99\xAF"; // ’ “ … 景

class TSiteCheckerSite {
public:
    explicit TSiteCheckerSite(bool withBrokenLink)
    {
        const std::string home = std::string("<html><head><title>Home</title>"
                                             "<link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
                                             "<a href=\"/a.html\">a</a><img src=\"/pic.png\">") +
                                 (withBrokenLink ? "<a href=\"/missing.html\">m</a>" : "") + "</body></html>";
        Serve("/", home, "text/html");
        Serve("/a.html", std::string("<html><head><title>A &lt;script&gt;x</title></head><body><a href=\"/\">home</a><strong>") + kTypography +
                  "</strong></body></html>",
              "text/html; q=<i>"); // a server text that must not become markup
        Serve("/style.css", "body { color: black; }", "text/css");
        Serve("/pic.png", std::string(1000, 'p'), "image/png");
        // One request per connection: idle kept-alive connections would hold the server's threads.
        server.server().set_keep_alive_max_count(1);
        server.Start();
    }
    void Serve(const std::string &path, const std::string &body, const char *type)
    {
        server.server().Get(path, [this, path, body, type](const httplib::Request &, httplib::Response &res) {
            {
                std::lock_guard lock(mutex);
                ++requests[path];
            }
            res.set_content(body, type);
        });
    }
    int Requests(const std::string &path)
    {
        std::lock_guard lock(mutex);
        return requests[path];
    }
    QString url(const QString &path = QStringLiteral("/")) const { return server.url(path); }

    FakeHttpServer server;
    std::mutex mutex;
    std::map<std::string, int> requests; // guarded by mutex
};

} // namespace qv::test
