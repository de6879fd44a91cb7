// URL cracking, canonical forms and host comparison: the crawl engines decide what is one
// page and what is one site with these, so a wrong answer duplicates or loses pages.

#include "QStringPrinter.h"
#include "web/ThisAndThatURL.h"
#include "web/qvLinkAddress.h"
#include "web/qvStandardURL.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Case {
    QString input;
    QString expected;
};

void ExpectEach(const char *name, const std::function<QString(const QString &)> &f, const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(f(c.input), c.expected) << name << "(" << c.input.toStdString() << ")";
}

} // namespace

TEST(URLHelpers, CrackSplitsPartsAndDecodesThePath)
{
    TURLParts p;
    ASSERT_TRUE(CrackURL(QStringLiteral("HTTP://user:pw@Example.com:8080/a%20b/c.html?q=1#top"), p));
    EXPECT_EQ(p.SchemeNo, TURLScheme::HTTP);
    EXPECT_EQ(p.Host, QStringLiteral("Example.com"));
    EXPECT_EQ(p.Port, 8080);
    EXPECT_TRUE(p.HasPort);
    EXPECT_EQ(p.UserName, QStringLiteral("user"));
    EXPECT_EQ(p.Password, QStringLiteral("pw"));
    EXPECT_EQ(p.Path, QStringLiteral("/a b/c.html?q=1#top"));

    ASSERT_TRUE(CrackURL(QStringLiteral("https://example.com"), p));
    EXPECT_EQ(p.Port, 443);
    EXPECT_FALSE(p.HasPort);
    EXPECT_TRUE(p.Path.isEmpty());

    for (const char *bad : {"www.example.com/page", "http://", "http://host:port/", "C:\\site\\index.html"})
        EXPECT_FALSE(CrackURL(QString::fromLatin1(bad), p)) << bad;
    EXPECT_FALSE(IsWebURL(QStringLiteral("ftp://example.com/")));
    EXPECT_TRUE(IsWebURL(QStringLiteral("file:///tmp/a.html")));
}

// Catches a typed address taken whose host no transfer could ask for (a label that starts or ends
// with "-" or "_", digits that are no IPv4 address), and good hosts (other scripts, addresses, a
// final dot) refused with them.
TEST(URLHelpers, WellFormedWebURLNeedsAHostThatCanBeAskedFor)
{
    for (const char *good : {"http://example.com/", "https://sub.my_host.example.:8443/a b?q=1", "http://127.0.0.1:8080/",
                             "http://[::1]:8080/x", "file:///tmp/a.html", "HTTP://EXAMPLE.COM", "http://a-b.3com.example/",
                             "http://255.0.0.1./", "http://1.2.3.example/"})
        EXPECT_TRUE(IsWellFormedWebURL(QString::fromLatin1(good))) << good;
    EXPECT_TRUE(IsWellFormedWebURL(QStringLiteral("http://b\u00FCcher.example/")));
    for (const char *bad : {"http://not an address", "http://exa mple.com/", "http://shop..example/", "http://.example/",
                            "https://shop<1>.example/", "http://a,b.example/", "http://[::1/page", "http://[not-ip6]/",
                            "http://", "ftp://example.com/", "example.com", "http://-/", "http://_/", "http://-a-.x/",
                            "http://shop_.example/", "http://1.2.3.4.5.6/", "http://1.2.3/", "http://256.1.1.1/"})
        EXPECT_FALSE(IsWellFormedWebURL(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(IsWellFormedWebURL(QStringLiteral("http://") + QString(64, u'a') + QStringLiteral(".example/")))
        << "a label longer than 63 characters";
}

TEST(URLHelpers, CanonicalizeFollowsTheFlags)
{
    const QString url = QStringLiteral("HTTP://Example.COM/a/./b/../c d.html?x=1 2");
    EXPECT_EQ(CanonicalizeURL(url, 0), QStringLiteral("http://example.com/a/c%20d.html?x=1%202"));
    EXPECT_EQ(CanonicalizeURL(url, ICU_NO_ENCODE), QStringLiteral("http://example.com/a/c d.html?x=1 2"));
    EXPECT_EQ(CanonicalizeURL(url, ICU_NO_META | ICU_NO_ENCODE),
              QStringLiteral("http://example.com/a/./b/../c d.html?x=1 2"));
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("http://h/a%20b"), ICU_DECODE | ICU_NO_ENCODE), QStringLiteral("http://h/a b"));
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("http://h/%C3%BC"), ICU_DECODE | ICU_NO_ENCODE), QStringLiteral("http://h/\u00FC"));
    EXPECT_EQ(EncodeURLSpaces(QStringLiteral("http://h/a b?c d")), QStringLiteral("http://h/a%20b?c d"));
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("http://h"), 0), QStringLiteral("http://h/"));
    EXPECT_EQ(CanonicalizeURL(QStringLiteral("no scheme"), 0), QStringLiteral("no scheme"));
    const QString tooLong = QStringLiteral("http://h/") + QString(2100, u'a');
    EXPECT_EQ(CanonicalizeURL(tooLong, 0), tooLong);
}

TEST(URLHelpers, CombineResolvesRelativeReferences)
{
    const QString base = QStringLiteral("http://h.com/dir/page.html?x=1");
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"other.html", "http://h.com/dir/other.html"},
        {"../up.html", "http://h.com/up.html"},
        {"/root.html", "http://h.com/root.html"},
        {"//cdn.com/x.js", "http://cdn.com/x.js"},
        {"?y=2", "http://h.com/dir/page.html?y=2"},
        {"#part", "http://h.com/dir/page.html?x=1#part"},
        {"sub\\file.html", "http://h.com/dir/sub/file.html"},
        {"a%20b.html", "http://h.com/dir/a b.html"},
        {"https://other.com/", "https://other.com/"},
    };
    for (const auto &[rel, expected] : cases)
        EXPECT_EQ(CombineURL(base, QString::fromLatin1(rel)), QString::fromLatin1(expected)) << rel;
    EXPECT_EQ(CombineURLRaw(base, QStringLiteral("a b.html")), QStringLiteral("http://h.com/dir/a%20b.html"));
    EXPECT_EQ(CombineURL(QStringLiteral("not a url"), QStringLiteral("x.html")), QStringLiteral("x.html"));
    EXPECT_TRUE(CombineURLRaw(QStringLiteral("not a url"), QStringLiteral("x.html")).isEmpty());
}

TEST(URLHelpers, SiteRootAndSameHostKeepNonDefaultPorts)
{
    // A site on :8080 is another site than the one on :80.
    ExpectEach("SiteRoot", SiteRoot,
               {{"http://www.Example.com/a/b?c", "http://www.example.com/"},
                {"http://example.com:8080/a", "http://example.com:8080/"},
                {"https://example.com:443/a", "https://example.com/"},
                {"nothing", ""}});
    EXPECT_TRUE(SameHost(QStringLiteral("http://www.example.com/a"), QStringLiteral("http://EXAMPLE.com/b")));
    EXPECT_TRUE(SameHost(QStringLiteral("http://www.example.com/a"), QStringLiteral("example.com")));
    EXPECT_TRUE(SameHost(QStringLiteral("http://example.com:80/"), QStringLiteral("http://example.com/")));
    EXPECT_FALSE(SameHost(QStringLiteral("http://example.com:8080/"), QStringLiteral("http://example.com/")));
    EXPECT_FALSE(SameHost(QStringLiteral("http://example.com/"), QStringLiteral("http://example.org/")));
    EXPECT_FALSE(SameHost(QStringLiteral("example.com"), QStringLiteral("example.com")));
}

// Catches one origin written two ways compared as two (an IPv6 address, a default port written
// out, letter case, an international name) and two origins compared as one: the sign-ins fill
// accounts only where the page's location.origin equals this form of the provider's address.
TEST(URLHelpers, OriginsTakeTheFormAPageReports)
{
    ExpectEach("OriginOf", OriginOf,
               {{"http://[::1]:30601/login", "http://[::1]:30601"},
                {"http://[0:0:0:0:0:0:0:1]:30601", "http://[::1]:30601"},
                {"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]"},
                {"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]"},
                {"http://HOST:80", "http://host"},
                {"https://h:443/", "https://h"},
                {"HTTPS://Shop.Example:8443/a", "https://shop.example:8443"},
                {"http://b\u00FCcher.test/", "http://xn--bcher-kva.test"},
                {"HTTP://B\u00DCCHER.Test:8080/", "http://xn--bcher-kva.test:8080"},
                {"http://[fe80::1%25lo]/", ""},
                {"http://a..b/", ""},
                {"ftp://h/", ""},
                {"", ""}});
    struct Pair {
        const char *a, *b;
        bool same;
    };
    const Pair pairs[] = {
        {"http://[::1]:30601/login", "http://[0::1]:30601", true},
        {"http://127.0.0.1:80/", "http://127.0.0.1", true},
        {"https://h:443", "https://H/", true},
        {"http://b\u00FCcher.test/", "http://xn--bcher-kva.test/", true},
        {"http://[::1]:30601", "http://[::2]:30601", false},
        {"http://[::1]:30601", "http://[::1]:30602", false},
        {"https://[::1]:30601", "http://[::1]:30601", false},
        {"http://b\u00FCcher.test/", "http://bucher.test/", false},
    };
    for (const Pair &p : pairs)
        EXPECT_EQ(SameOrigin(QString::fromUtf8(p.a), QString::fromUtf8(p.b)), p.same) << p.a << " / " << p.b;
}

TEST(URLHelpers, HostPathAndFileNameParts)
{
    ExpectEach("ExtractHost", ExtractHost,
               {{"http://www.example.com/a", "example.com"},
                {"http://WWW.example.com/a", "WWW.example.com"},
                {"file:///home/me/site/index.html", "site"},
                {"not a url", "not a url"}});
    const QString doc = QStringLiteral("index.html");
    const std::vector<std::pair<const char *, const char *>> paths = {
        {"http://h.com", "index.html"},
        {"http://h.com/dir/", "/dir/index.html"},
        {"http://h.com/a?b=1", "/a?b=1"},
        {"file:///srv/site/a.html", "/srv/site/a.html"},
        {"junk", "index.html"},
    };
    for (const auto &[url, expected] : paths)
        EXPECT_EQ(URLPath(QString::fromLatin1(url), doc), QString::fromLatin1(expected)) << url;
    EXPECT_EQ(URLFileName(QStringLiteral("http://h.com/dir/page.html"), doc), QStringLiteral("page.html"));
    EXPECT_EQ(URLFileName(QStringLiteral("http://h.com/show?at=10:45"), doc), QStringLiteral("45"));
    ExpectEach("StripURLParams", StripURLParams,
               {{"page.php?id=1#top", "page.php"}, {"page.php&id=1", "page.php"}, {"a\\\\b.html", "a\\b.html"}});
}

TEST(URLHelpers, RelativeURLWalksFolders)
{
    const QString base = QStringLiteral("http://h.com/a/b/page.html");
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://h.com/a/b/other.html")), QStringLiteral("other.html"));
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://h.com/a/c/x.html")), QStringLiteral("../c/x.html"));
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://H.com/x.html")), QStringLiteral("../../x.html"));
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://h.com/a/b/sub/y.html")), QStringLiteral("sub/y.html"));
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://other.com/a/b/z.html")), QStringLiteral("http://other.com/a/b/z.html"));
    EXPECT_EQ(RelativeURL(base, QStringLiteral("http://h.com:8080/a/b/z.html")), QStringLiteral("http://h.com:8080/a/b/z.html"));
}

TEST(URLHelpers, InternationalHostNames)
{
    EXPECT_EQ(PunycodeEncode(QStringLiteral("b\u00FCcher")), QStringLiteral("xn--bcher-kva"));
    EXPECT_EQ(PunycodeEncode(QStringLiteral("example")), QStringLiteral("example"));
    // RFC 3492 sample (Chinese, no basic characters at all: no "-").
    EXPECT_EQ(PunycodeEncode(QStringLiteral("\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587")),
              QStringLiteral("xn--ihqwcrb4cv8a8dqg056pqjye"));
    ExpectEach("URLToASCII", URLToASCII,
               {{"http://b\u00FCcher.de/x", "http://xn--bcher-kva.de/x"},
                {"http://www.b\u00FCcher.de/", "http://www.xn--bcher-kva.de/"},
                {"http://b\u00FCcher.de:8080/", "http://xn--bcher-kva.de:8080/"},
                {"example.com/a", "http://example.com/a"},
                {"http://h.com/s?q=r%26d%20tips%20%231", "http://h.com/s?q=r%26d%20tips%20%231"},
                // Escapes stay as written: decoded, "%23" would end the path and "%2F" add a folder.
                {"http://b\u00FCcher.de/a%23b.html", "http://xn--bcher-kva.de/a%23b.html"},
                {"http://h.de/a%2fb%5c..%5cc.html?q=%3F%25", "http://h.de/a%2fb%5c..%5cc.html?q=%3F%25"}});
}

// Catches a link requested otherwise than Chromium requests it: a path written beyond ASCII
// encoded in the page's character set (a windows-1251 page's "привет.html"), a query encoded in
// UTF-8 whatever the page's set, a character the set lacks dropped or written as "?" instead of
// "&#N;", ISO-2022-JP's shift left open before the next parameter, a host made ASCII label by
// label without IDNA's mapping, tabs and line breaks kept, escapes the page wrote changed. Each
// expected address is the href Chromium 156 gave the link of a page in that character set.
TEST(PageLinkURL, MakesTheAddressChromiumRequests)
{
    const QString base = QStringLiteral("http://h.test/page.html");
    const struct { const char *charset; const char16_t *link; const char *requested; } rows[] = {
        {"UTF-8", u"stra\u00DFe.html", "http://h.test/stra%C3%9Fe.html"},
        {"windows-1251", u"stra\u00DFe.html", "http://h.test/stra%C3%9Fe.html"},
        {"windows-1251", u"\u043F\u0440\u0438\u0432\u0435\u0442.html",
         "http://h.test/%D0%BF%D1%80%D0%B8%D0%B2%D0%B5%D1%82.html"},
        {"Shift_JIS", u"B\u00DCCHER.html", "http://h.test/B%C3%9CCHER.html"},
        {"windows-1251", u"q.html?q=stra\u00DFe&r=\u043F\u0440\u0438\u0432\u0435\u0442&t=\u20AC",
         "http://h.test/q.html?q=stra%26%23223%3Be&r=%EF%F0%E8%E2%E5%F2&t=%88"},
        {"Shift_JIS", u"q.html?r=\u043F\u0440\u0438\u0432\u0435\u0442&s=\u65E5&t=\u20AC",
         "http://h.test/q.html?r=%84%81%84%82%84y%84r%84u%84%84&s=%93%FA&t=%26%238364%3B"},
        {"ISO-2022-JP", u"q.html?q=stra\u00DFe&r=\u043F\u0440\u0438\u0432\u0435\u0442",
         "http://h.test/q.html?q=stra%26%23223%3Be&r=%1B$B%27a%27b%27Z%27S%27V%27d%1B(B"},
        {"GBK", u"q.html?r=\u043F\u0440\u0438\u0432\u0435\u0442&s=\u65E5\u672C&t=\u20AC",
         "http://h.test/q.html?r=%A7%E1%A7%E2%A7%DA%A7%D3%A7%D6%A7%E4&s=%C8%D5%B1%BE&t=%80"},
        {"UTF-16LE", u"q.html?q=stra\u00DFe&s=\u65E5\u672C", "http://h.test/q.html?q=stra%C3%9Fe&s=%E6%97%A5%E6%9C%AC"},
        {"windows-1251", u"http://B\u00DCCHER.test/x", "http://xn--bcher-kva.test/x"},
        {"windows-1251", u"a%2fb%c3%9f.html?x=%e4", "http://h.test/a%2fb%c3%9f.html?x=%e4"},
        {"UTF-8", u"sp ace.html?a b", "http://h.test/sp%20ace.html?a%20b"},
        {"UTF-8", u"t\tab\n.html", "http://h.test/tab.html"},
    };
    for (const auto &row : rows) {
        const QString link = QString::fromUtf16(row.link);
        EXPECT_EQ(RequestURL(URLToASCII(PageLinkURL(base, link, row.charset))), QString::fromUtf8(row.requested))
            << row.charset << " " << link.toStdString();
    }
    EXPECT_EQ(PageLinkURL(base, QStringLiteral(" \t\n"), "UTF-8"), QString());
}

// Catches link addresses changed by decoding their escapes before they are resolved.
TEST(URLHelpers, ResolveLinkKeepsEscapes)
{
    const QString base = QStringLiteral("http://h.de/dir/page.html");
    ExpectEach("ResolveLink", [&](const QString &link) { return ResolveLink(base, link); },
               {{"a%23b.html", "http://h.de/dir/a%23b.html"},
                {"q%3Fx.html", "http://h.de/dir/q%3Fx.html"},
                {"a%2fb%5c..%5c..%5cc.html", "http://h.de/dir/a%2fb%5c..%5c..%5cc.html"},
                {"p%25.html", "http://h.de/dir/p%25.html"},
                {"n%00.html", "http://h.de/dir/n%00.html"},
                {"../up.html", "http://h.de/up.html"},
                {"sub\\x.html?a\\b", "http://h.de/dir/sub/x.html?a\\b"},
                {"HTTP://Other.DE/x%20y", "http://other.de/x%20y"},
                {"?q=1", "http://h.de/dir/page.html?q=1"}});
}

// Catches one address written two ways made two addresses, and links requested otherwise than
// the URL Standard makes them: a path's characters left as written beside their escapes
// ("café.html", "caf%C3%A9.html"), "./" and "%2e%2e" segments kept, a port written "030201"
// or "080" kept as written, "\" in an http link read as part of a path ("\\host:port\s\x.html"
// asked of the page's own host), a port out of range or a host the Standard refuses taken.
// Each expected address is the Standard's, which Chromium 156 gives as well (its href of the
// link), but for two places where Chromium departs from the Standard, noted in the table.
TEST(PageLinkURL, MakesTheAddressTheURLStandardMakes)
{
    const QString base = QStringLiteral("http://h.test/dir/page.html");
    const struct { const char16_t *link; const char *resolved; } rows[] = {
        {u"caf\u00E9.html", "http://h.test/dir/caf%C3%A9.html"},
        {u"caf%C3%A9.html", "http://h.test/dir/caf%C3%A9.html"},
        {u"./dot.html", "http://h.test/dir/dot.html"},
        {u"http://h.test:030201/x", "http://h.test:30201/x"},
        {u"http://h.test:080/x", "http://h.test/x"},
        {u"http://h.test:/x", "http://h.test/x"},
        {u"http://h.test:65536/x", ""},
        {u"\\\\other.test:8080\\s\\dot.html", "http://other.test:8080/s/dot.html"},
        {u"%2e%2e/up.html", "http://h.test/up.html"},
        {u".%2E/x", "http://h.test/x"},
        {u"%2e/x", "http://h.test/dir/x"},
        {u"a/%2E%2e/b", "http://h.test/dir/b"},
        {u"http://h.test/%2e%2E", "http://h.test/"},
        {u"http://h.test/a/.", "http://h.test/a/"},
        {u"http://a.1./x", ""},
        {u"http://h.test:443/x", "http://h.test:443/x"},
        {u"http://h.test/a/./b/../c", "http://h.test/a/c"},
        {u"http://h.test/a/..%2f..%2fb", "http://h.test/a/..%2f..%2fb"},
        {u"http://h.test/a%2fb%5c..%5cc", "http://h.test/a%2fb%5c..%5cc"},
        {u"sub\\x.html?a\\b", "http://h.test/dir/sub/x.html?a\\b"},
        {u"  \t/x\n.html  ", "http://h.test/x.html"},
        {u"\u00A0x.html\u00A0", "http://h.test/dir/%C2%A0x.html%C2%A0"},
        {u"HTTP://Other.DE/x%20y", "http://other.de/x%20y"},
        {u"http://B\u00DCCHER.test/x", "http://xn--bcher-kva.test/x"},
        {u"http://ex%41mple.test/", "http://example.test/"},
        {u"http://0x7f.1/", "http://127.0.0.1/"},
        {u"http://1.2.3/", "http://1.2.0.3/"},
        {u"http://256.1/", ""},
        {u"http://1.2.3.4.5/", ""},
        {u"http://[0:0:0:0:0:0:0:1]:80/", "http://[::1]/"},
        {u"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]/"},
        {u"http://user:p@ss@h.test/", "http://user:p%40ss@h.test/"},
        {u"//Cdn.COM/x\\y.js", "http://cdn.com/x/y.js"},
        {u"http:foo.html", "http://h.test/dir/foo.html"},
        {u"https:foo.html", "https://foo.html/"},
        {u"?q=a b'c\"<>`{}|^", "http://h.test/dir/page.html?q=a%20b%27c%22%3C%3E`{}|^"},
        {u"#frag x\"<>`", "http://h.test/dir/page.html#frag%20x%22%3C%3E%60"},
        // Chromium writes "|" as "%7C" here; the Standard's path percent-encode set lacks it.
        {u"a b^|{}`\"<>.html", "http://h.test/dir/a%20b%5E|%7B%7D%60%22%3C%3E.html"},
        // Chromium takes a blank in a host ("h%20.test"); the Standard refuses it.
        {u"http://h .test/", ""},
        {u"http://h.test/100%.html?%zz", "http://h.test/100%.html?%zz"},
        {u"http://h.test/\u00E9?\u00E9#\u00E9", "http://h.test/%C3%A9?%C3%A9#%C3%A9"},
        {u"ftp://h.test:21/x", "ftp://h.test/x"},
        {u"https://h.test:443/", "https://h.test/"},
        {u"file:///C:/dir/../x.html", "file:///C:/x.html"},
        {u"file://localhost/tmp/a b.html", "file:///tmp/a%20b.html"},
        {u"mailto:Someone@Ex.com", "mailto:Someone@Ex.com"},
        {u"javascript:void(0)", "javascript:void(0)"},
    };
    for (const auto &row : rows) {
        const QString link = QString::fromUtf16(row.link);
        EXPECT_EQ(PageLinkURL(base, link, "UTF-8"), QString::fromUtf8(row.resolved)) << link.toStdString();
    }
}

// Catches the short cuts for addresses already in the Standard's form and for a page's plain
// links answering otherwise than the parser: every address and link below, made of the parts
// that make a difference, is compared with the parser's answer (a leading blank, which the
// parser drops, keeps the short cuts out).
TEST(StandardURL, ShortCutsAnswerAsTheParser)
{
    const QStringList hosts = {"h.test", "H.test", "a.1.", "1.2.3.4", "01.2.3.4", "1.2.3", "0x7f.0.0.1", "xn--a", "h_x", "a@b"};
    const QStringList ports = {"", ":", ":80", ":443", ":08080", ":8080", ":65536"};
    const QStringList paths = {"", "/", "/a/./b", "/a/..", "/a/.", "/%2e/x", "/%2E%2e", "/a%2fb", "/caf%C3%A9", "/caf\u00E9",
                               "/a b", "/a'b?c'd", "/x?q#f", "/x#f?g", "/a\\b", "/a|b^c", "/a{b}"};
    const QStringList links = {"p.html", "a/b.html?x=1#f", "a/../b", "./p", "%2e%2e/x", "x:y", "p q", "a\\b", "p'q"};
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        for (const QString &host : hosts)
            for (const QString &port : ports)
                for (const QString &path : paths) {
                    const QString url = scheme + host + port + path;
                    const QString parsed = StandardURL(u' ' + url);
                    EXPECT_EQ(StandardURL(url), parsed) << qPrintable(url);
                    for (const QString &link : parsed.isEmpty() ? QStringList() : links)
                        EXPECT_EQ(StandardURL(link, parsed), StandardURL(link, u' ' + parsed)) << qPrintable(parsed + " + " + link);
                }
}

// Catches a resolver that takes a short cut past the base's parts: letter case of scheme and
// host, user info and port, a base without path, with query and fragment, with backslashes,
// without host, links that name another host or scheme, dot segments, decoding and the
// length limit. Each row gives ResolveLink's and CombineURL's answer.
TEST(URLHelpers, LinksResolveAgainstEveryKindOfBase)
{
    struct Row {
        const char *base, *link, *resolved, *combined;
    };
    const std::string longLink(2100, 'a');
    const Row rows[] = {
        {"HTTP://User:PW@Ex.COM:81/Dir/Page.html#frag", "x.html", "http://User:PW@ex.com:81/Dir/x.html",
         "http://User:PW@ex.com:81/Dir/x.html"},
        {"http://h.com", "p.html", "http://h.com/p.html", "http://h.com/p.html"},
        {"http://h.com", "", "http://h.com/", "http://h.com/"},
        {"http://h.com/a/b.html?q=1#f", "", "http://h.com/a/b.html?q=1", "http://h.com/a/b.html?q=1"},
        {"http://h.com/a/b.html?q=1#f", "#g", "http://h.com/a/b.html?q=1#g", "http://h.com/a/b.html?q=1#g"},
        {"http://h.com/a\\b\\c.html", "d.html", "http://h.com/a/b/d.html", "http://h.com/a/b/d.html"},
        {"file:///C:/dir/x.html", "y.html", "file:///C:/dir/y.html", "file:///C:/dir/y.html"},
        {"http:dir/x.html", "y.html", "http://dir/y.html", "http:dir/y.html"},
        {"http://h.com/a/b/", "./c/../d.html?x#y", "http://h.com/a/b/d.html?x#y", "http://h.com/a/b/d.html?x#y"},
        {"http://h.com/dir/", "..", "http://h.com/", "http://h.com/"},
        {"http://h.com/a/b", "  /x.html  ", "http://h.com/x.html", "http://h.com/x.html"},
        {"http://\xC3\x9C" "BER.de/p", "q", "http://xn--ber-goa.de/q", "http://\xC3\xBC" "ber.de/q"},
        {"http://h.com/", "MAILTO:Someone@Ex.com", "mailto:Someone@Ex.com", "mailto:Someone@Ex.com"},
        {"http://h.com/", "//Cdn.COM/x\\y.js", "http://cdn.com/x/y.js", "http://cdn.com/x/y.js"},
        {"https://h.com/", "HTTPS://Other.COM", "https://other.com/", "https://other.com/"},
        {"http://h.com/dir/", "x%41.html", "http://h.com/dir/x%41.html", "http://h.com/dir/xA.html"},
        {"http://h.com/dir/page.html", "?a=%20#b%20", "http://h.com/dir/page.html?a=%20#b%20",
         "http://h.com/dir/page.html?a= #b "},
        {"http://h.com/dir/page.html", longLink.c_str(), "", longLink.c_str()},
    };
    for (const Row &row : rows) {
        const QString base = QString::fromUtf8(row.base), link = QString::fromUtf8(row.link);
        EXPECT_EQ(ResolveLink(base, link), QString::fromUtf8(row.resolved)) << row.base << " + " << row.link;
        EXPECT_EQ(CombineURL(base, link), QString::fromUtf8(row.combined)) << row.base << " + " << row.link;
    }
}

TEST(URLHelpers, ExtractDomainSkipsSecondLevelLabels)
{
    const std::vector<std::tuple<const char *, bool, const char *>> cases = {
        {"www.example.co.uk", true, "example.co.uk"},
        {"a.b.example.com", true, "example.com"},
        {"example.com", true, "example.com"},
        {"localhost", true, "localhost"},
        {"192.168.10.20", true, "192.168.10.20"},
        {"www.example.com", false, "example.com"},
    };
    for (const auto &[host, registrable, expected] : cases)
        EXPECT_EQ(ExtractDomain(QString::fromLatin1(host), registrable), QString::fromLatin1(expected)) << host;
}

TEST(URLHelpers, ResolveHostGivesDottedAddresses)
{
    EXPECT_EQ(ResolveHost(QStringLiteral("10.1.2.3")), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(ResolveHost(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(ResolveHost(QStringLiteral("no-such-host.invalid")).isEmpty());
}

TEST(URLHelpers, RequestURLEncodesWithoutDecoding)
{
    // An escaped "/" stays escaped: decoding it would ask for another resource.
    EXPECT_EQ(RequestURL(QStringLiteral("http://h/a%2Fb c#frag")), QStringLiteral("http://h/a%2Fb%20c"));
    EXPECT_EQ(RequestURL(QStringLiteral("h.com/\u00FC")), QStringLiteral("http://h.com/%C3%BC"));
}
