// Pages are decoded with their own character set: byte order mark, HTTP header, META, then
// UTF-8 validity; never with the system's code page. Typed text holds what the page can show.

#include "html/HTMLCharset.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct CharsetCase {
    QByteArray bytes;
    const char *contentType;
    const char *charset;
    const char16_t *text;
};

} // namespace

// Catches the wrong source winning, an unknown label stopping detection, a META read past
// the first 1024 bytes, a kept byte order mark, and the XML declaration of an XHTML page passed
// over (or read where it does not open the page).
TEST(DecodeHTML, UsesThePagesOwnCharacterSet)
{
    const QByteArray farMeta = QByteArray(1100, ' ') + "<meta charset=koi8-r>\xE4";
    const CharsetCase cases[] = {
        {"Gr\xC3\xB6\xC3\x9F" "e", "", "UTF-8", u"Größe"},
        {"Gr\xF6\xDF" "e \x80", "", "windows-1252", u"Größe €"},
        {"\xB1", "text/html; charset=ISO-8859-2", "iso-8859-2", u"ą"},
        {"\xB1", "text/html; Charset=\"iso-8859-2\"", "iso-8859-2", u"ą"},
        {"<META charset='windows-1251'>\xCF\xF0\xE8", "", "windows-1251", u"<META charset='windows-1251'>При"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\xF0",
         "", "koi8-r", u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">П"},
        {"<meta charset=koi8-r>\xB1", "text/html;charset=iso-8859-2", "iso-8859-2", u"<meta charset=koi8-r>ą"},
        {"\xEF\xBB\xBFx\xC3\xA4", "text/html; charset=iso-8859-1", "UTF-8", u"xä"},
        {QByteArray("\xFF\xFEx\0", 4), "", "UTF-16LE", u"x"},
        {"<meta charset=utf-16>\xC3\xA4", "", "UTF-8", u"<meta charset=utf-16>ä"},
        {"<meta charset=bogus>\xE4", "text/html; charset=nonsense", "windows-1252", u"<meta charset=bogus>ä"},
        {"\x80", "text/html; charset=ISO-8859-1", "windows-1252", u"€"},
        {"<?xml version='1.0' encoding='Windows-1251' ?>\n<p>\xCF\xF0\xE8</p>", "", "windows-1251",
         u"<?xml version='1.0' encoding='Windows-1251' ?>\n<p>При</p>"},
        {"<meta charset=\"Shift_JIS\">\x93\xFA\x96\x7B", "", "shift_jis", u"<meta charset=\"Shift_JIS\">日本"},
        {" <?xml version=\"1.0\" encoding=\"koi8-r\"?>\xE4", "", "windows-1252", u" <?xml version=\"1.0\" encoding=\"koi8-r\"?>ä"},
        {farMeta, "", "windows-1252", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetectHTMLCharset(c.bytes, c.contentType), QByteArray(c.charset)) << c.bytes.toStdString();
        if (c.text)
            EXPECT_EQ(DecodeHTML(c.bytes, c.contentType), QString::fromUtf16(c.text)) << c.bytes.toStdString();
    }
}

TEST(CharsetFromContentType, ReadsTheParameter)
{
    EXPECT_EQ(CharsetFromContentType("text/html"), "");
    EXPECT_EQ(CharsetFromContentType("text/html; charset = 'UTF-8' ; x=y"), "utf-8");
    EXPECT_EQ(CharsetFromContentType("text/html; charset="), "");
}

// Catches a typed character written as a byte that the page's character set reads otherwise
// ("–" as 0x96 in a UTF-8 theme that does not say so in plain HTML) or as "?", and characters
// the page holds written as references.
TEST(TPageCharacters, HoldsWhatThePageReadsAsWritten)
{
    const struct { const char *what; QByteArray page; const char *writing; const char16_t *written; } cases[] = {
        {"charset of server code, ASCII", "<head><meta charset=\"<?php bloginfo( 'charset' ); ?>\" />", "windows-1252",
         u"Caf&#233; &#8211; Shop &#128512;"},
        {"no charset, ASCII, written as UTF-8", "<html><head><title>t</title>", "UTF-8", u"Caf&#233; &#8211; Shop &#128512;"},
        {"no charset, UTF-8 beyond ASCII", "<p>M\xC3\xBCller</p>", "UTF-8", u"Caf\u00E9 \u2013 Shop \U0001F600"},
        {"no charset, single bytes", "<p>M\xFCller</p>", "windows-1252", u"Caf&#233; &#8211; Shop &#128512;"},
        {"UTF-8 declared", "<meta charset=\"utf-8\">", "UTF-8", u"Caf\u00E9 \u2013 Shop \U0001F600"},
        {"UTF-8 declared, written as single bytes", "<meta charset=\"utf-8\">", "windows-1252",
         u"Caf&#233; &#8211; Shop &#128512;"},
        {"Latin-1 declared, which browsers read as Windows-1252", "<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=iso-8859-1\">", "windows-1252", u"Caf\u00E9 \u2013 Shop &#128512;"},
        {"ISO-8859-2 declared, written as Windows-1252", "<meta charset=\"iso-8859-2\">", "windows-1252",
         u"Caf\u00E9 &#8211; Shop &#128512;"},
        {"byte order mark", "\xEF\xBB\xBF<p>x</p>", "UTF-8", u"Caf\u00E9 \u2013 Shop \U0001F600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TPageCharacters characters(c.page, c.writing);
        EXPECT_EQ(characters.Written(u"Caf\u00E9 \u2013 Shop \U0001F600"), QString::fromUtf16(c.written));
    }
    EXPECT_EQ(TPageCharacters().Written(u"\u2013"), QString::fromUtf16(u"\u2013")) << "without a page, every character";
}
