/*
 * Rates the title, meta tags and headings of one page. Each check is a plain function that takes a
 * TPageCheckInput and returns a TPageCheckResult with a value, a text and, where needed, a
 * recommendation; the functions share no state and do not depend on each other's order.
 * StartPageChecks ties them to their ids and to flags for what they need. Several formulas can
 * leave the range 0 to 100, and most functions here return such a value as it is.
 */
#include "qvStartPageChecks.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "model/qvRankThread.h"
#include "web/qvUtilsText.h"

#include <algorithm>

namespace qvAnalysis {

namespace {

// The empty keyword is found nowhere.
bool ContainsText(const QString &text, const QString &part)
{
    // Qt finds an empty string in every text, so without the first test a page would score 100 in
    // KeywordInTitle for a missing keyword.
    return !part.isEmpty() && text.contains(part, Qt::CaseInsensitive);
}

QString Fixed2(double value) { return QString::number(value, 'f', 2); }

// 100 with the first text when the tag has a text, else 0 with the other and the recommendation.
TPageCheckResult Presence(const QString &text, const char *present, const char *missing, const char *recommendation)
{
    // A text of blanks alone counts as missing.
    if (!text.trimmed().isEmpty())
        return {100, CheckText(present)};
    return {0, CheckText(missing), CheckText(recommendation), 1};
}

TPageCheckResult TitleExists(const TPageCheckInput &in)
{
    return Presence(in.Page.GetTitle(), "IDS_3b", "IDS_2a", "IDS_85");
}

TPageCheckResult KeywordInTitle(const TPageCheckInput &in)
{
    const QString &title = in.Page.GetTitle();
    TPageCheckResult r;
    if (ContainsText(title, in.Keyword)) {
        r.Value = 100;
        r.Data = CheckText("IDS_284", {in.Keyword});
    } else {
        // Without the whole phrase each word found earns an equal share in whole points: two of
        // three words give 33 + 33 = 66, and all three in another order 99. The division is only
        // reached when there is a word, so an empty list cannot divide by zero.
        for (const QString &word : in.Words)
            if (ContainsText(title, word))
                r.Value += 100 / int(in.Words.size());
        r.Data = CheckText("IDS_285", {in.Keyword});
    }
    RecommendBelow(r, 75, "IDS_286");
    return r;
}

TPageCheckResult KeywordDensityInTitle(const TPageCheckInput &in)
{
    const QString &title = in.Page.GetTitle();
    const qsizetype length = title.size();
    TPageCheckResult r;
    if (length == 0) {
        r.Data = CheckText("IDS_280", {in.Keyword});
    } else {
        // Adds up the lengths of the words that occur, each once however often it is repeated. A
        // quarter of the title's characters is worth 100: words of 4 and 6 letters in a title of
        // 40 give 10 * 400 / 40 = 100, shown as 25.00. A larger share gives more than 100 here.
        qsizetype found = 0;
        for (const QString &word : in.Words)
            if (ContainsText(title, word))
                found += word.size();
        if (!in.Words.isEmpty())
            r.Value = RoundHalfEven(double(found) * 400 / double(length));
        r.Data = CheckText("IDS_281", {in.Keyword}).replace(QLatin1String("%f"), Fixed2(double(found) * 100 / double(length)));
    }
    RecommendBelow(r, 75, "IDS_282");
    return r;
}

TPageCheckResult KeywordPositionInTitle(const TPageCheckInput &in)
{
    const QString &title = in.Page.GetTitle();
    // Keyword and title are normalised the same way before the search, since differences in their
    // spelling would otherwise hide a match. An empty keyword is treated as not found, because
    // indexOf would report it at 0.
    const QString keyword = NormalizeKeyword(in.Keyword);
    const qsizetype found = keyword.isEmpty() ? -1 : NormalizeKeyword(title).indexOf(keyword);
    TPageCheckResult r;
    if (found < 0) {
        r.Data = CheckText("IDS_280", {in.Keyword});
    } else {
        // The word's position in the title as written: the blanks and hyphens before it and in
        // its first character.
        int position = 1;
        for (const QChar c : QStringView(title).left(found + 1))
            position += c == u' ' || c == u'-' ? 1 : 0;
        // Ten points are lost per word before the keyword. In "Buy red shoes" a match at index 4
        // looks at "Buy r", which holds one blank: position 2, value 90. Position 4 gives 70 and
        // is the first to fall below 75.
        r.Value = 110 - 10 * position;
        r.Data = CheckText("IDS_318", {in.Keyword, Num(position)});
    }
    RecommendBelow(r, 75, "IDS_319");
    return r;
}

TPageCheckResult TitleLength(const TPageCheckInput &in)
{
    const int length = int(in.Page.GetTitle().size());
    TPageCheckResult r;
    if (length == 0) {
        r.Data = CheckText("IDS_381");
    } else {
        // Two points per character up to 44 (30 characters score 60), 100 from 45 to 68, then one
        // point less per character (80 score 88). The limit of 68 used for the advice is reached
        // at 34 characters and again at 100, so lengths between these get none.
        r.Value = length < 45 ? 2 * length : length > 68 ? 168 - length : 100;
        r.Data = CheckText("IDS_382", {Num(length)});
    }
    RecommendBelow(r, 68, "IDS_383");
    return r;
}

TPageCheckResult SpecialCharactersInTitle(const TPageCheckInput &in)
{
    static const QString kSpecial = QStringLiteral("#%&<>^\u00A7");
    const QString &title = in.Page.GetTitle();
    TPageCheckResult r;
    if (title.isEmpty()) {
        r.Data = CheckText("IDS_381");
    } else {
        int count = 0;
        for (const QChar c : title)
            count += kSpecial.contains(c) ? 1 : 0;
        // Each occurrence counts, not each kind of character. A single one gives 80, already below
        // the 85 used for the advice; six give -20.
        r.Value = 100 - 20 * count;
        r.Data = CheckText("IDS_388", {Num(count)});
    }
    RecommendBelow(r, 85, "IDS_389");
    return r;
}

TPageCheckResult DescriptionExists(const TPageCheckInput &in)
{
    return Presence(in.Page.GetDescription(), "IDS_3", "IDS_2", "ST_16");
}

TPageCheckResult DescriptionLength(const TPageCheckInput &in)
{
    const qint64 length = in.Page.GetDescription().size();
    TPageCheckResult r;
    if (length == 0) {
        r.Data = CheckText("IDS_330");
    } else {
        if (length >= 120 && length <= 200) {
            r.Value = 100;
        } else {
            // Falls off on both sides of 156 characters, the middle of the best range.
            const double off = double(length - 156), sum = double(length + 156);
            // The loss is the squared ratio of the distance to the sum, so it grows faster for
            // short texts than for long ones: 60 characters score 80, 300 score 90. The value is
            // exactly 75 at 52 and at 468 characters, which makes these the ends of the range
            // without advice. The product is done in double, so long texts cannot overflow.
            r.Value = int((1 - off * off / (sum * sum)) * 100);
        }
        r.Data = CheckText("IDS_331", {Num(length)});
    }
    RecommendBelow(r, 75, "IDS_333");
    return r;
}

TPageCheckResult MetaKeywordsCount(const TPageCheckInput &in)
{
    const QString &keywords = in.Page.GetKeywords();
    TPageCheckResult r;
    if (keywords.isEmpty()) {
        r.Data = CheckText("IDS_336");
    } else {
        // One word scores 40, two 80, and three to ten 100. Beyond that the project's own page
        // loses ten points per word (12 words give 80, 13 give 70), while a competitor's page
        // loses one (12 give 98).
        const int n = CountWords(keywords);
        if (n < 3)
            r.Value = 40 * n;
        else if (n > 10)
            r.Value = in.Competitor ? 110 - n : 200 - 10 * n;
        else
            r.Value = 100;
        r.Data = CheckText("IDS_343", {Num(n)});
    }
    RecommendBelow(r, 75, "IDS_344");
    return r;
}

TPageCheckResult MetaKeywordsRepetition(const TPageCheckInput &in)
{
    const QString &keywords = in.Page.GetKeywords();
    TPageCheckResult r;
    if (keywords.isEmpty()) {
        r.Data = CheckText("IDS_336");
    } else {
        const int count = CountKeywordPhrase(keywords, in.Keyword);
        // Naming the keyword once is best: one gives 100, two 75, three 50. Zero needs its own
        // case, as the formula would give 125.
        r.Value = count == 0 ? 0 : 125 - 25 * count;
        r.Data = CheckText("IDS_337", {in.Keyword, Num(count)});
    }
    RecommendBelow(r, 75, "IDS_338");
    return r;
}

TPageCheckResult MetaRobots(const TPageCheckInput &in)
{
    const QString &robots = in.Page.GetRobots();
    TPageCheckResult r;
    r.Data = robots;
    // The words are looked for anywhere in the tag, in either letter case, and one of them is
    // enough for 0. A page without the tag contains none of them and scores 100.
    const bool blocks = ContainsText(robots, QStringLiteral("NOINDEX")) || ContainsText(robots, QStringLiteral("NONE"))
                        || ContainsText(robots, QStringLiteral("NOFOLLOW"));
    r.Value = blocks ? 0 : 100;
    RecommendBelow(r, 1, "IDS_186");
    return r;
}

TPageCheckResult Refresh(const TPageCheckInput &in)
{
    bool number = false;
    int seconds = in.Page.GetRefresh().trimmed().toInt(&number);
    // An empty tag, or one that is more than a whole number, is treated as no refresh and gets
    // full marks.
    if (!number)
        seconds = -1;
    TPageCheckResult r;
    if (seconds == -1) {
        r.Value = 100;
        r.Data = CheckText("IDS_13");
        r.Recommendation = CheckText("IDS_179");
        return r;
    }
    r.Data = CheckText("IDS_15", {Num(seconds)});
    // Up to 9 seconds the value is the delay itself, from 10 on twice the delay: 9 gives 9, 10
    // gives 20, and 50 or more 100. The doubling is done in 64 bits so that a huge delay cannot
    // overflow before it is clamped; negative delays other than -1 end at 0.
    if (seconds >= 0 && seconds <= 9) {
        r.Value = seconds;
        r.Recommendation = CheckText("IDS_61");
        r.RecCase = 1;
    } else {
        r.Value = int(std::clamp<qint64>(2 * qint64(seconds), 0, 100));
        r.Recommendation = CheckText("IDS_73");
        r.RecCase = 2;
    }
    return r;
}

TPageCheckResult DuplicatedTitle(const TPageCheckInput &in)
{
    const QString &duplicated = in.Page.GetDuplicatedTitle();
    TPageCheckResult r;
    r.Value = duplicated.isEmpty() ? 100 : 0;
    r.Data = duplicated.isEmpty() ? CheckText("IDS_225") : duplicated;
    // The value is either 0 or 100, so a limit of 1 brings the advice exactly when a duplicate was
    // found.
    RecommendBelow(r, 1, "IDS_201");
    return r;
}

TPageCheckResult DuplicatedMeta(const TPageCheckInput &in)
{
    const QStringList &duplicated = in.Page.GetDuplicatedMeta();
    TPageCheckResult r;
    r.Value = duplicated.isEmpty() ? 100 : 0;
    r.Data = duplicated.isEmpty() ? CheckText("IDS_185") : ListText(duplicated);
    RecommendBelow(r, 1, "IDS_180");
    return r;
}

TPageCheckResult HeadingOrder(const TPageCheckInput &in)
{
    const int h1 = in.Page.Geth1(), h2 = in.Page.Geth2(), h3 = in.Page.Geth3();
    TPageCheckResult r;
    if (h1 == 0 && h2 == 0 && h3 == 0) {
        r.Data = CheckText("IDS_40B");
        r.Recommendation = CheckText("IDS_104");
        r.RecCase = 1;
        return r;
    }
    r.Value = 100;
    r.Data = CheckText("IDS_40", {Num(h1), Num(h2), Num(h3)});
    // A missing h1 is tested first and hides the second fault: a page with only h3 headings is
    // reported as case 2, not as case 3.
    if (h1 == 0) {
        r.Value = 50;
        r.Data = CheckText("IDS_40C");
        r.Recommendation = CheckText("IDS_105");
        r.RecCase = 2;
    } else if (h2 == 0 && h3 > 0) {
        r.Value = 50;
        r.Data = CheckText("IDS_40D");
        r.Recommendation = CheckText("IDS_107");
        r.RecCase = 3;
    }
    return r;
}

TPageCheckResult H1AgainstTitle(const TPageCheckInput &in)
{
    const QString &title = in.Page.GetTitle();
    const QStringList &h1s = in.Page.GetH1s();
    TPageCheckResult r;
    if (title.trimmed().isEmpty()) {
        r.Data = CheckText("IDS_2a");
        r.Recommendation = CheckText("IDS_85");
        r.RecCase = 1;
    } else if (h1s.isEmpty()) {
        r.Data = CheckText("IDS_266");
        r.Recommendation = CheckText("IDS_105");
        r.RecCase = 2;
    } else {
        r.Value = 100;
        r.Data = CheckText("IDS_278");
        // Each h1 that equals the whole title, letter case aside, costs 25 points, so two of them
        // leave 50. An h1 that merely contains the title costs nothing.
        for (const QString &h1 : h1s)
            if (h1.compare(title, Qt::CaseInsensitive) == 0) {
                r.Value -= 25;
                r.Data = CheckText("IDS_279");
                r.Recommendation = CheckText("IDS_283");
                r.RecCase = 3;
            }
    }
    return r;
}

TPageCheckResult H1Length(const TPageCheckInput &in)
{
    const QStringList &h1s = in.Page.GetH1s();
    TPageCheckResult r;
    if (h1s.isEmpty()) {
        r.Data = CheckText("IDS_266");
        r.Recommendation = CheckText("IDS_105");
        r.RecCase = 1;
        return r;
    }
    // Only the first h1 is measured. Up to ten words score 100, then each further word costs five
    // points: 11 give 95, 15 give 75, and 16 give 70 and the advice.
    const int words = CountWords(h1s.first());
    r.Value = words > 9 ? 150 - 5 * words : 100;
    r.Data = CheckText("IDS_272", {Num(words)});
    RecommendBelow(r, 75, "IDS_274", 2);
    return r;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new check needs a row here with its id, its flags and its function; the two h1
// checks carry pcNone and return a result of their own for a page without an h1.
const QList<TPageCheck> &StartPageChecks()
{
    static const QList<TPageCheck> checks = {
        {0x701, pcNeedsSource, TitleExists},
        {0x740, pcNeedsLoaded | pcCompares, KeywordInTitle},
        {0x741, pcNeedsLoaded | pcCompares, KeywordDensityInTitle},
        {0x742, pcNeedsLoaded | pcCompares, KeywordPositionInTitle},
        {0x743, pcNeedsLoaded | pcCompares, TitleLength},
        {0x744, pcNeedsLoaded | pcCompares, SpecialCharactersInTitle},
        {0x702, pcNeedsLoaded, DescriptionExists},
        {0x745, pcNeedsLoaded | pcCompares, DescriptionLength},
        {0x746, pcNeedsLoaded | pcCompares, MetaKeywordsCount},
        {0x747, pcNeedsLoaded | pcCompares, MetaKeywordsRepetition},
        {0x708, pcNeedsSource, MetaRobots},
        {0x703, pcNeedsSource, Refresh},
        {0x736, pcNeedsSource, DuplicatedTitle},
        {0x737, pcNeedsSource, DuplicatedMeta},
        {0x706, pcNeedsSource, HeadingOrder},
        {0x750, pcNone, H1AgainstTitle},
        {0x751, pcNone, H1Length},
    };
    return checks;
}

} // namespace qvAnalysis
