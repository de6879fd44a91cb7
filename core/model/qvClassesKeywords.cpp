#include "model/qvClassesKeywords.h"

#include "html/htmlmisc.h"
#include "app/qvOptions.h"

#include <QUuid>

#include <vector>

namespace {

bool IsWordDelimiter(QChar c)
{
    const ushort code = c.unicode();
    return code <= 32 || (code <= 255 && g_WordDelimiters.test(code));
}

} // namespace

QString NewProjectID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void SplitKeywords(const QString &text, QStringList &strings)
{
    strings.clear();
    QString word;
    for (const QChar c : text) {
        if (IsWordDelimiter(c)) {
            if (!word.isEmpty())
                strings.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    if (!word.isEmpty())
        strings.append(word);
}

QString NormalizeKeyword(const QString &text)
{
    QString result = text.toLower();
    for (QChar &c : result) {
        if (c.unicode() < 32 || IsWordDelimiter(c))
            c = QLatin1Char(' ');
    }
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    result.replace(QChar(0xE4), QLatin1String("ae"));
    result.replace(QChar(0xF6), QLatin1String("oe"));
    result.replace(QChar(0xFC), QLatin1String("ue"));
    result.replace(QChar(0xDF), QLatin1String("ss"));
    return result;
}

QString HighlightKeywords(const QString &text, const QStringList &keywords)
{
    // Find the marks on the plain text first, so that neither the inserted markup nor an
    // earlier keyword's mark is searched again, then escape everything in one pass.
    struct Mark { qsizetype start; qsizetype length; int keyword; };
    std::vector<Mark> marks;
    auto overlaps = [&](qsizetype start, qsizetype length) {
        for (const Mark &m : marks)
            if (start < m.start + m.length && m.start < start + length)
                return true;
        return false;
    };
    for (int k = 0; k < keywords.size(); ++k) {
        const QString &keyword = keywords.at(k);
        if (keyword.isEmpty())
            continue;
        qsizetype from = 0;
        while ((from = text.indexOf(keyword, from, Qt::CaseInsensitive)) >= 0) {
            if (!overlaps(from, keyword.size()))
                marks.push_back({from, keyword.size(), k});
            from += keyword.size();
        }
    }
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.start < b.start; });

    QString html;
    qsizetype done = 0;
    for (const Mark &m : marks) {
        html += HTMLEscape(text.mid(done, m.start - done));
        html += QLatin1String("<strong>") + HTMLEscape(keywords.at(m.keyword))
                + QLatin1String("</strong>");
        done = m.start + m.length;
    }
    html += HTMLEscape(text.mid(done));
    html.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    return html;
}
