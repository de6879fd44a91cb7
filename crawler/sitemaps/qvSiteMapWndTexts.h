#pragma once
// The sitemap generator's window texts.

#include "data/qvTextTable.h"

#include <QString>

#include <initializer_list>

namespace qvSiteMapWnd {

inline QString T(const char *key)
{
    return qv::qvText(QStringLiteral("qvSiteMapWnd"), QString::fromLatin1(key));
}

// A text's "%d" places filled in turn.
inline QString Formatted(QString pattern, std::initializer_list<int> values)
{
    for (int value : values)
        if (const qsizetype at = pattern.indexOf(QLatin1String("%d")); at >= 0)
            pattern.replace(at, 2, QString::number(value));
    return pattern;
}

} // namespace qvSiteMapWnd
