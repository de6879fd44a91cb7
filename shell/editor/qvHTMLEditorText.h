#pragma once
// The HTML editor's window texts.

#include "data/qvTextTable.h"

namespace qv {

inline QString EditorText(const char *key)
{
    return qvText(QStringLiteral("qvHTMLEditor"), QString::fromLatin1(key));
}

inline QString EditorText(const QString &key) { return qvText(QStringLiteral("qvHTMLEditor"), key); }

} // namespace qv
