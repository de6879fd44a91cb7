#include "html/HTMLTemplateDelimiters_p.h"

#include <algorithm>

using namespace qvTemplateDelimiters;

namespace {

QChar TemplateCharAt(QStringView text, qsizetype at) { return at >= 0 && at < text.size() ? text[at] : QChar(); }

// Whether "#" at `at` opens the output of a name or a call closed by "#" ("#desc#",
// "#page.description#", "#encodeForHTMLAttribute(page.description)#"). The search ends at the
// next "#" at the latest, so a value full of them is read once.
bool OpensHashOutputAt(QStringView value, qsizetype at)
{
    qsizetype i = at + 1;
    if (i >= value.size() || !IsNameStart(value[i]))
        return false;
    int depth = 0;
    for (; i < value.size() && value[i] != u'#'; ++i) {
        const QChar c = value[i];
        if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            if (--depth < 0)
                return false;
        } else if (depth == 0 && !IsWordCharacter(c) && c != u'.') {
            return false;
        }
    }
    return i < value.size() && depth == 0;
}

// What must follow or precede an opener beyond its marks (see kTemplateDelimiters).
bool OpensBeyondItsMarks(QStringView text, qsizetype at, const TTemplateDelimiter &opener)
{
    const QChar next = TemplateCharAt(text, at + opener.Open.size());
    switch (opener.How) {
    case TTemplateClose::Mark:
    case TTemplateClose::TagEnd:
        return true;
    case TTemplateClose::Expression:
        if (opener.Open == u"@")
            return !IsWordCharacter(TemplateCharAt(text, at - 1)) && (IsNameStart(next) || next == u'(' || next == u'{' || next == u'!');
        return IsNameStart(next) || next == u'(' || next == u'!';
    case TTemplateClose::Hash:
        return OpensHashOutputAt(text, at);
    }
    return false;
}

// One past the bracketed group that opens at `at` ("(...)", "[...]", "{...}"), whatever brackets
// its strings hold; -1 when it does not close before limit.
qsizetype TemplateGroupEnd(QStringView text, qsizetype at, qsizetype limit)
{
    int depth = 0;
    QChar string;
    for (qsizetype i = at; i < limit; ++i) {
        const QChar c = text[i];
        if (!string.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == string)
                string = QChar();
        } else if (c == u'"' || c == u'\'') {
            string = c;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if ((c == u')' || c == u']' || c == u'}') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// An expression from `at`: "!" at most, a name or a group, then any ".name" or group.
qsizetype TemplateExpressionEnd(QStringView text, qsizetype at, qsizetype limit)
{
    qsizetype i = at;
    if (TemplateCharAt(text, i) == u'!')
        ++i;
    const auto name = [&] {
        while (i < limit && IsWordCharacter(text[i]))
            ++i;
    };
    if (i < limit && IsNameStart(text[i]))
        name();
    else if (i < limit && (text[i] == u'(' || text[i] == u'{'))
        i = TemplateGroupEnd(text, i, limit);
    else
        return -1;
    while (i > 0 && i < limit) {
        if (text[i] == u'.' && i + 1 < limit && IsNameStart(text[i + 1])) {
            ++i;
            name();
        } else if (text[i] == u'(' || text[i] == u'[') {
            i = TemplateGroupEnd(text, i, limit);
        } else {
            break;
        }
    }
    return i;
}

// One past the first ">" from `at` outside quotes; -1 when none stands before limit.
qsizetype TemplateTagEnd(QStringView text, qsizetype at, qsizetype limit)
{
    QChar quote;
    for (qsizetype i = at; i < limit; ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        }
    }
    return -1;
}

} // namespace

const TTemplateDelimiter *TemplateOpenerAt(QStringView text, qsizetype at)
{
    if (at >= text.size() || !qvTemplateDelimiters::StartsAPart(text[at].unicode()))
        return nullptr;
    // Compared character by character: a page's values hold many "#", "@" and "{" to look at.
    const QChar *rest = text.data() + at;
    const qsizetype left = text.size() - at;
    for (const TTemplateDelimiter &opener : kTemplateDelimiters) {
        const QStringView open = opener.Open;
        if (open[0] == rest[0] && open.size() <= left && std::equal(open.begin() + 1, open.end(), rest + 1))
            return OpensBeyondItsMarks(text, at, opener) ? &opener : nullptr;
    }
    return nullptr;
}

qsizetype ScannedTemplateEnd(QStringView text, qsizetype at, const TTemplateDelimiter &opener, qsizetype limit)
{
    const qsizetype from = at + opener.Open.size();
    switch (opener.How) {
    case TTemplateClose::TagEnd:
        return TemplateTagEnd(text, from, limit);
    case TTemplateClose::Expression:
        return TemplateExpressionEnd(text, from, limit);
    case TTemplateClose::Mark:
    case TTemplateClose::Hash:
        break;
    }
    return -1;
}
