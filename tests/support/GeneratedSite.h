#pragma once
// A generated web site on loopback for crawl benchmarks: pages of about ten links each, a few
// shared images and a style sheet, every page reachable from the start page. The server runs a
// thread for every open connection, so it never makes a crawler wait for a free worker.

#include "FakeHttpServer.h"

#include <QString>

#include <string>

namespace qv::test {

class GeneratedSite {
public:
    explicit GeneratedSite(int pages, int linksPerPage = 10);

    void Start() { FServer.Start(); }
    int Pages() const { return FPages; }
    // The start page's address.
    QString StartURL() const;
    // The HTML of page index (0 is the start page).
    std::string Page(int index) const;

private:
    int FPages;
    int FLinksPerPage;
    FakeHttpServer FServer; // last: it stops before the page data goes
};

} // namespace qv::test
