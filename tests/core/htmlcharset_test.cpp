// Pages are decoded with their own character set: byte order mark, HTTP header, META as
// Chromium finds it, then UTF-8 validity; never with the system's code page. Typed text holds
// what the page can show.

#include "html/HTMLCharset.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Feeds small pages, given as raw bytes, to the character set functions and compares the name they
// detect, the text they decode or the text they would write. Detection takes the page together
// with its Content-Type value, and decoding is run on the same pair, so a wrong source shows both
// in the name and in the characters. Later tests take the single steps: the parameter of the
// header, the replacement of bytes that are no UTF-8, and the writing of typed text into a page.
// The tests share no state and can run in any order.
struct CharsetCase {
    // A QByteArray made from a plain literal ends at the first zero byte. The UTF-16 row therefore
    // passes its length of 4, or the high byte of its "x" would be missing.
    QByteArray bytes;
    // An empty string means that the page came without a Content-Type header, as a page read from
    // a file does.
    const char *contentType;
    // Compared with regard to case, so the standard spelling is part of the result: "iso-8859-2"
    // in the header has to come back as "ISO-8859-2".
    const char *charset;
    // UTF-16 keeps the expected text independent of the code page in use. A null pointer means
    // that only the name is checked.
    const char16_t *text;
};

} // namespace

// Catches the wrong source winning, an unknown label stopping detection, a META read past
// the first 1024 bytes behind body content, a kept byte order mark, and the XML declaration of an
// XHTML page passed over (or read where it does not open the page).
TEST(DecodeHTML, UsesThePagesOwnCharacterSet)
{
    // The META starts at byte 1106, 6 for the body tag and 1100 blanks, which is past the 1024
    // bytes that are searched once body content has begun. The closing 0xE4 is no valid UTF-8 on
    // its own, so what remains is windows-1252.
    const QByteArray farMeta = "<body>" + QByteArray(1100, ' ') + "<meta charset=koi8-r>\xE4";
    // The first literal is split before its "e" because that letter is a hexadecimal digit and
    // would become part of the escape \x9F. Some rows expect another name than the declared one.
    // ISO-8859-1 is read as windows-1252, so 0x80 gives the euro sign. A META naming utf-16 gives
    // UTF-8, for a META that can be read byte by byte cannot stand in a UTF-16 page. The XML
    // declaration with a blank before it does not open the page and is passed over.
    const CharsetCase cases[] = {
        {"Gr\xC3\xB6\xC3\x9F" "e", "", "UTF-8", u"Größe"},
        {"Gr\xF6\xDF" "e \x80", "", "windows-1252", u"Größe €"},
        {"\xB1", "text/html; charset=ISO-8859-2", "ISO-8859-2", u"ą"},
        {"\xB1", "text/html; Charset=\"iso-8859-2\"", "ISO-8859-2", u"ą"},
        {"<META charset='windows-1251'>\xCF\xF0\xE8", "", "windows-1251", u"<META charset='windows-1251'>При"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\xF0",
         "", "KOI8-R", u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">П"},
        {"<meta charset=koi8-r>\xB1", "text/html;charset=iso-8859-2", "ISO-8859-2", u"<meta charset=koi8-r>ą"},
        {"\xEF\xBB\xBFx\xC3\xA4", "text/html; charset=iso-8859-1", "UTF-8", u"xä"},
        {QByteArray("\xFF\xFEx\0", 4), "", "UTF-16LE", u"x"},
        {"<meta charset=utf-16>\xC3\xA4", "", "UTF-8", u"<meta charset=utf-16>ä"},
        {"<meta charset=bogus>\xE4", "text/html; charset=nonsense", "windows-1252", u"<meta charset=bogus>ä"},
        {"\x80", "text/html; charset=ISO-8859-1", "windows-1252", u"€"},
        {"<?xml version='1.0' encoding='Windows-1251' ?>\n<p>\xCF\xF0\xE8</p>", "", "windows-1251",
         u"<?xml version='1.0' encoding='Windows-1251' ?>\n<p>При</p>"},
        {"<meta charset=\"Shift_JIS\">\x93\xFA\x96\x7B", "", "Shift_JIS", u"<meta charset=\"Shift_JIS\">日本"},
        {" <?xml version=\"1.0\" encoding=\"koi8-r\"?>\xE4", "", "windows-1252", u" <?xml version=\"1.0\" encoding=\"koi8-r\"?>ä"},
        {farMeta, "", "windows-1252", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetectHTMLCharset(c.bytes, c.contentType), QByteArray(c.charset)) << c.bytes.toStdString();
        // Decoding has to agree with the name checked above and also drop the byte order mark: the
        // row with EF BB BF expects "xä", two characters, although its header says iso-8859-1.
        if (c.text)
            EXPECT_EQ(DecodeHTML(c.bytes, c.contentType), QString::fromUtf16(c.text)) << c.bytes.toStdString();
    }
}

// Catches a META read otherwise than Chromium reads it: one behind a long comment or script in
// the head passed over, one behind body content taken, "charset=" in any content deciding (a
// description, a content without http-equiv, a content beside an empty charset), a META inside a
// comment, the text of a TITLE, SCRIPT or NOEMBED, or another tag's attribute taken, labels read by Qt's names instead of the Encoding
// Standard's ("latin1", "iso-8859-9", "gb2312", "x-user-defined"), and the HTTP header passed
// over. Each expected value is the document.characterSet that Chromium 156 gave for the page
// served from 127.0.0.1 with that Content-Type ("text/html" where none is named), or read from a
// file (the last rows, and the undeclared UTF-8 page: over HTTP Chromium does not sniff UTF-8).
// The pages end in a byte that is no UTF-8, so that a META passed over gives windows-1252.
TEST(DetectHTMLCharset, FindsTheCharacterSetAsChromiumDoes)
{
    // Longer than 1024 bytes by itself, so a META placed behind it is found only if the search is
    // allowed to go on. The rows called "late" depend on this length.
    const QByteArray kPad(1100, 'x');
    // The late rows come in pairs that show where the search ends. Behind comments, scripts,
    // styles, titles, noscript and object it goes on, even for 20000 bytes. A div, an svg, a
    // noembed, the end of the head or an unknown end tag such as head2 stops it after the first
    // 1024 bytes. Within those bytes a META in the body still counts. Of two charset attributes in
    // one tag the last decides, even when it is unknown, while an unknown label in one META leaves
    // the next META its turn.
    const struct { const char *what; QByteArray bytes; const char *contentType; const char *charset; } cases[] = {
        {"late comment", QByteArray("<html><head><!-- ") + kPad
         + " --><meta charset=\"windows-1251\"><title>Caf\xE9</title></head><body>Caf\xE9", "", "windows-1251"},
        {"late script", QByteArray("<html><head><script>var a='") + kPad
         + "';</script><meta charset=\"windows-1251\"><title>Caf\xE9</title></head><body>Caf"
         "\xE9", "", "windows-1251"},
        {"late style link title", QByteArray("<html><head><title>t</title><style>/*") + kPad
         + "*/</style><link rel=x href=y><base href=z><meta charset=\"windows-1251\"></head>"
         "<body>Caf\xE9", "", "windows-1251"},
        {"late after body", QByteArray("<html><head></head><body><p>") + kPad
         + "</p><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1252"},
        {"body then meta early", QByteArray("<html><body><p>x</p><meta charset=\"windows-1251\">Caf\xE9"),
         "", "windows-1251"},
        {"late after head end", QByteArray("<html><head><!-- ") + kPad
         + " --></head><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1252"},
        {"head end then meta early", QByteArray("<html><head></head><meta charset=\"windows-1251\">Caf\xE9"),
         "", "windows-1251"},
        {"late after text", QByteArray("<html><head>") + kPad + "<meta charset=\"windows-1251\">Caf\xE9",
         "", "windows-1251"},
        {"late after div", QByteArray("<html><head><div></div><!-- ") + kPad
         + " --><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1252"},
        {"late after noscript object", QByteArray("<html><head><noscript></noscript><object></object><!-- ") + kPad
         + " --><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1251"},
        {"late after end script", QByteArray("<html><head><script></script><!-- ") + kPad
         + " --><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1251"},
        {"late after end title", QByteArray("<html><head><title></title></head2><!-- ") + kPad
         + " --><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1252"},
        {"description charset word", QByteArray("<html><head><meta name=\"description\" content=\"Convert charset=koi8-r files to"
         " UTF-8\"><meta charset=\"utf-8\"><title>Caf\xC3\xA9</title></head><body>Caf\xC3"
         "\xA9"), "", "UTF-8"},
        {"content without equiv", QByteArray("<html><head><meta content=\"text/html; charset=koi8-r\"><title>Caf\xE9</title></"
         "head><body>Caf\xE9"), "", "windows-1252"},
        {"equiv content", QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-"
         "r\"></head><body>Caf\xE9"), "", "KOI8-R"},
        {"content then equiv", QByteArray("<html><head><meta content=\"text/html; charset=koi8-r\" http-equiv=\"content-typ"
         "e\"></head><body>Caf\xE9"), "", "KOI8-R"},
        {"equiv refresh content charset", QByteArray("<html><head><meta http-equiv=\"refresh\" content=\"5; charset=koi8-r\"></head><b"
         "ody>Caf\xE9"), "", "windows-1252"},
        {"equiv quoted charset", QByteArray("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset='koi8"
         "-r'\"></head><body>Caf\xE9"), "", "KOI8-R"},
        {"equiv unclosed quote", QByteArray("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset='koi8"
         "-r\"></head><body>Caf\xE9"), "", "windows-1252"},
        {"meta in comment", QByteArray("<html><head><!-- <meta charset=\"koi8-r\"> --></head><body>Caf\xE9"),
         "", "windows-1252"},
        {"meta in title", QByteArray("<html><head><title><meta charset=\"koi8-r\"></title></head><body>Caf\xE9"),
         "", "windows-1252"},
        {"meta in script", QByteArray("<html><head><script>document.x='<meta charset=\"koi8-r\">'</script></head><body>"
         "Caf\xE9"), "", "windows-1252"},
        {"meta in textarea body", QByteArray("<html><body><textarea><meta charset=\"koi8-r\"></textarea>Caf\xE9"),
         "", "windows-1252"},
        {"meta in attribute", QByteArray("<html><head><link title='<meta charset=koi8-r>'></head><body>Caf\xE9"),
         "", "windows-1252"},
        {"empty comment then meta", QByteArray("<html><head><!--><meta charset=\"koi8-r\"></head><body>Caf\xE9"),
         "", "KOI8-R"},
        {"bogus comment then meta", QByteArray("<html><head><?php echo 1 ?><meta charset=\"koi8-r\"></head><body>Caf\xE9"),
         "", "KOI8-R"},
        {"meta in noembed", QByteArray("<html><head><noembed><meta charset=\"koi8-r\"></noembed></head><body>Caf\xE9"),
         "", "windows-1252"},
        {"meta in noembed of the body", QByteArray("<html><body><noembed><meta charset=\"koi8-r\"></noembed>Caf\xE9"),
         "", "windows-1252"},
        {"noembed then meta early", QByteArray("<html><head><noembed></noembed><meta charset=\"koi8-r\"></head><body>Caf\xE9"),
         "", "KOI8-R"},
        {"late after noembed", QByteArray("<html><head><noembed>") + kPad
         + "</noembed><meta charset=\"koi8-r\"></head><body>Caf\xE9", "", "windows-1252"},
        {"meta in template", QByteArray("<html><head><template><meta charset=\"koi8-r\"></template></head><body>Caf\xE9"),
         "", "KOI8-R"},
        {"meta in svg", QByteArray("<html><body><svg><meta charset=\"koi8-r\"></svg>Caf\xE9"), "", "KOI8-R"},
        {"empty charset after equiv content", QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\" "
         "charset=\"\"><p>Caf\xE9"), "", "windows-1252"},
        {"empty charset before equiv content", QByteArray("<meta charset=\"\" http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=koi8-r\"><p>Caf\xE9"), "", "windows-1252"},
        {"blank charset before equiv content", QByteArray("<meta charset=\" \" http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=koi8-r\"><p>Caf\xE9"), "", "windows-1252"},
        {"charset without value beside equiv content", QByteArray("<meta charset http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=koi8-r\"><p>Caf\xE9"), "", "windows-1252"},
        {"empty charset before content without equiv", QByteArray("<meta charset=\"\" content=\"text/html; charset=koi8-r\"><p>Caf"
         "\xE9"), "", "windows-1252"},
        {"empty charset, then a charset", QByteArray("<meta charset=\"\"><meta charset=koi8-r><p>Caf\xE9"), "", "KOI8-R"},
        {"empty charset, then the last charset", QByteArray("<meta charset=\"\" charset=\"koi8-r\"><p>Caf\xE9"), "", "KOI8-R"},
        {"label iso88591", QByteArray("<meta charset=\"ISO-8859-1\"><p>\x80\xE9"), "", "windows-1252"},
        {"label ascii", QByteArray("<meta charset=\"us-ascii\"><p>\x80\xE9"), "", "windows-1252"},
        {"label latin1", QByteArray("<meta charset=latin1><p>\x80\xE9"), "", "windows-1252"},
        {"label iso88599", QByteArray("<meta charset=\"iso-8859-9\"><p>\xFD\xF0"), "", "windows-1254"},
        {"label utf16", QByteArray("<meta charset=\"utf-16\"><p>Caf\xC3\xA9"), "", "UTF-8"},
        {"label utf16le bad", QByteArray("<meta charset=\"utf-16le\"><p>Caf\xE9"), "", "UTF-8"},
        {"label x user defined", QByteArray("<meta charset=\"x-user-defined\"><p>\x80\xE9"), "", "windows-1252"},
        {"label gb2312", QByteArray("<meta charset=\"gb2312\"><p>\xC4\xE3\xBA\xC3"), "", "GBK"},
        {"label sjis", QByteArray("<meta charset=\"sjis\"><p>\x93\xFA\x96{"), "", "Shift_JIS"},
        {"label cp1251", QByteArray("<meta charset=\"cp1251\"><p>Caf\xE9"), "", "windows-1251"},
        {"label spaces", QByteArray("<meta charset=\" koi8-r \"><p>Caf\xE9"), "", "KOI8-R"},
        {"label unquoted slash", QByteArray("<meta charset=koi8-r/><p>Caf\xE9"), "", "windows-1252"},
        {"label unquoted space slash", QByteArray("<meta charset=koi8-r /><p>Caf\xE9"), "", "KOI8-R"},
        {"label unknown then known", QByteArray("<meta charset=\"bogus\"><meta charset=\"koi8-r\"><p>Caf\xE9"),
         "", "KOI8-R"},
        {"label php then nothing", QByteArray("<meta charset=\"<?php bloginfo( 'charset' ); ?>\" /><p>Caf\xE9"),
         "", "windows-1252"},
        {"name and charset", QByteArray("<meta name=\"x\" charset=\"koi8-r\"><p>Caf\xE9"), "", "KOI8-R"},
        {"uppercase meta", QByteArray("<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML; CHARSET=KOI8-R\"><p>Caf"
         "\xE9"), "", "KOI8-R"},
        {"charset ref in value", QByteArray("<meta charset=\"koi8&#45;r\"><p>Caf\xE9"), "", "KOI8-R"},
        {"two charset attrs", QByteArray("<meta charset=\"koi8-r\" charset=\"windows-1251\"><p>Caf\xE9"),
         "", "windows-1251"},
        {"utf8 stray byte", QByteArray("<meta charset=\"utf-8\"><p>Men\xFC</p>"), "", "UTF-8"},
        {"no decl utf8", QByteArray("<p>Caf\xC3\xA9</p>"), "", "UTF-8"},
        {"no decl latin", QByteArray("<p>Caf\xE9</p>"), "", "windows-1252"},
        {"header 1252 only", QByteArray("<html><head><title>Caf\xE9</title></head><body>Caf\xE9"),
         "text/html; charset=windows-1251", "windows-1251"},
        {"header beats meta", QByteArray("<meta charset=\"koi8-r\"><p>Caf\xE9"),
         "text/html; charset=windows-1251", "windows-1251"},
        {"header unknown meta", QByteArray("<meta charset=\"koi8-r\"><p>Caf\xE9"),
         "text/html; charset=bogus", "KOI8-R"},
        {"bom beats header", QByteArray("\xEF\xBB\xBF<p>Caf\xC3\xA9"), "text/html; charset=windows-1251", "UTF-8"},
        {"xml decl", QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\x0A<html><p>Caf\xE9</p></html>"),
         "", "windows-1251"},
        {"late equiv in head", QByteArray("<html><head><!-- ") + kPad
         + " --><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></he"
         "ad><body>Caf\xE9", "", "KOI8-R"},
        {"late meta in noscript", QByteArray("<html><head><noscript>") + kPad
         + "<meta charset=\"windows-1251\"></noscript></head><body>Caf\xE9", "", "windows-1251"},
        {"late after svg in head", QByteArray("<html><head><svg></svg><!-- ") + kPad
         + " --><meta charset=\"windows-1251\">Caf\xE9", "", "windows-1252"},
        {"xml decl and meta", QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\x0A<html><head><meta charset="
         "\"koi8-r\"></head><p>Caf\xE9</p></html>"), "", "KOI8-R"},
        {"late after body text only", QByteArray("<html><head><title>t</title></head><body>") + kPad
         + "<meta charset=\"koi8-r\">Caf\xE9", "", "windows-1252"},
        {"head meta wins over body", QByteArray("<html><head><meta charset=\"koi8-r\"></head><body><meta charset=\"windows-1251\""
         ">Caf\xE9"), "", "KOI8-R"},
        {"doctype and text late", QByteArray("<!DOCTYPE html>\n<html lang=ru>\n<head>\n")
         + QByteArray("  \n").repeated(400) + "<meta charset=\"windows-1251\"></head><body>Caf\xE9",
         "", "windows-1251"},
        {"very late in head", QByteArray("<html><head><!-- ") + QByteArray(20000, 'y')
         + " --><meta charset=\"koi8-r\"></head><body>Caf\xE9", "", "KOI8-R"},
        {"very late in body", QByteArray("<html><head></head><body><p>") + QByteArray(20000, 'y')
         + "</p><meta charset=\"koi8-r\">Caf\xE9</body>", "", "windows-1252"},
        {"body meta equiv late", QByteArray("<html><head></head><body><p>") + kPad
         + "</p><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">Caf"
         "\xE9</body>", "", "windows-1252"},
        {"content then charset", QByteArray("<meta content=\"text/html; charset=koi8-r\" charset=\"windows-1251\" http-equiv="
         "content-type><p>Caf\xE9"), "", "windows-1251"},
        {"two charsets, the last unknown", QByteArray("<meta charset=\"koi8-r\" charset=\"bogus\"><p>Caf\xE9"),
         "", "windows-1252"},
    };
    // The row's name is printed with a failure because many pages differ by a few characters only.
    // The check does not stop the loop, so one run shows all the rows that fail.
    for (const auto &c : cases)
        EXPECT_EQ(DetectHTMLCharset(c.bytes, c.contentType), QByteArray(c.charset)) << c.what;
}

// Catches a page read as UTF-8 otherwise than browsers show it: a stray byte, a sequence cut
// short or a surrogate's bytes give one U+FFFD each (the longest start of a sequence), and
// what each U+FFFD stands for is kept in order, the character itself as its own bytes.
TEST(DecodeUTF8, OneReplacementForEachStretchThatIsNoUTF8)
{
    // Receives the bytes behind each U+FFFD of the result, in the order in which they occur in the
    // text.
    QList<QByteArray> stood;
    // Traced from the left: FC starts no sequence and gives one U+FFFD. E2 82 is a three-byte
    // character without its last byte and gives one for both. ED may not be followed by A0, so ED,
    // A0 and 80 give one each. EF BF BD is the character U+FFFD itself and stays one. C3 A9 is a
    // valid "é" and needs none. F0 9F breaks off at the end of the input and gives one. That makes
    // seven in all.
    EXPECT_EQ(DecodeUTF8("Men\xFC \xE2\x82 \xED\xA0\x80 \xEF\xBF\xBD \xC3\xA9\xF0\x9F", &stood),
              QString::fromUtf16(u"Men\uFFFD \uFFFD \uFFFD\uFFFD\uFFFD \uFFFD \u00E9\uFFFD"));
    // Seven entries for seven U+FFFD, so the two can be matched by position. The real character is
    // listed as well. If it were left out, every entry after it would belong to the wrong place in
    // the text.
    EXPECT_EQ(stood, QList<QByteArray>({"\xFC", "\xE2\x82", "\xED", "\xA0", "\x80", "\xEF\xBF\xBD", "\xF0\x9F"}));
}

// The value comes back in lower case and without quotes or blanks. It is the label as the header
// gives it, not yet the standard name that DetectHTMLCharset returns.
TEST(CharsetFromContentType, ReadsTheParameter)
{
    EXPECT_EQ(CharsetFromContentType("text/html"), "");
    // Blanks on both sides of the equals sign, single quotes and a further parameter behind the
    // semicolon must not end up in the label.
    EXPECT_EQ(CharsetFromContentType("text/html; charset = 'UTF-8' ; x=y"), "utf-8");
    // A parameter without a value gives the same empty result as no parameter, so a caller has one
    // case to test for.
    EXPECT_EQ(CharsetFromContentType("text/html; charset="), "");
}

// Catches a typed character written as a byte that the page's character set reads otherwise
// ("–" as 0x96 in a UTF-8 theme that does not say so in plain HTML) or as "?", characters
// the page holds written as references, and a page taken for UTF-8 without its bytes decoded.
TEST(TPageCharacters, HoldsWhatThePageReadsAsWritten)
{
    // A character stays as it is only if the bytes written for it are read back as the same
    // character. With ISO-8859-2 declared and windows-1252 written, "é" is E9 in both and stays,
    // while the dash is 96 in windows-1252 and something else in ISO-8859-2, so it becomes
    // &#8211;. The emoji is in neither and becomes &#128512;. A page of ASCII alone without a
    // usable charset does not show how it will be read, so it gets references even when written as
    // UTF-8. Valid UTF-8 beyond ASCII settles that question.
    const struct { const char *what; QByteArray page; const char *writing; const char16_t *written; } cases[] = {
        {"charset of server code, ASCII", "<head><meta charset=\"<?php bloginfo( 'charset' ); ?>\" />", "windows-1252",
         u"Caf&#233; &#8211; Shop &#128512;"},
        {"no charset, ASCII, written as UTF-8", "<html><head><title>t</title>", "UTF-8", u"Caf&#233; &#8211; Shop &#128512;"},
        {"no charset, UTF-8 beyond ASCII", "<p>M\xC3\xBCller</p>", "UTF-8", u"Caf\u00E9 \u2013 Shop \U0001F600"},
        {"no charset, single bytes", "<p>M\xFCller</p>", "windows-1252", u"Caf&#233; &#8211; Shop &#128512;"},
        {"no charset, bytes that are no UTF-8, written as UTF-8", "<p>M\xFCller</p>", "UTF-8",
         u"Caf&#233; &#8211; Shop &#128512;"},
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
        // Names the row in a failure message, since the typed text is the same for all rows and
        // only page and writing differ.
        SCOPED_TRACE(c.what);
        // Takes the page's bytes and the character set the file will be saved in. Both are needed,
        // because a declared UTF-8 page saved as single bytes would turn "é" into the lone byte
        // E9, which is no UTF-8.
        const TPageCharacters characters(c.page, c.writing);
        // The three special characters differ in reach: "é" is in many single-byte sets, the dash
        // in windows-1252 but not in ISO-8859-2, and the emoji in no single-byte set. The emoji is
        // a surrogate pair in the QString and must give one reference for the whole character, not
        // one for each half.
        EXPECT_EQ(characters.Written(u"Caf\u00E9 \u2013 Shop \U0001F600"), QString::fromUtf16(c.written));
    }
    // A default object has no page to keep to, so nothing is turned into a reference.
    EXPECT_EQ(TPageCharacters().Written(u"\u2013"), QString::fromUtf16(u"\u2013")) << "without a page, every character";
}
