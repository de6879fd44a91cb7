#pragma once
// Settings of the site value analysis: the addresses of the outside services it reads (scheme
// and host, no trailing "/"; values of the section "Settings", so that a test can point a
// service at a local server) and the fixed waits of its steps in one timing policy. The
// traffic rank site is core's "TrafficRankServer", the link-metrics service core's own.

#include <QString>

struct TSVIServiceHosts {
    QString SiteValueServer;     // "SiteValueServer": the maker's site value service (plain HTTP)
    QString PageRankChecker;     // "PageRankCheckerServer": serves "/pagerank.php"
    QString DirectorySearch;     // "DirectorySearchServer": the directory's HTTPS search results
    QString DomainAge;           // "DomainAgeServer": serves "/domain-age"
    QString Delicious;           // "DeliciousServer": the first bookmark service
    QString LinkArena;           // "LinkArenaServer": the second bookmark service
};

// The values as stored now, each service's default where none is stored.
TSVIServiceHosts ReadSVIServiceHosts();

// The waits that give outside pages time to answer a filled-in form. They let the windows
// repaint and take a Cancel click, which acts at the next pause step.
struct TSVITimings {
    int PauseWaitMs = 100;            // the pause step's wait for new input
    int PageRankResultMs = 4000;      // after submitting the page-rank checker's form
    int DomainAgeFormMs = 5000;       // before filling in the domain-age form
    int DomainAgeResultMs = 10000;    // after submitting it
    int BookmarkFillMs = 3000;        // between filling in and submitting the bookmark form
    int BookmarkLocationMs = 45000;   // longest wait for the bookmark service's result address
};

// The timings every analyzer uses (process-wide); tests shorten them.
TSVITimings &SVITimings();
