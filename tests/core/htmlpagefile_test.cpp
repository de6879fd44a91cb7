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
            EXPECT_EQ(page.Encoding.Strays.Shown(page.Text), QString::fromUtf16(c.text));
        if (c.lossless)
            EXPECT_EQ(EncodePageFile(page.Text, page.Encoding), c.bytes);
    }
}

// Catches the stray bytes of a UTF-8 page (a Latin-1 "\u00FC" in it) written as U+FFFD or as
// another line's byte once the text around them changed: line A cut and pasted below line C
// gave every line another's byte, more than 64 of them deleted at once lost the bytes between
// there and an edit below, a title typed over and brought back was written as U+FFFD. Each
// byte is a character of the text of its own, written back as the byte wherever the text takes
// it; a U+FFFD the page holds, or typed, is U+FFFD.
TEST(PageFile, StrayBytesOfAUTF8PageTravelWithTheirCharacters)
{
    QByteArray many;
    for (int i = 0; i < 70; ++i)
        many += "<p>\xE9</p>\n";
    const QByteArray bytes = "\xEF\xBB\xBF<meta charset=\"utf-8\"><title>Caf\xE9 Men\xFC</title>\n<p>A \xFC</p>\n"
                             "<p>B \xF6</p>\n<p>C \xE4</p>\n<p>\xEF\xBF\xBD \xE2\x82</p>\n" + many + "<p>last \xF6</p>\n";
    const TPageFileText page = DecodePageFile(bytes);
    ASSERT_TRUE(page.Lossless);
    const TStrayBytes &strays = page.Encoding.Strays;
    ASSERT_FALSE(strays.IsEmpty());
    // Shown as a browser shows them, one U+FFFD for each byte.
    EXPECT_TRUE(strays.Shown(page.Text).startsWith(QString::fromUtf16(
        u"<meta charset=\"utf-8\"><title>Caf\uFFFD Men\uFFFD</title>\n<p>A \uFFFD</p>\n<p>B \uFFFD</p>\n<p>C \uFFFD</p>\n"
        u"<p>\uFFFD \uFFFD\uFFFD</p>\n")));
    const auto written = [&](const QString &text) { return EncodePageFile(text, page.Encoding); };
    const auto lineAt = [&](const QString &text, const char *start) {
        const qsizetype from = text.indexOf(QLatin1String(start));
        return std::pair{from, text.indexOf(u'\n', from) + 1 - from};
    };
    const auto moved = [&](const QString &text, const char *line, const char *below) {
        QString result = text;
        const auto [from, length] = lineAt(result, line);
        const QString cut = result.mid(from, length);
        result.remove(from, length);
        const auto [at, size] = lineAt(result, below);
        return result.insert(at + size, cut);
    };
    EXPECT_EQ(written(moved(page.Text, "<p>A", "<p>C")),
              QByteArray(bytes).replace("<p>A \xFC</p>\n", "").replace("<p>C \xE4</p>\n", "<p>C \xE4</p>\n<p>A \xFC</p>\n"));

    QString deleted = page.Text;
    const qsizetype from = deleted.indexOf(u"<p>\uFFFD ");
    deleted.remove(from, deleted.indexOf(u"<p>last") - from).replace(QStringLiteral("last"), QStringLiteral("Last"));
    EXPECT_EQ(written(deleted), QByteArray(bytes).replace("<p>\xEF\xBF\xBD \xE2\x82</p>\n" + many, "").replace("last", "Last"));

    QString typed = page.Text;
    typed.replace(typed.indexOf(u"Caf"), 9, QString::fromUtf16(u"\uFFFD x"));
    EXPECT_EQ(written(typed), QByteArray(bytes).replace("Caf\xE9 Men\xFC", "\xEF\xBF\xBD x"));
    EXPECT_EQ(written(page.Text), bytes) << "brought back";
}

// Catches the characters that stand for stray bytes taken from those the page holds itself (an
// icon font's private-use characters written as stray bytes), and a page that leaves none free
// taken for one that can be written back.
TEST(PageFile, StrayBytesStandForCharactersThePageDoesNotHold)
{
    const QByteArray icons = "<meta charset=\"utf-8\"><i>\xEE\x80\x80\xEE\x81\xBF</i>"; // U+E000, U+E07F
    const TPageFileText page = DecodePageFile(icons + "<p>\xE9</p>");
    ASSERT_TRUE(page.Lossless);
    EXPECT_TRUE(page.Text.startsWith(QString::fromUtf16(u"<meta charset=\"utf-8\"><i>\uE000\uE07F</i>")));
    EXPECT_FALSE(page.Encoding.Strays.Holds(u'\uE000'));
    EXPECT_EQ(page.Encoding.Strays.Shown(page.Text), QString::fromUtf16(u"<meta charset=\"utf-8\"><i>\uE000\uE07F</i><p>\uFFFD</p>"));
    EXPECT_EQ(EncodePageFile(page.Text + QChar(0xE000), page.Encoding), icons + "<p>\xE9</p>\xEE\x80\x80");

    QString everyBlock;
    for (char16_t c = 0xE000; c <= 0xF8FF; c += 0x80)
        everyBlock += QChar(c);
    const TPageFileText full = DecodePageFile("<meta charset=\"utf-8\">" + everyBlock.toUtf8() + "\xE9");
    EXPECT_FALSE(full.Lossless);
    EXPECT_TRUE(full.Encoding.Strays.IsEmpty());
}

// Catches text from outside that holds characters of the stray bytes' block (an icon font's
// U+E037, where B7 is a stray byte) written as those bytes: the stray bytes take a block that
// neither that text nor the page's own text holds, and are written as the same bytes there.
TEST(PageFile, StrayBytesMoveAsideForTextComingIn)
{
    const QByteArray bytes = "<meta charset=\"utf-8\"><i>\xEE\x82\x80</i><p>\xB7 \xE9</p>"; // U+E080, two strays
    const TPageFileText page = DecodePageFile(bytes);
    ASSERT_TRUE(page.Lossless);
    const TStrayBytes &strays = page.Encoding.Strays;
    const QString play = QString::fromUtf16(u"\uE037");
    ASSERT_TRUE(strays.Holds(play[0])) << "B7's character";

    EXPECT_EQ(strays.Besides(page.Text, QStringLiteral("x \uFFFD")), strays) << "nothing of the block comes in";
    const TStrayBytes moved = strays.Besides(page.Text, play);
    ASSERT_FALSE(moved.IsEmpty());
    EXPECT_FALSE(moved.Holds(play[0]));
    EXPECT_FALSE(moved.Holds(u'\uE080')) << "the page's own";
    TPageEncoding encoding = page.Encoding;
    encoding.Strays = moved;
    EXPECT_EQ(EncodePageFile(strays.MovedTo(page.Text, moved) + play, encoding), bytes + "\xEE\x80\xB7");

    QString everyBlock;
    for (char16_t c = 0xE000; c <= 0xF8FF; c += 0x80)
        everyBlock += QChar(c);
    EXPECT_TRUE(strays.Besides(page.Text, everyBlock).IsEmpty());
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
