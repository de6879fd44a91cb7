// The words of a page: where runs of text end, and that each text is read once.

#include "html/HTMLParser.h"
#include "html/HTMLTextRuns.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

// Catches the words of adjacent blocks or of the two sides of a <br> run together ("ToolsOur"),
// a word set across inline elements cut in two, a text read again for each element around it,
// tag names matched with their letter case, and runs of blanks or comments kept as text.
TEST(TextRuns, BlocksAndBreaksEndARunAndInlineElementsDoNot)
{
    const struct {
        const char *html;
        QStringList runs;
    } cases[] = {
        {"<h1>SEO Tools</h1><p>Our seo tools", {"SEO Tools", "Our seo tools"}},
        {"<p>Key<b>word</b>s <a href=x>and</a> <span>more</span></p>", {"Keywords and more"}},
        {"<p>one<br>two<br/>three</p>", {"one", "two", "three"}},
        {"<div><div><p>deep</p></div></div>", {"deep"}},
        {"<ul><li>a</li><li>b</li></ul><table><tr><td>c</td><th>d</th></tr></table>", {"a", "b", "c", "d"}},
        {"<P>Upper<BR>Case</P><DIV>Tags</DIV>", {"Upper", "Case", "Tags"}},
        {"<div> \n <p>x</p>\t</div>", {"x"}},
        {"<p>a<!-- b -->c &amp; d</p>", {"ac &amp; d"}},
        {"before<p>inside</p>after", {"before", "inside", "after"}},
    };
    THTMLParser parser;
    for (const auto &c : cases) {
        parser.Parse(QString::fromUtf8(c.html));
        EXPECT_EQ(TextRuns(parser.GetTree()), c.runs) << c.html;
    }
}

// Catches control characters left in the text, runs joined without a blank, and the runs of
// another element than the one asked for.
TEST(TextRuns, VisibleTextJoinsTheTrimmedRunsOfTheElement)
{
    THTMLParser parser;
    parser.Parse(QStringLiteral("<html><head><title>Title</title></head><body>\n<h1> SEO Tools </h1>\n"
                                "<p>Our\tseo <b>tools</b>\r\n</p></body></html>"));
    TTagNodeList bodies;
    parser.GetTree()->GetTags(QStringLiteral("body"), &bodies);
    ASSERT_EQ(bodies.GetCount(), 1);
    EXPECT_EQ(VisibleText(bodies.GetItem(0)), "SEO Tools Our seo tools");
    EXPECT_EQ(VisibleText(parser.GetTree()), "Title SEO Tools Our seo tools");
}

// Catches a walk that recurses: a page of elements nested thousands deep, never closed,
// exhausts the stack.
TEST(TextRuns, DeeplyNestedElementsAreReadWithoutRecursion)
{
    constexpr int kDepth = 200000;
    THTMLParser parser;
    parser.Parse(QStringLiteral("<div><span>w").repeated(kDepth));
    const QStringList runs = TextRuns(parser.GetTree());
    EXPECT_EQ(runs.size(), kDepth);
}
