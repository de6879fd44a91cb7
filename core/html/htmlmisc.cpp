#include "html/htmlmisc.h"

#include "html/HTMLServerCode.h"

#include <QVarLengthArray>

namespace {

bool IsTagWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QString QuotedValue(const QString &value)
{
    if (!value.contains(u'"'))
        return u'"' + value + u'"';
    if (!value.contains(u'\''))
        return u'\'' + value + u'\'';
    // Both quote kinds: the double quotes become references so the tag stays well-formed.
    return u'"' + QString(value).replace(u'"', QStringLiteral("&quot;")) + u'"';
}

} // namespace

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

QString HTMLEscapeAttribute(const QString &text)
{
    QString result = text;
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    return result;
}

QString HTMLEscape(const QString &text)
{
    // Same result as replacing &, <, >, ', " in that order: "&apos;" holds none of <, >, ".
    return HTMLEscapeAttribute(text).replace(u'\'', QStringLiteral("&apos;"));
}

QString ParseTagText(const QString &text, QStringList &params)
{
    QStringView body(text);
    if (body.size() > 1) {
        if (body.startsWith(u'<'))
            body = body.mid(1);
        if (body.endsWith(u'>'))
            body.chop(1);
    }

    QString name;
    bool haveName = false;
    // Characters gather here and become one exactly sized string per token: a parse splits
    // every start tag of a page.
    QVarLengthArray<QChar, 128> token;
    bool inDouble = false;
    bool inSingle = false;
    const auto finishToken = [&] {
        if (token.isEmpty())
            return;
        QString text(token.constData(), token.size());
        if (haveName) {
            params.append(std::move(text));
        } else {
            name = std::move(text);
            haveName = true;
        }
        token.clear();
    };

    const qsizetype n = body.size();
    // Searches for server tags that found none read no more than this in all: a tag of stray
    // "<a:b" in its values stays linear.
    qsizetype serverTagBudget = 4 * n + (qsizetype(1) << 20);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        if (c == u'"' && !inSingle) {
            inDouble = !inDouble;
            continue;
        }
        if (c == u'\'' && !inDouble) {
            inSingle = !inSingle;
            continue;
        }
        // A server page's code or tag is one piece, whatever quotes it holds ("<c:out
        // value="${d}"/>" in a quoted value, "<?php language_attributes(); ?>" between
        // attributes).
        if (c == u'<') {
            const qsizetype code = ServerCodeEnd(body, i);
            qsizetype end = code;
            if (code < 0 && (inDouble || inSingle) && serverTagBudget > 0) {
                end = ServerTagEnd(body, i);
                serverTagBudget -= end < 0 ? kMaxServerTagLength : 0;
            }
            if (end > 0) {
                if (!inDouble && !inSingle)
                    finishToken();
                token.append(body.data() + i, end - i);
                if (!inDouble && !inSingle)
                    finishToken();
                i = end - 1;
                continue;
            }
        }
        if (inDouble || inSingle) {
            token.append(c);
            continue;
        }
        if (c == u'\r')
            continue;
        if (c == u'=') {
            token.append(c);
            while (i + 1 < n && IsTagWhiteSpace(body[i + 1]))
                ++i;
            continue;
        }
        if (IsTagWhiteSpace(c)) {
            // "src = x": blanks before an equals sign belong to the attribute, not between two.
            // The whole run of blanks is passed at once, so a long one is read only once.
            qsizetype next = i + 1;
            while (next < n && IsTagWhiteSpace(body[next]))
                ++next;
            if (!(haveName && !token.isEmpty() && next < n && body[next] == u'='))
                finishToken();
            i = next - 1;
            continue;
        }
        token.append(c);
    }
    finishToken();
    return name;
}

QString BuildTagText(const QString &name, const QStringList &params)
{
    QString result = u'<' + name;
    for (const QString &line : params) {
        result += u' ';
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            result += line;
        else
            result += line.left(eq + 1) + QuotedValue(line.mid(eq + 1));
    }
    result += u'>';
    return result;
}

QString ParamValue(const QStringList &params, QStringView name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QStringView TrimmedView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

void BlankControlCharacters(QString &text)
{
    for (QChar &c : text)
        if (c.unicode() >= 0x01 && c.unicode() <= 0x1F)
            c = u' ';
}

QString TrimText(QStringView text)
{
    return TrimmedView(text).toString();
}
