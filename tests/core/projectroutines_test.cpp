// Keyword routines, project identifiers and the site paths behind page addresses.

#include "QStringPrinter.h"

#include "model/qvClassesKeywords.h"
#include "model/qvClassesServerPaths.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <utility>

TEST(ProjectID, NewIdentifierHasRegistryGuidForm)
{
    const QString id = NewProjectID();
    EXPECT_EQ(id.size(), 38);
    EXPECT_TRUE(IsValidProjectID(id)) << id.toStdString();
    EXPECT_NE(id, NewProjectID());
}

TEST(Keywords, SplitDropsDelimitersAndEmptyWords)
{
    QStringList words{"stale"};
    SplitKeywords(QStringLiteral("seo, tools  kit!"), words);
    EXPECT_EQ(words, QStringList({"seo", "tools", "kit"}));
    SplitKeywords(QStringLiteral("caf\u00e9\u2013bar 東京"), words);
    EXPECT_EQ(words, QStringList({"caf\u00e9\u2013bar", "東京"})) << "codes above 255 are letters";
}

// Catches a normalisation that leaves a run of blanks, drops the one at either end, spells
// out an umlaut before lower-casing it, or loses a character after a spelled-out umlaut.
TEST(Keywords, NormalizeLowersAndSpellsOutUmlauts)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Gr\u00f6\u00dfe-Web  Shop\tX"), QStringLiteral("groesse web shop x")},
        {QStringLiteral("  A,,  b\r\n"), QStringLiteral(" a b ")},
        {QStringLiteral("\u00c4RGER \u00dcber \u00d6l"), QStringLiteral("aerger ueber oel")},
        {QStringLiteral("\u00e4\u00e4-\u00df\u00df"), QStringLiteral("aeae ssss")},
        {QStringLiteral("caf\u00e9 \u6771\u4eac"), QStringLiteral("caf\u00e9 \u6771\u4eac")},
        {QStringLiteral("no\u00a0break\u2003space"), QStringLiteral("no break space")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeKeyword(c.first), c.second) << qPrintable(c.first);
}

// Catches a one-pass normalisation that answers otherwise than the rules applied one after
// the other (lower case, blanks, one blank for a run, umlauts spelled out) on mixed texts:
// ASCII, delimiters, control characters, umlauts in both cases, a character whose lower case
// is two (U+0130), a surrogate pair and other scripts.
TEST(Keywords, NormalizeAnswersAsTheRulesInTurn)
{
    const auto ruleByRule = [](const QString &text) {
        QString result = text.toLower();
        for (QChar &c : result)
            if (c.unicode() <= 32 || c.isSpace() || (c.unicode() <= 255 && g_WordDelimiters.test(c.unicode())))
                c = u' ';
        while (result.contains(QLatin1String("  ")))
            result.replace(QLatin1String("  "), QLatin1String(" "));
        result.replace(QChar(0xE4), QLatin1String("ae"));
        result.replace(QChar(0xF6), QLatin1String("oe"));
        result.replace(QChar(0xFC), QLatin1String("ue"));
        result.replace(QChar(0xDF), QLatin1String("ss"));
        return result;
    };
    const QString pieces[] = {QStringLiteral("Ab"), QStringLiteral(" "), QStringLiteral(",-"), QStringLiteral("\t\r\n"),
                              QStringLiteral("\u00c4"), QStringLiteral("\u00e4\u00f6"), QStringLiteral("\u00dc\u00df"),
                              QStringLiteral("\u0130X"), QStringLiteral("\U0001F600"), QStringLiteral("\u6771\u4eac"),
                              QStringLiteral("\u00e9\u00c9"), QStringLiteral("Z9"), QStringLiteral("\u00a0")};
    std::uint32_t seed = 7;
    for (int round = 0; round < 500; ++round) {
        QString text;
        for (int i = 0; i < round % 23; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(NormalizeKeyword(text), ruleByRule(text)) << qPrintable(text);
    }
}

// The highlighted text goes into reports as HTML: the text must be escaped, neither the
// inserted tags nor an earlier mark may be matched again, and every kind of line end (checks
// join their lines with LF) must break the line.
TEST(Keywords, HighlightEscapesAndNeverRescansItsMarkup)
{
    struct Case { const char *text; QStringList keywords; const char *html; };
    const Case cases[] = {
        {"Buy SEO tools\r\nnow", {"seo"}, "Buy <strong>seo</strong> tools<br />now"},
        {"<b>seo</b> & more", {"seo"}, "&lt;b&gt;<strong>seo</strong>&lt;/b&gt; &amp; more"},
        {"strong seo", {"seo", "strong"}, "<strong>strong</strong> <strong>seo</strong>"},
        {"seo tools", {"seo tools", "seo", "tools"}, "<strong>seo tools</strong>"},
        {"a<b", {"<"}, "a<strong>&lt;</strong>b"},
        {"plain", {}, "plain"},
        {"No errors have been found. \n1 Sitemap(s) found", {}, "No errors have been found. <br />1 Sitemap(s) found"},
        {"a\rb\r\n\nc", {}, "a<br />b<br /><br />c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HighlightKeywords(QString::fromUtf8(c.text), c.keywords), QString::fromUtf8(c.html))
            << c.text;
}

TEST(ServerPaths, FileBehindAnAddress)
{
    TSiteLocation local{tlLocal, QStringLiteral("/srv/site"), QString(), QStringLiteral("index.html")};
    TSiteLocation ftp{tlFTP, QString(), QStringLiteral("/public_html"), QStringLiteral("index.html")};
    struct Case { const TSiteLocation *site; const char *url; const char *file; };
    const Case cases[] = {
        {&local, "http://example.test/", "/srv/site/index.html"},
        {&local, "http://example.test/shop/", "/srv/site/shop/index.html"},
        {&local, "http://example.test/a/b.html?x=1", "/srv/site/a/b.html"},
        {&local, "file:///srv/site/docs/c.html", "/srv/site/docs/c.html"},
        {&local, "file:///srv/site/", "/srv/site/index.html"},
        {&ftp, "http://example.test/shop/p.html", "/public_html/shop/p.html"},
        {&ftp, "http://example.test/public_html/q.html", "/public_html/q.html"},
        {&ftp, "http://example.test", "/public_html/index.html"},
        // Encoded steps must not leave the site folder, nor land on another page's file: only a
        // real "/" parts the steps, an escaped "/" or NUL stays escaped, ":" and "\" are
        // characters of the name (escaped for a server that may read "\" as a separator).
        {&local, "http://example.test/%2e%2e/%2e%2e/etc/passwd", "/srv/site/etc/passwd"},
        {&local, "http://example.test/a/..%2F..%2F..%2Fetc%2Fpasswd", "/srv/site/a/..%2F..%2F..%2Fetc%2Fpasswd"},
        {&local, "http://example.test/..%5C..%5Cetc%5Cpasswd", "/srv/site/..\\..\\etc\\passwd"},
        {&local, "http://example.test/%2E%2E%2Fout.html", "/srv/site/..%2Fout.html"},
        {&local, "http://example.test/nul%00x.html", "/srv/site/nul%00x.html"},
        {&local, "http://example.test/wiki/r%5Cs.html", "/srv/site/wiki/r\\s.html"},
        {&local, "http://example.test/wiki/Help:Contents.html", "/srv/site/wiki/Help:Contents.html"},
        {&local, "http://example.test/100%25.html", "/srv/site/100%.html"},
        {&local, "file:///srv/other/d.html", "/srv/site/srv/other/d.html"},
        {&ftp, "http://example.test/%2e%2e/%2e%2e/home/x", "/public_html/home/x"},
        {&ftp, "http://example.test/..%5Cwin.html", "/public_html/..%5Cwin.html"},
        {&ftp, "http://example.test/%2E%2E%2Fout.html", "/public_html/..%2Fout.html"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileNameOnServer(*c.site, QString::fromUtf8(c.url)), QString::fromUtf8(c.file)) << c.url;
}

// Catches a file name that is not the one a server serves the address from: a dot segment
// (escaped or not) dropped instead of resolved ("sub/%2E%2E/dot.html" put on "sub/dot.html"),
// and the host folder stripped wherever it occurs in the path ("/deep/www/foo.html" put on the
// file of "/foo.html", "/manual/html/index.html" on the home page's).
TEST(ServerPaths, ResolvesDotSegmentsAndStripsTheHostFolderOnlyInFront)
{
    const TSiteLocation local{tlLocal, QStringLiteral("/srv/site"), QString(), QStringLiteral("index.html")};
    const TSiteLocation www{tlFTP, QString(), QStringLiteral("/www"), QStringLiteral("index.html")};
    const TSiteLocation html{tlSFTP, QString(), QStringLiteral("html/"), QStringLiteral("index.html")};
    struct Case { const TSiteLocation *site; const char *url; const char *file; };
    const Case cases[] = {
        {&local, "http://example.test/mini/sub/%2E%2E/dot.html", "/srv/site/mini/dot.html"},
        {&local, "http://example.test/mini/sub/../dot.html", "/srv/site/mini/dot.html"},
        {&local, "http://example.test/mini/./sub/%2e/dot.html", "/srv/site/mini/sub/dot.html"},
        {&local, "http://example.test/mini/sub/..", "/srv/site/mini/index.html"},
        {&local, "http://example.test/mini/%2E%2E/%2E%2E/%2E%2E/dot.html", "/srv/site/dot.html"},
        {&local, "http://example.test/mini/%252E%252E/dot.html", "/srv/site/mini/%2E%2E/dot.html"},
        {&www, "http://example.test/deep/www/foo.html", "/www/deep/www/foo.html"},
        {&www, "http://example.test/www/foo.html", "/www/foo.html"},
        {&www, "http://example.test/www/", "/www/index.html"},
        {&www, "http://example.test/www", "/www/www"},
        {&www, "http://example.test/sub/%2E%2E/www/foo.html", "/www/foo.html"},
        {&html, "http://example.test/manual/html/index.html", "html/manual/html/index.html"},
        {&html, "http://example.test/html/a.html", "html/a.html"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileNameOnServer(*c.site, QString::fromUtf8(c.url)), QString::fromUtf8(c.file)) << c.url;
}

// Catches a page taken for the owner of a file whose name had to be changed to fit: an escaped
// "/" or NUL kept as text is the real file of the address that escapes the "%" ("a%2Fb.html"
// is served at "/a%252Fb.html"), a "\" escaped for a server and a cut name are nobody's, while
// the server's own reading of an address (dot segments, a folder's default page, a query, the
// host folder in front) is still that page's file.
TEST(ServerPaths, SaysWhetherTheNameIsThePagesOwnFile)
{
    using enum TFileNameFit;
    const TSiteLocation local{tlLocal, QStringLiteral("/srv/site"), QString(), QStringLiteral("index.html")};
    const TSiteLocation www{tlFTP, QString(), QStringLiteral("/www"), QStringLiteral("index.html")};
    const QString tooLong(300, u'x');
    struct Case { const TSiteLocation *site; QString url; const char *file; TFileNameFit fit; };
    const Case cases[] = {
        {&local, "http://example.test/a%252Fb.html", "/srv/site/a%2Fb.html", Own},
        {&local, "http://example.test/a%2Fb.html", "/srv/site/a%2Fb.html", EscapedSeparator},
        {&local, "http://example.test/nul%2500x.html", "/srv/site/nul%00x.html", Own},
        {&local, "http://example.test/nul%00x.html", "/srv/site/nul%00x.html", EscapedSeparator},
        {&local, "http://example.test/..%252Fout.html", "/srv/site/..%2Fout.html", Own},
        {&local, "http://example.test/%2E%2E%2Fout.html", "/srv/site/..%2Fout.html", EscapedSeparator},
        {&local, "http://example.test/wiki/p%3Aq.html", "/srv/site/wiki/p:q.html", Own},
        {&local, "http://example.test/wiki/r%5Cs.html", "/srv/site/wiki/r\\s.html", Own},
        {&www, "http://example.test/wiki/r%5Cs.html", "/www/wiki/r%5Cs.html", Backslash},
        {&local, "http://example.test/" + tooLong + ".html", "", Cut},
        {&www, "http://example.test/" + tooLong.left(250) + "%5C.html", "", Cut},
        {&local, "http://example.test/index.html", "/srv/site/index.html", Own},
        {&local, "http://example.test/", "/srv/site/index.html", Alias},
        {&local, "http://example.test", "/srv/site/index.html", Alias},
        {&local, "http://example.test/mini/sub/%2E%2E/dot.html", "/srv/site/mini/dot.html", Alias},
        {&local, "http://example.test/a//b.html", "/srv/site/a/b.html", Alias},
        {&local, "http://example.test/list.html?page=2", "/srv/site/list.html", Alias},
        {&local, "file:///srv/site/docs/c.html", "/srv/site/docs/c.html", Own},
        {&www, "http://example.test/foo.html", "/www/foo.html", Own},
        {&www, "http://example.test/www/foo.html", "/www/foo.html", Alias},
        {&www, "http://example.test/deep/www/foo.html", "/www/deep/www/foo.html", Own},
        // The worst change decides.
        {&local, "http://example.test/sub/%2E%2E/a%2Fb.html?x", "/srv/site/a%2Fb.html", EscapedSeparator},
    };
    for (const Case &c : cases) {
        const TSiteFile file = FileOnServer(*c.site, c.url);
        if (*c.file)
            EXPECT_EQ(file.Path, QString::fromUtf8(c.file)) << qPrintable(c.url);
        EXPECT_EQ(int(file.Fit), int(c.fit)) << qPrintable(c.url);
        EXPECT_EQ(IsPagesOwnFile(file.Fit), c.fit == Own || c.fit == Alias);
    }
}

// Catches a step longer than a file name may be (255 bytes in UTF-8), which no file system
// takes: it is cut at a whole character and keeps its extension.
TEST(ServerPaths, LongStepsAreCutToAFileName)
{
    const TSiteLocation local{tlLocal, QStringLiteral("/srv/site"), QString(), QStringLiteral("index.html")};
    const QString umlauts(200, QChar(0xE4));
    const std::pair<QString, QString> cases[] = {
        {QString(300, u'x') + ".html", QString(250, u'x') + ".html"},
        {umlauts + ".html", umlauts.left(125) + ".html"},
        {QString(300, u'x') + "/a.html", QString(255, u'x') + "/a.html"},
        {QString(255, u'x'), QString(255, u'x')},
    };
    for (const auto &[path, file] : cases)
        EXPECT_EQ(FileNameOnServer(local, "http://example.test/" + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))),
                  "/srv/site/" + file)
            << qPrintable(path);
}

TEST(ServerPaths, PathOfAFileName)
{
    TSiteLocation ftp{tlFTP, QString(), QStringLiteral("/www/"), QStringLiteral("index.php")};
    EXPECT_EQ(PathOnServer(ftp, QString()), QStringLiteral("/www/index.php"));
    EXPECT_EQ(PathOnServer(ftp, QStringLiteral("robots.txt")), QStringLiteral("/www/robots.txt"));
    TSiteLocation local{tlLocal, QStringLiteral("/srv/site/"), QString(), QStringLiteral("index.html")};
    EXPECT_EQ(PathOnServer(local, QStringLiteral("sitemap.xml")), QStringLiteral("/srv/site/sitemap.xml"));
}
