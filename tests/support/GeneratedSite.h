#pragma once
// A generated web site on loopback for crawl benchmarks: pages of about ten links each, a few
// shared images and a style sheet, every page reachable from the start page. The server runs a
// thread for every open connection, so it never makes a crawler wait for a free worker, answers
// without Nagle's delay and keeps a connection open for any number of requests, so a client
// that fetches one page after another on one connection is not held up. Its queue of
// connections not yet accepted is the system's largest, not the HTTP library's five: a crawl
// that opens ten at once otherwise saw one refused and retried a second later.
//
// Short pages carry a few words of text; realistic ones carry what real pages do (a title of
// 40 to 80 characters, a description of about 150, anchor texts of two to five words and some
// paragraphs, about 3 KB a page), which is what a crawler keeps per address.

#include "FakeHttpServer.h"

#include <QString>

#include <string>

namespace qv::test {

class GeneratedSite {
public:
    // Long: realistic texts with paragraphs of about 1,000 characters (about 20 KB a page at 20
    // links), the size of the pages the SEO analyzer scores.
    enum class Texts { Short, Realistic, Long };
    explicit GeneratedSite(int pages, int linksPerPage = 10, Texts texts = Texts::Short);

    void Start();
    int Pages() const { return FPages; }
    // The start page's address.
    QString StartURL() const;
    // The HTML of page index (0 is the start page).
    std::string Page(int index) const;
    // Forgets the requests served so far (a crawl's log is megabytes in the client's process).
    void ClearRequests() { FServer.clearRequests(); }

private:
    int FPages;
    int FLinksPerPage;
    Texts FTexts;
    int FListenSocket = -1; // the server's, once bound
    FakeHttpServer FServer; // last: it stops before the page data goes
};

} // namespace qv::test
