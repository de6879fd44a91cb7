// Candidate keywords of page texts: the split into phrases, the candidate rule and the counts
// over the elements of a page.

#include "QStringPrinter.h"

#include "search/qvKeywordPhrases.h"

#include "app/qvInteraction.h"
#include "data/qvDataModule.h"
#include "html/HTMLParser.h"

#include <gtest/gtest.h>

using namespace qvKeywords;

namespace {

void NoAbort() {}

QStringList Counted(const TPhraseList &list)
{
    QStringList lines;
    for (const TPhrase &phrase : list.Items())
        lines << QStringLiteral("%1=%2").arg(phrase.Text).arg(phrase.Count);
    return lines;
}

} // namespace

// Catches a long line kept whole, a short one not split into its words, punctuation or
// entities left in phrases, a blank taken for a cut, and two words joined by a tab or another
// white-space character kept as one.
TEST(KeywordPhrases, ShortLinesStayWholeAndLongOnesGiveTheirWords)
{
    const struct {
        QString text;
        QStringList phrases;
    } cases[] = {
        {"cheap web hosting plans now", {"cheap", "web", "hosting", "plans", "now"}},
        {"cheap web hosting", {"cheap web hosting", "cheap", "web", "hosting"}},
        {"seo", {"seo"}},
        {"seo tools. Fast (free) search!", {"seo tools", "seo", "tools", "Fast", "free", "search"}},
        {"a  b", {"a  b", "a", "", "b"}},
        // Every white-space character separates words as a blank does.
        {"tab\tjoined", {"tab joined", "tab", "joined"}},
        {"no\u00A0break\fat all\u2003here", {"no", "break", "at", "all", "here"}},
        {"caf&eacute; &amp; bar|tips", {"café & bar", "café", "&", "bar", "tips"}},
        // A page's text as a browser reads it: old names without ";", "+" and "%" as they stand.
        {"Tom &amp Jerry", {"Tom & Jerry", "Tom", "&", "Jerry"}},
        {"&copy 2024|C++ 100%25", {"© 2024", "©", "2024", "C++ 100%25", "C++", "100%25"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitPhrases(c.text), c.phrases) << c.text.toStdString();
}

// Catches numbers, short words or stop words (in any letter case) taken as keywords.
TEST(KeywordPhrases, CandidatesAreLongerWordsThatAreNoNumberAndNoStopWord)
{
    qv::TDM dm({});
    dm.StopWords = {QStringLiteral("about"), QStringLiteral("the")};
    qv::DM = &dm;
    const struct {
        const char *text;
        bool candidate;
    } cases[] = {{"seo", true},   {"hosting", true}, {"", false},     {"ab", false},    {"12345", false},
                 {"-42", false},  {"3rd", true},     {"The", false},  {"ABOUT", false}, {"99999999999", true}};
    for (const auto &c : cases)
        EXPECT_EQ(IsKeywordCandidate(QString::fromUtf8(c.text)), c.candidate) << c.text;
}

// Catches a list that is read unsorted after appends out of order, counts that land on the
// wrong phrase once the list was sorted in between, a phrase held twice in two letter cases,
// and a truncated list that still finds the phrases it dropped.
TEST(KeywordPhrases, ListStaysSortedAndCountedWhateverTheOrderOfAdding)
{
    TPhraseList list;
    for (const char *text : {"delta", "Alpha", "charlie", "ALPHA", "bravo"})
        list.Count(QString::fromLatin1(text));
    EXPECT_EQ(Counted(list), QStringList({"Alpha=2", "bravo=1", "charlie=1", "delta=1"}));
    list.Count(QStringLiteral("Charlie"));
    list.Add(QStringLiteral("able"), 5);
    list.Count(QStringLiteral("echo"));
    EXPECT_EQ(Counted(list), QStringList({"able=5", "Alpha=2", "bravo=1", "charlie=2", "delta=1", "echo=1"}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("CHARLIE")), 3);
    list.Truncate(2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("bravo")), -1);
    list.Count(QStringLiteral("bravo"));
    EXPECT_EQ(list.Texts(), QStringList({"able", "Alpha", "bravo"}));
}

// Catches a text counted again for each element around it, the words of adjacent blocks or
// of the two sides of a <br> glued into one ("ToolsOur"), a word cut at an inline element,
// counts split by letter case, and collecting that counts.
TEST(KeywordPhrases, EachTextOfThePageCountsOnceAndBlocksSeparateItsWords)
{
    THTMLParser parser;
    TPhraseList counted;
    CollectPagePhrases(parser,
                       QStringLiteral("<div><h1>SEO Tools</h1><p>Our <b>hosting</b> plans</p></div>"
                                      "<p>host<i>ing</i><br>tools</p>"),
                       TPhraseMode::Count, counted, NoAbort);
    EXPECT_EQ(Counted(counted), QStringList({"hosting=2", "Our=1", "Our hosting plans=1", "plans=1", "SEO=1",
                                             "SEO Tools=1", "Tools=2"}));

    TPhraseList collected;
    CollectPagePhrases(parser, QStringLiteral("<p>Hosting plans</p><p>hosting</p>"), TPhraseMode::Collect,
                       collected, NoAbort);
    EXPECT_EQ(Counted(collected), QStringList({"Hosting=0", "Hosting plans=0", "plans=0"}));
}

// Catches a handler that keeps its work going after Cancel.
TEST(KeywordPhrases, AnAbortEndsTheCollection)
{
    THTMLParser parser;
    TPhraseList list;
    int checks = 0;
    EXPECT_THROW(CollectPagePhrases(parser, QStringLiteral("<p>one phrase</p><p>another phrase</p>"),
                                    TPhraseMode::Count, list,
                                    [&] {
                                        if (++checks > 2)
                                            throw qv::EAbort();
                                    }),
                 qv::EAbort);
    EXPECT_EQ(Counted(list), QStringList({"one=1", "one phrase=1", "phrase=1"}));
    // The parser stays usable and calls no handler of the aborted collection.
    parser.Parse(QStringLiteral("<p>again</p>"));
}
