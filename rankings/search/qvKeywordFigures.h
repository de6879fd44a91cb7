#pragma once
// The figures the keyword research reads from search result pages: the number of results of
// a keyword, its keyword effectiveness index (KEI), the result addresses of a keyword over as
// many result pages as it takes, and the link popularity query of a top address. Pure
// functions: the keyword analyzer window loads the pages and hands their sources in.
//
// Deliberate deviations from the research as first written:
// - the quoted address of a link popularity query is percent-encoded as UTF-8, like every
//   search term of the result page reader, so letters outside Latin-1 are not lost;
// - a link popularity beyond the 32-bit range is kept as the largest 32-bit number instead
//   of a truncated one;
// - a keyword item takes all its new figures at once, so a Cancel never leaves it half
//   updated.

#include <QString>
#include <QStringList>

#include <functional>

class TEngineInfo;
class TKeywordItem;

namespace qvKeywords {

// 1,000,000 / (log2 N)^4, computed in extended precision; 0 for N of 1 or less.
double KeywordEffectivenessIndex(qint64 resultCount);

// The number of results that a result page states between the engine's NumberStart and
// NumberEnd markers (its digits only). 0 when a marker is missing or empty, when there are no
// digits or too many, and when the page's heading block names the keyword instead of a
// count.
qint64 ReadResultCount(const QString &source, const TEngineInfo &engine, const QString &keyword);

// The engine's first result page for the address in double quotes, which counts the pages
// that mention it; the engine's Params lines fill their placeholders.
QString BuildLinkPopularityURL(const TEngineInfo &engine, const QString &url);

// A result count as a link popularity: at most the largest 32-bit number.
int LinkPopularityValue(qint64 resultCount);

// Loads a page and returns its source; throws to end the walk (a failed load, a Cancel).
using TPageSourceLoader = std::function<QString(const QString &url)>;

struct TResultWalk {
    QStringList URLs;         // result addresses in rank order
    qint64 ResultCount = 0;   // the number of results the pages state
};

// Reads the keyword's result pages from the engine's StartNextMatches on until `limit`
// addresses are collected or the engine has no further page, filling `walk` (emptied first)
// as it goes: when a load throws, the pages read before stay in it. The count is read from
// the first page that states one above 0 (only when `readCount` is set).
void WalkResultPages(const TEngineInfo &engine, const QString &keyword, int limit, bool readCount,
                     const TPageSourceLoader &load, TResultWalk &walk);

// The item takes the walk's figures: its top addresses (each not yet measured), NOP, KEI,
// DWS 0, the date `now` (a day number) and the engine's name.
void StoreKeywordAnalysis(TKeywordItem &item, const TResultWalk &walk, const TEngineInfo &engine, double now);

} // namespace qvKeywords
