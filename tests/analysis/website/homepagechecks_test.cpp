// The start page checks of group 0x700 as pure rules over parsed page fragments: one table per
// kind of check (title, meta tags and headings; keyword usage; structure and content) with the
// value, Data and recommendation case each fragment must give, the rules that score competitor
// pages differently, and the text-to-graphics ratio of a very long page; through the program's
// check table, the checks' preconditions and their competitor entries.

#include "QStringPrinter.h"
#include "website/qvKeywordChecks.h"
#include "website/qvPageContentChecks.h"
#include "website/qvStartPageChecks.h"
#include "website/qvWebsiteChecks.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvAnalysisTree.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesKeywords.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace qvAnalysis;

namespace {

// Serves both as the scored page's address and as the project's address by default. In
// HomePageRunTest a page under this address is the project's own start page, while pages under
// other hosts become its competitors.
const QString kAddress = QStringLiteral("http://www.example.com/");

// Looks the check up by ID in the three rule tables, so a row names a check by its number alone.
// The returned reference points into a table that outlives the call.
const TPageCheck &Rule(int id)
{
    // The tables are searched in this order and the first hit wins, so an ID present in two of
    // them would be scored by the earlier one.
    for (const QList<TPageCheck> *list : {&StartPageChecks(), &KeywordChecks(), &PageContentChecks()})
        if (const TPageCheck *check = FindPageCheck(*list, id))
            return *check;
    // An ID that none of the tables holds throws, which GoogleTest reports as a failed test;
    // returning a reference leaves no way to signal "none".
    throw std::invalid_argument("no rule");
}

// Parses the fragment as the run parses a page and scores it by the rule.
TPageCheckResult Score(int id, const QString &html, const QString &keyword, bool competitor = false,
                       const QString &address = kAddress, const QString &projectURL = kAddress)
{
    // A fresh record for each call, so nothing parsed from one fragment can reach the score of the
    // next.
    TTop10Item page;
    page.SetURL(address);
    // The source and the parsed record are both filled, because some rules depend on the raw text
    // and others on the parsed fields; PreconditionsFailExactlyTheMarkedChecks shows which check
    // needs which.
    page.SetDocSource(html);
    page.ParseHTMLSource(html);
    // The rules get the whole keyword and its single words. "red shoes" can therefore score 50
    // where one of the two words is found, while the texts still quote the whole phrase.
    QStringList words;
    SplitKeywords(keyword, words);
    // The rule is called directly, without the run and its preconditions, and its raw result comes
    // back. The braces fill the rule's input by position, so the order of these five values must
    // follow that type.
    return Rule(id).Rule({page, keyword, words, projectURL, competitor});
}

// One fragment and the result it must give. Rows are written as positional initialisers, so a new
// field belongs at the end with a default value, as the competitor flag has.
struct TRow {
    const char *name;
    int id;
    QString html;
    QString keyword;
    int value;
    QString data; // not compared when empty
    // Case 0 does not imply an empty recommendation text: 0x727 at full score gives case 0
    // together with its own "No changes required" text. KeywordRecommendationTexts compares such
    // texts.
    int recCase;
    bool competitor = false;
};

// Scores each row and compares value, Data and recommendation case. The expectations are
// non-fatal, so one wrong row does not hide the rows after it, and the trace names the row that
// failed.
void ExpectRows(const std::vector<TRow> &rows)
{
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.name);
        const TPageCheckResult r = Score(row.id, row.html, row.keyword, row.competitor);
        // Score hands back the rule's own number, which is brought into 0 to 100 before the
        // comparison. Tests that read Value directly skip this step and so also require the rule
        // itself to stay in range.
        EXPECT_EQ(std::clamp(r.Value, 0, 100), row.value);
        // An empty string means "not compared", so a row cannot demand that Data is empty;
        // KeywordRecommendationTexts does that separately for 0x730.
        if (!row.data.isEmpty())
            EXPECT_EQ(r.Data, row.data);
        EXPECT_EQ(r.RecCase, row.recCase);
    }
}

// The body holds just "x", so such a page has no headings, links, images or scripts, and the
// result depends on what is put into the head.
QString Head(const QString &inner) { return QStringLiteral("<html><head>") + inner + QStringLiteral("</head><body>x</body></html>"); }
// The head stays empty, so these pages have no title and no meta tags. That is why a lone h1 built
// with Body gives 0x750 its "no title" case.
QString Body(const QString &inner) { return QStringLiteral("<html><head></head><body>") + inner + QStringLiteral("</body></html>"); }
// A title of one unbroken run of letters, so that its length is exactly the given number, with no
// blanks or references to be collapsed or decoded.
QString TitleOf(int length) { return Head(QStringLiteral("<title>%1</title>").arg(QString(length, u'a'))); }
QString DescriptionOf(int length) { return Head(QStringLiteral("<meta name=\"description\" content=\"%1\">").arg(QString(length, u'd'))); }
QString MetaKeywords(const QString &content) { return Head(QStringLiteral("<meta name=\"keywords\" content=\"%1\">").arg(content)); }
// The content goes in unchanged, so a row can pass a bare number of seconds or the longer form
// with a target, such as "30; url=/next".
QString Refresh(const QString &content) { return Head(QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">").arg(content)); }
// Joins the copies without a separator; callers that need separate words put the blank into the
// text itself, as in "word ".
QString Repeat(const QString &text, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Twelve entries of one word each, so counting entries and counting words both give 12. The start
// page scores 80 for them and a competitor page 98, which makes the list suitable for telling the
// two rules apart.
const QString kTwelveWords = QStringLiteral("shoes, boots, sandals, sneakers, slippers, heels, loafers, clogs, pumps, mules, flats, wedges");

// The checks' preconditions and competitor entries, through the program's check table.
class HomePageRunTest : public ::testing::Test {
protected:
    // The settings are reset first, so that values left by another test do not reach the checks.
    // The tree must be built before a check runs, since Analyze finds its item there, and the run
    // is given the project last, when address, keyword and tree are ready.
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        project.SetURL(kAddress);
        project.SetPrimaryKeyword(QStringLiteral("shoes"));
        RebuildAnalysisTree(project);
        run.SetProject(&project);
    }
    // Adds a page that is both fetched and analysed, so the checks' preconditions on the page
    // hold. The precondition test builds its record by hand instead, because it needs the two
    // halves apart.
    TTop10Item *AddPage(const QString &address, const QString &html)
    {
        TTop10Item *page = project.GetTop10Items()->Add();
        page->SetURL(address);
        page->SetDocSource(html);
        page->ParseHTMLSource(html);
        return page;
    }
    // Runs one check on its item in the project's tree. The same item is found again on a later
    // call, so a second run meets the results of the first; the competitor test relies on this.
    TsviValueItem *Analyze(int id)
    {
        TsviValueItem *item = project.AnalysisItem()->FindItem(id);
        run.AnalyzeItem(item);
        return item;
    }
    // Runs every check of the group; the failed ones, each with its Data emptied.
    QSet<int> FailedChecks()
    {
        QSet<int> failed;
        // The loop follows the catalogue and not the rule tables, so a check that is listed but
        // has no rule is run as well and shows up in the result.
        for (const TCatalogueEntry *entry : CatalogueChecksOf(kGroupHomePage)) {
            TsviValueItem *item = Analyze(entry->ID);
            if (item->GetStatus() == visFailed) {
                failed << entry->ID;
                // A failed check must not keep findings from an earlier run. The ID is printed in
                // decimal, so 0x740 appears as 1856.
                EXPECT_TRUE(item->GetData().isEmpty()) << entry->ID;
            }
        }
        return failed;
    }

    // Declared before the run, which holds a pointer to it: members are destroyed in reverse
    // order, so the project outlives the run.
    TQVProject project;
    TAnalysisRun run{WebsiteAnalysisChecks()};
};

const QString kPlainPage = QStringLiteral("<html><head><title>Shoes</title></head><body><h1>Shoes</h1>Shoes.</body></html>");

// Catches a check that fails on a record it could score, or scores one it must not (no record
// loaded, or no source), and a check of the group that the table does not score at all.
TEST_F(HomePageRunTest, PreconditionsFailExactlyTheMarkedChecks)
{
    // Checks that read the parsed record. They must fail on a page whose source is there but was
    // never parsed.
    const QSet<int> needsLoaded = {0x740, 0x741, 0x742, 0x743, 0x744, 0x702, 0x745, 0x746, 0x747, 0x717, 0x718, 0x725,
                                   0x723, 0x727, 0x728, 0x716, 0x719, 0x720, 0x722, 0x729, 0x730, 0x715, 0x748};
    // Checks that read the page source. They must fail when the source is empty even though the
    // record was parsed. The two sets hold 23 and 13 IDs without overlap, so 6 of the 42 checks of
    // the group must fail in neither state.
    const QSet<int> needsSource = {0x701, 0x708, 0x703, 0x736, 0x737, 0x706, 0x704,
                                   0x707, 0x709, 0x710, 0x755, 0x711, 0x754};
    // Fixes the size of the group, so a check added to or dropped from the catalogue stops the
    // test here until its precondition has been placed in one of the sets or in neither.
    ASSERT_EQ(CatalogueChecksOf(kGroupHomePage).size(), 42);

    TTop10Item *start = project.GetTop10Items()->Add();
    start->SetURL(kAddress);
    start->SetDocSource(kPlainPage); // fetched, never analysed
    EXPECT_EQ(FailedChecks(), needsLoaded);

    // Now the opposite state: the record is parsed and the source is removed afterwards. The
    // failures of the first pass must disappear, which also shows that a new run replaces an old
    // failed status.
    start->ParseHTMLSource(kPlainPage);
    start->SetDocSource(QString());
    EXPECT_EQ(FailedChecks(), needsSource);

    // A page without title or description only scores lower.
    const QString bare = QStringLiteral("<html><body>text</body></html>");
    // The same record gets both halves again, this time from a page without title or description.
    start->SetDocSource(bare);
    start->ParseHTMLSource(bare);
    EXPECT_TRUE(FailedChecks().isEmpty());
    // Value 0 is a score here and not a failure, since the line above found no failed check. A
    // missing title and a missing description both end this way.
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x701)->GetValue(), 0);
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x702)->GetValue(), 0);
}

// Catches competitor entries that pile up over runs, take the start page's rule where theirs
// differs, carry a recommendation, or replace the check's own value.
TEST_F(HomePageRunTest, ComparingChecksAddOneEntryPerCompetitorPage)
{
    // The first page carries the project's address and is scored as the start page; the two rivals
    // must each become one entry. The first rival has the same keywords as the start page, so any
    // difference in value comes from the rule.
    AddPage(kAddress, MetaKeywords(kTwelveWords));
    AddPage(QStringLiteral("http://rival-one.test/"), MetaKeywords(kTwelveWords));
    AddPage(QStringLiteral("http://rival-two.test/"), MetaKeywords(QStringLiteral("shoes")));

    // The result of this first run is dropped on purpose. If entries were added without clearing
    // the old ones, the second run would leave four instead of two.
    Analyze(0x746);
    const TsviValueItem *item = Analyze(0x746);

    EXPECT_EQ(item->GetStatus(), visCompleted);
    // The start page keeps its own 80; the entries' values of 98 and 40 must not overwrite it.
    EXPECT_EQ(item->GetValue(), 80);
    EXPECT_EQ(item->GetData(), QStringLiteral("Meta tag \"keywords\" contains 12 words."));
    ASSERT_EQ(item->GetTop10Items()->Count(), 2);
    const TsviValueItem *one = item->GetTop10Items()->GetItem(0);
    const TsviValueItem *two = item->GetTop10Items()->GetItem(1);
    EXPECT_EQ(one->GetValue(), 98);
    EXPECT_EQ(one->GetData(), QStringLiteral("Meta tag \"keywords\" contains 12 words."));
    // A single keyword scores 40 here as on the start page, where it also brings recommendation
    // case 1. The entry must keep the value but carry neither the text nor the case, as the next
    // two lines require.
    EXPECT_EQ(two->GetValue(), 40);
    EXPECT_TRUE(two->GetRecommendation().isEmpty());
    EXPECT_EQ(two->GetRecCase(), 0);
    // A check that does not compare has no entries.
    EXPECT_EQ(Analyze(0x747)->GetTop10Items()->Count(), 2);
    // 0x747 compares and has its two entries; 0x708 scores the start page alone, although the same
    // rival pages are loaded.
    EXPECT_EQ(Analyze(0x708)->GetTop10Items()->Count(), 0);
}

// Catches wrong bands, formulas, limits and texts of the title, meta tag and heading checks.
TEST(HomePageChecksTest, TitleMetaAndHeadingChecks)
{
    // Some values traced. Title density counts characters: "shoes" is 5 of the 22 in "Buy shoes
    // online today", 22.73 %, and four times that rounds to 91. Short titles earn two points a
    // character, so 33 gives 66 and 35 gives 70, where the recommendation stops. Special
    // characters cost 20 each, counted after decoding: "&amp;" and "#" leave 60. Words of an h1
    // beyond ten cost 5 each, so 12 give 90 and 16 give 70. Descriptions of 120 and of 200
    // characters both score 100.
    ExpectRows({
        {"title present", 0x701, Head("<title> Shoes </title>"), "shoes", 100, "The tag \"Title\" exists.", 0},
        {"no title", 0x701, Head(""), "shoes", 0, "The tag \"Title\" is empty or does not exist.", 1},
        {"keyword in title", 0x740, Head("<title>Buy SHOES here</title>"), "shoes", 100, "Title contains the primary keyword \"shoes\".", 0},
        {"one word of two in title", 0x740, Head("<title>Shoes for all</title>"), "red shoes", 50,
         "Title does not contain the whole primary keyword \"red shoes\".", 1},
        {"empty keyword not in title", 0x740, Head("<title>Shoes</title>"), "", 0, "", 1},
        {"title density", 0x741, Head("<title>Buy shoes online today</title>"), "shoes", 91,
         "Keyword \"shoes\" density in the Title is 22.73 %", 0},
        {"empty title density", 0x741, Head(""), "shoes", 0, "Title does not contain the primary keyword \"shoes\"", 1},
        {"second word", 0x742, Head("<title>Best shoes - buy shoes</title>"), "shoes", 90,
         "Keyword \"shoes\" position in the Title is 2.", 0},
        {"absent", 0x742, Head("<title>Boots</title>"), "shoes", 0, "Title does not contain the primary keyword \"shoes\"", 1},
        {"title of 70", 0x743, TitleOf(70), "shoes", 98, "Title is 70 characters long.", 0},
        {"title of 67", 0x743, TitleOf(67), "shoes", 100, "", 0},
        {"title of 30", 0x743, TitleOf(30), "shoes", 60, "", 1},
        {"title of 35: no recommendation at 70", 0x743, TitleOf(35), "shoes", 70, "", 0},
        {"title of 33", 0x743, TitleOf(33), "shoes", 66, "", 1},
        {"no title length", 0x743, Head(""), "shoes", 0, "Title is empty.", 1},
        {"special characters", 0x744, Head("<title>Shoes &amp; boots # deals</title>"), "shoes", 60,
         "2 special characters in the Title found.", 1},
        {"one special character", 0x744, Head("<title>Shoes &amp; boots</title>"), "shoes", 80, "", 1},
        {"no description", 0x702, Head(""), "shoes", 0, "Description is empty or does not exist.", 1},
        {"description of 100", 0x745, DescriptionOf(100), "shoes", 95, "Meta tag \"description\" is 100 characters long.", 0},
        {"description of 250", 0x745, DescriptionOf(250), "shoes", 94, "", 0},
        {"description of 120", 0x745, DescriptionOf(120), "shoes", 100, "", 0},
        {"description of 200", 0x745, DescriptionOf(200), "shoes", 100, "", 0},
        {"description of 30", 0x745, DescriptionOf(30), "shoes", 54, "", 1},
        {"no description length", 0x745, Head(""), "shoes", 0, "Meta tag \"description\" is empty.", 1},
        {"twelve meta keywords", 0x746, MetaKeywords(kTwelveWords), "shoes", 80, "Meta tag \"keywords\" contains 12 words.", 0},
        {"twelve meta keywords, competitor", 0x746, MetaKeywords(kTwelveWords), "shoes", 98, "", 0, true},
        {"two meta keywords", 0x746, MetaKeywords("shoes, boots"), "shoes", 80, "", 0},
        {"one meta keyword", 0x746, MetaKeywords("shoes"), "shoes", 40, "", 1},
        {"no meta keywords", 0x746, Head(""), "shoes", 0, "Meta tag \"keywords\" is empty.", 1},
        {"keyword once", 0x747, MetaKeywords("shoes, boots"), "shoes", 100,
         "The primary keyword \"shoes\" is used 1 time(s) in the meta \"keywords\".", 0},
        {"keyword twice", 0x747, MetaKeywords("shoes, boots, shoes"), "shoes", 75, "", 0},
        {"keyword three times", 0x747, MetaKeywords("shoes, shoes, shoes"), "shoes", 50, "", 1},
        {"keyword absent", 0x747, MetaKeywords("boots"), "shoes", 0, "", 1},
        {"robots noindex", 0x708, Head("<meta name=\"robots\" content=\"noindex, follow\">"), "shoes", 0, "noindex, follow", 1},
        {"robots none", 0x708, Head("<meta name=\"robots\" content=\"None\">"), "shoes", 0, "None", 1},
        {"robots index", 0x708, Head("<meta name=\"robots\" content=\"index,follow\">"), "shoes", 100, "index,follow", 0},
        {"no refresh", 0x703, Head(""), "shoes", 100, "The website has no REFRESH value.", 0},
        {"refresh 5", 0x703, Refresh("5"), "shoes", 5, "The website has a REFRESH value of 5", 1},
        {"refresh 30", 0x703, Refresh("30; url=/next"), "shoes", 60, "", 2},
        {"refresh 60", 0x703, Refresh("60"), "shoes", 100, "", 2},
        {"duplicated title", 0x736, Head("<title>A</title><title>B</title>"), "shoes", 0, "", 1},
        {"one title", 0x736, Head("<title>A</title>"), "shoes", 100, "No duplicated title found.", 0},
        {"duplicated meta", 0x737, Head("<meta name=\"description\" content=\"a\"><meta name=\"Description\" content=\"b\">"),
         "shoes", 0, "", 1},
        {"no duplicated meta", 0x737, Head("<meta name=\"description\" content=\"a\">"), "shoes", 100,
         "No duplicated meta tags detected.", 0},
        {"no headings", 0x706, Body("text"), "shoes", 0, "No titles 1, titles 2 or titles 3 defined.", 1},
        {"no h1", 0x706, Body("<h2>a</h2>"), "shoes", 50, "No Title 1 defined.", 2},
        {"h1 and h3 without h2", 0x706, Body("<h1>a</h1><h3>b</h3>"), "shoes", 50, "Wrong order of titles.", 3},
        {"h1 and h2", 0x706, Body("<h1>a</h1><h2>b</h2><h2>c</h2>"), "shoes", 100,
         "Found headers: h1 - 1; h2 - 2; h3 - 0;", 0},
        {"h1 equal to the title twice", 0x750,
         "<html><head><title>Red Shoes</title></head><body><h1>red shoes</h1><h1>RED SHOES</h1></body></html>", "shoes",
         50, "Title and h1 tag are the same.", 3},
        {"h1 differs", 0x750, "<html><head><title>Red Shoes</title></head><body><h1>Shoes</h1></body></html>", "shoes",
         100, "Title and h1 tag are different.", 0},
        {"no title for h1", 0x750, Body("<h1>Shoes</h1>"), "shoes", 0, "The tag \"Title\" is empty or does not exist.", 1},
        {"no h1 against title", 0x750, "<html><head><title>Shoes</title></head><body>x</body></html>", "shoes", 0,
         "No h1 tags found.", 2},
        {"h1 of 12 words", 0x751, Body("<h1>" + Repeat("word ", 12) + "</h1>"), "shoes", 90, "12 words in h1 tag", 0},
        {"h1 of 16 words", 0x751, Body("<h1>" + Repeat("word ", 16) + "</h1>"), "shoes", 70, "", 2},
        {"no h1 length", 0x751, Body("x"), "shoes", 0, "No h1 tags found.", 1},
    });
}

// Catches a title measured otherwise than a browser's document.title holds it: no-break spaces
// read as blanks and run together, old references without ";" counted as written, "+" or "%"
// taken for an address's escapes.
TEST(HomePageChecksTest, TitleLengthIsThatOfTheTitleABrowserShows)
{
    // The lengths count decoded characters. Three no-break spaces stay three: 6 + 3 + 9 = 18.
    // "&amp" and "&copy" without a semicolon are one character each, again 18. In the last title
    // "+" and "%25" stay as written; decoding "%25" to "%" would give 28 instead of 30.
    const struct { const char *title; int length; } rows[] = {
        {"Spring&nbsp;&nbsp;&nbsp;sale 2024", 18},
        {"Tom &amp Jerry &copy 2024", 18},
        {"C++ &amp; C# tools + 100%25 cotton", 30},
    };
    // The title is inserted by a single arg call, whose inserted text is not searched for place
    // markers again, so the "%25" of the last row reaches the page unchanged. The length is read
    // from the Data text, as the value alone would not reveal it.
    for (const auto &row : rows)
        EXPECT_EQ(Score(0x743, Head(QStringLiteral("<title>%1</title>").arg(QLatin1String(row.title))), "shoes").Data,
                  QStringLiteral("Title is %1 characters long.").arg(row.length))
            << row.title;
}

// Catches a refresh of a minute or more that loses its recommendation at full value.
TEST(HomePageChecksTest, LongRefreshKeepsItsRecommendation)
{
    // At 60 seconds the value is already 100, yet the recommendation case stays 2, the same as at
    // 30 seconds. The table compares the case; this compares the text.
    const TPageCheckResult r = Score(0x703, Refresh("60"), "shoes");
    EXPECT_EQ(r.Recommendation, QStringLiteral("Consider increasing the refresh value (automatic redirect)."));
}

// One page that holds the word "red" in every place a coverage check measures, at its own
// address "http://red.example/red.html".
QString EverywhereRed()
{
    // The first sentence ends with a full stop because 0x729 finds nothing without a sentence end.
    // The bold word is kept small against the body because bold text lowers the start page's
    // score: with half of the body in bold, one word of two gives 25 and not 50. The title is just
    // "t", as no title check is among the coverage checks.
    return QStringLiteral("<html><head><title>t</title><meta name=\"description\" content=\"Red\">"
                          "<meta name=\"keywords\" content=\"red\"></head><body><!-- red -->"
                          "<p>Red is here. More text follows for the page.</p><h1>Red</h1><h2>red</h2>"
                          "<img src=\"a.png\" alt=\"red\"><a href=\"/red.html\">red</a>"
                          "<b>red</b> and a longer text after the bold part to keep it small</body></html>");
}

// The checks whose value is the share of the keyword's words found in one place of the page or its
// address. Adding an ID here means that EverywhereRed must also hold "red" in the place it
// measures.
const int kCoverageChecks[] = {0x717, 0x718, 0x725, 0x723, 0x727, 0x728, 0x716, 0x719, 0x720, 0x722, 0x729, 0x730};

// Catches a coverage check that counts a partly present keyword as absent or present, and one
// that gives an empty keyword any value.
TEST(HomePageChecksTest, CoverageChecksScoreTheShareOfKeywordWords)
{
    for (const int id : kCoverageChecks) {
        // The trace prints the ID in decimal: 0x717 appears as 1815.
        SCOPED_TRACE(id);
        // The start page and competitor rules part where a place is missing altogether, such as a
        // page without h1 or bold text. This page has each place, so both must give the same
        // value.
        for (const bool competitor : {false, true}) {
            // Supplies "red" in the domain and in the document name, which 0x717 and 0x718 measure
            // and the HTML cannot provide.
            const QString address = QStringLiteral("http://red.example/red.html");
            // "red" is present and "shoes" is not: one word of two, so 50.
            EXPECT_EQ(Score(id, EverywhereRed(), "red shoes", competitor, address).Value, 50);
            // An empty keyword has no words to take a share of; the result must be 0, neither full
            // score nor a division by zero.
            EXPECT_EQ(Score(id, EverywhereRed(), "", competitor, address).Value, 0);
        }
    }
}

std::vector<TRow> KeywordRows()
{
    // 30 of 1000 words are the keyword, a density of 3.00 %. The WDF is log2(30 + 1) / log2(1000),
    // about 4.95 / 9.97, which prints as 0.50.
    const QString thousandWords =
        Body(Repeat(QStringLiteral("shoes "), 30) + Repeat(QStringLiteral("word "), 970));
    // Body density earns 15 points per percent up to 100: 3 % gives 45, 4 % (1 word of 25) gives
    // 60, 10 % gives 100. Rows in pairs show where the two rules part: without bold text or
    // comments the start page scores 100 and a competitor 0; without headings both score 0 but the
    // case differs. For bold text the word share is reduced by the emphasised part: 5 of 10
    // characters leave 50, and one word of two with 3 of 6 characters leaves 25.
    return {
        {"body density", 0x715, thousandWords, "shoes", 45,
         "Keyword \"shoes\" density is 3.00 %. WDF (Within-Document-Frequency): 0.50. 30 keywords of total 1000 words.", 2},
        {"body without keyword", 0x715, Body("plain words only"), "shoes", 0, "", 1},
        {"body density 4", 0x715, Body("shoes " + Repeat("word ", 24)), "shoes", 60, "", 3},
        {"body density 10", 0x715, Body("shoes " + Repeat("word ", 9)), "shoes", 100, "", 0},
        {"domain", 0x717, Body("x"), "example", 100, "The keyword \"example\" or its components were 1 times found.", 0},
        {"link targets", 0x725, Body("<a href=\"/shoes.html\">a</a><a href=\"/b.html\">shoes</a>"), "shoes", 100,
         "1 keyword \"shoes\" occurences found in 2 links", 0},
        {"anchor texts", 0x723, Body("<a href=\"/shoes.html\">a</a><a href=\"/b.html\">b</a>"), "shoes", 0,
         "0 keyword \"shoes\" occurences found in 2 links", 1},
        {"no h1, start page", 0x716, Body("x"), "shoes", 0, "", 2},
        {"no h1, competitor", 0x716, Body("x"), "shoes", 0, "", 1, true},
        {"no other headings, start page", 0x719, Body("x"), "shoes", 0, "Document contains no additional headers", 2},
        {"no other headings, competitor", 0x719, Body("x"), "shoes", 0,
         "The keyword \"shoes\" or its components were 0 times found.", 1, true},
        {"alt texts", 0x720, Body("<img src=\"a.png\" alt=\"Shoes\"><img src=\"b.png\">"), "shoes", 100,
         "1 keyword \"shoes\" occurences found in 2 img \"alt\" attributes (description of images).", 0},
        {"no bold, start page", 0x722, Body("shoes"), "shoes", 100, "", 0},
        {"no bold, competitor", 0x722, Body("shoes"), "shoes", 0, "", 1, true},
        {"bold half of the body", 0x722, Body("<b>shoes</b>12345"), "shoes", 50, "", 0},
        {"bold partly and half of the body", 0x722, Body("<b>red</b>456"), "red shoes", 25, "", 1},
        {"no sentence end", 0x729, Body("Shoes for you and nothing ends here"), "shoes", 0, "", 1},
        {"first sentence", 0x729, Body("Shoes for you! Then boots."), "shoes", 100, "", 0},
        {"keyword after the first sentence", 0x729, Body("Boots for you. Then shoes."), "shoes", 0, "", 1},
        {"no comments, start page", 0x730, Body("x"), "shoes", 100, "", 0},
        {"no comments, competitor", 0x730, Body("x"), "shoes", 0, "", 1, true},
        {"comment without keyword", 0x730, Body("<!-- menu -->x"), "red shoes", 0, "", 1},
        {"description with keyword", 0x727, Head("<meta name=\"description\" content=\"Shoes\">"), "shoes", 100, "", 0},
        {"description partly", 0x727, Head("<meta name=\"description\" content=\"Shoes\">"), "red shoes", 50, "", 2},
        {"description without keyword", 0x727, Head("<meta name=\"description\" content=\"Boots\">"), "shoes", 0, "", 1},
        {"meta keywords partly", 0x728, MetaKeywords("boots, shoes"), "red shoes", 50, "", 2},
        {"meta keywords empty", 0x728, Head(""), "shoes", 0, "", 1},
    };
}

// Catches wrong density, WDF, bands and texts of the keyword checks, and start page rules that
// leak into competitor entries or the other way.
TEST(HomePageChecksTest, KeywordUsageChecks) { ExpectRows(KeywordRows()); }

// Catches recommendations that lose their own text for the full score.
TEST(HomePageChecksTest, KeywordRecommendationTexts)
{
    // Full score with recommendation case 0, and still a text of its own.
    EXPECT_EQ(Score(0x727, Head("<meta name=\"description\" content=\"Shoes\">"), "shoes").Recommendation,
              QStringLiteral("Meta tag \"description\" contains the primary keyword. No changes required."));
    // The keyword is fully covered, but half of the body is bold. The value drops to 50 while the
    // case stays 0, so the warning about too much bold text can be seen only in the
    // recommendation.
    EXPECT_EQ(Score(0x722, Body("<b>shoes</b>12345"), "shoes").Recommendation,
              QStringLiteral("Too much text was emphasized using bold font. You should consider using bold font only "
                             "for single words or small text areas."));
    // The start page scores 100 without any comment, and Data must then be empty, which a table
    // row cannot express.
    EXPECT_TRUE(Score(0x730, Body("x"), "shoes").Data.isEmpty());
    // The document name of a local file is its file name.
    EXPECT_EQ(Score(0x718, Body("x"), "shoes", false, QStringLiteral("file:///home/shoes/site/index.html")).Value, 0);
    // Here the word is in the file name; in the line before it was only the name of a folder,
    // which must not count.
    EXPECT_EQ(Score(0x718, Body("x"), "shoes", false, QStringLiteral("file:///home/site/shoes.html")).Value, 100);
}

// Each link has the same target and text, so the expected totals hold only if repeated links are
// counted one by one.
QString Links(int count) { return Body(Repeat(QStringLiteral("<a href=\"/p.html\">p</a>"), count)); }
// Builds images of which the first "described" ones have a real ALT text. The others have an ALT
// of one blank, not a missing attribute, and must count as undescribed: Images(4, 1) gives "1 of
// 4".
QString Images(int count, int described)
{
    QString images;
    for (int i = 0; i < count; ++i)
        images += QStringLiteral("<img src=\"%1.png\" alt=\"%2\">").arg(i).arg(i < described ? "shoe" : " ");
    return Body(images);
}
// The text is one run of letters, so its length equals the given number, and the image states both
// sizes, from which the area follows: 400 by 250 makes 100000 px^2.
QString TextAndImage(int characters, int width, int height)
{
    return Body(QString(characters, u'x') + QStringLiteral("<img src=\"a.png\" width=\"%1\" height=\"%2\">").arg(width).arg(height));
}

// Catches wrong counts, limits and texts of the structure and content checks.
TEST(HomePageChecksTest, StructureAndContentChecks)
{
    // Some values traced. Text against graphics is length times 5000 divided by the area: 2000
    // characters against 100000 px^2 give 100, against 200000 px^2 give 50. From 100 links the
    // value falls to 75 and then by one per link, so 120 give 55. Session IDs and internal
    // nofollow links cost 10 each, embedded scripts and style sheets 5 each. Two external scripts
    // are still free, three cost 15. Visible words earn a third of a point each: 150 give 50, 225
    // give 75.
    ExpectRows({
        {"session IDs", 0x704, Body("<a href=\"/a?sid=1\">a</a><a href=\"/b?sid=2\">b</a>"), "shoes", 80,
         "2 URLs with possible session ID.", 1},
        {"no session IDs", 0x704, Body("<a href=\"/a\">a</a>"), "shoes", 100, "No session IDs found.", 0},
        {"no frames", 0x707, Body("x"), "shoes", 100, "Page contains no frames", 0},
        {"frames with noframes", 0x707, "<html><frameset><frame src=\"a.html\"><noframes>text</noframes></frameset></html>",
         "shoes", 50, "Page contains frames, &lt;noframes&gt; tag present.", 1},
        {"frames, noframes in capitals", 0x707,
         "<html><frameset><frame src=\"a.html\"><NOFRAMES>text</NOFRAMES></frameset></html>", "shoes", 0,
         "Page contains frames, &lt;noframes&gt; tag not found.", 2},
        {"no images", 0x709, Body("text"), "shoes", 100, "No images found or their sizes not specified", 0},
        {"enough text", 0x709, TextAndImage(2000, 400, 250), "shoes", 100,
         "Enough text comparing with graphics Total images area: 100000 px^2; Length of text: 2000 characters.", 0},
        {"not enough text", 0x709, TextAndImage(2000, 400, 500), "shoes", 50,
         "Not enough text in comparision with graphics area Total images area: 200000 px^2; Length of text: 2000 characters.", 1},
        {"embedded scripts", 0x710, Body("<script>a()</script><script>b()</script><script src=\"c.js\"></script>"), "shoes",
         90, "2 embedded scripts of total 3 scripts found.", 1},
        {"no embedded scripts", 0x710, Body("<script src=\"c.js\"></script>"), "shoes", 100, "No embedded scripts found", 0},
        {"3 external scripts", 0x755, Body(Repeat("<script src=\"c.js\"></script>", 3)), "shoes", 85,
         "3 external scripts found.", 1},
        {"2 external scripts", 0x755, Body(Repeat("<script src=\"c.js\"></script>", 2)), "shoes", 100,
         "2 external scripts found.", 0},
        {"embedded style", 0x711, Head("<style>p{}</style>"), "shoes", 95, "1 embedded style sheets found.", 1},
        {"no embedded style", 0x711, Head(""), "shoes", 100, "No embedded style sheets found", 0},
        {"3 style sheets", 0x754, Head(Repeat("<link rel=\"stylesheet\" href=\"s.css\">", 3)), "shoes", 85,
         "3 external stylesheets found.", 1},
        {"120 links", 0x748, Links(120), "shoes", 55, "120 links", 1},
        {"99 links", 0x748, Links(99), "shoes", 100, "99 links", 0},
        {"100 links", 0x748, Links(100), "shoes", 75, "", 0},
        {"nofollow links", 0x749, Body(Repeat("<a href=\"/p.html\" rel=\"nofollow\">p</a>", 3)), "shoes", 70,
         "3 internal NOFOLLOW links", 1},
        {"one image of four described", 0x752, Images(4, 1), "shoes", 100, "1 of 4 images have ALT text.", 0},
        {"no image described", 0x752, Images(4, 0), "shoes", 0, "0 of 4 images have ALT text.", 1},
        {"no images for alt", 0x752, Body("x"), "shoes", 100, "No IMG tags found.", 0},
        {"150 words", 0x753, Body(Repeat("word ", 150)), "shoes", 50, "150 words in visible content", 1},
        {"225 words", 0x753, Body(Repeat("word ", 225)), "shoes", 75, "", 0},
        {"301 words", 0x753, Body(Repeat("word ", 301)), "shoes", 100, "", 0},
    });
}

// Catches the project address check reading the page instead of the project, or counting wrongly.
TEST(HomePageChecksTest, ExtendedCharactersAreCountedInTheProjectAddress)
{
    // Page address and project address differ here. "?", "=" and "&" of the project address are
    // counted, 10 points each, so 70 remains; reading the page's address would give 100.
    const TPageCheckResult r = Score(0x733, Body("x"), "shoes", false, kAddress, QStringLiteral("http://x.test/?a=1&b"));
    EXPECT_EQ(r.Value, 70);
    EXPECT_EQ(r.Data, QStringLiteral("3 extended characters found."));
    EXPECT_EQ(r.RecCase, 1);
    // The nine "?", "=" and "&" alone would leave 10, so a result of 0 also needs "%" or "$" to be
    // counted. Value is compared as it comes from the rule, which must therefore not go below
    // zero.
    EXPECT_EQ(Score(0x733, Body("x"), "shoes", false, kAddress, QStringLiteral("http://x.test/?a=%20&b=$&c=%&d=?")).Value, 0);
    // The slashes, colon and dots of an ordinary address cost nothing.
    EXPECT_EQ(Score(0x733, Body("x"), "shoes").Value, 100);
}

// Catches a 32-bit product of the text length and 5000, which scores a page of more than about
// 430,000 characters 0 however little image area it has.
TEST(HomePageChecksTest, TextToGraphicsRatioOfAVeryLongPage)
{
    // 500000 times 5000 is 2.5 billion, above the 32-bit limit of 2147483647. Divided by the
    // 1000000 px^2 of the image it gives 2500.
    const TPageCheckResult r = Score(0x709, TextAndImage(500000, 1000, 1000), "shoes");
    // Value is not clamped here, so the rule itself must cut the 2500 down to 100.
    EXPECT_EQ(r.Value, 100);
    EXPECT_EQ(r.RecCase, 0);
}

} // namespace
