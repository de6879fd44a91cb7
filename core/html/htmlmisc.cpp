#include "html/htmlmisc.h"

#include "html/HTMLServerCode.h"
#include "html/HTMLStartTag_p.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace {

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

// Steps through a start tag's text read alone, as the parse steps through it in its page.
struct TTagTextVisitor : TPageTagReading {
    std::vector<TAttributeSpan> Spans;
    void LessThan(qsizetype) {}
    void Attribute(const TAttributeSpan &span) { Spans.push_back(span); }
};

// A start tag's text ("<a href=x>", or "a href=x") read alone: positions are the text's own.
struct TTagText {
    explicit TTagText(QStringView text) : Text(text), Reader(text), Visitor{{Reader}, {}}
    {
        // A lone "<" is the name.
        From = text.size() > 1 && text.startsWith(u'<') ? 1 : 0;
        Reading = StepStartTag(reinterpret_cast<const char16_t *>(text.data()), From, text.size(), Visitor);
    }
    QStringView Name() const { return Text.mid(From, Reading.NameTo - From); }
    const std::vector<TAttributeSpan> &Spans() const { return Visitor.Spans; }
    QStringList Lines(bool *replaced) const
    {
        return AttributeLines(Text.data(), Spans().data(), qsizetype(Spans().size()), replaced);
    }
    // The span of the first attribute named `name` (letter case ignored), as a browser reads it.
    const TAttributeSpan *Find(QStringView name) const
    {
        for (const TAttributeSpan &span : Spans())
            if (span.ValueFrom != TAttributeSpan::kServerCode
                && Text.mid(span.NameFrom, span.NameTo - span.NameFrom).compare(name, Qt::CaseInsensitive) == 0)
                return &span;
        return nullptr;
    }
    QChar QuoteOf(const TAttributeSpan &span) const
    {
        const QChar before = span.ValueFrom > 0 ? Text[span.ValueFrom - 1] : QChar();
        return before == u'"' || before == u'\'' ? before : QChar();
    }

    QStringView Text;
    qsizetype From = 0;
    TTagPartReader Reader; // before Visitor, which reads through it
    TTagTextVisitor Visitor;
    TStartTagReading Reading;
};

} // namespace

QStringList AttributeLines(const QChar *text, const TAttributeSpan *spans, qsizetype count, bool *replaced)
{
    QStringList lines;
    lines.reserve(count);
    for (const TAttributeSpan &span : std::span(spans, size_t(count))) {
        const QStringView name(text + span.NameFrom, span.NameTo - span.NameFrom);
        if (span.ValueFrom < 0) {
            lines.append(name.toString());
            if (span.ValueFrom == TAttributeSpan::kServerCode)
                continue; // the server's code, as written
        } else {
            const QStringView value(text + span.ValueFrom, span.ValueTo - span.ValueFrom);
            QString line;
            line.reserve(name.size() + 1 + value.size());
            line.append(name).append(u'=').append(value);
            lines.append(std::move(line));
        }
        if (lines.constLast().contains(QChar(0))) {
            lines.last().replace(QChar(0), QChar(0xFFFD));
            *replaced = true;
        }
    }
    return lines;
}

QString ParseTagText(const QString &text, QStringList &params)
{
    const TTagText tag(text);
    bool replaced = false;
    params.append(tag.Lines(&replaced));
    return tag.Name().toString();
}

bool StartTagReadsWhole(const QString &tag)
{
    const TTagText read(tag);
    bool replaced = false;
    read.Lines(&replaced);
    return read.Reading.Whole && !replaced;
}

QString ValueAsWritten(const QString &tag, QStringView name)
{
    const TTagText read(tag);
    const TAttributeSpan *span = read.Find(name);
    if (!span || span->ValueFrom < 0)
        return {};
    const QChar quote = read.QuoteOf(*span);
    if (quote.isNull())
        return tag.mid(span->ValueFrom, span->ValueTo - span->ValueFrom);
    // A value a quote cut runs to the last quote of its kind before the tag's end.
    QStringView run = QStringView(tag).first(read.Reading.End);
    const qsizetype close = run.lastIndexOf(quote);
    return tag.mid(span->ValueFrom, (close >= span->ValueFrom ? close : run.size()) - span->ValueFrom);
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
    const TTagText read(tag);
    const TAttributeSpan *found = read.Find(name);
    QString result = tag;
    if (!found) {
        // Behind the last attribute, or the name.
        qsizetype at = read.Reading.NameTo;
        if (!read.Spans().empty()) {
            const TAttributeSpan &last = read.Spans().back();
            at = last.ValueFrom < 0 ? last.NameTo : last.ValueTo;
            if (!read.QuoteOf(last).isNull() && at < read.Reading.End)
                ++at; // its closing quote
        }
        result.insert(at, u' ' + name.toString() + QStringLiteral("=\"") + value + u'"');
        return result;
    }
    // A browser reads the first attribute of a name, with or without a value.
    if (found->ValueFrom < 0) {
        result.insert(found->NameTo, QStringLiteral("=\"") + value + u'"');
        return result;
    }
    const QChar quote = read.QuoteOf(*found);
    const qsizetype from = quote.isNull() ? found->ValueFrom : found->ValueFrom - 1;
    const qsizetype to = found->ValueTo + (!quote.isNull() && found->ValueTo < read.Reading.End ? 1 : 0);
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
    } else if (quote.isNull() && !value.isEmpty() && !HoldsUnquotedValueEnd(value)) {
        written = value;
    } else {
        written = u'"' + value + u'"';
    }
    result.replace(from, to - from, written);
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
