/*
 * Measures how well the keyword is covered by different parts of a page: address, links, meta
 * tags, headings, picture texts, bold text, comments and body. Most checks gather their part as
 * one text and hand it to Covered or a close relative, which returns a value, a sentence with the
 * occurrences and, for low values, a recommendation. The body check instead derives its value from
 * keyword density. The checks keep no state of their own; KeywordChecks lists them with their
 * identifiers for the check table.
 */
#include "qvKeywordChecks.h"

#include "model/qvRankThread.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <cmath>
#include <stdexcept>

namespace qvAnalysis {

namespace {

struct TCoverage {
    int Value = 0;
    int Occurrences = 0;
};

TCoverage Coverage(const TPageCheckInput &in, const QString &text)
{
    TCoverage c;
    // KeywordCoverage returns the value and passes the number of occurrences back through its last
    // argument.
    c.Value = KeywordCoverage(in.Keyword, text, c.Occurrences);
    return c;
}

QString FoundText(const TPageCheckInput &in, int occurrences)
{
    return CheckText("IDS_294", {in.Keyword, Num(occurrences)});
}

// The common form: coverage of the text, the occurrences as Data, a recommendation below 75.
TPageCheckResult Covered(const TPageCheckInput &in, const QString &text, const char *recommendation)
{
    const TCoverage c = Coverage(in, text);
    TPageCheckResult r{c.Value, FoundText(in, c.Occurrences)};
    RecommendBelow(r, 75, recommendation);
    return r;
}

// The address checks measure each page's own address; one that cannot be split measures nothing.
bool AddressParts(const TPageCheckInput &in, TURLParts &parts) { return CrackURL(in.Page.GetURL(), parts); }

// The host is percent-decoded before it is compared. If decoding fails, the raw host is measured
// instead; an address that cannot be split leaves the text empty.
TPageCheckResult KeywordInDomain(const TPageCheckInput &in)
{
    TURLParts parts;
    QString host;
    if (AddressParts(in, parts)) {
        try {
            host = PercentDecode(parts.Host);
        } catch (const std::invalid_argument &) {
            host = parts.Host;
        }
    }
    return Covered(in, host, "IDS_213");
}

TPageCheckResult KeywordInDocumentName(const TPageCheckInput &in)
{
    TURLParts parts;
    QString path;
    // For a file address only the part after the last slash counts, so "/site/docs/index.html" is
    // measured as "index.html" and local folder names do not matter. Other addresses are measured
    // by their whole path.
    if (AddressParts(in, parts))
        path = parts.SchemeNo == TURLScheme::File ? parts.Path.section(u'/', -1) : parts.Path;
    return Covered(in, path, "IDS_212");
}

// Each link's target or text, one per line.
QString EntryParts(const QStringList &entries, bool targets)
{
    QStringList parts;
    for (const QString &entry : entries)
        parts << (targets ? EntryTarget(entry) : EntryText(entry));
    return ListText(parts);
}

// The coverage is taken over all links joined into one text, not link by link. The message sets
// the occurrences against the total number of links.
TPageCheckResult LinkCoverage(const TPageCheckInput &in, bool targets, const char *recommendation)
{
    const QStringList &links = in.Page.GetLinks();
    const TCoverage c = Coverage(in, EntryParts(links, targets));
    TPageCheckResult r{c.Value, CheckText("IDS_168", {Num(c.Occurrences), in.Keyword, Num(links.size())})};
    RecommendBelow(r, 75, recommendation);
    return r;
}

TPageCheckResult KeywordInLinkTargets(const TPageCheckInput &in) { return LinkCoverage(in, true, "IDS_170"); }

TPageCheckResult KeywordInAnchorTexts(const TPageCheckInput &in) { return LinkCoverage(in, false, "IDS_166"); }

// The meta tag checks tell a full, a partial and a missing keyword apart.
TPageCheckResult MetaCoverage(const TPageCheckInput &in, const QString &text, const char *full, const char *partial,
                              const char *missing)
{
    const TCoverage c = Coverage(in, text);
    TPageCheckResult r{c.Value, FoundText(in, c.Occurrences)};
    // Full coverage gets a text too, but RecCase keeps its default there. A value of 40 takes the
    // partial branch with case 2, and 0 the missing one with case 1.
    if (c.Value >= 100) {
        r.Recommendation = CheckText(full) + u' ' + CheckText("IDS_179");
    } else if (c.Value > 0) {
        r.Recommendation = CheckText(partial);
        r.RecCase = 2;
    } else {
        r.Recommendation = CheckText(missing);
        r.RecCase = 1;
    }
    return r;
}

TPageCheckResult KeywordInDescription(const TPageCheckInput &in)
{
    return MetaCoverage(in, in.Page.GetDescription(), "IDS_38", "IDS_103", "IDS_70");
}

TPageCheckResult KeywordInMetaKeywords(const TPageCheckInput &in)
{
    return MetaCoverage(in, in.Page.GetKeywords(), "IDS_146", "IDS_160", "IDS_149");
}

TPageCheckResult KeywordInH1(const TPageCheckInput &in)
{
    const QStringList &h1s = in.Page.GetH1s();
    // A missing H1 gets its own recommendation and case, unlike an H1 without the keyword. A
    // competitor's page skips this and is measured on an empty text.
    if (h1s.isEmpty() && !in.Competitor)
        return {0, FoundText(in, 0), CheckText("IDS_105"), 2};
    return Covered(in, ListText(h1s), "IDS_200");
}

TPageCheckResult KeywordInOtherHeadings(const TPageCheckInput &in)
{
    const QStringList &headings = in.Page.GetHNs();
    if (headings.isEmpty() && !in.Competitor)
        return {0, CheckText("IDS_58A"), CheckText("IDS_12"), 2};
    return Covered(in, ListText(headings), "IDS_58");
}

TPageCheckResult KeywordInAlts(const TPageCheckInput &in)
{
    const QStringList &alts = in.Page.GetAlts();
    const TCoverage c = Coverage(in, ListText(alts));
    TPageCheckResult r{c.Value, CheckText("IDS_10", {Num(c.Occurrences), in.Keyword, Num(alts.size())})};
    RecommendBelow(r, 75, "IDS_9");
    return r;
}

TPageCheckResult KeywordInBold(const TPageCheckInput &in)
{
    const QStringList &bolds = in.Page.GetBolds();
    // A page without bold text is not marked down: it gets the full value, though still with the
    // recommendation.
    if (bolds.isEmpty() && !in.Competitor)
        return {100, FoundText(in, 0), CheckText("IDS_183"), 0};
    const QString bold = ListText(bolds);
    TPageCheckResult r = Covered(in, bold, "IDS_183");
    // Emphasis loses its weight when much of the page is bold.
    const QString &body = in.Page.GetBody();
    // With a body of 1000 characters the limit is 300. Bold text of 400 characters halves the
    // value, in whole numbers from 75 to 37, and its recommendation replaces the one Covered may
    // have set.
    if (!body.isEmpty() && double(bold.size()) > 0.3 * double(body.size())) {
        r.Value /= 2;
        r.Recommendation = CheckText("IDS_305");
    }
    return r;
}

// The body's text up to and including its first ".", "!" or "?"; empty without one.
QString FirstSentence(const QString &body)
{
    // Any of the three marks ends the sentence, also inside a number: "Version 2.5 is out." yields
    // "Version 2."
    for (qsizetype i = 0; i < body.size(); ++i)
        if (body[i] == u'.' || body[i] == u'!' || body[i] == u'?')
            return body.left(i + 1).trimmed();
    return {};
}

TPageCheckResult KeywordInFirstSentence(const TPageCheckInput &in)
{
    return Covered(in, FirstSentence(in.Page.GetBody()), "IDS_199");
}

TPageCheckResult KeywordInComments(const TPageCheckInput &in)
{
    const QStringList &comments = in.Page.GetComments();
    // Comments are optional, so a page without them gets the full value and no message. Where
    // there are some, the recommendation starts below 50 and not below 75.
    if (comments.isEmpty() && !in.Competitor)
        return {100, QString()};
    const TCoverage c = Coverage(in, ListText(comments));
    TPageCheckResult r{c.Value, FoundText(in, c.Occurrences)};
    RecommendBelow(r, 50, "IDS_184");
    return r;
}

TPageCheckResult KeywordInBody(const TPageCheckInput &in)
{
    const QString &body = in.Page.GetBody();
    const int words = CountWords(body);
    const int found = CountKeywordWords(body, in.Keyword);
    // For 6 hits in 200 words the density is 3 %, the value 45 and the WDF log2(7) / log2(200),
    // about 0.37. An empty body gives 0 instead of dividing by zero.
    const double density = words > 0 ? double(found) * 100 / double(words) : 0;
    // Needs at least two words, because log2(1) is 0 and would be the divisor.
    const double wdf = words >= 2 ? std::log2(double(found) + 1) / std::log2(double(words)) : 0;
    TPageCheckResult r;
    r.Value = int(density * 15);
    r.Data = CheckText("IDS_0", {in.Keyword, QString::number(density, 'f', 2)}) + u' '
             + QStringLiteral("WDF (Within-Document-Frequency): %1.").arg(QString::number(wdf, 'f', 2)) + u' '
             + CheckText("IDS_28", {Num(found), Num(words)});
    // The value was cut to a whole number, so a very rare keyword lands here as well: 1 hit in
    // 2000 words is 0.05 %, times 15 is 0.75, which becomes 0.
    if (r.Value == 0) {
        r.Recommendation = CheckText("IDS_298");
        r.RecCase = 1;
    } else if (r.Value < 50) {
        r.Recommendation = CheckText("IDS_7");
        r.RecCase = 2;
    } else if (r.Value < 75) {
        r.Recommendation = CheckText("IDS_8");
        r.RecCase = 3;
    } else {
        r.Recommendation = CheckText("IDS_9U");
    }
    return r;
}

constexpr unsigned kKeywordMarks = pcNeedsLoaded | pcCompares;

} // namespace

const QList<TPageCheck> &KeywordChecks()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<TPageCheck> checks = {
        {0x717, kKeywordMarks, KeywordInDomain},
        {0x718, kKeywordMarks, KeywordInDocumentName},
        {0x725, kKeywordMarks, KeywordInLinkTargets},
        {0x723, kKeywordMarks, KeywordInAnchorTexts},
        {0x727, kKeywordMarks, KeywordInDescription},
        {0x728, kKeywordMarks, KeywordInMetaKeywords},
        {0x716, kKeywordMarks, KeywordInH1},
        {0x719, kKeywordMarks, KeywordInOtherHeadings},
        {0x720, kKeywordMarks, KeywordInAlts},
        {0x722, kKeywordMarks, KeywordInBold},
        {0x729, kKeywordMarks, KeywordInFirstSentence},
        {0x730, kKeywordMarks, KeywordInComments},
        {0x715, kKeywordMarks, KeywordInBody},
    };
    return checks;
}

} // namespace qvAnalysis
