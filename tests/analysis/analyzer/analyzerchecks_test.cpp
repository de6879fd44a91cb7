// The SEO analyzer's checks over page records whose facts the test sets: one table per
// category with the values, findings and recommendations the rules must give at their edges,
// the excluded check, the page without keyword, the page without local copy, the 64-bit
// text-to-graphics ratio and the catalogue.

#include "QStringPrinter.h"

#include "analyzer/qvAnalyzer2Checks.h"
#include "analyzer/qvAnalyzer2Rules.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "engines/qvSiteCheckerTypes.h"
#include "model/qvClassesAnalysis.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qvAnalyzer;
using qvSiteCheckerTypes::TXMLUrlItem;

namespace {

// Expected texts come from the same lookup by key, so a row pins which text and arguments a check
// chooses, and rewording a text leaves the rows valid.
QString Text(const char *key, const QStringList &arguments = {}) { return AnalyzerText(key, arguments); }

// A page with a local copy and the keyword "shoes", which the row's setup changes.
struct TPage {
    // Score stores the address of this record in the check, so a TPage must stay in place for as
    // long as its checks are used.
    TXMLUrlItem record;
    TPage()
    {
        record.Loc = QStringLiteral("http://www.example.com/");
        // A non-empty path is what makes the page count as having a local copy; clearing it leaves
        // the checks in CopyGuardedChecks unscored.
        record.CachedFile = QStringLiteral("/tmp/page.html");
        record.PrimaryKeyword = QStringLiteral("shoes");
    }
    // The result of FindByID is dereferenced without a test, so the id must be one that exists
    // among the record's items.
    TsviValueItem &Check(int id) { return *record.GetOptimizationItems()->FindByID(id); }
    // Scores one check by its id and returns the item inside the record, not a copy. Scoring the
    // same id again reuses that item, so a value or finding set beforehand is still there when
    // AnalyzeItem starts; several tests plant one to see what survives.
    TsviValueItem &Score(int id)
    {
        TsviValueItem &check = Check(id);
        // AnalyzeItem receives only the check, so the link to the page has to be set before the
        // call.
        check.XMLItem = &record;
        AnalyzeItem(&check);
        return check;
    }
};

// Joins the words with single blanks and none at the end, which fixes the length too: Words(150)
// has 150 * 4 + 149 = 749 characters. A count of 0 gives an empty string.
QString Words(int count, const QString &word = QStringLiteral("word"))
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << word;
    return words.join(u' ');
}

// Rows are filled by position from brace lists, so reordering these fields would change the
// meaning of the tables below.
struct TRow {
    const char *name;
    int id;
    std::function<void(TXMLUrlItem &)> setup;
    int value;
    QString recommendation; // empty: "No changes required."
    QString data;           // checked when not empty
};

// Builds a new page for each row, so no row sees the facts or results of an earlier one. The
// expectations do not stop the loop, and the row name in the message tells which row failed.
void RunRows(const std::vector<TRow> &rows)
{
    for (const TRow &row : rows) {
        TPage page;
        // Runs after the TPage constructor, so a row can replace the default address, keyword and
        // local copy as well as add facts.
        row.setup(page.record);
        const TsviValueItem &check = page.Score(row.id);
        const QString recommendation = row.recommendation.isEmpty() ? Text("IDS_179") : row.recommendation;
        EXPECT_EQ(check.GetValue(), row.value) << row.name;
        EXPECT_EQ(check.GetRecommendation(), recommendation) << row.name;
        // An empty data column means "not compared", so a row cannot assert that a finding is
        // empty; that needs a separate expectation.
        if (!row.data.isEmpty())
            EXPECT_EQ(check.GetData(), row.data) << row.name;
        // The table fits only checks that finish. A check expected to stay active needs its own
        // test.
        EXPECT_EQ(check.GetStatus(), visCompleted) << row.name;
        // 75 already counts as optimized and 74 does not, as the rows with 100 and 101 links show.
        // Recommendations follow limits of their own: a title with one special character scores
        // 80, is optimized, and still gets one.
        EXPECT_EQ(check.GetOptimizationStatus(), row.value >= 75 ? osOptimized : osNotoptimized) << row.name;
    }
}

// The title is captured by value because the setup runs later in RunRows, when the argument it
// came from is gone.
const auto Title = [](const QString &title) { return [title](TXMLUrlItem &p) { p.Title = title; }; };

} // namespace

// Catches an excluded check that runs its rule or stays undone.
TEST(AnalyzerChecks, ExcludedCheckIsFullAndDone)
{
    TPage page;
    TsviValueItem &check = page.Check(0x701); // no title: the rule would give 0
    check.SetOptimizationStatus(osExcluded);
    // A planted value away from both 0 and 100: afterwards 100 can come neither from the title
    // rule nor from a value left as it was.
    check.SetValue(20);
    page.Score(0x701);
    EXPECT_EQ(check.GetValue(), 100);
    EXPECT_EQ(check.GetStatus(), visCompleted);
    EXPECT_TRUE(check.GetReady());
    EXPECT_EQ(check.GetOptimizationStatus(), osExcluded);
}

// Catches coverage computed for an empty keyword, or a title "containing" an empty keyword.
TEST(AnalyzerChecks, PageWithoutKeywordScoresItsKeywordChecksZero)
{
    TPage page;
    TXMLUrlItem &p = page.record;
    p.PrimaryKeyword.clear();
    // From here on the page's texts contain the former keyword, so a check that still matched it
    // would find something and score above 0.
    p.Title = QStringLiteral("Shoes shop");
    p.H1s = {QStringLiteral("Shoes")};
    p.HNs = {QStringLiteral("[H2] - Shoes")};
    p.Alts = {QStringLiteral("[/a.png] - shoes")};
    p.Bolds = {QStringLiteral("shoes")};
    p.Links = {QStringLiteral("[/shoes.html] - shoes")};
    p.Comments = {QStringLiteral("shoes")};
    p.Description = QStringLiteral("Shoes.");
    p.Keywords = QStringLiteral("shoes");
    p.Body = QStringLiteral("Shoes for you. More text here.");
    // These checks must agree on value, recommendation and finding: the finding carries an empty
    // keyword and the count 0.
    for (int id : {0x716, 0x718, 0x719, 0x720, 0x722, 0x723, 0x725, 0x727, 0x728, 0x729, 0x730}) {
        const TsviValueItem &check = page.Score(id);
        EXPECT_EQ(check.GetValue(), 0) << Qt::hex << id;
        EXPECT_EQ(check.GetRecommendation(), Text("IDS_18")) << Qt::hex << id;
        EXPECT_EQ(check.GetData(), Text("IDS_76", {QString(), QStringLiteral("0")})) << Qt::hex << id;
    }
    // For these three only the value 0 is pinned, not their texts.
    for (int id : {0x740, 0x741, 0x715})
        EXPECT_EQ(page.Score(id).GetValue(), 0) << Qt::hex << id;
}

// Catches the keyword of the occurrence finding left open, its closing quote missing, in one
// of the four languages.
TEST(AnalyzerChecks, KeywordCountQuotesTheKeywordInEveryLanguage)
{
    for (int language = 1; language <= 4; ++language) {
        // The language is global state, so it is set before the check is scored and its finding
        // built.
        g_Language = language;
        TPage page;
        const QString data = page.Score(0x716).GetData();
        // The blank after the closing quote is part of the pattern, so a quote followed directly
        // by other text fails too.
        EXPECT_TRUE(data.contains(QStringLiteral("\"shoes\" "))) << language << ": " << data.toStdString();
    }
    // Without this reset the tests that run later in the same process would compare their texts in
    // the fourth language.
    g_Language = 1;
}

// Catches wrong positions, length bands and their own recommendation limits (68, 85).
TEST(AnalyzerChecks, TitleTag)
{
    const QString kw = QStringLiteral("shoes");
    // The density rows fit four points per percent of the title's characters: "shoes" is 5 of 21,
    // 23.8 %, giving 95, and 5 of 33, 15.15 %, giving 61. Position costs 10 points per word after
    // the first, so the fifth word gives 60. Length earns two points a character in the short rows
    // (33 gives 66, 44 gives 88), is still full at 68 and drops to 99 at 69. Special characters
    // cost 20 each.
    RunRows({
        {"no title", 0x701, Title(QStringLiteral("  ")), 0, Text("IDS_85"), Text("IDS_2a")},
        {"title", 0x701, Title(QStringLiteral("Shoes")), 100, {}, Text("IDS_3b")},
        {"keyword in title", 0x740, Title(QStringLiteral("Red SHOES")), 100, {}, Text("IDS_284", {kw})},
        {"one word of two", 0x740, [](TXMLUrlItem &p) { p.PrimaryKeyword = "red boots"; p.Title = "Red shoes"; }, 50,
         Text("IDS_286"), Text("IDS_285", {"red boots"})},
        {"density in title", 0x741, Title(QStringLiteral("Shoes and more things")), 95, {}, {}},
        {"density low", 0x741, Title(QStringLiteral("Shoes and much more other things!")), 61, Text("IDS_282"),
         Text("IDS_281", {kw, "15.15"})},
        {"empty title density", 0x741, Title(QString()), 0, {}, Text("IDS_280", {kw})},
        {"keyword at second word", 0x742, Title(QStringLiteral("Best shoes in town")), 90, {},
         Text("IDS_318", {kw, "2"})},
        {"keyword at first word", 0x742, Title(QStringLiteral("Shoes in town")), 100, {}, {}},
        {"keyword at fifth word", 0x742, Title(QStringLiteral("The very best cheap shoes")), 60, Text("IDS_319"), {}},
        {"hyphen counts", 0x742, Title(QStringLiteral("Kid-shoes")), 90, {}, {}},
        {"keyword missing", 0x742, Title(QStringLiteral("Boots")), 0, {}, Text("IDS_280", {kw})},
        {"44 characters", 0x743, Title(QString(44, u'a')), 88, {}, Text("IDS_382", {"44"})},
        {"33 characters", 0x743, Title(QString(33, u'a')), 66, Text("IDS_383"), {}},
        {"68 characters", 0x743, Title(QString(68, u'a')), 100, {}, {}},
        {"69 characters", 0x743, Title(QString(69, u'a')), 99, {}, {}},
        {"empty title length", 0x743, Title(QString()), 0, {}, Text("IDS_381")},
        {"no special characters", 0x744, Title(QStringLiteral("Shoes")), 100, {}, Text("IDS_388", {"0"})},
        {"one special character is below 85", 0x744, Title(QStringLiteral("Shoes & boots")), 80, Text("IDS_389"),
         {}},
        {"section sign", 0x744, Title(QStringLiteral("Shoes \u00A7 # boots")), 60, Text("IDS_389"), {}},
        // A title written over lines counts as a browser shows it: its breaks and indents one blank.
        {"title over lines, position", 0x742, Title(QStringLiteral("Best\n    shoes\n")), 90, {},
         Text("IDS_318", {kw, "2"})},
        {"title over lines, length", 0x743, Title(QStringLiteral("\n  ") + QString(44, u'a') + QStringLiteral("\n\t  ")), 88, {},
         Text("IDS_382", {"44"})},
        {"title over lines, density", 0x741, Title(QStringLiteral("Shoes\n\n\n     and more things")), 95, {}, {}},
        {"title over lines, one title", 0x736, Title(QStringLiteral("\n  Shoes\n  shop ")), 100, {}, "Shoes shop"},
    });
}

// Catches the description band computed in integers, or the meta coverage texts mixed up.
TEST(AnalyzerChecks, MetaTags)
{
    const auto description = [](int length) { return [length](TXMLUrlItem &p) { p.Description = QString(length, u'd'); }; };
    const auto keywords = [](const QString &text) { return [text](TXMLUrlItem &p) { p.Keywords = text; }; };
    // In the keyword list two words give 80 and one gives 40, while repeating the keyword costs 25
    // points per extra occurrence: 100, 75, 50, and 0 when it is absent. The partial row finds one
    // of the two words of "red shoes" and gets 50. A full keyword in the description still expects
    // two texts joined by a blank, not the usual one alone.
    RunRows({
        {"no description", 0x702, description(0), 0, Text("ST_16"), Text("IDS_2")},
        {"description", 0x702, description(10), 100, {}, Text("IDS_3")},
        {"119 characters", 0x745, description(119), 98, {}, Text("IDS_331", {"119"})},
        {"100 characters", 0x745, description(100), 95, {}, {}},
        {"201 characters", 0x745, description(201), 98, {}, {}},
        {"150 characters", 0x745, description(150), 100, {}, {}},
        {"20 characters", 0x745, description(20), 40, Text("IDS_333"), {}},
        {"empty description", 0x745, description(0), 0, {}, Text("IDS_330")},
        {"full keyword", 0x727, [](TXMLUrlItem &p) { p.Description = "Our shoes."; }, 100,
         Text("IDS_38") + " " + Text("IDS_179"), Text("IDS_76", {"shoes", "1"})},
        {"partial keyword", 0x728,
         [](TXMLUrlItem &p) { p.PrimaryKeyword = "red shoes"; p.Keywords = "shoes, boots"; }, 50, Text("IDS_160"), {}},
        {"missing keyword", 0x728, keywords("boots"), 0, Text("IDS_149"), {}},
        {"two words", 0x746, keywords("shoes, boots"), 80, {}, Text("IDS_343", {"2"})},
        {"one word", 0x746, keywords("shoes"), 40, Text("IDS_344"), {}},
        {"twelve words", 0x746, keywords(Words(12)), 98, {}, {}},
        {"no meta keywords", 0x746, keywords({}), 0, {}, Text("IDS_336")},
        {"keyword once", 0x747, keywords("shoes, boots"), 100, {}, Text("IDS_337", {"1"})},
        {"keyword twice", 0x747, keywords("shoes, boots, shoes"), 75, {}, {}},
        {"keyword three times", 0x747, keywords("shoes shoes shoes"), 50, Text("IDS_338"), {}},
        {"keyword absent", 0x747, keywords("boots"), 0, Text("IDS_338"), {}},
    });
}

// Catches the content, density, heading order and bold share rules off their edges, and the
// text-to-graphics ratio overflowing 32 bits (a body of 500,000 characters over one pixel).
TEST(AnalyzerChecks, BodyText)
{
    const auto body = [](const QString &text) { return [text](TXMLUrlItem &p) { p.Body = text; }; };
    // The expected values fit length * 5000 / area, limited to 100: 10 characters over 1000 pixels
    // give 50, and 98 over 10000 give 49. With 500000 characters over one pixel the product is
    // 2,500,000,000, above the 32-bit maximum of 2,147,483,647.
    const auto ratio = [](int length, int area) {
        return [length, area](TXMLUrlItem &p) {
            p.Body = QString(length, u'x');
            p.ImagesArea = area;
        };
    };
    // Body density fits 15 points per percent: one word of 25 is 4 % and gives 60, one of 50 is 2
    // % and gives 30. The WDF of 0.18 is log2(1 + 1) / log2(50) = 1 / 5.64. In the bold row 5 of
    // 11 characters are bold, a share of 0.45 and above 0.3, so 100 becomes 50. Having no bold
    // text or no comments scores 100, but having no headings scores 0.
    RunRows({
        {"64-bit ratio", 0x709, ratio(500000, 1), 100, {}, {}},
        {"ratio at 50", 0x709, ratio(10, 1000), 50, {},
         Text("IDS_63a") + " Total images area: 1000 px^2; Length of text: 10 characters."},
        {"ratio at 49", 0x709, ratio(98, 10000), 49, Text("IDS_43"), {}},
        {"no images", 0x709, ratio(10, 0), 100, {}, Text("IDS_61a")},
        {"density 10 %", 0x715, body("shoes " + Words(9)), 100, {}, {}},
        {"density 4 %", 0x715, body("shoes " + Words(24)), 60, Text("IDS_8"), {}},
        {"density 2 %", 0x715, body("shoes " + Words(49)), 30, Text("IDS_7"),
         Text("IDS_0", {"shoes", "2.00"}) + " WDF (Within-Document-Frequency): 0.18. " + Text("IDS_28", {"1", "50"})},
        {"only h1", 0x706, [](TXMLUrlItem &p) { p.H1 = 1; }, 100, {}, Text("IDS_40", {"1", "0", "0"})},
        {"h1 and h3", 0x706, [](TXMLUrlItem &p) { p.H1 = 1; p.H3 = 2; }, 50, Text("IDS_107"), {}},
        {"no h1", 0x706, [](TXMLUrlItem &p) { p.H2 = 1; }, 50, Text("IDS_105"), {}},
        {"no headings", 0x706, [](TXMLUrlItem &) {}, 0, Text("IDS_104"), {}},
        {"no h1 texts", 0x716, [](TXMLUrlItem &) {}, 0, Text("IDS_105"), Text("IDS_76", {"shoes", "0"})},
        {"keyword in h1", 0x716, [](TXMLUrlItem &p) { p.H1s = {"Shoes", "More shoes"}; }, 100, {},
         Text("IDS_76", {"shoes", "2"})},
        {"no other headings", 0x719, [](TXMLUrlItem &) {}, 0, Text("IDS_12"), {}},
        {"no bold text", 0x722, [](TXMLUrlItem &) {}, 100, Text("IDS_183"), {}},
        {"bold share above 0.3 halves", 0x722,
         [](TXMLUrlItem &p) { p.Bolds = {"shoes"}; p.Body = "shoes and x"; }, 50, Text("IDS_305a"), {}},
        {"bold without keyword", 0x722,
         [](TXMLUrlItem &p) { p.Bolds = {"boots"}; p.Body = QString(100, u'x'); }, 0, Text("IDS_183"), {}},
        {"first sentence", 0x729, body("Shoes here. Boots there."), 100, {}, {}},
        {"keyword after first sentence", 0x729, body("Boots here! Shoes there."), 0, Text("IDS_199"), {}},
        {"no comments", 0x730, [](TXMLUrlItem &) {}, 100, {}, {}},
        {"150 words", 0x753, body(Words(150)), 50, Text("IDS_39"), Text("IDS_37", {"150"})},
        {"301 words", 0x753, body(Words(301)), 100, {}, {}},
    });
}

// Catches a body word count kept from an earlier scoring: a body edited in place, another
// page's body of the same length, and the same body under other word delimiters.
TEST(AnalyzerChecks, BodyWordsAreCountedForTheBodyScored)
{
    TPage page;
    page.record.Body = Words(150);
    EXPECT_EQ(page.Score(0x753).GetValue(), 50);
    // Five characters replace five, so the length stays 749 and cannot reveal the edit. The lone
    // "x" do not count as words; "xword" and the 148 words after it make 149.
    page.record.Body.replace(0, 5, QStringLiteral("x x x")); // "x x xword": one word fewer
    EXPECT_EQ(page.Score(0x753).GetData(), Text("IDS_37", {"149"}));
    TPage other;
    // Words(60) has 299 characters, and 450 blanks bring it to the 749 of the other page's body.
    // The blanks add no words, so a count remembered by length alone would wrongly give 149.
    other.record.Body = Words(60) + QString(page.record.Body.size() - Words(60).size(), u' ');
    EXPECT_EQ(other.Score(0x753).GetData(), Text("IDS_37", {"60"}));
    other.record.Body = page.record.Body;
    EXPECT_EQ(other.Score(0x753).GetData(), Text("IDS_37", {"149"}));
    // The delimiters are global, so they are saved here and put back at the end; otherwise later
    // tests would split words at "o".
    const TCharSet delimiters = g_WordDelimiters;
    // Empties the set, so blanks no longer separate words. The body holds 149 "o", which cut it
    // into 150 pieces, one more than the count before, while the text itself is unchanged.
    g_WordDelimiters.reset();
    g_WordDelimiters.set(u'o'); // "word" gives "w" and "rd", "xword" gives "xw" and "rd"
    EXPECT_EQ(other.Score(0x753).GetData(), Text("IDS_37", {"150"}));
    g_WordDelimiters = delimiters;
}

// Catches address checks that read the host, an unsplittable address scored, or link texts
// and addresses swapped.
TEST(AnalyzerChecks, DomainAndURL)
{
    const auto loc = [](const QString &address) { return [address](TXMLUrlItem &p) { p.Loc = address; }; };
    const auto links = [](const QStringList &list) { return [list](TXMLUrlItem &p) { p.Links = list; }; };
    // For a web address the keyword counts in the path, also when the path is percent-encoded, but
    // not in the host. For the local page a folder named "shoes" does not count either. Link
    // entries read "[address] - text", and the two link checks each look at one side only, so the
    // same entry gives 100 in one and 0 in the other.
    RunRows({
        {"keyword in path", 0x718, loc("http://shoes.example.com/red%20shoes/index.html"), 100, {}, {}},
        {"keyword only in host", 0x718, loc("http://shoes.example.com/boots.html"), 0, Text("IDS_212"), {}},
        {"file name of a local page", 0x718, loc("file:///home/shoes/boots.html"), 0, Text("IDS_212"), {}},
        {"no links", 0x725, links({}), 100, {}, {}},
        {"keyword in link address", 0x725, links({"[/shoes.html] - boots"}), 100, {}, {}},
        {"keyword only in link text", 0x725, links({"[/boots.html] - shoes"}), 0, Text("IDS_170"), {}},
        {"keyword in link text", 0x723, links({"[/boots.html] - shoes"}), 100, {}, {}},
        {"keyword only in link address", 0x723, links({"[/shoes.html] - boots"}), 0, Text("IDS_166"), {}},
    });
    TPage page;
    page.record.Loc = QStringLiteral("not an address");
    // The planted finding shows that an address which cannot be split gives 100 and leaves the
    // earlier finding alone. RunRows could not plant it, since its setup sees only the record.
    page.Check(0x718).SetData(QStringLiteral("earlier"));
    const TsviValueItem &check = page.Score(0x718);
    EXPECT_EQ(check.GetValue(), 100);
    EXPECT_EQ(check.GetData(), "earlier");
}

// Catches the h1 comparison, ALT share (400, not 100) and link count off their edges.
TEST(AnalyzerChecks, TechnicalAspects)
{
    const auto links = [](int count) {
        return [count](TXMLUrlItem &p) {
            for (int i = 0; i < count; ++i)
                p.Links << QStringLiteral("[/p%1.html] - page").arg(i);
        };
    };
    const auto h1s = [](const QStringList &texts) {
        return [texts](TXMLUrlItem &p) {
            p.Title = "Fixture Shoes";
            p.H1s = texts;
        };
    };
    // Only "/a.png" has text after the dash, as blanks or a missing dash count as no ALT: one of
    // four times 400 gives 100. Each h1 equal to the title costs 25 points. An h1 of 12 words
    // gives 90 and one of 20 gives 50, which fits 5 points per word above ten. The address has
    // four counted characters, "?", "=", "&" and "=", at 10 points each. Twelve nofollow links
    // must stop at 0 instead of going negative.
    RunRows({
        {"one image of four with ALT", 0x752,
         [](TXMLUrlItem &p) { p.Alts = {"[/a.png] - shoes", "[/b.png] - ", "[/c.png] -  ", "[/d.png]"}; }, 100, {},
         Text("IDS_82", {"1", "4"})},
        {"no images", 0x752, [](TXMLUrlItem &) {}, 100, {}, Text("IDS_81")},
        {"100 links", 0x748, links(100), 75, {}, Text("IDS_42", {"100"})},
        {"101 links", 0x748, links(101), 74, Text("IDS_46"), {}},
        {"h1 equal to title in another case", 0x750, h1s({"FIXTURE SHOES"}), 75, Text("IDS_80"), Text("IDS_79")},
        {"two such h1", 0x750, h1s({"fixture shoes", "Fixture Shoes"}), 50, Text("IDS_80"), {}},
        {"different h1", 0x750, h1s({"Welcome"}), 100, {}, Text("IDS_78")},
        {"h1 equal to a title over lines", 0x750,
         [](TXMLUrlItem &p) {
             // The record keeps the raw title with its breaks and indents, so the comparison has
             // to reduce them to single blanks and trim the ends before it can match the h1.
             p.Title = "\n  Fixture\n  Shoes\n";
             p.H1s = {"Fixture Shoes"};
         },
         75, Text("IDS_80"), Text("IDS_79")},
        {"no h1", 0x750, h1s({}), 0, Text("IDS_105"), Text("IDS_49")},
        {"long h1", 0x751, [](TXMLUrlItem &p) { p.H1s = {Words(12)}; }, 90, {}, Text("IDS_55", {"12"})},
        {"very long h1", 0x751, [](TXMLUrlItem &p) { p.H1s = {Words(20)}; }, 50, Text("IDS_74"), {}},
        {"address characters", 0x733, [](TXMLUrlItem &p) { p.Loc = "http://a.example/?a=1&b=2"; }, 60,
         Text("IDS_202"), Text("IDS_228", {"4"})},
        {"many nofollow links clamp", 0x749, [](TXMLUrlItem &p) { p.NoFollowCount = 12; }, 0, Text("IDS_97"), {}},
        {"session ids", 0x704, [](TXMLUrlItem &p) { p.SessionIDCount = 1; }, 90, Text("IDS_77"),
         Text("IDS_22", {"1"})},
        {"noindex robots", 0x708, [](TXMLUrlItem &p) { p.Robots = "noindex, follow"; }, 0, Text("IDS_186"), {}},
        {"frames with noframes", 0x707, [](TXMLUrlItem &p) { p.FramesCount = 2; p.NoFrames = true; }, 50,
         Text("IDS_38a"), Text("IDS_40a")},
        {"duplicated title", 0x736, [](TXMLUrlItem &p) { p.DuplicatedTitle = "A\nB"; }, 0, Text("IDS_201"), "A\nB"},
        {"embedded scripts", 0x710, [](TXMLUrlItem &p) { p.EmbeddedScripts = 2; p.ScriptsCount = 3; }, 90,
         Text("IDS_44"), Text("IDS_44a", {"2", "3"})},
    });
}

// Catches a page without local copy scored from nothing, or a check of it left looking done.
TEST(AnalyzerChecks, PageWithoutLocalCopyLeavesItsCopyChecksActive)
{
    TPage page;
    page.record.CachedFile.clear();
    page.record.Title = QStringLiteral("Shoes");
    const QList<int> guarded = CopyGuardedChecks();
    // Pins the size of the list, so a check that gains or loses its need for the local copy has to
    // be changed here deliberately.
    EXPECT_EQ(guarded.size(), 14);
    for (TsviValueItem *check : *page.record.GetOptimizationItems()->GetItem(0)->GetSubItems()) {
        // Planted before scoring, so the loop can tell a check that was skipped from one that was
        // scored.
        check->SetValue(33);
        check->SetData(QStringLiteral("earlier"));
        page.Score(check->GetID());
        const bool isGuarded = guarded.contains(check->GetID());
        // Checks that need no local copy must still complete, so a missing copy may not stop the
        // whole group.
        EXPECT_EQ(check->GetStatus(), isGuarded ? visActive : visCompleted) << Qt::hex << check->GetID();
        if (isGuarded) {
            // A skipped check keeps its earlier value but loses its earlier finding.
            EXPECT_EQ(check->GetValue(), 33) << Qt::hex << check->GetID();
            EXPECT_TRUE(check->GetData().isEmpty()) << Qt::hex << check->GetID();
        }
    }
}

// Catches a stop that lets the check run, or a cancel that leaves an earlier finding shown.
TEST(AnalyzerChecks, StopLeavesTheCheckActive)
{
    TPage page;
    page.record.Title = QStringLiteral("Shoes");
    TsviValueItem &check = page.Check(0x743);
    // Score passes no callback, so this test links the check to its page itself before calling
    // AnalyzeItem.
    check.XMLItem = &page.record;
    check.SetValue(40);
    check.SetData(QStringLiteral("earlier"));
    // The callback raises the stop by throwing. AnalyzeItem must catch EAbort itself; if it
    // escaped, the test would fail before reaching the expectations.
    AnalyzeItem(&check, [] { throw qv::EAbort(); });
    EXPECT_EQ(check.GetStatus(), visActive);
    EXPECT_EQ(check.GetValue(), 40);
    EXPECT_TRUE(check.GetData().isEmpty());
    // The planted finding is gone and the recommendation is the neutral text, so a stopped check
    // shows no result beside its old value.
    EXPECT_EQ(check.GetRecommendation(), Text("IDS_179"));
}

// Catches catalogue texts or fix actions taken from the website analysis's table.
TEST(AnalyzerChecks, CatalogueNamesEveryCheck)
{
    TPage page;
    TsviValueItem *group = page.record.GetOptimizationItems()->GetItem(0);
    InitializeItem(group);
    EXPECT_EQ(group->GetTitle(), "SEO analysis");
    for (TsviValueItem *check : *group->GetSubItems()) {
        InitializeItem(check);
        EXPECT_FALSE(check->GetTitle().isEmpty()) << Qt::hex << check->GetID();
        // A text starting with "IDS_" would be a bare key shown in place of its wording.
        EXPECT_FALSE(check->GetTitle().startsWith("IDS_")) << Qt::hex << check->GetID();
        EXPECT_FALSE(check->GetDescription().startsWith("IDS_")) << Qt::hex << check->GetID();
        // Ties the page's list of checks to the rule table: a check added to one without the other
        // fails here under its id.
        EXPECT_NE(FindRule(check->GetID()), nullptr) << Qt::hex << check->GetID();
    }
    EXPECT_EQ(page.Check(0x745).GetDescription(), "Does the meta tag \"description\" have an optimal length?");
    EXPECT_EQ(page.Check(0x710).GetFixAction(), 21);
    EXPECT_EQ(page.Check(0x746).GetTitle(), "Meta tag \"keywords\" word count");
}

// The sentence runs up to and including the first end mark, with leading blanks dropped.
TEST(AnalyzerChecks, FirstSentence)
{
    EXPECT_EQ(FirstSentence("  Shoes here. Boots."), "Shoes here.");
    EXPECT_EQ(FirstSentence("Really? Yes."), "Really?");
    // Without an end mark there is no first sentence, and the result is empty rather than the
    // whole text.
    EXPECT_EQ(FirstSentence("No end"), "");
    // Whichever mark comes first, with or without a "." after it.
    EXPECT_EQ(FirstSentence("Wow! Really? Yes."), "Wow!");
    EXPECT_EQ(FirstSentence("Really? Wow!"), "Really?");
    EXPECT_EQ(FirstSentence("Wow! Really?"), "Wow!");
    // The sentence starts with a letter outside ASCII and ends at the ".", although "?" and "!"
    // follow later.
    EXPECT_EQ(FirstSentence("\u00C4rger. Really? Wow!"), "\u00C4rger.");
}
