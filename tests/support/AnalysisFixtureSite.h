#pragma once
// A small web site on loopback for the analysis tests, with a known fault or fact on every page:
// - "/" (start page): the title, twice as <h1>, a description of 250 characters, the keyword
//   "shoes", a style sheet, links to the other pages and a picture;
// - "/about.html": a page without a title;
// - "/missing.html": linked, answered 404;
// - "/large.html": 100 KB of HTML with a 200 KB picture, answered after 1.5 s;
// - "/robots.txt" with one Sitemap line; "/sitemap.xml" with three entries, one of them broken;
// - two competitor pages, "/" on the hosts "rival-one.test" and "rival-two.test" (same port),
//   which the browser maps to loopback with HostResolverRules() in QTWEBENGINE_CHROMIUM_FLAGS.
// Every request is logged by the server.

#include "FakeHttpServer.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

namespace qv::test {

class AnalysisFixtureSite {
public:
    static constexpr char kTitle[] = "Fixture Shoes - comfortable shoes for every day";
    static constexpr char kKeyword[] = "shoes";

    AnalysisFixtureSite(); // started
    FakeHttpServer &Server() { return FServer; }

    // "http://127.0.0.1:<port>/".
    QString StartURL() const { return FServer.url(); }
    QString URL(const QString &path) const { return FServer.url(path); }
    // "http://rival-one.test:<port>/" and "http://rival-two.test:<port>/".
    QStringList CompetitorURLs() const;
    // The value of Chromium's --host-resolver-rules that maps the competitor hosts to loopback.
    static QString HostResolverRules();
    // The 250 characters of the start page's description.
    static std::string Description();

    // Style sheets the start page links besides "/style.css", as written in its href.
    void SetExtraStyleSheets(const QStringList &hrefs);

private:
    std::string StartPage() const;

    FakeHttpServer FServer;
    mutable std::mutex FMutex;
    QStringList FExtraStyleSheets; // guarded by FMutex
};

} // namespace qv::test
