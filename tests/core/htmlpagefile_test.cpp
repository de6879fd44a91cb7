// A page file read in the character set it carries or declares and written back byte for byte;
// what cannot be written back as read is told.

#include "html/HTMLPageFile.h"
#include "EncodedPages.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::test::charsets;

// Catches a page read in another character set than the one it carries or declares (the
// "\u00FF\u00FE<" a UTF-16 page showed, Cyrillic and Japanese pages shown as Windows-1252, the XML
// declaration of an XHTML page passed over), a byte order mark or line end lost on the way
// back, and a page taken for one that can be written back although its bytes would change.
TEST(PageFile, ReadsTheCharacterSetItCarriesAndWritesTheSameBytes)
{
    const struct {
        const char *what;
        QByteArray bytes;
        const char *charset;
        bool mark;
        bool undetermined;
        bool lossless;
        const char16_t *text; // nullptr: not compared
    } cases[] = {
        {"UTF-16 LE with mark", UTF16(u"<p>Gr\u00FC\u00DFe \u20AC \U0001F600</p>\r\n", false), "UTF-16LE", true, false, true,
         u"<p>Gr\u00FC\u00DFe \u20AC \U0001F600</p>\r\n"},
        {"UTF-16 BE with mark", UTF16(u"<p>\u041C\u0438\u0440</p>\n", true), "UTF-16BE", true, false, true,
         u"<p>\u041C\u0438\u0440</p>\n"},
        {"UTF-8 with mark", "\xEF\xBB\xBF<p>\xC3\xA9</p>", "UTF-8", true, false, true, u"<p>\u00E9</p>"},
        {"UTF-8 with mark, blank", "\xEF\xBB\xBF \r\n", "UTF-8", true, false, true, u" \r\n"},
        {"UTF-8 undeclared", "<p>\xC3\x96l</p>\n", "UTF-8", false, false, true, u"<p>\u00D6l</p>\n"},
        {"windows-1251 META, mixed line ends", "<meta charset=\"windows-1251\">\r\n<p>\xCF\xF0\xE8\xE2\xE5\xF2</p>\n\r",
         "windows-1251", false, false, true, u"<meta charset=\"windows-1251\">\r\n<p>\u041F\u0440\u0438\u0432\u0435\u0442</p>\n\r"},
        {"Shift_JIS content type",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"><p>\x93\xFA\x96\x7B \x82\xB1</p>",
         "Shift_JIS", false, false, true,
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"><p>\u65E5\u672C \u3053</p>"},
        {"XHTML declaring windows-1251 in its XML declaration",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<html><p>\xC6</p></html>", "windows-1251", false, false, true,
         u"<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<html><p>\u0416</p></html>"},
        {"ASCII, the character set server code", "<meta charset=\"<?php bloginfo( 'charset' ); ?>\" />\n<title>x</title>",
         "windows-1252", false, true, true, nullptr},
        {"single bytes undeclared", "<p>caf\xE9 \x81\x80</p>", "windows-1252", false, false, true, u"<p>caf\u00E9 \u0081\u20AC</p>"},
        {"declared UTF-8, a stray single byte", "<meta charset=\"utf-8\"><p>M\xFCller</p>", "UTF-8", false, false, true,
         u"<meta charset=\"utf-8\"><p>M\uFFFDller</p>"},
        {"UTF-16 cut in a character", UTF16(u"<p>x</p>", false) + "<", "UTF-16LE", true, false, false, nullptr},
        {"Shift_JIS whose encoder writes a character otherwise", "<meta charset=\"shift_jis\">\xEE\xEF", "Shift_JIS", false,
         false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TPageFileText page = DecodePageFile(c.bytes);
        EXPECT_EQ(page.Encoding.Charset, QByteArray(c.charset));
        EXPECT_EQ(page.Encoding.ByteOrderMark, c.mark);
        EXPECT_EQ(page.Encoding.Undetermined, c.undetermined);
        EXPECT_EQ(page.Lossless, c.lossless);
        if (c.text)
            EXPECT_EQ(page.Text, QString::fromUtf16(c.text));
        if (c.lossless)
            EXPECT_EQ(EncodePageFile(page.Text, page.Encoding), c.bytes);
    }
}

// Catches a UTF-8 page with stray bytes of another set taken for one that cannot be written back,
// or written with U+FFFD's bytes where they stood: each is written back as it stood when the text
// around it changed (the title rewritten above it, a line typed below it, a U+FFFD deleted or
// typed in the same stretch), and a U+FFFD the page held as the character stays EF BF BD.
TEST(PageFile, StrayBytesOfAUTF8PageAreWrittenBackAsTheyStood)
{
    const QByteArray bytes = "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Caf\xE9</title>\n"
                             "<p>M\xFCller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n";
    const TPageFileText page = DecodePageFile(bytes);
    ASSERT_TRUE(page.Lossless);
    ASSERT_EQ(page.Text, QString::fromUtf16(u"<meta charset=\"utf-8\"><title>Caf\uFFFD</title>\n"
                                            u"<p>M\uFFFDller \uFFFD \uFFFD Stra\uFFFDe</p>\n"));
    const auto edited = [&](std::initializer_list<std::pair<const char16_t *, const char16_t *>> edits) {
        QString text = page.Text;
        for (const auto &[from, to] : edits)
            text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
        return EncodePageFile(text, page.Encoding);
    };
    const QByteArray body = "<p>M\xFCller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n";
    EXPECT_EQ(edited({{u"Caf\uFFFD", u"Shop"}}), "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Shop</title>\n" + body);
    EXPECT_EQ(edited({{u"Caf\uFFFD", u"Shop"}, {u"</p>\n", u"</p>\n<p>new</p>"}}),
              "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Shop</title>\n<p>M\xFCller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n<p>new</p>");
    EXPECT_EQ(edited({{u"Caf\uFFFD", u"Caf\uFFFD!"}, {u"</p>\n", u"</p>\n<p>new</p>"}}),
              "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Caf\xE9!</title>\n<p>M\xFCller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n<p>new</p>");
    EXPECT_EQ(edited({{u"M\uFFFDller", u"Miller"}}),
              "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Caf\xE9</title>\n<p>Miller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n");
    EXPECT_EQ(edited({{u"<p>M", u"<p>\uFFFD M"}}),
              "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Caf\xE9</title>\n<p>\xEF\xBF\xBD M\xFCller \xEF\xBF\xBD \xE2\x82 Stra\xDF" "e</p>\n");
    // Written, the page is read again with its stray bytes where they now stand.
    const QByteArray written = edited({{u"Caf\uFFFD", u"Shop"}});
    const TPageEncoding after = WrittenPageEncoding(page.Encoding, written);
    QString text = DecodePageFile(written).Text;
    text.replace(QStringLiteral("Shop"), QStringLiteral("Shops"));
    EXPECT_EQ(EncodePageFile(text, after), "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Shops</title>\n" + body);
}

// Catches a character the page's character set lacks written as a substitute without a word.
TEST(PageFile, WritingTellsACharacterTheCharacterSetLacks)
{
    bool complete = true;
    EXPECT_EQ(EncodePageFile(u"\u0416", {"windows-1251"}, &complete), "\xC6");
    EXPECT_TRUE(complete);
    EncodePageFile(u"\u00E9", {"windows-1251"}, &complete);
    EXPECT_FALSE(complete);
    EXPECT_FALSE(IsASCIICompatible("UTF-16LE"));
    EXPECT_TRUE(IsASCIICompatible("shift_jis"));
}

// Catches the HTML tab's question asked by Windows-1252's table whatever the page declares
// ("\u0416" asked about on a windows-1251 page, "\u00E9" written there as a byte that shows "\u0439"),
// and a page that declares its character set only through server code given bytes beyond
// ASCII that a UTF-8 theme shows as "\uFFFD".
TEST(PageFile, SourceHoldsWhatThePagesOwnCharacterSetReads)
{
    const struct { const char *what; QByteArray page; const char16_t *written; } cases[] = {
        {"windows-1251 declared", "<meta charset=\"windows-1251\"><p>\xC6</p>", u"&#233; \u0416 \u2013"},
        {"XML declaration of windows-1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>\xC6</p>",
         u"&#233; \u0416 \u2013"},
        {"ASCII, the character set server code", "<meta charset=\"<?php bloginfo( 'charset' ); ?>\" />",
         u"&#233; &#1046; &#8211;"},
        {"single bytes undeclared", "<p>caf\xE9</p>", u"\u00E9 &#1046; \u2013"},
        {"UTF-16", UTF16(u"<p>x</p>", false), u"\u00E9 \u0416 \u2013"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TPageFileText page = DecodePageFile(c.page);
        EXPECT_EQ(SourceCharacters(page.Text, page.Encoding).Written(u"\u00E9 \u0416 \u2013"), QString::fromUtf16(c.written));
    }
    // An ASCII page whose source now declares UTF-8 is still written in Windows-1252: only
    // ASCII reads back as typed.
    const TPageFileText ascii = DecodePageFile("<p>x</p>");
    EXPECT_EQ(SourceCharacters(u"<meta charset=\"utf-8\"><p>x</p>", ascii.Encoding).Written(u"\u00E9"), "&#233;");
}

} // namespace
