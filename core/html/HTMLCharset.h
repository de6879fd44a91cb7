#pragma once
// Decoding a page's bytes with the page's own character set, never a system code page.
// Order, as browsers do it: a byte order mark; the charset of the HTTP Content-Type header;
// a META charset (or http-equiv Content-Type) as Chromium's search finds it (HTMLCharsetScan);
// the encoding of the XML declaration that opens an XHTML page; UTF-8 when the bytes are valid
// UTF-8; else Windows-1252. Labels are read by the Encoding Standard's table
// (HTMLEncodingLabels); one that names nothing we can decode is passed over.

#include <QByteArray>
#include <QList>
#include <QString>

// The charset parameter of a Content-Type value ("text/html; charset=ISO-8859-2"); "" if none.
QByteArray CharsetFromContentType(QByteArrayView contentType);

// The encoding a label names ("latin1" -> "windows-1252", " Shift-JIS " -> "Shift_JIS"), by the
// name browsers report; "" for a label the Encoding Standard does not know.
QByteArray EncodingOfLabel(QByteArrayView label);
// The same, "" also for the few encodings Qt's converters lack.
QByteArray DecodableEncodingOfLabel(QByteArrayView label);
// The encoding a label written within a page names (DecodableEncodingOfLabel): a page read as
// ASCII cannot be UTF-16, so a UTF-16 label stands for UTF-8, as browsers read it.
QByteArray EncodingNamedInPage(QByteArrayView label);
// HTML's white space: blank, tab, line feed, form feed, carriage return.
bool IsHTMLSpaceByte(char c);
// Whether every byte is ASCII.
bool IsPlainASCII(QByteArrayView bytes);

// Browsers read at least this many bytes for a page's META charset, more while the page is
// still in its head.
inline constexpr qsizetype kCharsetScanBytes = 1024;

// The encoding the page's META names, found as Chromium finds it (HTMLCharsetScan.cpp); "" if
// none names one we can decode.
QByteArray CharsetFromMeta(QByteArrayView bytes);

// The encoding an XML declaration at the very start names ("<?xml version="1.0"
// encoding="windows-1251"?>"); "" if none.
QByteArray CharsetFromXMLDeclaration(QByteArrayView bytes);

// The character set the page declares in plain HTML: its byte order mark, else a META charset
// (or content type), else its XML declaration, that names one a decoder knows; "" when it
// declares none that way (a server page's "<meta charset="<?php bloginfo( 'charset' ); ?>">").
QByteArray DeclaredHTMLCharset(QByteArrayView bytes);

// The name of the character set the bytes are decoded with ("UTF-8", "windows-1252", ...).
QByteArray DetectHTMLCharset(QByteArrayView bytes, QByteArrayView contentType = {});

// The page as text; a byte order mark is dropped. *charset, when given, receives the name of the
// character set it was decoded with (DetectHTMLCharset's answer).
QString DecodeHTML(const QByteArray &bytes, QByteArrayView contentType = {}, QByteArray *charset = nullptr);

// UTF-8 read as browsers read it: each stretch that is no UTF-8 (the longest start of a
// sequence, or a single byte) shows as one U+FFFD. *stood, when given, receives for each U+FFFD
// of the text, in order, the bytes it stands for ("\xEF\xBF\xBD" where the page held U+FFFD).
QString DecodeUTF8(QByteArrayView bytes, QList<QByteArray> *stood = nullptr);

// The characters that text typed into a page may hold as they are, so that every browser shows
// them as typed: those whose bytes, written in the page's writing character set, read back the
// same in the character set the page declares in plain HTML. A page that declares none is read
// by whatever its server or the browser says, so it holds ASCII only, unless its own bytes are
// UTF-8 beyond ASCII. Anything else is written as a numeric reference ("&#8211;"), which every
// character set shows.
class TPageCharacters {
public:
    // Every character.
    TPageCharacters() = default;
    // A page of these bytes, written in `writing` ("windows-1252", "UTF-8", ...).
    TPageCharacters(QByteArrayView bytes, const QByteArray &writing);
    // A file written and read in one character set, whatever it declares.
    static TPageCharacters Of(const QByteArray &charset);
    // A file written in `writing` that its server or the browser reads in a character set of
    // their choice: ASCII alone is read as written.
    static TPageCharacters Undeclared(const QByteArray &writing);

    bool Holds(char32_t c) const;
    // text with each character it does not hold as "&#N;".
    QString Written(QStringView text) const;
    // The characters of text it does not hold, each once, in their order.
    QList<char32_t> Lacking(QStringView text) const;

private:
    bool FEvery = true;
    QByteArray FWriting;
    QByteArray FReading; // "" when the page's character set is not known
};
