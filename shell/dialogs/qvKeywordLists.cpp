/*
 * Converts between keyword or value strings and lists, and compares two passwords; the functions
 * keep no state. KeywordFieldsFromList and KeywordsFromFields are the two directions for one
 * dialog, SemicolonValueToLines and LinesToSemicolonValue those for another.
 */
#include "qvKeywordLists.h"

#include "web/qvUtilsText.h"

namespace qv {

QStringList SplitKeywords(const QString &text, const QString &separators)
{
    QStringList words;
    if (separators.isEmpty())
        return words;
    QString word;
    auto flush = [&] {
        const QString trimmed = TrimmedASCIIWhiteSpace(word);
        if (!trimmed.isEmpty())
            words << trimmed;
        word.clear();
    };
    for (const QChar c : text) {
        if (separators.contains(c))
            flush();
        else
            word += c;
    }
    // The last word has no separator behind it: "a, b" split at "," adds "a" in the loop and "b"
    // here.
    flush();
    return words;
}

QStringList KeywordFieldsFromList(const QStringList &keywords)
{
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
    // With "a; b;;c" this gives "a", " b", "" and "c"; removeIf then drops the empty one.
    QStringList lines = QString(value).replace(QLatin1Char(';'), QLatin1Char('\n')).trimmed()
                            .split(QLatin1Char('\n'));
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

QString LinesToSemicolonValue(const QStringList &lines)
{
    // Trimming before the replacement removes empty lines at both ends, while an inner one stays:
    // "", "a", "", "b" gives "a;;b".
    return lines.join(QLatin1Char('\n')).trimmed().replace(QLatin1Char('\n'), QLatin1Char(';'));
}

bool TaskPasswordsMatch(const QString &password, const QString &confirmation)
{
    // Equal sizes make confirmation[i] valid below; two empty texts match.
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

} // namespace qv
