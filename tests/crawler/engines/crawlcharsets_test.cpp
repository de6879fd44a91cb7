// Both crawl engines against a site whose pages are written in several character sets and link
// to addresses beyond ASCII in their own bytes, and against a site that links to each of its
// pages written two ways. The sites answer only the addresses Chromium requests for those
// links: anything the crawl makes otherwise is a 404 it lists as broken.

#include "ChromiumTargetSite.h"
#include "EncodedPages.h"
#include "QStringPrinter.h"

#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteCheckerTypesManager.h"
#include "sitemaps/qvSiteMapURLSet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using qv::test::TargetPages;
namespace charsets = qv::test::charsets;

namespace {

// The start page: UTF-8 declared by a META behind a viewport META and a style sheet, past the
// page's first 128 bytes, as many themes write their head; served without a charset.
const std::string kStart = "<!DOCTYPE html><html lang=\"de\"><head>"
                           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                           "<link rel=\"stylesheet\" href=\"/style.css\"><meta charset=\"utf-8\"><title>Start</title></head>"
                           "<body><a href=\"stra\xC3\x9F" "e.html\">Stra\xC3\x9F" "e</a> <a href=\"unquoted.html\">u</a> "
                           "<a href=\"cyrillic.html\">c</a> <a href=\"unicode.html\">w</a> <a href=\"jis.html\">j</a>"
                           "</body></html>";
// "Grüße" and "Ein Gruß" in a page a Windows editor saved as "Unicode".
const char16_t kUnicodePage[] = u"<html><head><title>Gr\u00FC\u00DFe</title><meta name=\"description\" content=\"Ein "
                                u"Gru\u00DF\"></head><body><a href=\"gr\u00FCn.html\">g</a></body></html>";
// "Coffee shop" in katakana: in ISO-2022-JP its long vowel signs and the letters behind them
// give the bytes "<%".
const std::string kCoffeeShopJIS = "\x1B$B%3!<%R!<%7%g%C%W\x1B(B";

// Each page by the request target Chromium sends for it, escapes and all.
TargetPages SitePages()
{
    const std::string hello = charsets::kHello1251;
    const std::string plain = "<html><body>found</body></html>";
    return {
        {"/", {kStart, "text/html"}},
        {"/unquoted.html",
         {"<html><head><meta charset=utf-8><title>U</title></head><body><a href=\"gr\xC3\xBCn.html\">gr\xC3\xBCn</a>"
          "</body></html>",
          "text/html"}},
        {"/cyrillic.html",
         {"<html><head><meta charset=\"windows-1251\"><title>" + hello + "</title></head><body><a href=\"" + hello +
              ".html\">p</a> <a href=\"q.html?q=" + hello + "\">q</a></body></html>",
          "text/html"}},
        {"/unicode.html", {charsets::UTF16(kUnicodePage).toStdString(), "text/html"}},
        {"/jis.html",
         {"<html><head><meta charset=\"iso-2022-jp\"><title>" + kCoffeeShopJIS +
              "</title></head><body><a href=\"" + kCoffeeShopJIS + ".html\">s</a></body></html>",
          "text/html"}},
        {"/stra%C3%9Fe.html", {plain, "text/html"}},
        {"/gr%C3%BCn.html", {plain, "text/html"}},
        {"/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82.html", {plain, "text/html"}},
        {"/q.html?q=%CF%F0%E8%E2%E5%F2", {plain, "text/html"}},
        {"/%E3%82%B3%E3%83%BC%E3%83%92%E3%83%BC%E3%82%B7%E3%83%A7%E3%83%83%E3%83%97.html", {plain, "text/html"}},
    };
}

class CrawlCharsets : public qv::test::ChromiumTargetSite {
protected:
    void SetUp() override
    {
        ChromiumTargetSite::SetUp();
        Serve([](int) { return SitePages(); });
    }

    // Every address of the site was asked for as Chromium asks for it, and nothing else; none
    // is broken; the UTF-16 page's title and description and the ISO-2022-JP title read whole.
    template <typename TManager>
    void ExpectTheSiteReadAsChromiumReadsIt(const TManager &manager)
    {
        std::set<std::string> targets;
        for (const auto &[target, count] : RequestCounts())
            targets.insert(target);
        std::set<std::string> expected;
        for (const auto &[target, page] : SitePages())
            expected.insert(target);
        EXPECT_EQ(targets, expected);
        for (const auto *record : *manager.GetXMLUrlItems())
            EXPECT_EQ(record->StatusCode, 200) << qPrintable(record->Loc);
        for (const char16_t *path : {u"/stra\u00DFe.html", u"/gr\u00FCn.html", u"/\u041F\u0440\u0438\u0432\u0435\u0442.html"})
            EXPECT_TRUE(manager.FindItemByURL(site.url(QString::fromUtf16(path)))) << qPrintable(QString::fromUtf16(path));
        const auto *unicode = manager.FindItemByURL(site.url(QStringLiteral("/unicode.html")));
        ASSERT_TRUE(unicode);
        EXPECT_EQ(QString(unicode->Title), QString::fromUtf16(u"Gr\u00FC\u00DFe"));
        EXPECT_EQ(QString(unicode->Description), QString::fromUtf16(u"Ein Gru\u00DF"));
        const auto *jis = manager.FindItemByURL(site.url(QStringLiteral("/jis.html")));
        ASSERT_TRUE(jis);
        EXPECT_EQ(QString(jis->Title), QString::fromUtf16(u"\u30B3\u30FC\u30D2\u30FC\u30B7\u30E7\u30C3\u30D7"));
    }
};

} // namespace

// Catches addresses decoded by a guess of their own instead of the page's character set (a
// META past 128 bytes, one written unquoted, a windows-1251 page), a path encoded otherwise
// than in UTF-8 or a query otherwise than in the page's set: each is a working link listed as
// "Failed: 404 Not Found". Catches pages parsed as their bytes: a UTF-16 page without title and
// description, an ISO-2022-JP title cut where its bytes read "<%".
TEST_F(CrawlCharsets, GeneralEngineRequestsWhatChromiumRequests)
{
    qvSiteMapTypes::TPageEngine engine;
    engine.SetSlotHoldMs(10);
    qvSiteMapTypes::TLinkCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectTheSiteReadAsChromiumReadsIt(manager);
}

// The same through the site check engine, whose parse reads the texts the SEO analyzer scores.
TEST_F(CrawlCharsets, SiteCheckEngineRequestsWhatChromiumRequests)
{
    qvSiteCheckerTypes::TSiteCheckEngine engine;
    qvSiteCheckerTypes::TSiteCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectTheSiteReadAsChromiumReadsIt(manager);
    const qvSiteCheckerTypes::TXMLUrlItem *unicode = manager.FindItemByURL(site.url(QStringLiteral("/unicode.html")));
    ASSERT_TRUE(unicode);
    EXPECT_EQ(unicode->Links, QStringList{QString::fromUtf16(u"[gr\u00FCn.html] - g")});
}

namespace {

// The pages of a site whose start page links to each of them written two ways (a port written
// with a leading zero, "\\" for "/", "%2e%2e" for ".."), by the request target Chromium sends.
TargetPages TwoWaysPages(int port)
{
    const std::string written = std::to_string(port);
    const std::string plain = "<html><body>found</body></html>";
    const auto page = [](const std::string &body) { return std::pair(body, std::string("text/html")); };
    return {
        {"/",
         page("<html><head><meta charset=\"utf-8\"><title>Two ways</title></head><body>"
         "<a href=\"caf\xC3\xA9.html\">1</a> <a href=\"caf%C3%A9.html\">2</a> "
         "<a href=\"dot.html\">3</a> <a href=\"./dot.html\">4</a> "
         "<a href=\"port.html\">5</a> <a href=\"http://127.0.0.1:0" + written + "/port.html\">6</a> "
         "<a href=\"s/dot.html\">7</a> <a href=\"\\\\127.0.0.1:" + written + "\\s\\dot.html\">8</a> "
         "<a href=\"s/index.html\">9</a></body></html>")},
        {"/s/index.html",
         page("<html><body><a href=\"../up.html\">1</a> <a href=\"%2e%2e/up.html\">2</a> <a href=\".%2E/up.html\">3</a>"
         "</body></html>")},
        {"/caf%C3%A9.html", page(plain)},
        {"/dot.html", page(plain)},
        {"/port.html", page(plain)},
        {"/s/dot.html", page(plain)},
        {"/up.html", page(plain)},
    };
}

class CrawlAddressesWrittenTwoWays : public qv::test::ChromiumTargetSite {
protected:
    void SetUp() override
    {
        ChromiumTargetSite::SetUp();
        Serve(TwoWaysPages);
    }

    // One record and one request for each page, every page found, asked for as Chromium asks
    // for it and listed in that form, whichever way a link wrote it.
    template <typename TManager>
    void ExpectOneRecordAndOneRequestEach(TManager &manager)
    {
        const std::map<std::string, int> requested = RequestCounts();
        std::map<std::string, int> once;
        QStringList addresses;
        for (const auto &[target, page] : TwoWaysPages(site.port())) {
            once[target] = 1;
            addresses << site.url(QString::fromStdString(target));
        }
        EXPECT_EQ(requested, once);
        QStringList locs;
        for (const auto *record : *manager.GetXMLUrlItems()) {
            locs << record->Loc;
            EXPECT_EQ(record->StatusCode, 200) << qPrintable(record->Loc);
        }
        locs.sort();
        addresses.sort();
        EXPECT_EQ(locs, addresses);
        EXPECT_EQ(manager.FindItemByURL(site.url(QString::fromUtf16(u"/caf\u00E9.html"))),
                  manager.FindItemByURL(site.url(QStringLiteral("/caf%C3%A9.html"))));
        manager.PrepareStatistics();
        EXPECT_EQ(manager.BrokenLinks().Count(), 0);
    }
};

} // namespace

// Catches one address written two ways crawled as two: "café.html" beside "caf%C3%A9.html",
// "./dot.html" beside "dot.html", a port written "0<port>" beside the port: two rows, two
// requests and two sitemap entries; "\\host:port\s\dot.html" asked of the page's own host as
// "//host:port/s/dot.html" and "%2e%2e/up.html" asked as written, both listed broken.
TEST_F(CrawlAddressesWrittenTwoWays, GeneralEngineMakesOneRecordEach)
{
    qvSiteMapTypes::TPageEngine engine;
    engine.SetSlotHoldMs(10);
    qvSiteMapTypes::TLinkCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectOneRecordAndOneRequestEach(manager);
    QList<const qvSiteMapTypes::TXMLUrlItem *> records;
    for (const auto *record : *manager.GetXMLUrlItems())
        records << record;
    const QString sitemap = QString::fromUtf8(qvSiteMapURLSet::SitemapXml(records));
    EXPECT_EQ(sitemap.count(QStringLiteral("<loc>")), int(TwoWaysPages(site.port()).size()));
    EXPECT_EQ(sitemap.count(QStringLiteral("<loc>%1</loc>").arg(site.url(QStringLiteral("/caf%C3%A9.html")))), 1);
}

// The same through the site check engine.
TEST_F(CrawlAddressesWrittenTwoWays, SiteCheckEngineMakesOneRecordEach)
{
    qvSiteCheckerTypes::TSiteCheckEngine engine;
    qvSiteCheckerTypes::TSiteCheckManager manager;
    ASSERT_TRUE(CrawlSite(manager, engine));
    ExpectOneRecordAndOneRequestEach(manager);
}
