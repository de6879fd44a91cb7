/*
 * Scans UTF-16 text for the next character of interest and sorts tag names into kinds. The
 * scanners share one shape: an SSE2 loop takes eight characters per step, then a scalar loop takes
 * the rest, or everything without SSE2, and both must give the same answer. Positions count from
 * the start of the text, not from `from`, and the end bound is exclusive. Tag names enter through
 * TTagNames::Find, which consults the name tables when it first builds the entry for a lower-case
 * name.
 */
#include "html/HTMLParseMachineScan_p.h"

#include "html/HTMLTemplateDelimiters_p.h"

#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Exact names in place of the older "|name|" substring test, which also matched names
// holding a "|".
constexpr std::array<QStringView, 24> kBlockTags = {
    u"p", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6", u"ul", u"ol", u"dir", u"menu", u"pre",
    u"dl", u"div", u"center", u"noscript", u"noframes", u"blockquote", u"form", u"isindex",
    u"hr", u"table", u"fieldset", u"address"};
constexpr std::array<QStringView, 14> kOptionalEndTags = {
    u"p", u"dt", u"dd", u"li", u"option", u"thead", u"tfoot", u"colgroup", u"tr", u"th",
    u"td", u"body", u"html", u"head"};
constexpr std::array<QStringView, 14> kEmptyTags = {
    u"basefont", u"br", u"area", u"link", u"img", u"param", u"hr", u"input", u"col",
    u"frame", u"isindex", u"base", u"meta", u"bgsound"};

// A linear, case-sensitive search is enough, as TTagNames runs it once per distinct lower-case
// name.
template <size_t N>
bool InTable(const std::array<QStringView, N> &table, QStringView name)
{
    return std::find(table.begin(), table.end(), name) != table.end();
}

} // namespace

// Eight characters at a time where the processor allows: text and script make up most of a page.
qsizetype FindEither(const char16_t *text, qsizetype from, qsizetype size, char16_t a, char16_t b)
{
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    // The bound keeps each load inside the text: with 20 characters from 0, two loads cover 0 to
    // 15 and the scalar loop reads 16 to 19.
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, wantA), _mm_cmpeq_epi16(chunk, wantB)));
        // The mask holds two bits per character, hence the halving: a first match at offset 3 sets
        // bits 6 and 7, and 6 / 2 = 3.
        if (hits)
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == a || text[i] == b)
            return i;
    }
    return size;
}

// Adds to *breaks without resetting it, so a caller can carry totals across calls. Last changes
// when a line feed is passed, and the character that stops the scan is not counted, even if it is
// a line feed.
qsizetype FindEitherCountingLines(const char16_t *text, qsizetype from, qsizetype size, char16_t a, char16_t b,
                                  TLineBreaks *breaks)
{
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    const __m128i lineFeed = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const unsigned hits = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, wantA), _mm_cmpeq_epi16(chunk, wantB))));
        unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, lineFeed)));
        // Isolating the lowest hit bit and subtracting 1 leaves the bits below it: a hit at offset
        // 3 gives 0x40 - 1 = 0x3F, which keeps offsets 0 to 2.
        if (hits)
            feeds &= (hits & (0u - hits)) - 1; // the line feeds before the first hit
        if (feeds) {
            breaks->Count += std::popcount(feeds) / 2;
            // The highest set bit marks the last feed: at offset 2 it is bit 5, and 5 / 2 = 2.
            breaks->Last = i + (31 - std::countl_zero(feeds)) / 2;
        }
        if (hits)
            return i + std::countr_zero(hits) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (text[i] == a || text[i] == b)
            return i;
        if (text[i] == u'\n') {
            ++breaks->Count;
            breaks->Last = i;
        }
    }
    return size;
}

TLineBreaks CountLineBreaks(const char16_t *text, qsizetype from, qsizetype to)
{
    TLineBreaks breaks;
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i lineFeed = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= to; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, lineFeed))) {
            breaks.Count += std::popcount(unsigned(hits)) / 2;
            breaks.Last = i + (31 - std::countl_zero(unsigned(hits))) / 2;
        }
    }
#endif
    for (; i < to; ++i) {
        if (text[i] == u'\n') {
            ++breaks.Count;
            breaks.Last = i;
        }
    }
    return breaks;
}

qsizetype FindQuoteOrValuePart(const char16_t *text, qsizetype from, qsizetype size, char16_t quote)
{
    // The scalar loop asks StartsAPart while the vector loop compares with kValuePartStarts. Both
    // must accept the same characters, or a match would depend on its distance from the end.
    const auto wanted = [quote](char16_t c) { return c == quote || qvTemplateDelimiters::StartsAPart(c); };
    qsizetype i = from;
#ifdef __SSE2__
    __m128i marks[std::size(kValuePartStarts) + 1];
    marks[0] = _mm_set1_epi16(short(quote));
    for (size_t m = 0; m < std::size(kValuePartStarts); ++m)
        marks[m + 1] = _mm_set1_epi16(short(kValuePartStarts[m]));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        __m128i found = _mm_setzero_si128();
        for (const __m128i &mark : marks)
            found = _mm_or_si128(found, _mm_cmpeq_epi16(chunk, mark));
        if (const int hits = _mm_movemask_epi8(found))
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (wanted(text[i]))
            return i;
    }
    return size;
}

// Expects a name already in lower case, since the comparisons are exact. The kinds overlap: "p" is
// block, optionalEnd and paragraph, "hr" is block and empty.
TTagInfo::TTagInfo(const QString &lower)
    : name(lower), block(InTable(kBlockTags, lower)), optionalEnd(InTable(kOptionalEndTags, lower)),
      empty(InTable(kEmptyTags, lower)), raw(lower == u"script" || lower == u"style"), paragraph(lower == u"p")
{
}

// "DIV" and "div" get separate captions but point to one TTagInfo, so its open count covers both
// spellings. References and pointers to elements of an unordered_map survive rehashing, which
// keeps the result and info usable as more names arrive.
const TWrittenName &TTagNames::Find(QStringView asWritten)
{
    // The transparent hash and comparison accept the view directly, so a spelling seen before
    // costs no new QString.
    auto it = FWritten.find(asWritten);
    if (it == FWritten.end()) {
        const QString caption = asWritten.toString();
        const QString lower = caption.toLower();
        auto tag = FTags.find(QStringView(lower));
        if (tag == FTags.end())
            tag = FTags.emplace(std::piecewise_construct, std::forward_as_tuple(lower), std::forward_as_tuple(lower)).first;
        it = FWritten.emplace(caption, TWrittenName{caption, &tag->second}).first;
    }
    return it->second;
}
