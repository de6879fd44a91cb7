// Entity and URL escapes, UTF-8 detection, e-mail syntax, common substrings and the text
// checksum that names cached pages.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "web/ThisAndThatText.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(TextHelpers, AnsiIsWindows1252)
{
    EXPECT_EQ(AnsiToString(QByteArray("\x80\xE4\x93")), QStringLiteral("\u20AC\u00E4\u201C"));
    EXPECT_EQ(ToAnsiString(QStringLiteral("\u20AC\u00E4\u4E2D")), QByteArray("\x80\xE4?"));
}

TEST(TextHelpers, EntitiesAreDecodedOnce)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("a&nbsp;b"), QStringLiteral("a b")},
        {QStringLiteral("&lt;p&gt; &amp; &euro;"), QStringLiteral("<p> & \u20AC")},
        {QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")}, // escaped text stays escaped once
        {QStringLiteral("&Auml;&auml;&yuml;&iexcl;"), QStringLiteral("\u00C4\u00E4\u00FF\u00A1")},
        {QStringLiteral("&AUML; &hellip; & x;"), QStringLiteral("&AUML; \u2026 & x;")},
        {QStringLiteral("Shoes &ndash; Boots &CounterClockwiseContourIntegral;"), QStringLiteral("Shoes \u2013 Boots \u2233")},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(DecodeEntities(input, false), expected) << input.toStdString();
    // UTF-8 read as ANSI is repaired first, so a named entity keeps its character.
    EXPECT_EQ(DecodeEntities(AnsiToString(QByteArray("gr\xC3\xBC\xC3\x9F &auml;")), true), QStringLiteral("gr\u00FC\u00DF \u00E4"));

    // Every decimal and hexadecimal reference, as browsers read them.
    const std::vector<std::pair<QString, QString>> numeric = {
        {QStringLiteral("&#65;&#255;"), QStringLiteral("A\u00FF")},
        {QStringLiteral("&#8364; &#x41; &#065; &#31;"), QStringLiteral("\u20AC A A \u001F")},
        {QStringLiteral("Index &#8212; &#x2014;&#X2019;&#x1F600;"), QStringLiteral("Index \u2014 \u2014\u2019\U0001F600")},
        {QStringLiteral("&#0;&#xD800;&#x110000;&#99999999;"), QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {QStringLiteral("&#150;"), QStringLiteral("\u2013")}, // C1 codes as Windows-1252
        {QStringLiteral("&#x; &#; &#12a; &#x1g;"), QStringLiteral("&#x; &#; &#12a; &#x1g;")},
        {QStringLiteral("&#38;#60;"), QStringLiteral("&#60;")},
    };
    for (const auto &[input, expected] : numeric)
        EXPECT_EQ(DecodeNumericEntities(input), expected) << input.toStdString();
    EXPECT_EQ(XMLEncode(QStringLiteral("<a href=\"x\">'&'</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"));
    EXPECT_EQ(HTMLEncode(QStringLiteral("<'&\">")), QStringLiteral("&lt;'&amp;&quot;&gt;"));
}

TEST(TextHelpers, URLEscapes)
{
    EXPECT_EQ(URLEncode(QByteArray("a b~")), QByteArray("a+b%7e"));
    EXPECT_EQ(URLEncode(QByteArray("!$'()*-.@_/\xE4")), QByteArray("!$'()*-.@_%2f%e4"));
    EXPECT_EQ(URLEncode(QByteArray("ab\0cd", 5)), QByteArray("ab"));
    EXPECT_EQ(URLEncodeText(QStringLiteral("\u00E4"), true), QByteArray("%c3%a4"));
    EXPECT_EQ(URLEncodeText(QStringLiteral("\u00E4"), false), QByteArray("%e4"));
    EXPECT_EQ(URLDecode(QByteArray("100%25+%zz%%")), QByteArray("100% %zz%"));
    EXPECT_EQ(URLDecode(QByteArray("50%")), QByteArray("50%"));
    EXPECT_EQ(URLDecodeText(QStringLiteral("a%26amp%3B+%26%2365%3B")), QStringLiteral("a& A"));
    EXPECT_EQ(URLDecodeText(QStringLiteral("%26amp%3B%2365%3B")), QStringLiteral("&#65;")); // decoded once
    EXPECT_EQ(URLDecodeText(QStringLiteral("Index &#8212; Python &#x2014; 3.11")),
              QStringLiteral("Index \u2014 Python \u2014 3.11"));
}

struct DecodeTextCase {
    QString text;
    QString inWindows1252; // read in a page of Windows-1252 (or of no character set named)
    QString inWindows1251;
};

// Catches an address of a page's characters read as if they were its bytes (a Cyrillic or
// Chinese address turned into "?", one of a UTF-8 page into U+FFFD), and escapes read otherwise
// than a browser shows them: a run of UTF-8 as UTF-8 in any page, another in the page's set;
// references decoded once, "+" and "%20" as blanks, blanks and NUL kept.
TEST(TextHelpers, URLDecodeTextReadsTheCharactersOfAPage)
{
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const DecodeTextCase cases[] = {
        {QString(), QString(), QString()},
        {QStringLiteral(" plain  text\twith runs "), QStringLiteral(" plain  text\twith runs "),
         QStringLiteral(" plain  text\twith runs ")},
        {QStringLiteral("a &amp;#65; &nbsp;b &lt; &#x41; &bogus; &"), QStringLiteral("a &#65;  b < A &bogus; &"),
         QStringLiteral("a &#65;  b < A &bogus; &")},
        {QStringLiteral("a+b%20c 100% %%"), QStringLiteral("a b c 100% %"), QStringLiteral("a b c 100% %")},
        {QStringLiteral("Shoes &ndash; Boots"), QStringLiteral("Shoes \u2013 Boots"), QStringLiteral("Shoes \u2013 Boots")},
        {withNul, withNul, withNul},
        {QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442 \u4E2D\u6587.html"),
         QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442 \u4E2D\u6587.html"),
         QStringLiteral("\u043F\u0440\u0438\u0432\u0435\u0442 \u4E2D\u6587.html")},
        {QStringLiteral("gr%C3%BC%C3%9Fe&amp;"), QStringLiteral("gr\u00FC\u00DFe&"), QStringLiteral("gr\u00FC\u00DFe&")},
        {QStringLiteral("q=%EF%F0%E8 %80"), QStringLiteral("q=\u00EF\u00F0\u00E8 \u20AC"),
         QStringLiteral("q=\u043F\u0440\u0438 \u0402")},
    };
    for (const DecodeTextCase &c : cases) {
        EXPECT_EQ(URLDecodeText(c.text), c.inWindows1252) << c.text.toStdString();
        EXPECT_EQ(URLDecodeText(c.text, "windows-1252"), c.inWindows1252) << c.text.toStdString();
        EXPECT_EQ(URLDecodeText(c.text, "windows-1251"), c.inWindows1251) << c.text.toStdString();
    }
}

TEST(TextHelpers, LoadTextFileChoosesTheDecoding)
{
    const QString utf8File = qv::test::TestHome() + QStringLiteral("/utf8.txt");
    const QString ansiFile = qv::test::TestHome() + QStringLiteral("/ansi.txt");
    for (const auto &[name, bytes] : {std::pair{utf8File, QByteArray("\xEF\xBB\xBFgr\xC3\xBC\r\nline 2\n")},
                                      std::pair{ansiFile, QByteArray("gr\xFC\rline 2")}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList lines;
    LoadTextFile(lines, utf8File);
    EXPECT_EQ(lines, QStringList({QStringLiteral("gr\u00FC"), QStringLiteral("line 2")}));
    LoadTextFile(lines, ansiFile);
    EXPECT_EQ(lines, QStringList({QStringLiteral("gr\u00FC"), QStringLiteral("line 2")}));
    LoadTextFile(lines, qv::test::TestHome() + QStringLiteral("/missing.txt"));
    EXPECT_TRUE(lines.isEmpty());
}

// Catches a cached page's source shown by a rule of its own: a windows-1251 page whose META
// stands behind a long comment shown as Windows-1252, a UTF-8 page with a stray byte shown empty,
// the Content-Type the page was served with passed over.
TEST(TextHelpers, LoadTextFileReadsAPageAsABrowserDoes)
{
    const struct { const char *what; QByteArray bytes; const char *contentType; const char16_t *line; } cases[] = {
        {"META behind a long comment", "<!--" + QByteArray(1100, ' ') + "--><meta charset=\"windows-1251\">\n\xCC\xE8\xF0",
         "", u"\u041C\u0438\u0440"},
        {"UTF-8 with a stray byte", "<meta charset=\"utf-8\">\nM\xFCller \xC3\xA9", "", u"M\uFFFDller \u00E9"},
        {"charset of the Content-Type", "<p>\n\xCC\xE8\xF0", "text/html; charset=windows-1251", u"\u041C\u0438\u0440"},
    };
    const QString file = qv::test::TestHome() + QStringLiteral("/page.html");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QStringList lines;
        LoadTextFile(lines, file, c.contentType);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], QString::fromUtf16(c.line));
    }
}

TEST(TextHelpers, EmailSyntax)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("a@b.de"), false}, // six characters are too short, even when well formed
        {QStringLiteral("john.smith@example.com"), true},
        {QStringLiteral("john@localhost"), false},
        {QStringLiteral("john.@example.com"), false},
        {QStringLiteral("\"jo\\\"hn\"@example.com"), true},
        {QStringLiteral("john@m\u00FCller.de"), true},
        {QStringLiteral("john@m\u00E9ller.de"), false},
        {QStringLiteral("john@my--host.com"), true},
        {QStringLiteral("john@host-.com"), false},
        {QStringLiteral("john@@example.com"), false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(IsValidEmail(text), valid) << text.toStdString();
}

TEST(TextHelpers, LongestCommonSubstring)
{
    EXPECT_EQ(LongestCommonSubstring(QStringLiteral("abcdef"), QStringLiteral("zcdez")), 3);
    EXPECT_EQ(LongestCommonSubstring(QStringLiteral("abc"), QString()), 0);
    EXPECT_EQ(LongestCommonSubstring(QStringLiteral("ABC"), QStringLiteral("abc")), 0);
    // At the length limit the old square table took 512 MiB; the two-row table needs 128 KiB.
    const QString big = QString(20000, u'x');
    EXPECT_EQ(LongestCommonSubstring(big, big), 16384);
}

TEST(TextHelpers, CRC32)
{
    EXPECT_EQ(StrCRC32(QString()), 0u);
    // The classic CRC-32 check value: Latin-1 text gives the single-byte result.
    EXPECT_EQ(StrCRC32(QStringLiteral("123456789")), 0xCBF43926u);
    EXPECT_EQ(StrCRC32(QStringLiteral("gr\u00FC\u00DF")), 0x7EA5CD6Cu); // zlib crc32 of the Latin-1 bytes
    // Units that differ only above the low byte no longer share a checksum.
    EXPECT_NE(StrCRC32(QStringLiteral("\u0141")), StrCRC32(QStringLiteral("A")));
    // Longer than the blocks the bytes are hashed in, with two-byte units across the seams.
    EXPECT_EQ(StrCRC32(QStringLiteral("a\u0141").repeated(1500)), 0x2E7FEA3Cu); // bytes 61 41 01, 1500 times
}
