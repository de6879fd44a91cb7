/*
 * Joins string lists into one delimited text and splits such text again. Both directions use
 * IsBlankOrControl, so a blank that would end an unquoted value in the reader makes the writer
 * quote it; the two must change together.
 */
#include "persist/zbStrings.h"

#include <algorithm>

namespace zb {

namespace {

bool IsBlankOrControl(QChar c)
{
    // Covers the code units 0 to 32; a no-break space is an ordinary character.
    return c.unicode() <= ' ';
}

} // namespace

QString DelimitedText(const QStringList &list, QChar delimiter, QChar quote)
{
    // A lone empty value must stay visible, or it would read back as an empty list.
    if (list.size() == 1 && list.first().isEmpty())
        return QString(2, quote);
    QStringList parts;
    for (const QString &value : list) {
        const bool needsQuotes = std::any_of(value.begin(), value.end(), [&](QChar c) {
            return IsBlankOrControl(c) || c == quote || c == delimiter;
        });
        if (needsQuotes) {
            QString escaped = value;
            // Doubling comes before the outer quotes are added: a"b turns into "a""b".
            escaped.replace(quote, QString(2, quote));
            parts << quote + escaped + quote;
        } else {
            parts << value;
        }
    }
    return parts.join(delimiter);
}

QStringList SplitDelimitedText(const QString &text, QChar delimiter, QChar quote)
{
    QStringList result;
    // Like the classic list parser, a NUL character ends the text.
    const int nul = text.indexOf(QChar(0));
    const int n = nul >= 0 ? nul : int(text.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(text.at(i)))
            ++i;
    };
    skipBlanks();
    // Each turn takes one value, then at most one delimiter. So a b,,c gives a, b, an empty value
    // and c.
    while (i < n) {
        QString value;
        if (text.at(i) == quote) {
            ++i;
            while (i < n) {
                if (text.at(i) == quote) {
                    // A doubled quote stands for one quote and the value goes on. Without a
                    // closing quote, the value runs to the end of the text.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
        } else {
            const int start = i;
            while (i < n && !IsBlankOrControl(text.at(i)) && text.at(i) != delimiter)
                ++i;
            value = text.mid(start, i - start);
        }
        result << value;
        skipBlanks();
        if (i < n && text.at(i) == delimiter) {
            if (i + 1 == n)
                result << QString(); // a trailing delimiter ends with an empty value
            ++i;
            skipBlanks();
        }
    }
    return result;
}

} // namespace zb
