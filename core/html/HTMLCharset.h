#pragma once
// Decoding a page's bytes with the page's own character set, never a system code page.
// Order, as browsers do it: a byte order mark; the charset of the HTTP Content-Type header;
// a META charset (or http-equiv Content-Type) within the first 1024 bytes; UTF-8 when the
// bytes are valid UTF-8; else Windows-1252. Labels no decoder knows are passed over.

#include <QByteArray>
#include <QString>

// The charset parameter of a Content-Type value ("text/html; charset=ISO-8859-2"); "" if none.
QByteArray CharsetFromContentType(QByteArrayView contentType);

// The charset a META element names within the first 1024 bytes; "" if none.
QByteArray CharsetFromMeta(QByteArrayView bytes);

// The name of the character set the bytes are decoded with ("UTF-8", "windows-1252", ...).
QByteArray DetectHTMLCharset(QByteArrayView bytes, QByteArrayView contentType = {});

// The page as text; a byte order mark is dropped.
QString DecodeHTML(const QByteArray &bytes, QByteArrayView contentType = {});
