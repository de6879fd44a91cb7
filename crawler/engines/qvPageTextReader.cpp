/*
 * Reads a parsed page's raw texts and attribute values through one shared routine; the shown forms
 * and link addresses build on those readings.
 */
#include "qvPageTextReader.h"

#include "html/HTMLEntities.h"
#include "web/qvLinkAddress.h"
#include "web/qvUtilsText.h"

namespace qvSiteMapTypes {

QString TPageTextReader::Text(const QString &text) const
{
    return ReadHTMLText(text, false);
}

QString TPageTextReader::Value(const QString &value) const
{
    return ReadHTMLText(value, true);
}

QString TPageTextReader::ShownText(const QString &innerText) const
{
    return ShownElementText(Text(innerText));
}

QString TPageTextReader::ShownValue(const QString &value) const
{
    return ShownElementText(Value(value));
}

QString TPageTextReader::Address(const QString &base, const QString &value) const
{
    // Value decodes entities before the address is resolved: a?x=1&amp;y=2 has to become
    // a?x=1&y=2, or the second parameter would be named amp;y.
    return PageLinkURL(base, Value(value), FCharset);
}

} // namespace qvSiteMapTypes
