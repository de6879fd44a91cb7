/*
 * Converts lists of words to and from the single strings and fixed fields they are kept or edited
 * in, and compares a password with its confirmation. The functions share no state and can be
 * called in any order.
 */
#include "qvKeywordLists.h"

namespace qv {

QStringList SplitKeywords(const QString &text, const QString &separators)
{
    // Without separators the result is empty, not the whole text as one word.
    QStringList words;
    if (separators.isEmpty())
        return words;
    QString word;
    // Ends the current word; blank ones are dropped, so "a, ,b" split at commas gives a and b. The
    // call after the loop picks up the last word, which no separator ends.
    auto flush = [&] {
        const QString trimmed = word.trimmed();
        if (!trimmed.isEmpty())
            words << trimmed;
        word.clear();
    };
    for (const QChar c : text.trimmed()) {
        if (separators.contains(c))
            flush();
        else
            word += c;
    }
    flush();
    return words;
}

QStringList KeywordFieldsFromList(const QStringList &keywords)
{
    // The result has exactly 15 entries: missing ones are empty strings and keywords from the 16th
    // on are left out.
    QStringList fields;
    for (int i = 0; i < 15; ++i)
        fields << (i < keywords.size() ? keywords[i].trimmed() : QString());
    return fields;
}

QStringList KeywordsFromFields(const QStringList &fields)
{
    QStringList keywords;
    for (const QString &field : fields)
        if (!field.trimmed().isEmpty())
            keywords << field.trimmed();
    return keywords;
}

QStringList SemicolonValueToLines(const QString &value)
{
    // Splitting an empty text still gives one empty line, which the removal below takes out.
    // Blanks within the lines stay: "a; b" gives "a" and " b".
    QStringList lines = QString(value).replace(QLatin1Char(';'), QLatin1Char('\n')).trimmed()
                            .split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

QString LinesToSemicolonValue(const QStringList &lines)
{
    // Trimming the joined text drops empty lines at both ends but not between entries: a, empty, b
    // becomes "a;;b".
    return lines.join(QLatin1Char('\n')).trimmed().replace(QLatin1Char('\n'), QLatin1Char(';'));
}

bool TaskPasswordsMatch(const QString &password, const QString &confirmation)
{
    // Equal lengths also keep the index below valid for both strings.
    if (password.size() != confirmation.size())
        return false;
    auto fold = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
    };
    for (int i = 0; i < password.size(); ++i)
        if (fold(password[i]) != fold(confirmation[i]))
            return false;
    return true;
}

QString ToCommaText(const QStringList &list)
{
    QStringList parts;
    for (const QString &entry : list) {
        // An empty entry is written as two quotes, which tells a list of one empty entry from an
        // empty list. Quotes inside are doubled: a"b becomes "a""b".
        const bool quote = entry.isEmpty() || entry.contains(QLatin1Char(' '))
                           || entry.contains(QLatin1Char(',')) || entry.contains(QLatin1Char('"'));
        parts << (quote ? QLatin1Char('"') + QString(entry).replace(QLatin1String("\""), QLatin1String("\"\""))
                              + QLatin1Char('"')
                        : entry);
    }
    return parts.join(QLatin1Char(','));
}

QStringList FromCommaText(const QString &text)
{
    QStringList list;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        QString entry;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one literal quote; a single one ends the
                    // entry.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
            // Whatever stands between the closing quote and the next comma is skipped.
            while (i < n && text[i] != QLatin1Char(','))
                ++i;
        } else {
            while (i < n && text[i] != QLatin1Char(','))
                entry += text[i++];
        }
        list << entry;
        // A comma at the very end adds no entry: "a," gives only a.
        ++i; // the comma
    }
    return list;
}

} // namespace qv
