/*
 * Rules that score the structure and content of a page, plus the table that binds them to check
 * identifiers and preconditions. Each rule reads counts or texts from its input and returns a
 * value, a data text and, where the value is poor, a recommendation with its case. The rules keep
 * no state and leave some values outside 0 to 100 for the item to clamp. LinkCount is the one rule
 * here that is also run on the competitor pages.
 */
#include "qvPageContentChecks.h"

#include "model/qvRankThread.h"
#include "web/qvUtilsText.h"

#include <algorithm>

namespace qvAnalysis {

namespace {

TPageCheckResult SessionIDs(const TPageCheckInput &in)
{
    const int count = in.Page.GetSessionIDCount();
    if (count == 0)
        return {100, CheckText("IDS_21")};
    // Three session IDs give 70; more than ten give a negative value, which the item clamps.
    return {100 - 10 * count, CheckText("IDS_22", {Num(count)}), CheckText("IDS_77"), 1};
}

// A page without frames gets 100, frames with a noframes part 50, and frames alone 0 with a
// recommendation made of two texts.
TPageCheckResult Frames(const TPageCheckInput &in)
{
    if (in.Page.GetFramesCount() == 0)
        return {100, CheckText("IDS_38a")};
    // The classic test: the tag as written in lower case.
    if (!in.Page.GetDocSource().contains(QLatin1String("<noframes>")))
        return {0, CheckText("IDS_41a"), CheckText("IDS_38a") + u' ' + CheckText("IDS_41"), 2};
    return {50, CheckText("IDS_40a"), CheckText("IDS_38a"), 1};
}

TPageCheckResult TextToGraphics(const TPageCheckInput &in)
{
    const qint64 area = in.Page.GetImagesArea();
    // Returning here also keeps the division below from dividing by zero.
    if (area <= 0)
        return {100, CheckText("IDS_61a")};
    const qint64 length = in.Page.GetBody().size();
    // 64 bits: the product passes 32 bits from about 430,000 characters of text.
    const qint64 ratio = length * 5000 / area;
    // Full marks need one character for every 50 units of image area. An area of 100000 with 1500
    // characters gives 1500 * 5000 / 100000 = 75, just enough to avoid the recommendation.
    TPageCheckResult r;
    r.Value = int(std::min<qint64>(ratio, 100));
    const QString sizes = CheckText("IDS_362", {Num(area), Num(length)});
    // The ratio is a whole number, so "above 74" is the same border as the limit of 75 below; text
    // and recommendation agree.
    r.Data = CheckText(ratio > 74 ? "IDS_63a" : "IDS_62a") + u' ' + sizes;
    RecommendBelow(r, 75, "IDS_43b");
    return r;
}

TPageCheckResult EmbeddedScripts(const TPageCheckInput &in)
{
    const int count = in.Page.GetEmbeddedScripts();
    if (count == 0)
        return {100, CheckText("IDS_43a")};
    return {100 - 5 * count, CheckText("IDS_44a", {Num(count), Num(in.Page.GetScriptsCount())}), CheckText("IDS_44"), 1};
}

// Files beyond two: five points each.
TPageCheckResult ExternalFiles(int count, const char *data, const char *recommendation)
{
    // Two files still score 100. From the third on the whole count is charged, so three files give
    // 85.
    TPageCheckResult r{100, CheckText(data, {Num(count)})};
    if (count > 2) {
        r.Value = 100 - 5 * count;
        r.Recommendation = CheckText(recommendation);
        r.RecCase = 1;
    }
    return r;
}

TPageCheckResult ExternalScripts(const TPageCheckInput &in)
{
    return ExternalFiles(in.Page.GetExternalScripts(), "IDS_216", "IDS_219");
}

TPageCheckResult EmbeddedStyles(const TPageCheckInput &in)
{
    const int count = in.Page.GetEmbeddedCSSs();
    if (count == 0)
        return {100, CheckText("IDS_35a")};
    return {100 - 5 * count, CheckText("IDS_313", {Num(count)}), CheckText("IDS_29"), 1};
}

TPageCheckResult ExternalStyles(const TPageCheckInput &in)
{
    return ExternalFiles(in.Page.GetExternalCSS(), "IDS_227", "IDS_229");
}

// Scores the project address, not the page. Two such characters give 80 and pass; three give 70
// and bring the recommendation.
TPageCheckResult ExtendedCharactersInURL(const TPageCheckInput &in)
{
    static const QString kExtended = QStringLiteral("$%&=?");
    int count = 0;
    for (const QChar c : in.ProjectURL)
        count += kExtended.contains(c) ? 1 : 0;
    TPageCheckResult r{std::max(0, 100 - 10 * count), CheckText("IDS_228", {Num(count)})};
    RecommendBelow(r, 75, "IDS_202");
    return r;
}

TPageCheckResult LinkCount(const TPageCheckInput &in)
{
    const int count = int(in.Page.GetLinks().size());
    // The value drops at the hundredth link: 99 links give 100, 100 links give 75, and 101 give 74
    // with the recommendation.
    TPageCheckResult r{count >= 100 ? 175 - count : 100, CheckText("IDS_299", {Num(count)})};
    RecommendBelow(r, 75, "IDS_300");
    return r;
}

TPageCheckResult NoFollowLinks(const TPageCheckInput &in)
{
    const int count = in.Page.GetNoFollowCount();
    // Two nofollow links give 80, three give 70 and the recommendation.
    TPageCheckResult r{100 - 10 * count, CheckText("IDS_297", {Num(count)})};
    RecommendBelow(r, 75, "IDS_301");
    return r;
}

TPageCheckResult ImagesWithAlt(const TPageCheckInput &in)
{
    const QStringList &alts = in.Page.GetAlts();
    // A page without images has nothing to describe and passes; the division below needs a list
    // that is not empty.
    if (alts.isEmpty())
        return {100, CheckText("IDS_287")};
    int described = 0;
    // An entry without the separator, or with only blanks after it, counts as not described.
    for (const QString &entry : alts)
        described += EntryText(entry).trimmed().isEmpty() ? 0 : 1;
    // A quarter of the images with a text is enough.
    TPageCheckResult r{described * 400 / int(alts.size()), CheckText("IDS_290", {Num(described), Num(alts.size())})};
    RecommendBelow(r, 75, "IDS_295");
    return r;
}

TPageCheckResult ContentLength(const TPageCheckInput &in)
{
    const int words = CountWords(in.Page.GetBody());
    // 225 words give 75 and pass, 224 give 74 and bring the recommendation; full marks start at
    // 300.
    TPageCheckResult r{words <= 300 ? words / 3 : 100, CheckText("IDS_307", {Num(words)})};
    RecommendBelow(r, 75, "IDS_308");
    return r;
}

} // namespace

const QList<TPageCheck> &PageContentChecks()
{
    // Built once on first use and kept for the life of the program, so references to the list stay
    // valid.
    static const QList<TPageCheck> checks = {
        {0x704, pcNeedsSource, SessionIDs},
        {0x707, pcNeedsSource, Frames},
        {0x709, pcNeedsSource, TextToGraphics},
        {0x710, pcNeedsSource, EmbeddedScripts},
        {0x755, pcNeedsSource, ExternalScripts},
        {0x711, pcNeedsSource, EmbeddedStyles},
        {0x754, pcNeedsSource, ExternalStyles},
        {0x733, pcNone, ExtendedCharactersInURL},
        {0x748, pcNeedsLoaded | pcCompares, LinkCount},
        {0x749, pcNone, NoFollowLinks},
        {0x752, pcNone, ImagesWithAlt},
        {0x753, pcNone, ContentLength},
    };
    return checks;
}

} // namespace qvAnalysis
