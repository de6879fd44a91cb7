// Page facts and site facts parsing of the fetch window.

#include "html/HTMLParser.h"
#include "projects/qvFetchFacts.h"
#include "projects/qvFetchPageLoader.h"
#include "web/qvUtilsText.h"

#include "HeadRulePages.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

TFactLookups Lookups()
{
    TFactLookups l;
    const QHash<QString, int> countries = {{"de", 49}, {"fr", 33}, {"es", 34}, {"us", 1}, {"uk", 44}};
    const QHash<QString, int> languages = {{"de", 2}, {"fr", 3}, {"es", 4}, {"us", 1}, {"en", 1}};
    l.countryAbbrToID = [countries](const QString &s) { return countries.value(s.toLower(), -1); };
    l.langAbbrToID = [languages](const QString &s) { return languages.value(s.toLower(), -1); };
    l.categoryToID = [](const QString &s) { return s == QLatin1String("Sport") ? 7 : -1; };
    l.siteTypeToID = [](const QString &s) { return s == QLatin1String("Shop") ? 3 : -1; };
    return l;
}

} // namespace

TEST(PageFacts, ShortDescriptionCutsAfterFirstStopOrBang)
{
    EXPECT_EQ(ShortDescription(QStringLiteral("First one. Second one!")), QStringLiteral("First one."));
    EXPECT_EQ(ShortDescription(QStringLiteral("Wow! Then. more")), QStringLiteral("Wow!"));
    EXPECT_EQ(ShortDescription(QStringLiteral("No stop here")), QStringLiteral("No stop here"));
}

// Catches a keyword's no-break spaces trimmed off with its blanks: they are text of the page.
TEST(PageFacts, KeywordsAreTrimmedOneALineWithoutEmptyLines)
{
    EXPECT_EQ(KeywordsFromMetaContent(QStringLiteral(" seo, tools,,ranking ,\u00A0x\u00A0\n\t y\r\n")),
              QStringList({"seo", "tools", "ranking", QStringLiteral("\u00A0x\u00A0"), "y"}));
}

// Catches meta keys matched by http-equiv although the name is a key, a missing fallback, and a
// description trimmed of the no-break spaces that a browser shows (its blanks and line breaks go).
TEST(PageFacts, MetaElementsAndCountryFallback)
{
    TPageDocument page;
    page.hasDocument = true;
    page.url = QStringLiteral("http://www.example.xyz/start");
    page.title = QStringLiteral("Example");
    page.metas = {
        {"Description", "", "\n  \u00A0First. Second! "},
        {"", "keywords", "a, b"},
        {"other", "LANGUAGE", "fr"},
        {"page-topic", "", "Sport"},
        {"PAGE-TYPE", "", "Unknown"},
        {"keywords", "description", "c,d"}, // a later one of the same key wins
    };
    TProjectFacts facts;
    ReadPageFacts(page, Lookups(), 2, facts);
    EXPECT_EQ(facts.title, QStringLiteral("Example"));
    EXPECT_EQ(facts.country, 49) << "unknown top-level domain: German program language gives de";
    EXPECT_EQ(facts.language, 3) << "the LANGUAGE meta overrides the fallback";
    EXPECT_EQ(facts.descriptionLong, QStringLiteral("\u00A0First. Second!"));
    EXPECT_EQ(facts.descriptionShort, QStringLiteral("\u00A0First."));
    EXPECT_EQ(facts.keywords, QStringList({"c", "d"}));
    EXPECT_EQ(facts.category, 7);
    EXPECT_FALSE(facts.webType.has_value()) << "an unknown site type changes nothing";

    TProjectFacts none;
    ReadPageFacts(TPageDocument{}, Lookups(), 1, none);
    EXPECT_FALSE(none.title.has_value()) << "no document, no facts";

    page.url = QStringLiteral("https://shop.example.es/");
    page.metas.clear();
    TProjectFacts spanish;
    ReadPageFacts(page, Lookups(), 2, spanish);
    EXPECT_EQ(spanish.country, 34);
    EXPECT_EQ(spanish.language, 4);
}

// Catches a home page's facts taken from a title or META that is not the page's own: an SVG
// icon's title taken as the page's (the project was then named by the page's address), a
// template's or the body's description filled in.
TEST(PageFacts, OnlyTheHeadsOwnTitleAndMetaAreTaken)
{
    for (const auto &row : qv::test::kHeadFactsPages) {
        SCOPED_TRACE(row.what);
        THTMLParser parser;
        parser.Parse(QString::fromUtf8(row.page));
        EXPECT_EQ(ShownTitleOfPage(parser.GetTree()), QString::fromUtf8(row.title));
        TPageDocument page;
        page.hasDocument = true;
        page.metas = MetaElementsOf(parser.GetTree());
        TProjectFacts facts;
        ReadPageFacts(page, Lookups(), 1, facts);
        EXPECT_EQ(facts.descriptionLong.value_or(QString()), row.description);
        EXPECT_EQ(facts.keywords.value_or(QStringList()), KeywordsFromMetaContent(row.keywords));
    }
}

// Catches the html element's start tag read by a pattern of its own: a ">" in a quoted value
// before "lang" ended it there, and a "<html" in a comment was taken for the page's.
TEST(PageFacts, TheLanguageIsTheHtmlElementsAsTheParseReadsIt)
{
    const struct { const char *page; const char *lang; } rows[] = {
        {"<html data-note=\"a > b\" lang=\"de-AT\"><head><title>t</title></head></html>", "de-AT"},
        {"<!-- <html lang=\"fr\"> --><html lang=\" es \"><body>x</body></html>", "es"},
        {"<p>no html element</p>", ""},
    };
    for (const auto &row : rows) {
        THTMLParser parser;
        parser.Parse(QString::fromUtf8(row.page));
        EXPECT_EQ(HtmlLangOf(parser.GetTree()), QString::fromUtf8(row.lang)) << row.page;
    }
}

// Catches the fallback "us" taken as a language (there is none) and the page's own language ignored.
TEST(PageFacts, LanguageComesFromThePageBeforeTheFallback)
{
    const QHash<QString, int> englishOnly = {{"en", 1}, {"de", 2}};
    TFactLookups lookups = Lookups();
    lookups.langAbbrToID = [englishOnly](const QString &s) { return englishOnly.value(s, -1); };
    struct Row {
        const char *url;
        const char *lang;
        int programLanguage;
        int language;
    };
    const Row rows[] = {
        {"http://shop.example.xyz/", "", 1, 1},       // English program: country "us", language "en"
        {"http://shop.example.xyz/", "de-AT", 1, 2},  // the page says German
        {"http://shop.example.xyz/", "DE", 3, 2},
        {"http://shop.example.de/", "en-GB", 1, 1},   // the page wins over its domain
        {"http://shop.example.de/", "tlh", 1, 2},     // an unknown language changes nothing
    };
    for (const Row &row : rows) {
        TPageDocument page;
        page.hasDocument = true;
        page.url = QString::fromLatin1(row.url);
        page.lang = QString::fromLatin1(row.lang);
        TProjectFacts facts;
        ReadPageFacts(page, lookups, row.programLanguage, facts);
        EXPECT_EQ(facts.language, row.language) << row.url << " lang=" << row.lang;
        EXPECT_EQ(facts.finalURL, page.url);
    }
}

TEST(SiteFacts, ArchiveFirstDate)
{
    auto page = [](const QString &json) {
        return QStringLiteral("<div class=\"js-tvsearch\" data-x='%1'>").arg(json);
    };
    EXPECT_EQ(ParseArchiveFirstDate(page(R"({"minday":"03/15/2004","maxday":"x"})")), QDate(2004, 3, 15));
    EXPECT_EQ(ParseArchiveFirstDate(page(R"({"minday":"02/30/2004"})")), std::nullopt) << "30 February";
    EXPECT_EQ(ParseArchiveFirstDate(page(R"({"maxday":"02/03/2004"})")), std::nullopt);
    EXPECT_EQ(ParseArchiveFirstDate(QStringLiteral(R"(<div class="other">{"minday":"01/01/2000"}</div>)")),
              std::nullopt);
    EXPECT_EQ(ParseArchiveFirstDate(page(R"({"minday":)")), std::nullopt) << "no closing brace";
}

TEST(SiteFacts, ServicePagesUseTheConfiguredSites)
{
    EXPECT_EQ(TrafficRankPageURL(QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("a.com")),
              QStringLiteral("http://127.0.0.1:8080/siteinfo/a.com"));
    EXPECT_EQ(ArchiveListingURL(QStringLiteral("http://127.0.0.1:8081"), QStringLiteral("a.com")),
              QStringLiteral("http://127.0.0.1:8081/web/*/a.com"));
}
