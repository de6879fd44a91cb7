// Result page reading: addresses of result pages, result addresses of a loaded page.
// The page is lower-cased once; every search after that runs forward from the scan position.

#include "model/qvRankThread.h"

#include "model/qvRankEngines_v7.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringMatcher>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Redirect pages of two search portals carry the real address after "RU=" and end it
// before "RK=".
const QLatin1StringView kRedirectHosts[] = {QLatin1StringView("r.search.yahoo.com"),
                                            QLatin1StringView("search.aol.com")};
constexpr int kFirstResultsLimit = 10;
constexpr int kPumpIntervalMs = 20; // keeps the window responsive on long pages

bool IsTrimmed(QChar c) { return c.unicode() <= 32; } // blanks and control characters

QString TrimmedTerm(const QString &term)
{
    qsizetype begin = 0, end = term.size();
    while (begin < end && IsTrimmed(term[begin]))
        ++begin;
    while (end > begin && IsTrimmed(term[end - 1]))
        --end;
    return term.mid(begin, end - begin);
}

QString WithTerm(QString url, const TEngineInfo &engine, const QString &term)
{
    return url.replace(engine.GetParamMark() + QStringLiteral("SEARCHTERM"), EncodeSearchTerm(term),
                       Qt::CaseInsensitive);
}

// Lower case that keeps every character at its position, so that a position found in the
// lower-cased copy addresses the same character of the page as loaded. ASCII letters first in
// one pass the compiler can vectorise; the rare other characters after it.
QString LowerKeepingPositions(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = text.size();
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        seen |= c;
        o[i] = char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
    }
    if (seen < 0x80)
        return out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, in[i + 1]));
            if (QChar::requiresSurrogates(lower)) {
                o[i] = QChar::highSurrogate(lower);
                o[i + 1] = QChar::lowSurrogate(lower);
            }
            ++i;
        } else {
            const char32_t lower = QChar::toLower(char32_t(c));
            o[i] = lower <= 0xFFFF ? char16_t(lower) : c;
        }
    }
    return out;
}

// The next occurrence of one text at or after a position that only ever grows: a hit ahead
// of the position is kept, and a text that is missing once stays missing, so the candidate
// searches of a whole page read it about once.
class TForwardSearch {
public:
    TForwardSearch(QStringView text, QLatin1StringView needle) : m_text(text), m_needle(QString(needle)) {}
    qsizetype From(qsizetype position)
    {
        if (m_exhausted)
            return -1;
        if (m_hit < position) {
            m_hit = m_needle.indexIn(m_text, position);
            m_exhausted = m_hit < 0;
        }
        return m_hit;
    }

private:
    QStringView m_text;
    QStringMatcher m_needle; // its skip table is built once, not on every search
    qsizetype m_hit = -1;
    bool m_exhausted = false;
};

// Where a result address starts behind position `from`: the earliest of a web address
// (an escaped scheme or a bare "www." only before a written scheme of that kind), an FTP
// or a mail address; -1 when there is none.
class TAddressStarts {
public:
    explicit TAddressStarts(QStringView lower)
        : m_http(lower, QLatin1StringView("http:")), m_httpEscaped(lower, QLatin1StringView("http%3a")),
          m_https(lower, QLatin1StringView("https:")), m_httpsEscaped(lower, QLatin1StringView("https%3a")),
          m_www(lower, QLatin1StringView("www.")), m_ftp(lower, QLatin1StringView("ftp:")),
          m_mailto(lower, QLatin1StringView("mailto:"))
    {
    }
    qsizetype From(qsizetype from)
    {
        qsizetype best = -1;
        auto take = [&best](qsizetype candidate) {
            if (candidate >= 0 && (best < 0 || candidate < best))
                best = candidate;
        };
        take(Web(m_http, m_httpEscaped, from));
        take(Web(m_https, m_httpsEscaped, from));
        take(m_ftp.From(from));
        take(m_mailto.From(from));
        return best;
    }

private:
    qsizetype Web(TForwardSearch &scheme, TForwardSearch &escaped, qsizetype from)
    {
        qsizetype start = scheme.From(from);
        if (start < 0)
            return -1;
        for (TForwardSearch *earlier : {&escaped, &m_www}) {
            const qsizetype other = earlier->From(from);
            if (other >= 0 && other < start)
                start = other;
        }
        return start;
    }

    TForwardSearch m_http, m_httpEscaped, m_https, m_httpsEscaped, m_www, m_ftp, m_mailto;
};

bool EndsAddress(QChar c)
{
    return c.unicode() <= 32 || c == u'"' || c == u'\'' || c == u'<';
}

// The real address behind a portal's redirect link; other addresses stay as they are.
QString UnwrapRedirect(QString address)
{
    for (QLatin1StringView host : kRedirectHosts) {
        const qsizetype at = address.indexOf(host, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype scheme = address.indexOf(QLatin1StringView("://"), at + 1);
        if (scheme < 0)
            continue;
        const bool secure = scheme > 0 && address[scheme - 1] == u's';
        address = (secure ? QStringLiteral("https") : QStringLiteral("http")) + address.mid(scheme);
        // The character before "RK=" separates it and goes with it.
        const qsizetype tail = address.indexOf(QLatin1StringView("RK="), 9);
        if (tail >= 1)
            address.truncate(tail - 1);
    }
    return address;
}

// The taken link text as a result address; empty when nothing is left of it.
QString CleanAddress(QString address, const QString &titleEnd)
{
    if (address.endsWith(u'/'))
        address.chop(1);
    if (!titleEnd.isEmpty()) {
        const qsizetype cut = address.indexOf(titleEnd);
        if (cut >= 0)
            address.truncate(cut);
    }
    if (address.contains(u'%') || address.contains(u'+'))
        address = PercentDecodeText(address);
    const qsizetype amp = address.indexOf(QLatin1StringView("&amp;"));
    if (amp >= 0)
        address.truncate(amp);
    return address;
}

// The pattern before the result numbered `number`.
QString ResultPattern(const QString &titleBegin, int number)
{
    QString pattern = titleBegin;
    pattern.replace(u'*', QString::number(number));
    return LowerKeepingPositions(PercentDecodeText(pattern));
}

} // namespace

QString EncodeSearchTerm(const QString &term)
{
    const QStringList words = TrimmedTerm(term).split(u' ');
    QStringList encoded;
    encoded.reserve(words.size());
    for (const QString &word : words)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(word));
    return encoded.join(u'+');
}

QString BuildSearchURL(const TEngineInfo &engine, const QString &term)
{
    return WithTerm(engine.GetURL(), engine, term);
}

QString BuildNextURL(const TEngineInfo &engine, const QString &term, double &page)
{
    const QString rule = engine.GetParams().join(u'\n').trimmed();
    const double whole = std::trunc(page);
    qint64 start = qint64(whole);
    if (rule == u"1") {
        start += 1;
    } else if (rule != u"0") {
        // The first decimal of the counter is an offset added to every start (1.1 gives 11, 21 ...).
        const qint64 offset = qint64(std::nearbyint((page - whole) * 10));
        start = offset + qint64(whole) * engine.GetResultsPerPage();
    }
    QString url = WithTerm(engine.GetURLNext(), engine, term);
    url.replace(engine.GetParamMark() + QStringLiteral("PERPAGE"), QString::number(start), Qt::CaseInsensitive);
    page += 1;
    if (page == 0)
        page = 1;
    return url;
}

bool ExtractResults(const QString &source, const TEngineInfo &engine, QStringList &results, int &count, int limit)
{
    QString lower = LowerKeepingPositions(source);
    const bool resetCounter = engine.GetResetCounter();
    int number = resetCounter ? 1 : count + 1;
    const int countBefore = count;

    qsizetype scan = 0;
    const QString startMarker = LowerKeepingPositions(engine.GetMatchesStart());
    if (!startMarker.isEmpty()) {
        const qsizetype at = lower.indexOf(startMarker);
        if (at >= 0)
            scan = at + startMarker.size();
    }
    const QString endMarker = LowerKeepingPositions(engine.GetMatchesEnd());
    if (!endMarker.isEmpty()) {
        const qsizetype at = lower.indexOf(endMarker, scan);
        if (at >= 0)
            lower.truncate(at);
    }
    const qsizetype end = lower.size();

    const QString titleBegin = engine.GetTitleBegin();
    const QString titleEnd = engine.GetTitleEnd();
    const bool numbered = titleBegin.contains(u'*');
    QStringMatcher pattern(ResultPattern(titleBegin, number));
    const int maxAllowed = engine.GetMaxAllowedMatches();
    TAddressStarts starts(lower);
    QElapsedTimer sincePump;
    sincePump.start();

    while (!QCoreApplication::closingDown()) {
        if (numbered)
            pattern.setPattern(ResultPattern(titleBegin, number));
        if (pattern.pattern().isEmpty())
            break;
        const qsizetype found = pattern.indexIn(lower, scan);
        if (found < 0)
            break;
        const qsizetype start = starts.From(found + pattern.pattern().size());
        if (start < 0)
            break;
        qsizetype stop = start;
        while (stop < end && !EndsAddress(source[stop]))
            ++stop;
        if (stop == start)
            break;
        scan = stop;
        ++number;
        if (stop - start > kMaxResultAddress)
            continue; // a page built to hurt, not a result
        QString address = CleanAddress(source.mid(start, stop - start), titleEnd);
        if (address.isEmpty())
            continue; // a link of nothing but a slash: no result to count or show
        ++count;
        if (!address.contains(QLatin1StringView("://")))
            address.prepend(QStringLiteral("http://"));
        results << CanonicalizeURL(UnwrapRedirect(address), ICU_NO_ENCODE);
        if (count >= limit || (maxAllowed > 0 && count >= maxAllowed))
            return false;
        if (sincePump.elapsed() >= kPumpIntervalMs) {
            QCoreApplication::processEvents();
            sincePump.restart();
        }
    }
    const int perPage = engine.GetResultsPerPage();
    // An engine that numbers every page from 1 shows a full page while more follow.
    if (resetCounter && (perPage <= 0 || count % perPage != 0))
        return false;
    return count != 0 && count != countBefore;
}

void ExtractFirstResults(const QString &source, const TEngineInfo &engine, QStringList &results)
{
    results.clear();
    int count = 0;
    ExtractResults(source, engine, results, count, kFirstResultsLimit);
}
