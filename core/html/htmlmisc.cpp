#include "html/htmlmisc.h"

#include "html/HTMLServerCode.h"
#include "html/HTMLStartTagStates_p.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool IsTagWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether a value holds a character that would end it, or make it read otherwise, without quotes.
bool HoldsUnquotedValueEnd(QStringView value)
{
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return IsStartTagBlank(c.unicode()) || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`';
    });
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

namespace {

// Where a token of a start tag stands in its body: [From, To), and its value behind its "=" and
// the blanks after it from ValueFrom (-1 without "=").
struct TTokenSpan {
    qsizetype From = 0;
    qsizetype ValueFrom = -1;
    qsizetype To = 0;
};

// ParseTagText of body, whose quoted values end where valueEnd(first character, quote) says;
// reader reads body. onToken(text, span) is told every token, the tag's name too.
template <typename ValueEnd, typename OnToken>
QString SplitTagText(QStringView body, QStringList &params, TTagPartReader &reader, const ValueEnd &valueEnd,
                     const OnToken &onToken)
{
    QString name;
    bool haveName = false;
    // Characters gather here and become one exactly sized string per token: a parse splits
    // every start tag of a page.
    QVarLengthArray<QChar, 128> token;
    TTokenSpan span;
    const auto take = [&](qsizetype from, const QChar *chars, qsizetype count, qsizetype to) {
        if (token.isEmpty())
            span.From = from;
        token.append(chars, count);
        span.To = to;
    };
    const auto finishToken = [&] {
        if (token.isEmpty())
            return;
        QString text(token.constData(), token.size());
        onToken(QStringView(text), span);
        if (haveName) {
            params.append(std::move(text));
        } else {
            name = std::move(text);
            haveName = true;
        }
        token.clear();
        span.ValueFrom = -1;
    };

    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = body[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = std::min(n, valueEnd(i + 1, c));
            take(i, body.data() + i + 1, end - i - 1, std::min(n, end + 1));
            i = end; // the closing quote
            continue;
        }
        // A server page's code is one piece, whatever quotes it holds ("<?php
        // language_attributes(); ?>" between attributes).
        if (c == u'<') {
            const qsizetype end = reader.CodeEnd(i);
            if (end > 0) {
                finishToken();
                take(i, body.data() + i, end - i, end);
                finishToken();
                i = end - 1;
                continue;
            }
        }
        if (c == u'\r')
            continue;
        if (c == u'=') {
            take(i, &c, 1, i + 1);
            while (i + 1 < n && IsTagWhiteSpace(body[i + 1]))
                ++i;
            if (span.ValueFrom < 0)
                span.ValueFrom = i + 1;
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
        take(i, &c, 1, i + 1);
    }
    finishToken();
    return name;
}

const auto kNoTokenWatch = [](QStringView, const TTokenSpan &) {};

// The start tag's text without its "<" and, when asked, its ">"; *from: how many characters went
// at its start.
QStringView TagBody(const QString &text, bool withEnd, qsizetype *from)
{
    QStringView body(text);
    *from = 0;
    if (body.size() > 1) {
        if (body.startsWith(u'<')) {
            body = body.mid(1);
            *from = 1;
        }
        if (withEnd && body.endsWith(u'>'))
            body.chop(1);
    }
    return body;
}

} // namespace

QString ParseTagText(const QString &text, QStringList &params)
{
    qsizetype from = 0;
    const QStringView body = TagBody(text, true, &from);
    TTagPartReader reader(body);
    return SplitTagText(
        body, params, reader, [&reader](qsizetype at, QChar quote) { return reader.ValueEnd(at, quote); }, kNoTokenWatch);
}

QString ParseTagText(const QString &text, QStringList &params, qsizetype at, const QList<TValueExtent> &valuesPastQuotes)
{
    // The parse's text of a start tag ends before its ">": a ">" at its end closes code in it.
    qsizetype from = 0;
    const QStringView body = TagBody(text, false, &from);
    const qsizetype offset = at + from;
    auto next = std::lower_bound(valuesPastQuotes.cbegin(), valuesPastQuotes.cend(), offset,
                                 [](const TValueExtent &value, qsizetype position) { return value.From < position; });
    TTagPartReader reader(body);
    return SplitTagText(body, params, reader, [&](qsizetype valueFrom, QChar quote) {
        while (next != valuesPastQuotes.cend() && next->From < offset + valueFrom)
            ++next;
        if (next != valuesPastQuotes.cend() && next->From == offset + valueFrom)
            return next->End - offset;
        const qsizetype close = body.indexOf(quote, valueFrom);
        return close < 0 ? body.size() : close;
    }, kNoTokenWatch);
}

bool TagTextHoldsItsLines(QStringView text, const QString &name, const QStringList &params)
{
    if (!text.startsWith(name))
        return false;
    qsizetype at = name.size();
    const auto skipBlanks = [&] {
        while (at < text.size() && IsTagWhiteSpace(text[at]))
            ++at;
    };
    const auto take = [&](QStringView what) {
        if (text.mid(at, what.size()) != what)
            return false;
        at += what.size();
        return true;
    };
    // What may follow a name or value: a blank, the tag's end or server code.
    const auto ends = [&] { return at >= text.size() || IsTagWhiteSpace(text[at]) || OpensServerCode(text, at); };
    bool afterCode = false;
    for (const QString &param : params) {
        // Server code may stand right behind a value or name, and one right behind the code.
        const bool apart = afterCode || (at < text.size() && IsTagWhiteSpace(text[at]));
        skipBlanks();
        afterCode = OpensServerCode(param, 0);
        if (afterCode) {
            if (!take(param))
                return false;
            continue;
        }
        const qsizetype equals = param.indexOf(u'=');
        if (!apart || !take(QStringView(param).left(equals < 0 ? param.size() : equals)))
            return false;
        if (equals >= 0) {
            skipBlanks();
            if (!take(u"="))
                return false;
            skipBlanks();
            const QStringView value = QStringView(param).mid(equals + 1);
            const QChar quote = at < text.size() && (text[at] == u'"' || text[at] == u'\'') ? text[at] : QChar();
            if (!quote.isNull() && !(take(QStringView(&quote, 1)) && take(value) && take(QStringView(&quote, 1))))
                return false;
            if (quote.isNull() && !take(value))
                return false;
        }
        if (!ends())
            return false;
    }
    skipBlanks();
    return at == text.size();
}

namespace {

// The text of a start tag between "<" and ">", without a "/" just before the ">", as the parse
// reads it.
QStringView TagRun(const QString &tag)
{
    QStringView run(tag);
    if (run.startsWith(u'<'))
        run = run.mid(1);
    if (run.endsWith(u'>'))
        run.chop(1);
    if (run.endsWith(u'/'))
        run.chop(1);
    return run;
}

} // namespace

bool StartTagReadsWhole(const QString &tag)
{
    const QString run = TagRun(tag).toString();
    QStringList params;
    const QString name = ParseTagText(run, params);
    return TagTextHoldsItsLines(run, name, params);
}

QString ValueAsWritten(const QString &tag, QStringView name)
{
    const QStringView run = TagRun(tag);
    for (qsizetype at = 0; (at = run.indexOf(name, at, Qt::CaseInsensitive)) >= 0; ++at) {
        if (at == 0 || !IsTagWhiteSpace(run[at - 1]))
            continue;
        qsizetype value = at + name.size();
        while (value < run.size() && IsTagWhiteSpace(run[value]))
            ++value;
        if (value >= run.size() || run[value] != u'=')
            continue;
        for (++value; value < run.size() && IsTagWhiteSpace(run[value]);)
            ++value;
        if (value < run.size() && (run[value] == u'"' || run[value] == u'\'')) {
            const qsizetype close = run.lastIndexOf(run[value]);
            return run.mid(value + 1, (close > value ? close : run.size()) - value - 1).toString();
        }
        qsizetype end = value;
        while (end < run.size() && !IsTagWhiteSpace(run[end]))
            ++end;
        return run.mid(value, end - value).toString();
    }
    return {};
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

QString WithAttributeValue(const QString &tag, QStringView name, const QString &value)
{
    qsizetype from = 0;
    QStringView body = TagBody(tag, true, &from);
    // The parse reads a "/" before the tag's ">" as its end ("<meta ... />"), not as a value's.
    if (tag.endsWith(u'>') && body.endsWith(u'/'))
        body.chop(1);
    TTagPartReader reader(body);
    QStringList params;
    bool tagName = true;
    std::optional<TTokenSpan> found;
    qsizetype attributesEnd = 0; // behind the last token but a lone "/"
    SplitTagText(
        body, params, reader, [&reader](qsizetype at, QChar quote) { return reader.ValueEnd(at, quote); },
        [&](QStringView text, const TTokenSpan &span) {
            const bool attribute = !std::exchange(tagName, false);
            if (!attribute || text != u"/")
                attributesEnd = span.To;
            if (attribute && !found && text.left(text.indexOf(u'=')).compare(name, Qt::CaseInsensitive) == 0)
                found = span;
        });
    QString result = tag;
    if (!found) {
        result.insert(from + attributesEnd, u' ' + name.toString() + QStringLiteral("=\"") + value + u'"');
        return result;
    }
    // A browser reads the first attribute of a name, with or without a value.
    if (found->ValueFrom < 0) {
        result.insert(from + found->To, QStringLiteral("=\"") + value + u'"');
        return result;
    }
    const qsizetype valueFrom = found->ValueFrom;
    const qsizetype valueTo = std::max(found->To, valueFrom);
    const QChar quote = valueFrom < valueTo ? body[valueFrom] : QChar();
    QString written;
    if (quote == u'\'') {
        // The value is written for double quotes: an apostrophe in it would end this one, unless
        // it stands in code, which is read whole.
        written = value;
        const QList<TServerCodeSpan> code = FindServerCodeAndTags(value);
        for (qsizetype at = written.size() - 1, next = code.size() - 1; at >= 0; --at) {
            while (next >= 0 && code[next].From > at)
                --next;
            if (written[at] == u'\'' && !(next >= 0 && at < code[next].To))
                written.replace(at, 1, QStringLiteral("&#39;"));
        }
        written = u'\'' + written + u'\'';
    } else if (quote != u'"' && !value.isEmpty() && !HoldsUnquotedValueEnd(value)) {
        written = value;
    } else {
        written = u'"' + value + u'"';
    }
    result.replace(from + valueFrom, valueTo - valueFrom, written);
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
