// Result page reading: search terms, page addresses and counters, result extraction.

#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// An engine whose results follow `<a class="r" href="` between two comment markers.
struct TestEngine {
    TEngineInfo info;
    TestEngine()
    {
        info.SetURL(QStringLiteral("http://se.example/s?q=$SEARCHTERM&n=$PERPAGE"));
        info.SetURLNext(QStringLiteral("http://se.example/s?q=$searchterm&start=$PerPage&again=$PERPAGE"));
        info.SetMatchesStart(QStringLiteral("<!--RESULTS-->"));
        info.SetMatchesEnd(QStringLiteral("<!--/results-->"));
        info.SetTitleBegin(QStringLiteral("<a class=\"r\" href=\""));
    }
};

// A result page: `links` become result links between the markers, each written as given.
QString Page(const QStringList &links, const QString &after = QStringLiteral("<a href=\"http://after.example/\">x</a>"))
{
    QString page = QStringLiteral("<html><body><a href=\"http://before.example/\">b</a><!--results-->");
    for (const QString &link : links)
        page += QStringLiteral("<li><a class=\"r\" href=\"%1\">t</a></li>").arg(link);
    return page + QStringLiteral("<!--/results-->") + after + QStringLiteral("</body></html>");
}

QStringList Numbered(int from, int to)
{
    QStringList links;
    for (int i = from; i <= to; ++i)
        links << QStringLiteral("http://r%1.example/p").arg(i);
    return links;
}

} // namespace

// Catches a term that loses its word boundaries, keeps outer blanks, or changes the query
// (an "&" or "+" of the keyword read as a separator).
TEST(ResultPages, SearchTermBecomesOneQueryValue)
{
    const struct {
        const char *term;
        const char *encoded;
    } cases[] = {
        {"  seo  tools ", "seo++tools"},
        {"\tseo tools\n", "seo+tools"},
        {"c++ & java", "c%2B%2B+%26+java"},
        {"m\u00fcller #1", "m%C3%BCller+%231"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeSearchTerm(QString::fromUtf8(c.term)), QString::fromLatin1(c.encoded)) << c.term;

    TestEngine engine;
    EXPECT_EQ(BuildSearchURL(engine.info, QStringLiteral(" seo  tools")),
              "http://se.example/s?q=seo++tools&n=$PERPAGE");
    engine.info.SetParamMark(QStringLiteral("#"));
    engine.info.SetURL(QStringLiteral("http://se.example/#searchterm/#SEARCHTERM/$SEARCHTERM"));
    EXPECT_EQ(BuildSearchURL(engine.info, QStringLiteral("x")), "http://se.example/x/x/$SEARCHTERM");
}

// Catches a wrong page-start rule, a lost offset digit and a counter that comes back to 0.
TEST(ResultPages, NextPageStartsFollowTheEngineRule)
{
    const struct {
        const char *params;
        double counter;
        QList<int> starts; // of consecutive calls
        double counterAfter;
    } cases[] = {
        {"0", 1, {1}, 2},
        {" 1\n", 1, {2, 3}, 3},
        {"", 1, {10, 20, 30}, 4},
        {"", 1.1, {11, 21, 31, 41, 51, 61}, 7.1},
        {"x=1", 0, {0, 10}, 2},
        {"", -1, {-10}, 1},
    };
    for (const auto &c : cases) {
        TestEngine engine;
        engine.info.SetParams(QString::fromLatin1(c.params).split(u'\n'));
        double counter = c.counter;
        for (int start : c.starts) {
            const QString url = BuildNextURL(engine.info, QStringLiteral("a b"), counter);
            EXPECT_EQ(url, QStringLiteral("http://se.example/s?q=a+b&start=%1&again=%1").arg(start))
                << "params \"" << c.params << "\" from " << c.counter;
        }
        EXPECT_NEAR(counter, c.counterAfter, 1e-9) << c.params << " from " << c.counter;
    }
}

// One page read with a fresh count: the addresses found, the count and the answer.
struct ExtractCase {
    const char *name;
    QString page;
    std::function<void(TEngineInfo &)> setup;
    int countBefore;
    int limit;
    QStringList expected;
    bool more;
};

// Catches scans that leave the markers, miss or invent results, count wrongly across pages,
// or ask for a page more or less than the engine has.
TEST(ResultPages, ExtractResultsTable)
{
    auto none = [](TEngineInfo &) {};
    auto reset = [](TEngineInfo &e) { e.SetResetCounter(true); };
    auto numbered = [](TEngineInfo &e) { e.SetTitleBegin(QStringLiteral("<b>*.</b> ")); };
    const QString numberedPage = QStringLiteral("<!--results--><b>1.</b> http://a.example/ http://noise.example/"
                                                " <b>2.</b> http://b.example/ <b>3.</b> http://c.example/<!--/results-->");
    const ExtractCase cases[] = {
        {"links between the markers in page order", Page(Numbered(1, 3)), none, 0, 100, Numbered(1, 3), true},
        {"a page of nothing but markers", Page({}), none, 0, 100, {}, false},
        {"limit of 10 on 25 links", Page(Numbered(1, 25)), none, 0, 10, Numbered(1, 10), false},
        {"MaxAllowedMatches counts the whole search", Page(Numbered(1, 10)),
         [](TEngineInfo &e) { e.SetMaxAllowedMatches(15); }, 10, 100, Numbered(1, 5), false},
        {"full page of an engine that numbers every page", Page(Numbered(1, 10)), reset, 0, 100, Numbered(1, 10), true},
        {"short page of an engine that numbers every page", Page(Numbered(1, 9)), reset, 0, 100, Numbered(1, 9), false},
        {"numbering engine without a page size", Page(Numbered(1, 10)),
         [](TEngineInfo &e) { e.SetResetCounter(true); e.SetResultsPerPage(0); }, 0, 100, Numbered(1, 10), false},
        {"star pattern takes results by number", numberedPage, numbered, 0, 100,
         {"http://a.example/", "http://b.example/", "http://c.example/"}, true},
        {"star pattern continues from the count of earlier pages", numberedPage, numbered, 1, 100,
         {"http://b.example/", "http://c.example/"}, true},
        {"star pattern starts at 1 on every page when the engine resets", numberedPage,
         [&](TEngineInfo &e) { numbered(e); e.SetResetCounter(true); e.SetResultsPerPage(3); }, 6, 100,
         {"http://a.example/", "http://b.example/", "http://c.example/"}, true},
        {"bare www link with a scheme further down the list", Page({"www.bare.example/page/", "http://next.example/"}),
         none, 0, 100, {"http://www.bare.example/page", "http://next.example/"}, true},
        {"bare www link without a scheme after it in the list", Page({"www.bare.example/"}), none, 0, 100, {}, false},
        {"escaped scheme", Page({"http%3a%2f%2fesc.example%2fa", "http://next.example/"}), none, 0, 100,
         {"http://esc.example/a", "http://next.example/"}, true},
        {"FTP address before every web address", Page({"ftp://f.example/file"}), none, 0, 100,
         {"ftp://f.example/file"}, true},
        {"UTF-8 escapes", Page({"http://u.example/m%C3%BCnchen"}), none, 0, 100, {"http://u.example/m\u00fcnchen"}, true},
        {"Windows-1252 escapes", Page({"http://u.example/m%FCnchen%80"}), none, 0, 100,
         {"http://u.example/m\u00fcnchen\u20ac"}, true},
        {"cut at TitleEnd and at an escaped ampersand", Page({"http://t.example/a?x=1&amp;y=2", "http://t.example/b|tracking"}),
         [](TEngineInfo &e) { e.SetTitleEnd(QStringLiteral("|")); }, 0, 100,
         {"http://t.example/a?x=1", "http://t.example/b"}, true},
        {"address cut to nothing is not a result", Page({"http://ads.example/1", "http://real.example/"}),
         [](TEngineInfo &e) { e.SetTitleEnd(QStringLiteral("http://ads.")); }, 0, 100, {"http://real.example/"}, true},
        {"portal redirect links give the real address",
         Page({"https://r.search.yahoo.com/_ylt=A;_ylu=B/RV=2/RE=1/RO=10/RU=https%3a%2f%2fwww.real.example%2fp%2f/RK=2/RS=x"}),
         none, 0, 100, {"https://www.real.example/p/"}, true},
        {"markers and patterns ignore letter case", QStringLiteral("<!--Results--><A CLASS=\"r\" HREF=\"HTTP://Up.Example/A\">"),
         none, 0, 100, {"http://up.example/A"}, true},
    };
    for (const ExtractCase &c : cases) {
        TestEngine engine;
        c.setup(engine.info);
        QStringList results;
        int count = c.countBefore;
        const bool more = ExtractResults(c.page, engine.info, results, count, c.limit);
        EXPECT_EQ(results, c.expected) << c.name;
        EXPECT_EQ(count, c.countBefore + c.expected.size()) << c.name;
        EXPECT_EQ(more, c.more) << c.name;
    }
}

// Catches a pattern that matches only once, positions that drift after a character whose
// lower case is longer, and a second page that starts the count again.
TEST(ResultPages, CountRunsAcrossPagesAndPositionsSurviveLowerCasing)
{
    TestEngine engine;
    QStringList results;
    int count = 0;
    // "İ" lower-cases to two characters in full case mapping; the scan must not shift.
    const QString first = QStringLiteral("<p>\u0130\u0130\u0130</p>") + Page(Numbered(1, 10));
    EXPECT_TRUE(ExtractResults(first, engine.info, results, count, 20));
    EXPECT_TRUE(ExtractResults(Page(Numbered(11, 20)), engine.info, results, count, 20) == false);
    EXPECT_EQ(results, Numbered(1, 20));
    EXPECT_EQ(count, 20);
}

// Catches a list that keeps what it held or takes more than ten.
TEST(ResultPages, FirstResultsAreTheFirstTenOnly)
{
    TestEngine engine;
    QStringList results{QStringLiteral("http://old.example")};
    ExtractFirstResults(Page(Numbered(1, 25)), engine.info, results);
    EXPECT_EQ(results, Numbered(1, 10));
}

// Catches a scan that skips a mail address standing where the result link should be: the
// engine counts that position.
TEST(ResultPages, MailAddressBeforeEveryWebAddressIsCounted)
{
    TestEngine engine;
    QStringList results;
    int count = 0;
    ExtractResults(Page({"mailto:x@m.example", "http://next.example/"}), engine.info, results, count, 100);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].contains(QStringLiteral("x@m.example"))) << results[0].toStdString();
}

// Catches an address of megabytes kept as a result: the page of a hostile engine held one of
// 50 MB, which was decoded, canonicalised and stored whole. At the limit it is still a result.
TEST(ResultPages, AddressLongerThanTheLimitIsNoResult)
{
    TestEngine engine;
    const QString atLimit = QStringLiteral("http://a.example/") + QString(kMaxResultAddress - 17, QLatin1Char('a'));
    const QString tooLong = QStringLiteral("http://b.example/") + QString(kMaxResultAddress, QLatin1Char('b'));
    QStringList results;
    int count = 0;
    EXPECT_TRUE(ExtractResults(Page({tooLong, atLimit, "http://c.example/p"}), engine.info, results, count, 100));
    EXPECT_EQ(results, QStringList({atLimit, "http://c.example/p"}));
    EXPECT_EQ(count, 2);
}
