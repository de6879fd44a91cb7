/*
 * Turns the source text of search result pages into numbers and addresses for a keyword item.
 * WalkResultPages drives the work: it asks the caller's loader for one page after another, takes
 * the result count from the page text and lets ExtractResults add to the address list.
 * StoreKeywordAnalysis then copies a walk into an item. The link popularity functions stand beside
 * this path: one builds a query address, the other fits a count into an int.
 */
#include "qvKeywordFigures.h"

#include "model/qvClassesCollections.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvKeywords {

namespace {

// Some engines show the searched words as a heading where a page without results would
// carry its count; the count markers further down then belong to something else.
const QString kHeadingBlock = QStringLiteral("<div class=\"med\" aria-level=\"2\" role=\"heading\"");
const QString kDivEnd = QStringLiteral("</div>");

bool HeadingNamesKeyword(const QString &source, const QString &keyword)
{
    const qsizetype at = source.indexOf(kHeadingBlock);
    // QString::contains is true for an empty string, so without this check an empty keyword would
    // suppress the count of any page with such a heading.
    if (at < 0 || keyword.isEmpty())
        return false;
    const qsizetype end = source.indexOf(kDivEnd, at);
    return end >= 0 && source.mid(at, end - at).contains(keyword);
}

// Group separators drop out, so "1,234", "1.234" and "1 234" all give 1234. No digits, or a number
// beyond 64 bits, makes toLongLong fail and yields 0.
qint64 DigitsAsNumber(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

double KeywordEffectivenessIndex(qint64 resultCount)
{
    // log2(1) is 0 and would be divided by; log2(0) is minus infinity.
    if (resultCount <= 1)
        return 0;
    // For 1024 results log2 is 10, x is 0.1, its fourth power 0.0001 and the index 100. Two
    // results give the highest value, 1,000,000.
    const long double x = 1.0L / std::log2(static_cast<long double>(resultCount));
    const long double square = x * x;
    return static_cast<double>(square * square * 1000000.0L);
}

qint64 ReadResultCount(const QString &source, const TEngineInfo &engine, const QString &keyword)
{
    const QString numberStart = engine.GetNumberStart();
    const QString numberEnd = engine.GetNumberEnd();
    if (numberStart.isEmpty() || numberEnd.isEmpty() || HeadingNamesKeyword(source, keyword))
        return 0;
    const qsizetype start = source.indexOf(numberStart);
    if (start < 0)
        return 0;
    // The end marker is searched behind the start marker, so an earlier occurrence of it on the
    // page does not matter.
    const qsizetype from = start + numberStart.size();
    const qsizetype end = source.indexOf(numberEnd, from);
    if (end < 0)
        return 0;
    return DigitsAsNumber(source.mid(from, end - from).trimmed());
}

QString BuildLinkPopularityURL(const TEngineInfo &engine, const QString &url)
{
    const QString term = QStringLiteral("\"%1\"").arg(url.trimmed());
    const QString mark = engine.GetParamMark();
    QString address = engine.GetURL();
    address.replace(mark + QStringLiteral("SEARCHTERM"), QString::fromLatin1(URLEncodeText(term, true)),
                    Qt::CaseInsensitive);
    for (const QString &line : engine.GetParams()) {
        const qsizetype equals = line.indexOf(u'=');
        // Only the first "=" divides name from value, so "a=b=c" fills a with "b=c". A line
        // without a name is skipped, since it would otherwise replace every bare mark.
        if (equals > 0)
            address.replace(mark + line.left(equals), line.mid(equals + 1), Qt::CaseInsensitive);
    }
    return CanonicalizeURL(address, ICU_NO_ENCODE);
}

int LinkPopularityValue(qint64 resultCount)
{
    constexpr qint64 largest = std::numeric_limits<int>::max();
    // Clamping comes before the cast: 3,000,000,000 becomes 2,147,483,647, and a negative count
    // becomes 0.
    return int(std::clamp<qint64>(resultCount, 0, largest));
}

void WalkResultPages(const TEngineInfo &engine, const QString &keyword, int limit, bool readCount,
                     const TPageSourceLoader &load, TResultWalk &walk)
{
    walk = TResultWalk();
    double page = engine.GetStartNextMatches();
    int matches = 0;
    QString url = BuildSearchURL(engine, keyword);
    for (;;) {
        const QString source = load(url);
        // The count is read before the results because the return below may end the walk on this
        // very page. While it is still 0, the next page is tried.
        if (readCount && walk.ResultCount == 0)
            walk.ResultCount = ReadResultCount(source, engine, keyword);
        if (!ExtractResults(source, engine, walk.URLs, matches, limit))
            return;
        url = BuildNextURL(engine, keyword, page);
    }
}

void StoreKeywordAnalysis(TKeywordItem &item, const TResultWalk &walk, const TEngineInfo &engine, double now)
{
    item.SetTopURLs(walk.URLs);
    item.SetNOP(walk.ResultCount);
    // Derived from the same count as NOP, so the two figures of an item always match.
    item.SetKEI(KeywordEffectivenessIndex(walk.ResultCount));
    item.SetDWS(0);
    item.SetLU(now);
    item.SetSSU(engine.GetText());
}

} // namespace qvKeywords
