/*
 * Turns pages that are already loaded into project facts and builds the addresses of two further
 * pages; it does no loading itself. ReadPageFacts works from the weakest source to the strongest,
 * each overwriting the one before: the host's ending or the program language, then the page's lang
 * attribute, then the META elements. The ID lookups are passed in by the caller and answer -1 for
 * an unknown text. ParseArchiveFirstDate stands apart and gives no value as soon as one step
 * fails.
 */
#include "qvFetchFacts.h"

#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qv {

QString TopLevelDomain(const QString &host)
{
    const int dot = host.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? host : host.mid(dot + 1);
}

QString ShortDescription(const QString &description)
{
    // The search looks at single characters, not at sentences: "Over 1.5 million" gives "Over 1.",
    // and a question mark does not end the text.
    for (int i = 0; i < description.size(); ++i) {
        const QChar c = description.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char('!'))
            return description.left(i + 1);
    }
    return description;
}

namespace {

// Country and language abbreviations by program language; English is spoken in "us" but
// "us" is no language.
QPair<QString, QString> FallbackAbbrs(int programLanguage)
{
    switch (programLanguage) {
    case 2: return {QStringLiteral("de"), QStringLiteral("de")};
    case 3: return {QStringLiteral("fr"), QStringLiteral("fr")};
    case 4: return {QStringLiteral("es"), QStringLiteral("es")};
    default: return {QStringLiteral("us"), QStringLiteral("en")};
    }
}

int Lookup(const std::function<int(const QString &)> &f, const QString &text)
{
    // Calling an empty std::function would throw, so a lookup that was not supplied counts as "not
    // known".
    return f ? f(text) : -1;
}

void ApplyMeta(const QString &key, const QString &content, const TFactLookups &lookups,
               TProjectFacts &facts)
{
    // Upper case makes the match independent of how the page writes the name. A key outside the
    // five branches changes nothing.
    const QString k = key.toUpper();
    if (k == QLatin1String("KEYWORDS")) {
        facts.keywords = KeywordsFromMetaContent(content);
    } else if (k == QLatin1String("DESCRIPTION")) {
        // The blanks and line breaks around the value go; a no-break space is the page's text.
        const QString text = TrimmedASCIIWhiteSpace(content);
        facts.descriptionLong = text;
        facts.descriptionShort = ShortDescription(text);
    } else if (k == QLatin1String("LANGUAGE")) {
        const int id = Lookup(lookups.langAbbrToID, content.trimmed());
        // An unknown abbreviation keeps the language found earlier; category and site type below
        // follow the same rule.
        if (id != -1)
            facts.language = id;
    } else if (k == QLatin1String("PAGE-TOPIC")) {
        const int id = Lookup(lookups.categoryToID, content.trimmed());
        if (id != -1)
            facts.category = id;
    } else if (k == QLatin1String("PAGE-TYPE")) {
        const int id = Lookup(lookups.siteTypeToID, content.trimmed());
        if (id != -1)
            facts.webType = id;
    }
}

bool IsKnownKey(const QString &key)
{
    // Keep this list in step with the branches of ApplyMeta: a key handled there but absent here
    // would be found through http-equiv only.
    static const QStringList keys = {QStringLiteral("KEYWORDS"), QStringLiteral("DESCRIPTION"),
                                     QStringLiteral("LANGUAGE"), QStringLiteral("PAGE-TOPIC"),
                                     QStringLiteral("PAGE-TYPE")};
    return keys.contains(key, Qt::CaseInsensitive);
}

} // namespace

void ReadPageFacts(const TPageDocument &page, const TFactLookups &lookups, int programLanguage,
                   TProjectFacts &facts)
{
    // Without a document nothing in facts is touched, so values from earlier steps survive.
    if (!page.hasDocument)
        return;
    facts.title = page.title;
    if (!page.url.isEmpty())
        facts.finalURL = page.url;

    const QString tld = TopLevelDomain(ExtractHost(page.url));
    int country = Lookup(lookups.countryAbbrToID, tld);
    int language = Lookup(lookups.langAbbrToID, tld);
    // The country decides for both values: when the ending is no known country, a language found
    // for it is dropped too. For program language 2 the pair is then looked up as "de" and "de",
    // for 1 as "us" and "en".
    if (country == -1) {
        const auto [countryAbbr, languageAbbr] = FallbackAbbrs(programLanguage);
        country = Lookup(lookups.countryAbbrToID, countryAbbr);
        language = Lookup(lookups.langAbbrToID, languageAbbr);
    }
    // Only the part before the first hyphen counts, in lower case: "en-GB" is looked up as "en".
    const int pageLanguage = Lookup(lookups.langAbbrToID, page.lang.section(QLatin1Char('-'), 0, 0).trimmed().toLower());
    if (pageLanguage != -1)
        language = pageLanguage;
    facts.country = country;
    facts.language = language;

    // Runs last because a META language has to win over the values stored above. The elements are
    // applied in document order, so of two with the same key the later one stays, unless its text
    // is an unknown ID.
    for (const TMetaElement &meta : page.metas) {
        // The name decides; http-equiv only when the name is not one of the keys.
        const QString key = IsKnownKey(meta.name) ? meta.name : meta.httpEquiv;
        ApplyMeta(key, meta.content, lookups, facts);
    }
}

std::optional<QDate> ParseArchiveFirstDate(const QString &pageSource)
{
    const int marker = pageSource.indexOf(QLatin1String("class=\"js-tvsearch\""));
    if (marker < 0)
        return std::nullopt;
    const int open = pageSource.indexOf(QLatin1Char('{'), marker);
    if (open < 0)
        return std::nullopt;
    // The object is taken to end at the first closing brace, so it must be flat. A nested object
    // would be cut short, fail to parse and give no date.
    const int close = pageSource.indexOf(QLatin1Char('}'), open);
    if (close < 0)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(pageSource.mid(open, close - open + 1).toUtf8());
    if (!json.isObject())
        return std::nullopt;
    // A missing member, or one that is not a string, reads as an empty string here.
    const QString minday = json.object().value(QLatin1String("minday")).toString();
    if (minday.isEmpty())
        return std::nullopt;
    auto number = [&](int from, int count) {
        bool ok = false;
        const int n = minday.mid(from, count).toInt(&ok);
        return ok ? n : 0;
    };
    // "03/15/2004" is read by position: month 03 at 0, day 15 at 3, year 2004 at 6. A part that is
    // no number becomes 0, which QDate rejects as year, month or day, so the validity test below
    // covers bad digits as well.
    const QDate date(number(6, 4), number(0, 2), number(3, 2));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString TrafficRankPageURL(const QString &serviceSite, const QString &host)
{
    QString site = serviceSite;
    // Trailing slashes go first so that exactly one separates the parts: "S//" and host "H" give
    // "S/siteinfo/H".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/siteinfo/") + host;
}

QString ArchiveListingURL(const QString &archiveSite, const QString &host)
{
    QString site = archiveSite;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/web/*/") + host;
}

} // namespace qv
