// The steps of a site value run end to end: outside pages and the rated sites served on
// loopback, loaded by the real browser control and Chromium loader, the link-metrics client
// against its fake, and the installed tidy.

#include "FakeSiteValueWorld.h"
#include "QStringPrinter.h"
#include "ShortWaits.h"

#include "rating/qvSVIAnalyzer.h"
#include "rating/qvSVIFactorTree.h"

#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qv::test::FakeSiteValueWorld;
using qvSVIAnalyzer::TfrmSVIAnalyzer;
using TStep = bool (TfrmSVIAnalyzer::*)();

// Each test gets its own fake world and its own analyzer, and calls single steps on that analyzer
// instead of a whole run. A step reads the address from FProject and writes its result into the
// factor tree of the same project, so SetSite or SetURL has to come before the step.
class FactorSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        analyzer = std::make_unique<TfrmSVIAnalyzer>();
        SetSite(1);
    }
    void SetSite(int n) { analyzer->FProject->SetURL(world.SiteURL(n)); }
    // The pointer from FindItem is dereferenced without a check, so the name must be one that is
    // in the tree at that moment. The reference leads into the live tree: a value set through it
    // is what the next step finds there.
    TsviValueItemX &Factor(const char *name) { return *analyzer->FProject->FindItem(QString::fromLatin1(name)); }
    // Loads site n's start page with the page step.
    void LoadStartPage(int n, const std::string &page)
    {
        // The page has to be in place before GetSiteAnalysis asks for it. A failed ASSERT leaves
        // only this helper, not the calling test, which then goes on with the state the failed
        // load left behind.
        world.sitePages[n] = page;
        SetSite(n);
        ASSERT_TRUE(analyzer->GetSiteAnalysis()) << analyzer->FLastError.toStdString();
    }

    // Members are destroyed in reverse order, so the analyzer goes first, while the fake servers
    // it talks to still stand, and the waits outlast both.
    ShortWaits waits;
    FakeSiteValueWorld world;
    std::unique_ptr<TfrmSVIAnalyzer> analyzer; // made after the world, which it reads the service hosts of
};

// One row of the outside figures: answer sets what the fake page will say, step is the method
// under test, and value and data are what the named factor must hold afterwards.
struct FigureCase {
    const char *name;
    std::function<void(FakeSiteValueWorld &)> answer;
    TStep step;
    const char *factor;
    int value;
    QString data;
};

// Gives the date as yyyy-MM-dd, counted back from today, so a site registered DaysAgo(2050) has
// the same age on whatever day the test runs.
std::string DaysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(Qt::ISODate).toStdString();
}

} // namespace

// Catches a wrong formula or reading of each outside figure; every case runs its step against
// the fake page, so the address the step asks for is part of what it checks.
TEST_F(FactorSteps, OutsideFiguresScoreAsTheTableSays)
{
    // The step writes the date in the short format of the current locale, so the expected text is
    // built the same way; a fixed text would hold on some machines only.
    const QString oldDate = QLocale().toString(QDate::currentDate().addDays(-2050), QLocale::ShortFormat);
    // Each of these helpers returns a function that sets one field of the world later, when its
    // row runs. The captured char pointers stay valid because the rows pass string literals.
    const auto traffic = [](const char *rank) { return [rank](FakeSiteValueWorld &w) { w.trafficRank = rank; }; };
    const auto reputation = [](const char *n) { return [n](FakeSiteValueWorld &w) { w.reputation = n; }; };
    const auto links = [](long long n) { return [n](FakeSiteValueWorld &w) { w.linkCount = n; }; };
    const auto bookmarks = [](const char *n) { return [n](FakeSiteValueWorld &w) { w.deliciousCount = n; }; };
    // A low traffic rank is good and a high count is good: rank 100 scores 71 and rank 1,000,000
    // only 41, while 100 linking sites score 40 and 1,000,000 score 100. A rank of "-" is a
    // successful answer worth 0, not the best rank. Separators are dropped, so "1.000" reads as
    // 1000. The count 12,345,678,901 is above 2,147,483,647 and is expected as 0, not as a wrapped
    // number. A domain authority of 30.456 scores 30 but is shown rounded as 30.46.
    const FigureCase cases[] = {
        {"traffic rank 1", traffic("1"), &TfrmSVIAnalyzer::GetAlexaRank, "AlexaTrafficRank", 100, "Alexa Traffic Rank: 1"},
        {"traffic rank 10", traffic("10"), &TfrmSVIAnalyzer::GetAlexaRank, "AlexaTrafficRank", 100, "Alexa Traffic Rank: 10"},
        {"traffic rank 100", traffic("100"), &TfrmSVIAnalyzer::GetAlexaRank, "AlexaTrafficRank", 71, "Alexa Traffic Rank: 100"},
        {"traffic rank 1,000,000", traffic("1,000,000"), &TfrmSVIAnalyzer::GetAlexaRank, "AlexaTrafficRank", 41,
         "Alexa Traffic Rank: 1000000"},
        {"traffic rank not found", traffic("-"), &TfrmSVIAnalyzer::GetAlexaRank, "AlexaTrafficRank", 0, "Alexa Traffic Rank: 0"},
        {"reputation 1", reputation("1"), &TfrmSVIAnalyzer::GetAlexaReputation, "AlexaReputation", 0, "Sites Linking In: 1"},
        {"reputation 100", reputation("100"), &TfrmSVIAnalyzer::GetAlexaReputation, "AlexaReputation", 40, "Sites Linking In: 100"},
        {"reputation 1,000,000", reputation("1,000,000"), &TfrmSVIAnalyzer::GetAlexaReputation, "AlexaReputation", 100,
         "Sites Linking In: 1000000"},
        {"links 1", links(1), &TfrmSVIAnalyzer::GetSEOmozLinks, "mozLinks", 0, "Sites Linking In: 1"},
        {"links 100", links(100), &TfrmSVIAnalyzer::GetSEOmozLinks, "mozLinks", 60, "Sites Linking In: 100"},
        {"links 1,000,000", links(1000000), &TfrmSVIAnalyzer::GetSEOmozLinks, "mozLinks", 100, "Sites Linking In: 1000000"},
        {"bookmarks 1", bookmarks("1"), &TfrmSVIAnalyzer::GetSocialDELICIOUS, "Delicious", 0, "Bookmarks: 1"},
        {"bookmarks 100", bookmarks("100"), &TfrmSVIAnalyzer::GetSocialDELICIOUS, "Delicious", 4, "Bookmarks: 100"},
        {"bookmarks beyond 32 bits", bookmarks("12,345,678,901"), &TfrmSVIAnalyzer::GetSocialDELICIOUS, "Delicious", 0,
         "Bookmarks: 0"},
        {"second bookmark service", [](FakeSiteValueWorld &w) { w.linkArenaCount = "1.000"; },
         &TfrmSVIAnalyzer::GetSocialLinkARENA, "LinkArena", 6, "Bookmarks: 1000"},
        {"page rank 7", [](FakeSiteValueWorld &w) { w.pageRank = "7"; }, &TfrmSVIAnalyzer::GetGooglePageRank,
         "GooglePageRank", 70, "PageRank: 7"},
        {"directory entries", [](FakeSiteValueWorld &w) { w.directoryHits = 2; }, &TfrmSVIAnalyzer::GetYahooRank,
         "YahooRank", 25, "Entries found: 2"},
        {"no directory entry", [](FakeSiteValueWorld &w) { w.directoryHits = 0; }, &TfrmSVIAnalyzer::GetYahooRank,
         "YahooRank", 0, "Entries found: 0"},
        {"site age", [](FakeSiteValueWorld &w) { w.registered = DaysAgo(2050); }, &TfrmSVIAnalyzer::GetSiteAge, "SiteAge",
         20, "Online since " + oldDate},
        {"site age before 1900", [](FakeSiteValueWorld &w) { w.registered = "1850-06-30"; }, &TfrmSVIAnalyzer::GetSiteAge,
         "SiteAge", 40, "N/A"},
        {"domain authority", [](FakeSiteValueWorld &w) { w.domainAuthority = 30.456; }, &TfrmSVIAnalyzer::GetDomainAuthority,
         "DomainAuthority", 30, "Domain Authority: 30.46"},
        // A score out of 100; converting 1e300 to an integer is undefined.
        {"domain authority beyond its scale", [](FakeSiteValueWorld &w) { w.domainAuthority = 1e300; },
         &TfrmSVIAnalyzer::GetDomainAuthority, "DomainAuthority", 100, "Domain Authority: 100.00"},
    };
    // The rows share one world and one analyzer, so answers of earlier rows stay set. That does no
    // harm as long as each row sets the field its own step reads.
    for (const FigureCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.answer(world);
        // No row expects -1, so a step that reports success without writing a value cannot pass,
        // not even in the rows that expect 0.
        Factor(c.factor).SetValue(-1);
        // The outer parentheses are needed because a call binds tighter than ->*. ASSERT ends the
        // whole table at the first step that fails, and the message shows the step's own error
        // text.
        ASSERT_TRUE((analyzer.get()->*c.step)()) << analyzer->FLastError.toStdString();
        EXPECT_EQ(Factor(c.factor).GetValue(), c.value);
        EXPECT_EQ(Factor(c.factor).GetData(), c.data);
        // A value means something only against its maximum, so a step must leave the maximum at
        // what the factor table gives.
        EXPECT_EQ(Factor(c.factor).GetMaxValue(), qvSVIFactors::FactorMaximum(QString::fromLatin1(c.factor)));
        EXPECT_FALSE(Factor(c.factor).GetFailed());
    }
}

// Catches values pasted into page scripts and outside addresses as they are: a quote in the
// site's address broke the checker's script, and a host that is no host added parameters.
TEST_F(FactorSteps, ValuesReachOutsidePagesWhole)
{
    world.pageRank = "4";
    // Inside a script, the quote would end a string literal and </script> would end the script
    // element itself, whatever the quoting around it. The step must still get its answer: rank 4,
    // worth 40.
    analyzer->FProject->SetURL(world.SiteURL(1) + QStringLiteral("?q=\"quoted\"&x=</script>"));
    ASSERT_TRUE(analyzer->GetGooglePageRank()) << analyzer->FLastError.toStdString();
    EXPECT_EQ(Factor("GooglePageRank").GetValue(), 40);

    // Unescaped, the ampersand would end the search term and make p=other a parameter of its own.
    // The fake must see exactly one query with the whole text in it.
    analyzer->FProject->SetURL(QStringLiteral("not a site&p=other"));
    ASSERT_TRUE(analyzer->GetYahooRank()) << analyzer->FLastError.toStdString();
    // The fake's records are read under its mutex, and only after the step has returned.
    std::lock_guard<std::mutex> lock(world.mutex);
    EXPECT_EQ(world.directoryQueries, std::vector<std::string>{"not a site&p=other"});
}

// Catches a failing step that touches more than its own factor, or keeps old data; a page
// rank outside 0..10, an empty traffic page and a tree without the factor all fail.
TEST_F(FactorSteps, FailingStepsMarkOnlyTheirFactor)
{
    world.pageRank = "11";
    // An old value and old data are planted so that the outcome shows what a failure does to each:
    // the value 55 stays, the data is emptied and the failed mark is set.
    Factor("GooglePageRank").SetValue(55);
    Factor("GooglePageRank").SetData(QStringLiteral("PageRank: 5"));
    EXPECT_FALSE(analyzer->GetGooglePageRank());
    EXPECT_EQ(Factor("GooglePageRank").GetValue(), 55);
    EXPECT_EQ(Factor("GooglePageRank").GetMaxValue(), 100);
    EXPECT_EQ(Factor("GooglePageRank").GetData(), "");
    EXPECT_TRUE(Factor("GooglePageRank").GetFailed());
    EXPECT_TRUE(analyzer->FLastError.startsWith("Determining Google PageRank\r\n")) << analyzer->FLastError.toStdString();

    // An empty figure differs from the "-" of the table above: "-" succeeds with 0, while here the
    // step fails and 33 has to survive.
    world.trafficRank.clear();
    Factor("AlexaTrafficRank").SetValue(33);
    EXPECT_FALSE(analyzer->GetAlexaRank());
    EXPECT_EQ(Factor("AlexaTrafficRank").GetValue(), 33);
    EXPECT_TRUE(Factor("AlexaTrafficRank").GetFailed());

    // The first bookmark service saying nothing is no failure: the factor stays as it was.
    world.deliciousCount.clear();
    // Unlike after a failure, the data is kept along with the value, and the step returns true.
    Factor("Delicious").SetValue(6);
    Factor("Delicious").SetData(QStringLiteral("Bookmarks: 1000"));
    EXPECT_TRUE(analyzer->GetSocialDELICIOUS());
    EXPECT_EQ(Factor("Delicious").GetValue(), 6);
    EXPECT_EQ(Factor("Delicious").GetData(), "Bookmarks: 1000");

    // The factor is removed through the list of its parent group. From here on Factor("YahooRank")
    // must not be called, as there is no such item left to refer to; this is why the case stands
    // last and compares the whole project.
    TsviValueItemX *siteRank = analyzer->FProject->FindItem(QStringLiteral("SiteRank"));
    siteRank->GetSubItems()->Delete(Factor("YahooRank").Index());
    // Taken after the removal, so that any difference comes from the step: it may neither add the
    // factor again nor mark another one.
    const QString before = analyzer->FProject->GetXML();
    EXPECT_FALSE(analyzer->GetYahooRank());
    EXPECT_EQ(analyzer->FProject->GetXML(), before);
    EXPECT_TRUE(analyzer->FLastError.startsWith("Searching in Yahoo directory\r\n"));
}

// Like FigureCase, but the input is the site's own start page, which must be loaded before the
// step runs.
struct PageCase {
    const char *name;
    std::string page;
    TStep step;
    const char *factor;
    int value;
    QString data;
};

// The doctype and the title are there because tidy reports a page that lacks them. With this frame
// the findings come from head and body alone, and a plain paragraph gives 0.
std::string Page(const std::string &head, const std::string &body)
{
    return "<!DOCTYPE html><html><head><title>Site</title>" + head + "</head><body>" + body + "</body></html>";
}

// The images have no alt attribute, which tidy reports once for each image, so count is also the
// number of findings expected.
std::string Images(int count)
{
    std::string images;
    for (int i = 0; i < count; ++i)
        images += "<img src=\"/i" + std::to_string(i) + ".png\" width=\"1\" height=\"1\">";
    return images;
}

// Catches wrong counts on the start page: scripts and style sheets embedded or not, frames,
// tidy's findings, the text beside the images.
TEST_F(FactorSteps, StartPageFactors)
{
    const std::string text(100, 'x');
    // Embedded scripts and style sheets lower a score of 5 by one each: three scripts leave 2, two
    // style sheets leave 3. Scripts with a src count in the total of 5 but cost nothing. Ten tidy
    // findings score 70, which fits three points each; forty would then give -20, and the expected
    // score is 0. With 100 characters of text, an image of 100 x 50 = 5000 pixels is too much and
    // scores 4, while 40 x 50 = 2000 still scores the full 10.
    const PageCase cases[] = {
        {"three embedded scripts of five",
         Page("<script>var a;</script><script src=\"/a.js\"></script>",
              "<script>var b;</script><script src=\"/b.js\"></script><script>var c;</script>"),
         &TfrmSVIAnalyzer::GetNoScripts, "NoScripts", 2, "3 script(s) (of 5) are embedded."},
        {"external scripts only", Page("<script src=\"/a.js\"></script>", "<p>x</p>"), &TfrmSVIAnalyzer::GetNoScripts,
         "NoScripts", 5, "No embedded scripts found"},
        {"two style sheets", Page("<style>p{}</style><style>b{}</style>", "<p>x</p>"), &TfrmSVIAnalyzer::GetNoCSSs,
         "NoCSS", 3, "2 embedded style sheet(s)."},
        {"no frames", Page("", "<p>x</p>"), &TfrmSVIAnalyzer::GetNoFrames, "NoFrames", 10, "Page contains no frames"},
        {"frames with an alternative",
         "<html><head><title>F</title></head><frameset cols=\"50%,50%\"><frame src=\"/a\"><frame src=\"/b\">"
         "<noframes><body>Alternative</body></noframes></frameset></html>",
         &TfrmSVIAnalyzer::GetNoFrames, "NoFrames", 5, "Page contains frames, <noframes> tag present."},
        {"tidy finds 10", Page("", Images(10)), &TfrmSVIAnalyzer::GetHTMLCheck, "ValidHTML", 70,
         "10 HTML hint(s) and warning(s) in total."},
        {"tidy finds 40", Page("", Images(40)), &TfrmSVIAnalyzer::GetHTMLCheck, "ValidHTML", 0,
         "40 HTML hint(s) and warning(s) in total."},
        {"clean page", Page("", "<p>Clean</p>"), &TfrmSVIAnalyzer::GetHTMLCheck, "ValidHTML", 100,
         "0 HTML hint(s) and warning(s) in total."},
        // UTF-8 named past the head's first 128 bytes: read as Latin-1, "€" and "–" are two
        // characters tidy does not know.
        {"late UTF-8 META",
         Page("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><link rel=\"stylesheet\" "
              "href=\"/style.css\"><meta charset=\"utf-8\">",
              "<p>5 \xE2\x82\xAC \xE2\x80\x93 \xD0\x9F</p>"),
         &TfrmSVIAnalyzer::GetHTMLCheck, "ValidHTML", 100, "0 HTML hint(s) and warning(s) in total."},
        {"Latin-1 page", Page("<meta charset=\"iso-8859-1\">", "<p>Caf\xE9</p>"), &TfrmSVIAnalyzer::GetHTMLCheck,
         "ValidHTML", 100, "0 HTML hint(s) and warning(s) in total."},
        {"no images", Page("", "<p>x</p>"), &TfrmSVIAnalyzer::GetTextToImages, "ImagesToText", 10,
         "No images found or their sizes not specified"},
        {"little text", Page("", "<p>" + text + "</p><img alt=\"a\" src=\"/a.png\" width=\"100\" height=\"50\">"),
         &TfrmSVIAnalyzer::GetTextToImages, "ImagesToText", 4, "Not enough text in comparision with graphics area"},
        {"enough text", Page("", "<p>" + text + "</p><img alt=\"a\" src=\"/a.png\" width=\"40\" height=\"50\">"),
         &TfrmSVIAnalyzer::GetTextToImages, "ImagesToText", 10, "Enough text compared to graphics."},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row replaces the page of site 1 and loads it anew, so the step works on this row's
        // document and not on the previous one.
        LoadStartPage(1, c.page);
        ASSERT_TRUE((analyzer.get()->*c.step)()) << analyzer->FLastError.toStdString();
        EXPECT_EQ(Factor(c.factor).GetValue(), c.value);
        EXPECT_EQ(Factor(c.factor).GetData(), c.data);
    }
}

// Catches image areas carried from one site to the next in a list, and attributes that are no
// numbers counting.
TEST_F(FactorSteps, ImageAreaIsThatOfTheLoadedPage)
{
    LoadStartPage(1, Page("", "<img alt=\"a\" src=\"/a.png\" width=\"300\" height=\"300\">"));
    EXPECT_EQ(analyzer->FImagesArea, 90000);
    // Only the first image counts, 20 x 10 = 200. A height of "wide" and an image with no size add
    // nothing, and the 90000 of the first site must be gone.
    LoadStartPage(2, Page("", "<p>Hello</p><img alt=\"a\" src=\"/a.png\" width=\"20\" height=\"10\">"
                              "<img alt=\"b\" src=\"/b.png\" width=\"7\" height=\"wide\"><img alt=\"c\" src=\"/c.png\">"));
    EXPECT_EQ(analyzer->FImagesArea, 200);
    EXPECT_EQ(analyzer->FBody.trimmed(), "Hello");
    // A page with no image has nothing to add up, so this shows that the area is set back by the
    // load itself; otherwise 200 would remain.
    LoadStartPage(3, Page("", "<p>None</p>"));
    EXPECT_EQ(analyzer->FImagesArea, 0);
}

// Catches sitemap lines counted without asking their addresses, and steps that run on a start
// page that did not load.
TEST_F(FactorSteps, SitemapsAndAMissingStartPage)
{
    // The second line is in lower case with blanks around the address. Two lines name a sitemap,
    // but the factor expects one found, worth 5.
    world.robots[1] = "User-agent: *\nSitemap: " + world.server.urlStd("/sitemap-ok.xml") + "\n"
                      "  sitemap:  " + world.server.urlStd("/sitemap-missing.xml") + "  \nDisallow: /private/\n";
    LoadStartPage(1, Page("", "<p>x</p>"));
    ASSERT_TRUE(analyzer->GetSiteMapFiles()) << analyzer->FLastError.toStdString();
    EXPECT_EQ(Factor("SiteMapExists").GetValue(), 5);
    EXPECT_EQ(Factor("SiteMapExists").GetData(), "1 sitemap(s) found");

    // Site 2 is given no robots text. Finding no sitemap is a result and not a failure: the step
    // returns true and the 5 from site 1 becomes 0.
    LoadStartPage(2, Page("", "<p>x</p>"));
    ASSERT_TRUE(analyzer->GetSiteMapFiles());
    EXPECT_EQ(Factor("SiteMapExists").GetValue(), 0);

    // No server of this test listens on port 1, so the load fails.
    analyzer->FProject->SetURL(QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_FALSE(analyzer->GetSiteAnalysis());
    // Site 2 was loaded just before. If its document were kept, the steps below would score that
    // page under the new address.
    EXPECT_FALSE(analyzer->FDoc);
    // These steps work from the loaded page, so each one must fail by itself when there is none,
    // instead of scoring an empty page.
    for (const TStep step : {&TfrmSVIAnalyzer::GetHTMLCheck, &TfrmSVIAnalyzer::GetNoFrames, &TfrmSVIAnalyzer::GetNoScripts,
                             &TfrmSVIAnalyzer::GetNoCSSs, &TfrmSVIAnalyzer::GetSiteMapFiles, &TfrmSVIAnalyzer::GetTextToImages})
        EXPECT_FALSE((analyzer.get()->*step)());
}

// Catches a checker that never ran giving the page full marks.
TEST_F(FactorSteps, HTMLCheckFailsWithoutTheChecker)
{
    // The page is loaded while PATH is still intact, so only the check itself runs without tidy.
    // With three images lacking alt, full marks would be wrong in any case.
    LoadStartPage(1, Page("", Images(3)));
    QTemporaryDir nowhere;
    const QByteArray path = qgetenv("PATH");
    // PATH now names an empty directory, so tidy cannot be found through it. The variable belongs
    // to the whole process and later tests need it, so the result is only stored here and is
    // checked after PATH has been put back.
    qputenv("PATH", nowhere.path().toLocal8Bit());
    Factor("ValidHTML").SetValue(64);
    const bool determined = analyzer->GetHTMLCheck();
    qputenv("PATH", path);
    EXPECT_FALSE(determined);
    // The earlier 64 must survive, as with any other failed step.
    EXPECT_EQ(Factor("ValidHTML").GetValue(), 64);
    EXPECT_TRUE(Factor("ValidHTML").GetFailed());
}
