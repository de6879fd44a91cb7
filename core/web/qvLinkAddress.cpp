#include "web/qvLinkAddress.h"

#include "web/ThisAndThatURL.h"

#include <algorithm>

QString PageLinkURL(const QString &base, const QString &value, const QByteArray &charset)
{
    // A value of blanks, tabs and line breaks alone would name the page itself.
    if (std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() <= 0x20; }))
        return {};
    return ResolveLink(base, value, charset);
}
