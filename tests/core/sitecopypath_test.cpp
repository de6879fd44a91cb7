// Local copies of a site's files: the address comes from the site, so a path that climbs out
// of the folder or names a file the program keeps there must never become a file name.

#include "QStringPrinter.h"
#include "web/qvSiteCopyPath.h"

#include <gtest/gtest.h>

namespace {

const QString kFolder = QStringLiteral("/data/p1/Analysis");

struct Case {
    const char *url;
    const char *defaultPage;
    const char *expected; // below kFolder; nullptr when refused
};

} // namespace

// Catches a copy written outside the folder ("..", encoded or not, "\" as separator) or over
// the crawl, the ranking table, a snapshot or a competitor copy, and a folder address that
// names the folder itself.
TEST(SiteCopyPath, StaysInsideTheFolderAndOffTheProgramsFiles)
{
    const Case cases[] = {
        {"http://site.test/", "", "index.html"},
        {"http://site.test", "default.htm", "default.htm"},
        {"http://site.test/shop/", "home.html", "shop/home.html"},
        {"http://site.test/css/main.css?v=3#x", "", "css/main.css"},
        {"http://site.test/a%20b/c.html", "", "a b/c.html"},
        {"http://site.test/page.php&id=1", "", "page.php"},
        {"http://site.test/a/./b/../c.css", "", "a/c.css"},
        {"http://site.test/sub/ranking.cds", "", "sub/ranking.cds"},
        {"http://site.test/a\\b.css", "", "a/b.css"},
        {"http://site.test/a/..%2f..%2fx.css", "", nullptr},
        {"http://site.test/../x.css", "", nullptr},
        {"http://site.test/..\\..\\x.css", "", nullptr},
        {"http://site.test/a/%2e%2e/%2e%2e/etc/passwd", "", nullptr},
        {"http://site.test/ranking.cds", "", nullptr},
        {"http://site.test/RANKING.CDS.damaged-1", "", nullptr},
        {"http://site.test/technical.dat", "", nullptr},
        {"http://site.test/technical.dat/x.html", "", nullptr},
        {"http://site.test/analysis.dat", "", nullptr},
        {"http://site.test/Analysis.dat.damaged-20250101-120000", "", nullptr},
        {"http://site.test/top100.txt", "", nullptr},
        {"http://site.test/top_1.html", "", nullptr},
        {"http://site.test/top_12.jpg", "", nullptr},
        {"http://site.test/202401021530.adb", "", nullptr},
        {"http://site.test/technical.temp", "", nullptr},
        {"http://site.test/analysis_45000000.html", "", nullptr},
        {"http://site.test/seo_45000000.png", "", nullptr},
        {"http://site.test/a%0Ab.html", "", nullptr},
        {"http://site.test/top_news.html", "", "top_news.html"},
    };
    for (const Case &c : cases) {
        const QString got = SiteCopyPath(kFolder, QString::fromLatin1(c.url), QString::fromLatin1(c.defaultPage));
        const QString expected = c.expected ? kFolder + u'/' + QString::fromLatin1(c.expected) : QString();
        EXPECT_EQ(got, expected) << c.url;
    }
}
