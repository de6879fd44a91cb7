#pragma once
// The texts of a page the worker parsed as its bytes (one character per byte, as
// QString::fromLatin1 gives them), read in two steps: the bytes decoded with the page's
// character set, then the characters read as HTML text as a browser reads them (ReadHTMLText).
// Texts are never URL-decoded: a "+" or "%25" in a title is what the page shows. Addresses keep
// their own decoding.

#include <QByteArray>
#include <QString>

namespace qvSiteMapTypes {

class TPageTextReader
{
public:
    // A page of these bytes, served with this Content-Type (DetectHTMLCharset decides).
    TPageTextReader(QByteArrayView bytes, QByteArrayView contentType);

    // The bytes as characters of the page's character set, nothing more: a comment's text.
    QString Characters(const QString &bytes) const;
    // An element's text (a title, a heading, a link's text, the body's text).
    QString Text(const QString &bytes) const;
    // An attribute's value (a META's content, an image's ALT).
    QString Value(const QString &bytes) const;
    // An element's text as the lists show it (a heading, a bold text, a link's text): its inner
    // text as ElementTexts gathers it (TElementText::InnerText: tags and comments left out), read
    // as Text, on one line as a browser lays it out (ShownElementText: a text over several lines
    // is one line, a no-break space stays).
    QString ShownText(const QString &innerText) const;
    // An attribute's value as the lists show it (an image's ALT): read as Value, on one line as
    // ShownText.
    QString ShownValue(const QString &bytes) const;

private:
    enum class TCharset { UTF8, Windows1252, Other };
    TCharset FKind = TCharset::Windows1252;
    QByteArray FName; // the decoder's name, for TCharset::Other
};

} // namespace qvSiteMapTypes
