// The analyzer's 38 rules. Containment ignores case (both sides upper-cased, then a substring
// search); a recommendation "below N" is set only when the final value is below N. A page is
// scored on the main thread as it comes in: the texts a rule searches are made only when it
// searches them, and its findings are written without lists or copies of their parts.

#include "qvAnalyzer2Rules.h"

#include "qvAnalyzer2Checks.h"

#include "engines/qvSiteCheckerTypes.h"
#include "app/qvOptions.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QList>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace qvAnalyzer {

using qvSiteCheckerTypes::TXMLUrlItem;

namespace {

QString Analyzer2RulesText(const char *key) { return AnalyzerText(key); }
// The arguments are views, so what they point at must live until the call returns. An N made
// inside the braces does, because a temporary lasts to the end of the full expression.
QString Analyzer2RulesText(const char *key, std::initializer_list<QStringView> arguments) { return AnalyzerTextWith(key, arguments); }

// A number as decimal digits (what QString::number writes), held for the text it goes into.
class N
{
public:
    // Digits are written from the end of the buffer backwards, so no reversing is needed: for -305
    // the characters 5, 0, 3 and the sign land at 23 down to 20, and FStart ends at 20. The
    // longest qint64 takes 20 of the 24 places, sign included.
    explicit N(qint64 value)
    {
        // The sign is dropped in unsigned arithmetic, because negating the smallest qint64 as a
        // signed value would overflow.
        quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
        // The body runs once even for 0, which therefore gives "0" and not an empty text.
        do {
            FDigits[--FStart] = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (value < 0)
            FDigits[--FStart] = u'-';
    }
    // The view points into this object and has no terminating zero, so it must not be kept longer
    // than the N itself.
    operator QStringView() const { return QStringView(FDigits.data() + FStart, qsizetype(FDigits.size()) - FStart); }

private:
    // Left uninitialized on purpose of speed is harmless here, since the view starts at FStart and
    // covers only places the constructor has written.
    std::array<char16_t, 24> FDigits;
    qsizetype FStart = 24;
};

QString TwoDecimals(double value) { return QString::number(value, 'f', 2); }

// An empty part is never contained: a page without keyword contains none. upperText is the
// text upper-cased once by the caller for all its searches.
bool ContainsIn(const QString &upperText, const QString &part)
{
    return !part.isEmpty() && upperText.contains(part.toUpper());
}

// The length of a list as one text of lines.
qsizetype LinesLength(const QStringList &lines)
{
    // The extra 1 stands for the line feed LinesText writes after a line, so both functions must
    // agree on it. KeywordInBold relies on this length without building the text.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1;
    return size;
}

// A list as one text, every line followed by a line feed.
QString LinesText(const QStringList &lines)
{
    QString text;
    // The exact final size is reserved, so appending does not reallocate.
    text.reserve(LinesLength(lines));
    for (const QString &line : lines) {
        text += line;
        text += u'\n';
    }
    return text;
}

// Divides a link or image entry into the part before it and the text after it. The first
// occurrence counts, so a later "] - " belongs to the text.
constexpr QStringView kEntryMark = u"] - ";

// The part after the mark: "[a.html] - Red shoes" gives "Red shoes". An entry without the mark
// comes back whole. The result is a view into the entry.
QStringView EntryTail(QStringView entry)
{
    const qsizetype at = entry.indexOf(kEntryMark);
    return at < 0 ? entry : entry.sliced(at + kEntryMark.size());
}

// The part before the mark, with any opening bracket kept: "[a.html] - Red shoes" gives "[a.html".
// An entry without the mark comes back whole here too.
QStringView EntryHead(QStringView entry)
{
    const qsizetype at = entry.indexOf(kEntryMark);
    return at < 0 ? entry : entry.first(at);
}

// Call it after the last change to r.Value, since the value is compared once. A value equal to the
// limit leaves the recommendation as it was.
void RecommendBelow(TRuleResult &r, int limit, const char *key)
{
    if (r.Value < limit)
        r.Recommendation = Analyzer2RulesText(key);
}

// A set of characters below 256 to count in a text.
struct TCharacters {
    // Indexed by character code, so the constructor accepts just characters below 256. The sets in
    // this file are constexpr, which turns a larger one into a compile error.
    std::array<bool, 256> Has{};
    constexpr explicit TCharacters(std::u16string_view characters)
    {
        for (const char16_t c : characters)
            Has[c] = true;
    }
};

int CountOf(QStringView text, const TCharacters &characters)
{
    int n = 0;
    // The range test has to come first, because it keeps characters from 256 up out of the array
    // index. The result is added as 0 or 1.
    for (const QChar c : text)
        n += c.unicode() < 256 && characters.Has[c.unicode()];
    return n;
}

// The words of a page body, counted once for the two checks that read them (keyword density
// and content length): a body runs to tens of thousands of characters. The last body counted
// is kept, so a body of the same shared text is that body, counted with the same delimiters.
int BodyWords(const QString &body)
{
    // One set per thread, so no lock is needed.
    thread_local QString counted;
    thread_local TCharSet delimiters;
    thread_local int words = 0;
    // Comparing address and size avoids comparing the characters. It works because counted shares
    // the body's data: while it holds that data, the memory cannot be reused for another text, and
    // a change to the body detaches to a new address.
    if (counted.constData() != body.constData() || counted.size() != body.size() || delimiters != g_WordDelimiters) {
        words = CountWords(body);
        counted = body;
        delimiters = g_WordDelimiters;
    }
    return words;
}

// The body's words and its keyword's words from the facts of the page's parse while they hold
// for the body and the delimiters; else counted here, with the same result.
int BodyWords(const TXMLUrlItem &page)
{
    if (const qvSiteCheckerTypes::TBodyFacts *facts = page.BodyFacts(g_WordDelimiters))
        return facts->Words;
    return BodyWords(page.Body);
}

int BodyKeywordWords(const TXMLUrlItem &page, const QString &keyword)
{
    // Without a keyword the count is 0, decided before the page's facts or body are touched.
    if (keyword.isEmpty())
        return 0;
    if (const qvSiteCheckerTypes::TBodyFacts *facts = page.BodyFacts(g_WordDelimiters))
        return CountKeywordWords(facts->Normalized, keyword);
    return CountKeywordWords(page.Body, keyword);
}

// ---- keyword coverage -------------------------------------------------------------------

struct TEmptySource {
    // A plain function pointer, so the lambdas given here must not capture anything; that lets
    // each rule keep its source as one static constant.
    bool (*IsEmpty)(const TXMLUrlItem &);
    // The value given in place of a coverage: 100 where the missing source is no fault of the
    // page, 0 where the page should have had it.
    int Value;
    const char *Recommendation; // nullptr: none
};

// The common rule: the empty outcome of the source, no keywords, or the coverage of the text
// textOf() makes. below: the recommendation under 75 (nullptr for the meta tag rules, which set
// their own).
template <typename TextOf>
TRuleResult Coverage(const TRuleInput &in, const TextOf &textOf, const TEmptySource *empty, const char *below)
{
    TRuleResult r;
    // Stays 0 unless the coverage branch runs, so the finding written at the end reports 0 for an
    // empty source or a missing keyword.
    int count = 0;
    // The empty source is tested before the keyword, so a page without images gets its 100 in
    // KeywordInAlts even when no keyword is set. The text is made in the last branch alone.
    if (empty && empty->IsEmpty(in.Page)) {
        r.Value = empty->Value;
        if (empty->Recommendation)
            r.Recommendation = Analyzer2RulesText(empty->Recommendation);
    } else if (in.Words.isEmpty()) {
        r.Value = 0;
        r.Recommendation = Analyzer2RulesText("IDS_18");
    } else {
        r.Value = KeywordCoverage(in.Keyword, textOf(), count);
        if (below)
            RecommendBelow(r, 75, below);
    }
    r.Data = Analyzer2RulesText("IDS_76", {in.Keyword, N(count)});
    return r;
}

TRuleResult KeywordInH1(const TRuleInput &in)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.H1s.isEmpty(); }, 0, "IDS_105"};
    return Coverage(in, [&] { return LinesText(in.Page.H1s); }, &empty, "IDS_200");
}

TRuleResult KeywordInDocumentName(const TRuleInput &in)
{
    TURLParts parts;
    // An address that cannot be taken apart gets full marks with no finding. This is the one rule
    // result here that sets the fourth field.
    if (!CrackURL(in.Page.Loc, parts))
        return {100, {}, {}, true};
    const auto name = [&] {
        QString path = parts.Path;
        try {
            // If decoding throws, the assignment does not happen and path keeps its undecoded
            // form, which is then searched.
            path = PercentDecode(path);
        } catch (const std::invalid_argument &) {
            // A stray "%" is part of the name.
        }
        // For a local file the folders say nothing about the page, so "/home/docs/red-shoes.html"
        // is reduced to "red-shoes.html". Other schemes are searched with their whole path.
        if (parts.SchemeNo == TURLScheme::File)
            path = path.section(u'/', -1);
        return path;
    };
    return Coverage(in, name, nullptr, "IDS_212");
}

TRuleResult KeywordInHeadings(const TRuleInput &in)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.HNs.isEmpty(); }, 0, "IDS_12"};
    return Coverage(in, [&] { return LinesText(in.Page.HNs); }, &empty, "IDS_58");
}

TRuleResult KeywordInAlts(const TRuleInput &in)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.Alts.isEmpty(); }, 100, nullptr};
    return Coverage(in, [&] { return LinesText(in.Page.Alts); }, &empty, "IDS_9");
}

TRuleResult KeywordInBold(const TRuleInput &in)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.Bolds.isEmpty(); }, 100, "IDS_183"};
    // The coverage is taken first and then corrected, so the share of bold text can halve a good
    // value but not raise one.
    TRuleResult r = Coverage(in, [&] { return LinesText(in.Page.Bolds); }, &empty, "IDS_183");
    // Bold text that is a large share of the page says nothing about what matters (its length
    // as one text of lines).
    const qsizetype bolds = LinesLength(in.Page.Bolds);
    const QString &body = in.Page.Body;
    // The test for an empty body guards the division. With a body of 1000 characters, bold lines
    // of 301 exceed the limit and a coverage of 80 becomes 40; the recommendation from the
    // coverage is replaced as well.
    if (!in.Page.Bolds.isEmpty() && !body.isEmpty() && double(bolds) / double(body.size()) > 0.3) {
        r.Value /= 2;
        r.Recommendation = Analyzer2RulesText("IDS_305a");
    }
    return r;
}

// Serves both link rules from the same entries: addresses picks the part before the mark,
// otherwise the text after it. A page without links gets 100.
TRuleResult LinkCoverage(const TRuleInput &in, bool addresses, const char *below)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.Links.isEmpty(); }, 100, nullptr};
    const auto text = [&] {
        QString lines;
        // The length of the whole entries is an upper bound, since a head or tail is no longer
        // than its entry.
        lines.reserve(LinesLength(in.Page.Links));
        for (const QString &link : in.Page.Links) {
            lines += addresses ? EntryHead(link) : EntryTail(link);
            lines += u'\n';
        }
        return lines;
    };
    return Coverage(in, text, &empty, below);
}

TRuleResult KeywordInLinkTexts(const TRuleInput &in) { return LinkCoverage(in, false, "IDS_166"); }
TRuleResult KeywordInLinkAddresses(const TRuleInput &in) { return LinkCoverage(in, true, "IDS_170"); }

TRuleResult MetaCoverage(const TRuleInput &in, const QString &text, const char *full, const char *partial,
                         const char *missing)
{
    // No threshold is passed, because the recommendation depends on full, partial or no coverage
    // and is chosen below.
    TRuleResult r = Coverage(in, [&] { return text; }, nullptr, nullptr);
    // Returning here keeps the "no keyword" recommendation that Coverage has set; the choice below
    // would overwrite it with the one for a missing keyword.
    if (in.Words.isEmpty())
        return r;
    if (r.Value >= 100)
        r.Recommendation = Analyzer2RulesText(full) + u' ' + Analyzer2RulesText("IDS_179");
    else if (r.Value > 0)
        r.Recommendation = Analyzer2RulesText(partial);
    else
        r.Recommendation = Analyzer2RulesText(missing);
    return r;
}

TRuleResult KeywordInDescription(const TRuleInput &in)
{
    return MetaCoverage(in, in.Page.Description, "IDS_38", "IDS_103", "IDS_70");
}

TRuleResult KeywordInMetaKeywords(const TRuleInput &in)
{
    return MetaCoverage(in, in.Page.Keywords, "IDS_146", "IDS_160", "IDS_149");
}

TRuleResult KeywordInFirstSentence(const TRuleInput &in)
{
    // A body without ".", "!" or "?" has no first sentence, so the coverage is then taken of an
    // empty text.
    return Coverage(in, [&] { return FirstSentence(in.Page.Body); }, nullptr, "IDS_199");
}

TRuleResult KeywordInComments(const TRuleInput &in)
{
    static const TEmptySource empty{[](const TXMLUrlItem &p) { return p.Comments.isEmpty(); }, 100, nullptr};
    return Coverage(in, [&] { return LinesText(in.Page.Comments); }, &empty, "IDS_184");
}

// ---- page facts -------------------------------------------------------------------------

TRuleResult TitleExists(const TRuleInput &in)
{
    if (!in.Page.ShownTitle().isEmpty())
        return {100, Analyzer2RulesText("IDS_3b")};
    return {0, Analyzer2RulesText("IDS_2a"), Analyzer2RulesText("IDS_85")};
}

TRuleResult DescriptionExists(const TRuleInput &in)
{
    // A description of blanks alone counts as missing here, while DescriptionLength measures the
    // text untrimmed.
    if (!QStringView(in.Page.Description).trimmed().isEmpty())
        return {100, Analyzer2RulesText("IDS_3")};
    return {0, Analyzer2RulesText("IDS_2"), Analyzer2RulesText("ST_16")};
}

TRuleResult SessionIDs(const TRuleInput &in)
{
    const int n = in.Page.SessionIDCount;
    // Each session identifier costs 10, so three leave 70. The recommendation comes with the first
    // one, not at a threshold.
    if (n > 0)
        return {100 - 10 * n, Analyzer2RulesText("IDS_22", {N(n)}), Analyzer2RulesText("IDS_77")};
    return {100, Analyzer2RulesText("IDS_21")};
}

TRuleResult HeadingOrder(const TRuleInput &in)
{
    const TXMLUrlItem &p = in.Page;
    TRuleResult r{0, Analyzer2RulesText("IDS_40", {N(p.H1), N(p.H2), N(p.H3)})};
    // The first matching case decides. H1 with H2 scores 100 whatever H3 holds, H1 with H3 but no
    // H2 scores 50, and H1 alone scores 100. Lower headings without an H1 score 50.
    if (p.H1 == 0 && p.H2 == 0 && p.H3 == 0) {
        r.Recommendation = Analyzer2RulesText("IDS_104");
    } else if (p.H1 == 0) {
        r.Value = 50;
        r.Recommendation = Analyzer2RulesText("IDS_105");
    } else if (p.H2 > 0) {
        r.Value = 100;
    } else if (p.H3 > 0) {
        r.Value = 50;
        r.Recommendation = Analyzer2RulesText("IDS_107");
    } else {
        r.Value = 100;
    }
    return r;
}

TRuleResult Frames(const TRuleInput &in)
{
    if (in.Page.FramesCount == 0)
        return {100, Analyzer2RulesText("IDS_38a")};
    // A page with frames still earns half when it offers a noframes alternative.
    if (in.Page.NoFrames)
        return {50, Analyzer2RulesText("IDS_40a"), Analyzer2RulesText("IDS_38a")};
    return {0, Analyzer2RulesText("IDS_41a"), Analyzer2RulesText("IDS_38a") + u' ' + Analyzer2RulesText("IDS_41")};
}

TRuleResult RobotsMeta(const TRuleInput &in)
{
    const QString &robots = in.Page.Robots;
    TRuleResult r{100, robots};
    const QString upper = robots.toUpper();
    // The words are searched as substrings, so "noindex,follow" matches NOINDEX. One match is
    // enough for 0, and further matches set the same result again. An empty robots text keeps its
    // 100.
    for (const char *word : {"NOINDEX", "NONE", "NOFOLLOW"})
        if (upper.contains(QLatin1String(word))) {
            r.Value = 0;
            r.Recommendation = Analyzer2RulesText("IDS_186");
        }
    return r;
}

TRuleResult TextToGraphics(const TRuleInput &in)
{
    const qint64 area = in.Page.ImagesArea;
    const qint64 length = in.Page.Body.size();
    // Must come before the ratio, which divides by the area.
    if (area == 0)
        return {100, Analyzer2RulesText("IDS_61a")};
    // In 64 bits: a body of more than 429,496 characters overflows 32.
    const qint64 ratio = length * 5000 / area;
    TRuleResult r;
    // Bounded while still 64 bits wide, since a long text beside a tiny image gives a ratio that
    // would not fit an int. For 2000 characters and 200,000 px^2 the ratio is 2000 * 5000 / 200000
    // = 50, the lowest that earns the good finding and no recommendation.
    r.Value = int(qBound(qint64(0), ratio, qint64(100)));
    r.Data = Analyzer2RulesText(ratio >= 50 ? "IDS_63a" : "IDS_62a");
    r.Data += u" Total images area: ";
    r.Data += N(area);
    r.Data += u" px^2; Length of text: ";
    r.Data += N(length);
    r.Data += u" characters.";
    if (ratio < 50)
        r.Recommendation = Analyzer2RulesText("IDS_43");
    return r;
}

TRuleResult EmbeddedScripts(const TRuleInput &in)
{
    const int e = in.Page.EmbeddedScripts;
    if (e == 0)
        return {100, Analyzer2RulesText("IDS_43a")};
    // Each embedded script costs 5, so four leave 80. The total number of scripts appears in the
    // finding but does not affect the value.
    return {100 - 5 * e, Analyzer2RulesText("IDS_44a", {N(e), N(in.Page.ScriptsCount)}), Analyzer2RulesText("IDS_44")};
}

TRuleResult EmbeddedStyles(const TRuleInput &in)
{
    const int c = in.Page.EmbeddedCSSs;
    if (c == 0)
        return {100, Analyzer2RulesText("IDS_35a")};
    return {100 - 5 * c, Analyzer2RulesText("IDS_28a", {N(c)}), Analyzer2RulesText("IDS_29")};
}

TRuleResult KeywordDensity(const TRuleInput &in)
{
    const int w = BodyWords(in.Page);
    const int k = BodyKeywordWords(in.Page, in.Keyword);
    // An empty body has a density of 0 instead of a division by zero.
    const double density = w > 0 ? k * 100.0 / w : 0.0;
    // Needs two words, because log2(1) is 0 and would be the divisor. Three keyword words among 16
    // give log2(4) / log2(16) = 0.50. The figure is shown in the finding and has no part in the
    // value.
    const float wdf = w >= 2 ? float(std::log2(double(k + 1)) / std::log2(double(w))) : 0.0f;
    TRuleResult r;
    // Four keyword words among 100 make a density of 4 and a value of 60, which falls in the
    // middle recommendation. Unlike in most rules, a high value gets a recommendation too.
    r.Value = int(std::trunc(15 * density));
    if (r.Value < 50)
        r.Recommendation = Analyzer2RulesText("IDS_7");
    else if (r.Value < 75)
        r.Recommendation = Analyzer2RulesText("IDS_8");
    else
        r.Recommendation = Analyzer2RulesText("IDS_179");
    r.Data = Analyzer2RulesText("IDS_0", {in.Keyword, TwoDecimals(density)});
    r.Data += u" WDF (Within-Document-Frequency): ";
    r.Data += TwoDecimals(wdf);
    r.Data += u". ";
    r.Data += Analyzer2RulesText("IDS_28", {N(k), N(w)});
    return r;
}

TRuleResult AddressCharacters(const TRuleInput &in)
{
    static constexpr TCharacters kMarks(u"$%&=?");
    const int n = CountOf(in.Page.Loc, kMarks);
    TRuleResult r{100 - 10 * n, Analyzer2RulesText("IDS_228", {N(n)})};
    RecommendBelow(r, 75, "IDS_202");
    return r;
}

TRuleResult DuplicatedTitle(const TRuleInput &in)
{
    if (!in.Page.DuplicatedTitle.isEmpty())
        return {0, in.Page.DuplicatedTitle, Analyzer2RulesText("IDS_201")};
    return {100, in.Page.ShownTitle()};
}

TRuleResult DuplicatedMeta(const TRuleInput &in)
{
    if (in.Page.DuplicatedMeta.isEmpty())
        return {100, Analyzer2RulesText("IDS_185")};
    return {0, in.Page.DuplicatedMeta.join(u'\n'), Analyzer2RulesText("IDS_180")};
}

TRuleResult KeywordInTitle(const TRuleInput &in)
{
    const QString title = in.Page.ShownTitle().toUpper();
    TRuleResult r{100};
    // The keyword as a phrase settles the rule with 100. Its single words count only when the
    // phrase is not found.
    if (ContainsIn(title, in.Keyword)) {
        r.Data = Analyzer2RulesText("IDS_284", {in.Keyword});
    } else {
        r.Value = 0;
        for (const QString &word : in.Words)
            if (ContainsIn(title, word))
                r.Value += 100 / int(in.Words.size());
        r.Data = Analyzer2RulesText("IDS_285", {in.Keyword});
    }
    RecommendBelow(r, 75, "IDS_286");
    return r;
}

TRuleResult KeywordDensityInTitle(const TRuleInput &in)
{
    const QString title = in.Page.ShownTitle();
    const qint64 length = title.size();
    // Keeps the two divisions by the title length below from dividing by zero.
    if (length == 0)
        return {0, Analyzer2RulesText("IDS_280", {in.Keyword})};
    const QString upper = title.toUpper();
    qint64 found = 0;
    for (const QString &word : in.Words)
        if (ContainsIn(upper, word))
            found += word.size();
    TRuleResult r;
    // Keyword words that fill a quarter of the title reach 100: 10 of 40 characters give 10 * 400
    // / 40 = 100, while the finding shows 25.00.
    r.Value = RoundHalfEven(double(found) * 400.0 / double(length));
    r.Data = Analyzer2RulesText("IDS_281", {in.Keyword, TwoDecimals(double(found) * 100.0 / double(length))});
    RecommendBelow(r, 75, "IDS_282");
    return r;
}

TRuleResult KeywordPositionInTitle(const TRuleInput &in)
{
    const QString title = in.Page.ShownTitle();
    const QString keyword = in.Keyword.isEmpty() ? QString() : NormalizeKeyword(in.Keyword);
    // Both sides go through NormalizeKeyword so that they compare alike. An empty keyword is
    // sorted out first, since a search for an empty text would succeed at 0.
    const qsizetype at = title.isEmpty() || keyword.isEmpty() ? -1 : NormalizeKeyword(title).indexOf(keyword);
    if (at < 0)
        return {0, Analyzer2RulesText("IDS_280", {in.Keyword})};
    // The words before it: blanks and hyphens among the title's first at + 1 characters.
    static constexpr TCharacters kBreaks(u" -");
    // In "Buy red shoes" the keyword "shoes" is found at 8; the first nine characters hold two
    // blanks, so the position is 3 and the value 110 - 30 = 80. The first position gives 100, and
    // from the fourth on the recommendation appears.
    const int position = 1 + CountOf(QStringView(title).left(at + 1), kBreaks);
    TRuleResult r{110 - 10 * position, Analyzer2RulesText("IDS_318", {in.Keyword, N(position)})};
    RecommendBelow(r, 75, "IDS_319");
    return r;
}

TRuleResult TitleLength(const TRuleInput &in)
{
    const int length = int(in.Page.ShownTitle().size());
    if (length == 0)
        return {0, Analyzer2RulesText("IDS_381")};
    TRuleResult r{100, Analyzer2RulesText("IDS_382", {N(length)})};
    // Lengths from 45 to 68 keep 100. A shorter title earns 2 per character, 40 giving 80, and a
    // longer one loses 1 per character above 68, 69 giving 99. The limit of 68 thus recommends
    // below 34 and above 100 characters.
    if (length < 45)
        r.Value = 2 * length;
    else if (length > 68)
        r.Value = 168 - length;
    RecommendBelow(r, 68, "IDS_383");
    return r;
}

TRuleResult TitleCharacters(const TRuleInput &in)
{
    const QString title = in.Page.ShownTitle();
    if (title.isEmpty())
        return {0, Analyzer2RulesText("IDS_381")};
    static constexpr TCharacters kMarks(u"#%&<>^\u00A7");
    const int n = CountOf(title, kMarks);
    TRuleResult r{100 - 20 * n, Analyzer2RulesText("IDS_388", {N(n)})};
    // With 20 off per mark and a limit of 85, a single mark is enough for the recommendation.
    RecommendBelow(r, 85, "IDS_389");
    return r;
}

TRuleResult DescriptionLength(const TRuleInput &in)
{
    const qint64 length = in.Page.Description.size();
    if (length == 0)
        return {0, Analyzer2RulesText("IDS_330")};
    TRuleResult r{100, Analyzer2RulesText("IDS_331", {N(length)})};
    // From 120 to 200 characters the value stays 100. Outside, it falls with the squared relative
    // distance from 156: a length of 52 gives 1 - 104 * 104 / (208 * 208) = 0.75, so 75. The
    // recommendation therefore starts below 52 and above 468.
    if (length < 120 || length > 200) {
        const double off = double(length - 156), sum = double(length + 156);
        r.Value = int(std::trunc(100.0 * (1.0 - off * off / (sum * sum))));
    }
    RecommendBelow(r, 75, "IDS_333");
    return r;
}

TRuleResult MetaKeywordsWords(const TRuleInput &in)
{
    if (in.Page.Keywords.isEmpty())
        return {0, Analyzer2RulesText("IDS_336")};
    const int n = CountWords(in.Page.Keywords);
    TRuleResult r{100, Analyzer2RulesText("IDS_343", {N(n)})};
    // Three to ten words keep 100. One word gives 40 and two give 80; above ten each word costs 1,
    // so 11 give 99 and the recommendation returns at 36.
    if (n < 3)
        r.Value = 40 * n;
    else if (n > 10)
        r.Value = 110 - n;
    RecommendBelow(r, 75, "IDS_344");
    return r;
}

TRuleResult MetaKeywordsRepeated(const TRuleInput &in)
{
    if (in.Page.Keywords.isEmpty())
        return {0, Analyzer2RulesText("IDS_336")};
    const int c = CountKeywordPhrase(in.Page.Keywords, in.Keyword);
    // The keyword once is ideal and gives 100. Twice gives 75, still without a recommendation,
    // three times 50, and a keyword that is absent 0.
    TRuleResult r{c >= 1 ? 125 - 25 * c : 0, Analyzer2RulesText("IDS_337", {N(c)})};
    RecommendBelow(r, 75, "IDS_338");
    return r;
}

TRuleResult LinkCount(const TRuleInput &in)
{
    const int n = int(in.Page.Links.size());
    // The value steps down at 100 links: 99 give 100, 100 give 75, and 101 give 74, the first to
    // be recommended against.
    TRuleResult r{n >= 100 ? 175 - n : 100, Analyzer2RulesText("IDS_42", {N(n)})};
    RecommendBelow(r, 75, "IDS_46");
    return r;
}

TRuleResult NoFollowLinks(const TRuleInput &in)
{
    const int n = in.Page.NoFollowCount;
    // Two such links leave 80; the third brings 70 and the recommendation.
    TRuleResult r{100 - 10 * n, Analyzer2RulesText("IDS_91", {N(n)})};
    RecommendBelow(r, 75, "IDS_97");
    return r;
}

TRuleResult H1AgainstTitle(const TRuleInput &in)
{
    const TXMLUrlItem &p = in.Page;
    const QString title = p.ShownTitle();
    if (title.isEmpty())
        return {0, Analyzer2RulesText("IDS_2a"), Analyzer2RulesText("IDS_85")};
    if (p.H1s.isEmpty())
        return {0, Analyzer2RulesText("IDS_49"), Analyzer2RulesText("IDS_105")};
    TRuleResult r{100, Analyzer2RulesText("IDS_78")};
    // Each H1 equal to the whole title apart from letter case costs 25, so two equal ones leave
    // 50. An H1 that merely contains the title does not count.
    for (const QString &h1 : p.H1s)
        if (h1.compare(title, Qt::CaseInsensitive) == 0) {
            r.Value -= 25;
            r.Data = Analyzer2RulesText("IDS_79");
            r.Recommendation = Analyzer2RulesText("IDS_80");
        }
    return r;
}

TRuleResult H1Length(const TRuleInput &in)
{
    if (in.Page.H1s.isEmpty())
        return {0, Analyzer2RulesText("IDS_49"), Analyzer2RulesText("IDS_105")};
    // The first H1 stands for the page. Up to 10 words give 100, 15 give 75, and 16 give 70 with
    // the recommendation.
    const int w = CountWords(in.Page.H1s.first());
    TRuleResult r{w > 9 ? 150 - 5 * w : 100, Analyzer2RulesText("IDS_55", {N(w)})};
    RecommendBelow(r, 75, "IDS_74");
    return r;
}

TRuleResult ImageAlts(const TRuleInput &in)
{
    const QStringList &alts = in.Page.Alts;
    if (alts.isEmpty())
        return {100, Analyzer2RulesText("IDS_81")};
    int withAlt = 0;
    for (const QString &entry : alts) {
        const qsizetype at = entry.indexOf(kEntryMark);
        // An entry without the mark counts as having no alternative text, which is why EntryTail
        // is not used: it would return the whole entry. A text of blanks counts as none too.
        withAlt += at >= 0 && !QStringView(entry).sliced(at + kEntryMark.size()).trimmed().isEmpty();
    }
    const int lines = int(alts.size());
    // One image in four with a text already gives 100, and one in six gives 66 and the
    // recommendation. The list is not empty here, so the division holds.
    TRuleResult r{withAlt * 400 / lines, Analyzer2RulesText("IDS_82", {N(withAlt), N(lines)})};
    RecommendBelow(r, 75, "IDS_87");
    return r;
}

TRuleResult ContentLength(const TRuleInput &in)
{
    const int w = BodyWords(in.Page);
    // A third of the word count, cut to a whole number: 225 words give 75, 224 give 74 and the
    // recommendation.
    TRuleResult r{w > 300 ? 100 : int(std::trunc(w / 3.0)), Analyzer2RulesText("IDS_37", {N(w)})};
    RecommendBelow(r, 75, "IDS_39");
    return r;
}

// Readable names for the table's second column, NeedsCopy; the rules marked Copy are those
// CopyGuardedChecks lists.
constexpr bool Copy = true;
constexpr bool Facts = false;

// FindRule places entries by identifier minus 0x700 without a range check, so each must lie from
// 0x700 to 0x75F. Two entries with one identifier would leave the later one in use. Keep the table
// constant, since FindRule hands out pointers into it.
const QList<TRuleEntry> kRules = {
    {0x701, Copy, TitleExists},
    {0x702, Copy, DescriptionExists},
    {0x704, Copy, SessionIDs},
    {0x706, Copy, HeadingOrder},
    {0x707, Copy, Frames},
    {0x708, Copy, RobotsMeta},
    {0x709, Facts, TextToGraphics},
    {0x710, Copy, EmbeddedScripts},
    {0x711, Copy, EmbeddedStyles},
    {0x715, Facts, KeywordDensity},
    {0x716, Copy, KeywordInH1},
    {0x718, Facts, KeywordInDocumentName},
    {0x719, Copy, KeywordInHeadings},
    {0x720, Facts, KeywordInAlts},
    {0x722, Copy, KeywordInBold},
    {0x723, Facts, KeywordInLinkTexts},
    {0x725, Facts, KeywordInLinkAddresses},
    {0x727, Facts, KeywordInDescription},
    {0x728, Facts, KeywordInMetaKeywords},
    {0x729, Facts, KeywordInFirstSentence},
    {0x730, Facts, KeywordInComments},
    {0x733, Facts, AddressCharacters},
    {0x736, Facts, DuplicatedTitle},
    {0x737, Facts, DuplicatedMeta},
    {0x740, Facts, KeywordInTitle},
    {0x741, Facts, KeywordDensityInTitle},
    {0x742, Facts, KeywordPositionInTitle},
    {0x743, Facts, TitleLength},
    {0x744, Facts, TitleCharacters},
    {0x745, Facts, DescriptionLength},
    {0x746, Facts, MetaKeywordsWords},
    {0x747, Facts, MetaKeywordsRepeated},
    {0x748, Facts, LinkCount},
    {0x749, Facts, NoFollowLinks},
    {0x750, Copy, H1AgainstTitle},
    {0x751, Copy, H1Length},
    {0x752, Facts, ImageAlts},
    {0x753, Copy, ContentLength},
};

} // namespace

const TRuleEntry *FindRule(int id)
{
    // Each check of each page asks: by the identifier's offset in the group.
    static const auto byOffset = [] {
        // Built on the first call, so that call has to come after kRules is constructed; an
        // earlier one would keep an empty table for good. Gaps such as 0x703 stay nullptr.
        std::array<const TRuleEntry *, 0x60> table{};
        for (const TRuleEntry &entry : kRules)
            table[entry.ID - 0x700] = &entry;
        return table;
    }();
    const int offset = id - 0x700;
    // Identifiers outside the table and those without a rule both give nullptr, which the caller
    // has to test for.
    return offset >= 0 && offset < int(byOffset.size()) ? byOffset[offset] : nullptr;
}

QList<int> CopyGuardedChecks()
{
    // The identifiers come in the order of kRules.
    QList<int> ids;
    for (const TRuleEntry &entry : kRules)
        if (entry.NeedsCopy)
            ids << entry.ID;
    return ids;
}

QString FirstSentence(const QString &text)
{
    // The first "." found by the library's search, then "!" and "?" only before it.
    QStringView view(text);
    qsizetype end = view.indexOf(u'.');
    for (const char16_t mark : {u'!', u'?'}) {
        // Searching only before the end found so far makes the earliest mark win and spares a long
        // body: in "Really? Yes. No" the "." is at 11, then the "?" at 6 replaces it and the
        // result is "Really?".
        const qsizetype at = (end < 0 ? view : view.first(end)).indexOf(QChar(mark));
        if (at >= 0)
            end = at;
    }
    // The closing mark belongs to the sentence, and blanks around it are cut. Without a mark the
    // result is empty, not the whole text.
    return end < 0 ? QString() : view.first(end + 1).trimmed().toString();
}

} // namespace qvAnalyzer
