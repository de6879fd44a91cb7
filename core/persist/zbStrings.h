#pragma once
// The text forms of string lists used in settings and list files: delimited text with quoting,
// as "comma text" ("a,\"b c\",,d"). A value holding a blank, a control character, the quote or
// the delimiter is quoted (quotes doubled inside); blanks outside quotes also separate values.

#include <QChar>
#include <QString>
#include <QStringList>

namespace zb {

QString DelimitedText(const QStringList &list, QChar delimiter = QLatin1Char(','), QChar quote = QLatin1Char('"'));
QStringList SplitDelimitedText(const QString &text, QChar delimiter = QLatin1Char(','), QChar quote = QLatin1Char('"'));

inline QString CommaText(const QStringList &list) { return DelimitedText(list); }
inline QStringList SplitCommaText(const QString &text) { return SplitDelimitedText(text); }

} // namespace zb
