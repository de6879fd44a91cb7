#pragma once
// Decoding a page's bytes with the page's own character set, never a system code page.
// Order, as browsers do it: a byte order mark; the charset of the HTTP Content-Type header;
// a META charset (or http-equiv Content-Type) within the first 1024 bytes; the encoding of the
// XML declaration that opens an XHTML page; UTF-8 when the bytes are valid UTF-8; else
// Windows-1252. Labels no decoder knows are passed over.

#include <QByteArray>
#include <QList>
#include <QString>

// The charset parameter of a Content-Type value ("text/html; charset=ISO-8859-2"); "" if none.
QByteArray CharsetFromContentType(QByteArrayView contentType);

// Browsers look for a page's declaration of its character set in its first 1024 bytes only; so
// do we.
inline constexpr qsizetype kCharsetScanBytes = 1024;

// The charset a META element names within the first 1024 bytes; "" if none.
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

// The page as text; a byte order mark is dropped.
QString DecodeHTML(const QByteArray &bytes, QByteArrayView contentType = {});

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
