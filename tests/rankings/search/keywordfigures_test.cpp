// The figures of the keyword research read from result pages: KEI, the stated result count,
// the link popularity query and the walk over a keyword's result pages.

#include "QStringPrinter.h"

#include "search/qvKeywordFigures.h"

#include "model/qvClassesCollections.h"
#include "model/qvRankEngines_v7.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace qvKeywords;

namespace {

// An engine like the test search engine: ten results a page between comment markers, the
// second page starting at 10, the count stated as "About N results".
void SetUpEngine(TEngineInfo &engine)
{
    engine.SetText(QStringLiteral("Google"));
    engine.SetURL(QStringLiteral("http://search.test/search?q=$SEARCHTERM&start=0"));
    engine.SetURLNext(QStringLiteral("http://search.test/search?q=$SEARCHTERM&start=$PERPAGE"));
    engine.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
    engine.SetMatchesStart(QStringLiteral("<!--results-->"));
    engine.SetMatchesEnd(QStringLiteral("<!--/results-->"));
    engine.SetStartNextMatches(1.0);
    engine.SetNumberStart(QStringLiteral("About "));
    engine.SetNumberEnd(QStringLiteral(" results"));
}

QString ResultPage(int start, const QString &count)
{
    QString page = QStringLiteral("<p>About %1 results</p><!--results-->").arg(count);
    for (int position = start + 1; position <= start + 10; ++position)
        page += QStringLiteral("<a class=\"r\" href=\"http://site%1.test/\">%1</a>").arg(position);
    return page + QStringLiteral("<!--/results-->");
}

} // namespace

// Catches a KEI without the fourth power, in the wrong logarithm, or dividing by log2(1) = 0.
TEST(KeywordFigures, KeiIsAMillionOverTheFourthPowerOfLog2)
{
    const struct {
        qint64 results;
        double kei;
    } cases[] = {{0, 0}, {1, 0}, {-5, 0}, {2, 1000000}, {4, 62500}, {1024, 100}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(KeywordEffectivenessIndex(c.results), c.kei) << c.results;
    EXPECT_NEAR(KeywordEffectivenessIndex(1000000), 6.34, 0.01);
}

// Catches separators read as the end of the number, markers searched without letter case, a
// heading block that names the keyword taken for a count, and overflow read as a number.
TEST(KeywordFigures, ResultCountIsTheDigitsBetweenTheMarkers)
{
    const QString heading = QStringLiteral("<div class=\"med\" aria-level=\"2\" role=\"heading\"");
    const struct {
        QString source;
        qint64 count;
    } cases[] = {
        {"<p>About 2,500 results</p>", 2500},
        {"<p>About 1.234.567 results found</p>", 1234567},
        {heading + ">Results for seo tools</div><p>About 2,500 results</p>", 0},
        {heading + ">Results for something else</div><p>About 2,500 results</p>", 2500},
        {heading + ">no end of the block <p>About 2,500 results</p>", 2500},
        {"<p>about 2,500 results</p>", 0},
        {"<p>About 2,500 hits</p>", 0},
        {"<p>About many results</p>", 0},
        {"<p>About 99999999999999999999 results</p>", 0},
    };
    TEngineInfo engine;
    SetUpEngine(engine);
    for (const auto &c : cases)
        EXPECT_EQ(ReadResultCount(c.source, engine, QStringLiteral("seo tools")), c.count) << c.source.toStdString();

    TEngineInfo withoutMarkers;
    EXPECT_EQ(ReadResultCount(QStringLiteral("<p>About 2,500 results</p>"), withoutMarkers, {}), 0);
}

// Catches an address that is not quoted or not encoded (its "&" or "/" would change the
// query), letters outside Latin-1 lost, and Params placeholders left in the address.
TEST(KeywordFigures, LinkPopularityAsksForTheQuotedAddress)
{
    TEngineInfo engine;
    engine.SetURL(QStringLiteral("http://search.test/search?q=$searchterm&hl=$LANG"));
    engine.SetParams({QStringLiteral("1"), QStringLiteral("LANG=en")});
    EXPECT_EQ(BuildLinkPopularityURL(engine, QStringLiteral(" http://www.site.test/a?b=1&c=é ")),
              QStringLiteral("http://search.test/search?q=%22http%3a%2f%2fwww.site.test%2fa%3fb%3d1%26c%3d%c3%a9%22&hl=en"));
}

// Catches a count past the 32-bit range stored truncated (negative or far too small).
TEST(KeywordFigures, LinkPopularityIsCappedAtTheLargest32BitNumber)
{
    EXPECT_EQ(LinkPopularityValue(12), 12);
    EXPECT_EQ(LinkPopularityValue(5000000000LL), std::numeric_limits<int>::max());
    EXPECT_EQ(LinkPopularityValue(0x1'0000'0005LL), std::numeric_limits<int>::max());
}

// Catches paging that does not start from the engine's first page for every keyword, a count
// taken from a later page once one was found, and a failed page losing the pages before it.
TEST(KeywordFigures, WalkReadsPagesUntilTheLimitAndTheFirstCount)
{
    TEngineInfo engine;
    SetUpEngine(engine);
    QStringList loaded;
    const auto load = [&](const QString &url) {
        loaded << url;
        return ResultPage(url.endsWith(QStringLiteral("start=10")) ? 10 : 0,
                          url.endsWith(QStringLiteral("start=0")) ? QStringLiteral("2,048") : QStringLiteral("7"));
    };
    TResultWalk walk;
    WalkResultPages(engine, QStringLiteral("seo tools"), 15, true, load, walk);
    WalkResultPages(engine, QStringLiteral("web"), 15, true, load, walk);
    EXPECT_EQ(loaded, QStringList({"http://search.test/search?q=seo+tools&start=0",
                                   "http://search.test/search?q=seo+tools&start=10",
                                   "http://search.test/search?q=web&start=0",
                                   "http://search.test/search?q=web&start=10"}));
    EXPECT_EQ(walk.ResultCount, 2048);
    ASSERT_EQ(walk.URLs.size(), 15);
    EXPECT_EQ(walk.URLs.first(), QStringLiteral("http://site1.test/"));
    EXPECT_EQ(walk.URLs.last(), QStringLiteral("http://site15.test/"));

    const auto failSecond = [&](const QString &url) {
        if (url.endsWith(QStringLiteral("start=10")))
            throw std::runtime_error("refused");
        return ResultPage(0, QStringLiteral("5"));
    };
    EXPECT_THROW(WalkResultPages(engine, QStringLiteral("seo"), 15, false, failSecond, walk), std::runtime_error);
    EXPECT_EQ(walk.URLs.size(), 10);
    EXPECT_EQ(walk.ResultCount, 0);
}

// Catches figures written in part, a DWS kept, or a KEI not derived from the new count.
TEST(KeywordFigures, AnItemTakesEveryFigureOfTheWalk)
{
    TEngineInfo engine;
    SetUpEngine(engine);
    TKeywordItem item;
    item.SetDWS(5);
    item.SetTopURLs({QStringLiteral("http://old.test/")});
    TResultWalk walk;
    walk.URLs = QStringList{QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/")};
    walk.ResultCount = 1024;
    StoreKeywordAnalysis(item, walk, engine, 45000.5);
    EXPECT_EQ(item.GetNOP(), 1024);
    EXPECT_DOUBLE_EQ(item.GetKEI(), 100);
    EXPECT_EQ(item.GetDWS(), 0);
    EXPECT_DOUBLE_EQ(item.GetLU(), 45000.5);
    EXPECT_EQ(item.GetSSU(), QStringLiteral("Google"));
    ASSERT_EQ(item.GetTops()->Count(), 2);
    EXPECT_EQ(item.GetTops()->GetItem(1)->GetURL(), QStringLiteral("http://b.test/"));
    EXPECT_EQ(item.GetTops()->GetItem(1)->GetNBody(), -1);
}
