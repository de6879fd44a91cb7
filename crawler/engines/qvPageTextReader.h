#pragma once
// The texts and link addresses of a page the worker decoded whole with its character set
// (DecodeHTML) and then parsed, read as a browser reads them: texts as HTML text
// (ReadHTMLText), never URL-decoded, so a "+" or "%25" in a title is what the page shows;
// addresses as the URL Standard makes them from the page's characters (PageLinkURL).

#include <QByteArray>
#include <QString>

namespace qvSiteMapTypes {

class TPageTextReader
{
public:
    // A page decoded with this character set (DetectHTMLCharset's name).
    explicit TPageTextReader(QByteArray charset) : FCharset(std::move(charset)) {}

    const QByteArray &Charset() const { return FCharset; }
    // An element's text (a title, a heading, a link's text, the body's text).
    QString Text(const QString &text) const;
    // An attribute's value (a META's content, an image's ALT).
    QString Value(const QString &value) const;
    // An element's text as the lists show it (a heading, a bold text, a link's text): its inner
    // text as ElementTexts gathers it (TElementText::InnerText: tags and comments left out), read
    // as Text, on one line as a browser lays it out (ShownElementText: a text over several lines
    // is one line, a no-break space stays).
    QString ShownText(const QString &innerText) const;
    // An attribute's value as the lists show it (an image's ALT): read as Value, on one line as
    // ShownText.
    QString ShownValue(const QString &value) const;
    // The address a link's attribute value names, resolved against base; empty when it names
    // none.
    QString Address(const QString &base, const QString &value) const;

private:
    QByteArray FCharset;
};

} // namespace qvSiteMapTypes
