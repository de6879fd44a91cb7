#pragma once
// Text rules of the small keyword and list dialogs, kept apart from the windows so they are
// tested without one.

#include <QString>
#include <QStringList>

namespace qv {

// Words of `text` split at any character of `separators`: maximal runs of other characters,
// each without the blanks at its ends (a no-break space stays: TrimmedASCIIWhiteSpace), empty
// ones dropped, duplicates kept. An empty separator set gives nothing.
QStringList SplitKeywords(const QString &text, const QString &separators);

// The first up to 15 entries, trimmed, as the keyword assistant's fields (always 15).
QStringList KeywordFieldsFromList(const QStringList &keywords);
// The trimmed non-empty fields in order.
QStringList KeywordsFromFields(const QStringList &fields);

// A ";"-separated value as lines: trimmed as a whole, empty lines dropped, inner blanks kept.
QStringList SemicolonValueToLines(const QString &value);
QString LinesToSemicolonValue(const QStringList &lines);

// Password and confirmation match when equal but for the case of the letters A-Z.
bool TaskPasswordsMatch(const QString &password, const QString &confirmation);

} // namespace qv
