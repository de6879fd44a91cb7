#pragma once
// A start tag read as a browser's tokenizer reads it (the HTML Standard's tag name, attribute name
// and attribute value states), once, for where it ends and what its attributes are. The parse, the
// tag splitter, the writer of a value, the reader of a tag inside a value and the check of what a
// browser does behind a value's quote all step through StepStartTag.
// Beyond a browser, as the caller asks: server code ("<?php ... ?>", "<% ... %>") outside quoted
// values is one piece, whatever quotes or ">" it holds, and a quoted value ends where the caller's
// reader ends it (a template's part may hold the value's quote: TTagPartReader::ValueEnd).

#include "html/HTMLAttributeSpan.h"
#include "html/HTMLServerCode.h"

#include <QtGlobal>

#include <algorithm>

// What a step through a start tag found.
struct TStartTagReading {
    qsizetype NameTo = 0; // the tag's name runs from where the step began to here
    qsizetype End = 0;    // its ">", or the limit when none ends it before
    // Every character read as a browser reads it without error: no quote or "<" in a name or an
    // unquoted value, no name that begins with "=", no "=" or "`" in an unquoted value, every
    // quoted value closed and none that the caller's reader cut (a template's part that holds
    // the value's quote but could not be read whole). Tells whether a writer may change one value
    // and leave the rest as it stands.
    bool Whole = true;
};

// The blanks that part a tag's name and attributes: the HTML Standard's four and the carriage
// return, which a browser reads as a line feed.
inline bool IsStartTagBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

namespace qvStartTag {

// Characters a browser reads in a name or an unquoted value as an error of the page.
inline bool IsNameError(char16_t c) { return c == u'"' || c == u'\'' || c == u'<'; }
inline bool IsUnquotedError(char16_t c) { return c == u'"' || c == u'\'' || c == u'<' || c == u'=' || c == u'`'; }

} // namespace qvStartTag

// Steps through the attributes of a start tag from `from` (behind its name, in the state before
// an attribute's name) to its ">" or `limit`. The visitor answers and is told:
//   qsizetype CodeEnd(qsizetype at)      one past closed server code that opens at the "<" at
//                                        `at`, -1 for none
//   qsizetype QuotedValueEnd(qsizetype from, char16_t quote, bool *cut)
//                                        the closing quote of the value whose text begins at
//                                        `from` (limit: none); *cut where it ends at a quote that a
//                                        part of it holds
//   void LessThan(qsizetype at)          a "<" outside quoted values that opens no code
//   void Attribute(const TAttributeSpan &span)
template <typename Visitor>
TStartTagReading StepAttributes(const char16_t *text, qsizetype from, qsizetype limit, Visitor &visit)
{
    using namespace qvStartTag;
    TStartTagReading reading;
    reading.NameTo = from;
    qsizetype i = from;
    // A "<" outside quoted values: code is passed whole (*i behind it); else the visitor is told.
    const auto code = [&](qsizetype at) {
        const qsizetype end = visit.CodeEnd(at);
        if (end < 0)
            visit.LessThan(at);
        return end;
    };
    for (;;) {
        // Before a name: blanks and "/" (the self-closing mark, or one out of place) are passed.
        while (i < limit && (IsStartTagBlank(text[i]) || text[i] == u'/'))
            ++i;
        if (i >= limit || text[i] == u'>')
            break;
        TAttributeSpan span;
        span.NameFrom = qint32(i);
        if (text[i] == u'<') {
            const qsizetype end = code(i);
            if (end > 0) {
                span.NameTo = qint32(end);
                span.ValueFrom = TAttributeSpan::kServerCode;
                visit.Attribute(span);
                i = end;
                continue;
            }
        }
        // The name: its first character may be "=".
        if (text[i] == u'=' || IsNameError(text[i]))
            reading.Whole = false;
        for (++i; i < limit; ++i) {
            const char16_t c = text[i];
            if (IsStartTagBlank(c) || c == u'/' || c == u'>' || c == u'=')
                break;
            if (c == u'<' && visit.CodeEnd(i) > 0)
                break; // code behind a name is a piece of its own
            if (IsNameError(c)) {
                reading.Whole = false;
                if (c == u'<')
                    visit.LessThan(i);
            }
        }
        span.NameTo = qint32(i);
        qsizetype behind = i;
        while (behind < limit && IsStartTagBlank(text[behind]))
            ++behind;
        if (behind >= limit || text[behind] != u'=') {
            visit.Attribute(span); // a name alone; what follows begins the next
            i = behind;
            continue;
        }
        i = behind + 1;
        while (i < limit && IsStartTagBlank(text[i]))
            ++i;
        if (i < limit && (text[i] == u'"' || text[i] == u'\'')) {
            bool cut = false;
            const qsizetype close = visit.QuotedValueEnd(i + 1, text[i], &cut);
            span.ValueFrom = qint32(i + 1);
            span.ValueTo = qint32(std::min(close, limit));
            visit.Attribute(span);
            if (cut || close >= limit)
                reading.Whole = false;
            if (close >= limit) {
                i = limit;
                break;
            }
            i = close + 1; // behind the value, the next name begins at once
            continue;
        }
        // An unquoted value (empty before ">") ends at a blank or ">"; code in it is passed whole.
        span.ValueFrom = qint32(i);
        while (i < limit && !IsStartTagBlank(text[i]) && text[i] != u'>') {
            const char16_t c = text[i];
            if (c == u'<') {
                const qsizetype end = code(i);
                if (end > 0) {
                    i = end;
                    continue;
                }
            }
            if (IsUnquotedError(c))
                reading.Whole = false;
            ++i;
        }
        span.ValueTo = qint32(i);
        visit.Attribute(span);
    }
    reading.End = std::min(i, limit);
    return reading;
}

// The reading part of a visitor of a page's own start tags: code and quoted values as the page's
// reader reads them (a template's part may hold a value's quote).
struct TPageTagReading {
    TTagPartReader &Reader;
    qsizetype CodeEnd(qsizetype at) { return Reader.CodeEnd(at); }
    qsizetype QuotedValueEnd(qsizetype from, char16_t quote, bool *cut)
    {
        return Reader.ValueEnd(from, QChar(quote), nullptr, cut);
    }
};

// Steps through a start tag from `from`, the first character behind its "<": its name, which
// ends at a blank, "/", ">" or server code, then its attributes (StepAttributes).
template <typename Visitor>
TStartTagReading StepStartTag(const char16_t *text, qsizetype from, qsizetype limit, Visitor &visit)
{
    qsizetype i = from;
    for (; i < limit; ++i) {
        const char16_t c = text[i];
        if (IsStartTagBlank(c) || c == u'/' || c == u'>')
            break;
        if (c == u'<') {
            if (visit.CodeEnd(i) > 0)
                break;
            visit.LessThan(i);
        }
    }
    TStartTagReading reading = StepAttributes(text, i, limit, visit);
    reading.NameTo = i;
    return reading;
}
