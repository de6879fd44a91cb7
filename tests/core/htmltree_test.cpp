// Tree nodes: ownership and moves, tag queries, text extraction and serialisation.

#include "html/HTMLParser.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

QStringList Captions(const TTagNodeList &list)
{
    QStringList captions;
    for (const TTagNode *node : list)
        captions << node->GetCaption();
    return captions;
}

const char kPage[] =
    "<html><body><!-- c --><A href=1>a</A><div id=REPORT_CONTENT><img src=x alt=''>"
    "<img src=y alt=\"pic\"><a>b</a></div><div id=report_content>t</div><div>u</div></body></html>";

} // namespace

// Catches a wrong visiting order, the node itself being listed, or a case-sensitive match.
TEST(TTagNode, QueriesDescendantsInDocumentOrder)
{
    THTMLParser parser;
    parser.Parse(kPage);
    const TTagNode *root = parser.GetTree();
    TTagNodeList items;

    root->GetTags("*", &items);
    EXPECT_EQ(Captions(items), (QStringList{"html", "body", "!", "A", "PCDATA", "div", "img", "img", "a",
                                            "PCDATA", "div", "PCDATA", "div", "PCDATA"}));
    root->GetTags("a", &items);
    EXPECT_EQ(Captions(items), (QStringList{"A", "a"}));
    root->GetTags("PCDATA", &items);
    EXPECT_EQ(items.GetCount(), 4);
    items.GetItem(0)->GetTags("", &items);  // a text node has no descendants
    EXPECT_EQ(items.GetCount(), 0);

    root->GetTagsByType("", &items, {ntComment, ntText});
    EXPECT_EQ(Captions(items), (QStringList{"!", "PCDATA", "PCDATA", "PCDATA", "PCDATA"}));

    root->GetTagsByParam("div", &items, "id", "report_content");
    EXPECT_EQ(items.GetCount(), 2);
    root->GetTagsByParam("div", &items, "ID", "");  // a missing attribute reads as ""
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items.GetItem(0)->InnerText(), "u");

    root->SIGetTagsByParam("img", &items, "alt", "*");
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items.GetItem(0)->GetParam(u"src"), "y");
    root->SIGetTagsByParam("img", &items, "alt", "PIC");
    EXPECT_EQ(items.GetCount(), 1);

    root->GetTags("a", nullptr);  // no list: nothing happens
    EXPECT_EQ(root->Find("HTML"), 0);
    EXPECT_EQ(root->Find("body"), -1);
}

// Catches texts joined without blanks, control characters kept, or entities decoded early.
TEST(TTagNode, ExtractsText)
{
    THTMLParser parser;
    parser.Parse("<p> Hello <b>big</b>  world </p><q>a\x01\tb&amp;</q>");
    const TTagNode *p = parser.GetTree()->GetChild(0);
    EXPECT_EQ(p->InnerText(), "Hello big world");
    EXPECT_EQ(p->GetPCData(), " Hello big  world ");
    EXPECT_EQ(p->GetPCDataLength(), 18);
    EXPECT_EQ(p->GetPCData2(), "Hello big world ");
    const TTagNode *q = parser.GetTree()->GetChild(1);
    EXPECT_EQ(q->InnerText(), "a  b&amp;");
    EXPECT_EQ(q->GetChild(0)->GetPCData(), "a\x01\tb&amp;");
}

struct InnerTextCase { const char *html; const char *pcData2; const char *innerText; };

// Catches the body's text built otherwise than text by text, each trimmed and followed by one
// blank: control characters inside a text, blank texts, runs of blanks inside a text,
// entities and characters outside ASCII as written, and a text changed after the parse.
TEST(TTagNode, InnerTextJoinsTheTrimmedTexts)
{
    const InnerTextCase cases[] = {
        {"<p>\x01\x02 a</p>", "a ", "a"},
        {"<p>  <b> </b>\n</p>", "", ""},
        {"<p>x<b> </b>y</p>", "x y ", "x y"},
        {"<p>\xC3\xA9&amp;\xE4\xB8\xAD  b <i>c</i></p>", "\u00E9&amp;\u4E2D  b c ", "\u00E9&amp;\u4E2D  b c"},
        {"<p>a\x1f\tb</p>", "a\x1f\tb ", "a  b"},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        parser.Parse(QString::fromUtf8(c.html));
        const TTagNode *p = parser.GetTree()->GetChild(0);
        EXPECT_EQ(p->GetPCData2(), QString::fromUtf8(c.pcData2)) << c.html;
        EXPECT_EQ(p->InnerText(), QString::fromUtf8(c.innerText)) << c.html;
    }

    THTMLParser parser;
    parser.Parse("<p>old <b>text</b></p>");
    TTagNode *p = parser.GetTree()->GetChild(0);
    p->GetChild(0)->SetText(QStringLiteral(" new "));
    EXPECT_EQ(p->InnerText(), "new text");
    EXPECT_EQ(p->GetPCData(), " new text");
}

struct HtmlCase { const char *html; const char *outer; };

// Catches unbalanced output: a lost end tag, broken quoting, or "<br>" written as a pair.
TEST(TTagNode, WritesItsSubtreeAsHTML)
{
    const HtmlCase cases[] = {
        {"<br>", "<br />"},
        {"<a href='x'>y</a>", "<a href=\"x\">y</a>"},
        {"<a title='say \"hi\"'>y</a>", "<a title='say \"hi\"'>y</a>"},
        {"<a title=\"it's &quot;x&quot;\" nowrap>y</a>", "<a title=\"it's &quot;x&quot;\" nowrap>y</a>"},
        {"<a title='a\"b'\"c'd\">y</a>", "<a title='a\"b' \"c'd\">y</a>"},
        {"<P>a &lt; b<IMG src=i>", "<P>a &lt; b<IMG src=\"i\" /></P>"},
        {"<div><!--c--><![CDATA[x]]><!DOCTYPE html></div>", "<div><!-- c--><![CDATA[x]]><!DOCTYPE html></div>"},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        parser.Parse(QString::fromUtf8(c.html));
        EXPECT_EQ(parser.GetTree()->GetChild(0)->OuterHTML(), c.outer) << c.html;
        EXPECT_EQ(parser.GetTree()->Render(), c.outer) << c.html;
    }
}

// Catches texts gathered in one walk that differ from each element's own Render, OuterHTML and
// InnerText, or that grow past their limit on elements never closed.
TEST(TTagNode, ElementTextsGatherEveryTextInOneWalk)
{
    THTMLParser parser;
    parser.Parse("<div> a <b>bold <i>x</i></b><br><a href=1>one<img src=i> <b>two</b></a><!--c--></div>"
                 "<p>\x01tail</p>");
    TTagNodeList all;
    parser.GetTree()->GetTags("*", &all);
    std::vector<const TTagNode *> elements(all.begin(), all.end());
    elements.push_back(elements.front()); // asked twice
    const auto html = ElementTexts(parser.GetTree(), elements, TElementText::InnerHTML, 1000);
    const auto text = ElementTexts(parser.GetTree(), elements, TElementText::InnerText, 1000);
    const auto outer = ElementTexts(parser.GetTree(), elements, TElementText::OuterHTML, 1000);
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(html[i], elements[i]->Render()) << elements[i]->Pedigree().toStdString();
        EXPECT_EQ(outer[i], elements[i]->OuterHTML()) << elements[i]->Pedigree().toStdString();
        EXPECT_EQ(text[i], elements[i]->InnerText()) << elements[i]->Pedigree().toStdString();
    }

    // Anchors never closed nest: each would hold the rest of the page.
    QString page;
    for (int i = 0; i < 3000; ++i)
        page += QStringLiteral("<a href=\"p%1.html\">link %1 ").arg(i);
    parser.Parse(page);
    parser.GetTree()->GetTags("a", &all);
    ASSERT_EQ(all.GetCount(), 3000);
    const std::vector<const TTagNode *> anchors(all.begin(), all.end());
    const auto cut = ElementTexts(parser.GetTree(), anchors, TElementText::InnerHTML, 100);
    EXPECT_EQ(cut.front(), anchors.front()->Render().left(100));
    EXPECT_EQ(cut.back(), "link 2999 ");
    const auto outerCut = ElementTexts(parser.GetTree(), anchors, TElementText::OuterHTML, 100);
    EXPECT_EQ(outerCut.front(), anchors.front()->OuterHTML().left(100));
    EXPECT_EQ(outerCut.back(), "<a href=\"p2999.html\">link 2999 </a>");
    const auto words = ElementTexts(parser.GetTree(), anchors, TElementText::InnerText, 100);
    EXPECT_EQ(words.front(), anchors.front()->InnerText().left(100).trimmed());
    int stops = 0;
    ElementTexts(parser.GetTree(), anchors, TElementText::InnerText, 100, [&] { return ++stops == 1; });
    EXPECT_EQ(stops, 1);
}

struct GatherCase {
    TElementText kind;
    QString (TTagNode::*whole)() const;
};

// Catches every text of a nest never closed gathered into each element of the nest, which
// costs the page's text times the depth (a page of blocks of 500 bold tags took seconds and
// hundreds of megabytes), texts that are not the beginning of the element's own, and a huge text
// copied whole into each element around it, whose cut text then kept its memory.
TEST(TTagNode, ElementTextsGatherEachPieceIntoFewElements)
{
    constexpr int kDepth = 200;
    QString page;
    for (int block = 0; block < 4; ++block)
        page += QStringLiteral("<div>") + QStringLiteral("<b>x").repeated(kDepth) + QStringLiteral("</div>");
    THTMLParser parser;
    parser.Parse(page);
    TTagNodeList all;
    parser.GetTree()->GetTags("b", &all);
    ASSERT_EQ(all.GetCount(), 4 * kDepth);
    const std::vector<const TTagNode *> bolds(all.begin(), all.end());
    const qsizetype pageSize = parser.GetTree()->Render().size();
    const GatherCase cases[] = {{TElementText::InnerHTML, &TTagNode::Render},
                                {TElementText::OuterHTML, &TTagNode::OuterHTML},
                                {TElementText::InnerText, &TTagNode::InnerText}};
    for (const GatherCase &c : cases) {
        const auto texts = ElementTexts(parser.GetTree(), bolds, c.kind, kMaxElementText);
        qsizetype gathered = 0;
        for (size_t i = 0; i < bolds.size(); ++i) {
            gathered += texts[i].size();
            const QString whole = (bolds[i]->*c.whole)();
            ASSERT_TRUE(whole.startsWith(texts[i])) << int(c.kind) << ": " << i << ": " << texts[i].left(80).toStdString();
        }
        EXPECT_LE(gathered, kMaxNestedElementTexts * pageSize) << int(c.kind);
        EXPECT_EQ(texts.back(), (bolds.back()->*c.whole)()) << int(c.kind);  // the innermost keeps its own
        EXPECT_GE(texts.front().count(u'x'), kMaxNestedElementTexts) << int(c.kind);
    }

    const QString huge(200000, u'y');
    parser.Parse(QStringLiteral("<a href=1><a href=2><a href=3>") + huge);
    parser.GetTree()->GetTags("a", &all);
    const std::vector<const TTagNode *> anchors(all.begin(), all.end());
    for (const GatherCase &c : cases)
        for (const QString &text : ElementTexts(parser.GetTree(), anchors, c.kind, kMaxElementText)) {
            EXPECT_EQ(text.size(), kMaxElementText) << int(c.kind);
            EXPECT_LE(text.capacity(), 2 * kMaxElementText) << int(c.kind);
        }
}

TEST(TTagNode, PedigreeJoinsCaptionsFromTheRoot)
{
    THTMLParser parser;
    parser.Parse("<html><BODY><p>x</p></BODY></html>");
    const TTagNode *p = parser.GetTree()->GetChild(0)->GetChild(0)->GetChild(0);
    EXPECT_EQ(p->Pedigree(), "/html/BODY/p");
    EXPECT_EQ(p->GetChild(0)->Pedigree(), "/html/BODY/p/PCDATA");
    EXPECT_EQ(parser.GetTree()->Pedigree(), "");
    EXPECT_EQ(p->GetLevel(), 3);
}

// Catches a rank counted past the node or across other tag names, and reads out of range.
TEST(TTagNodeList, CountsAndFindsEntriesByCaption)
{
    THTMLParser parser;
    parser.Parse("<ul><li>1<P>x</P><LI>2<li>3</ul>");
    TTagNodeList items;
    parser.GetTree()->GetTags("", &items);
    TTagNodeList lis;
    parser.GetTree()->GetTags("li", &lis);
    ASSERT_EQ(lis.GetCount(), 3);

    EXPECT_EQ(items.Occurence(lis.GetItem(2)), 2);
    EXPECT_EQ(items.Occurence(lis.GetItem(0)), 0);
    EXPECT_EQ(TTagNodeList().Occurence(lis.GetItem(0)), -1);
    EXPECT_EQ(items.GetTagCount("LI"), 3);
    EXPECT_EQ(items.FindTagByIndex("li", 1), lis.GetItem(1));
    EXPECT_EQ(items.FindTagByIndex("li", 3), nullptr);
    EXPECT_EQ(items.IndexOf(lis.GetItem(0)), 1);

    EXPECT_EQ(lis.GetItem(-1), nullptr);
    EXPECT_EQ(lis.GetItem(lis.GetCount()), nullptr);
    EXPECT_EQ(lis.GetString(lis.GetCount()), "");
    lis.SetString(5, "ignored");
    lis.Delete(7);
    lis.Insert(0, items.GetItem(0));
    lis.Sort();
    EXPECT_EQ(lis.GetString(3), "ul");
    EXPECT_EQ(lis.GetTagCount("li"), 3);
    lis.SetString(3, "OL");
    EXPECT_EQ(items.GetString(0), "OL");
}

// Catches a freed child left in its parent's list, moves that lose or duplicate nodes, and
// a move below a node's own descendant, which would make a cycle.
TEST(THierarchyNode, OwnsAndMovesChildren)
{
    auto root = std::make_unique<THierarchyNode>();
    THierarchyNode *b = root->CreateChild("b", nullptr);
    THierarchyNode *a = root->CreateChild("A", nullptr);
    THierarchyNode *c = root->CreateChild("c", nullptr);
    THierarchyNode *inner = b->CreateChild("inner", nullptr);

    root->SortChildren();
    EXPECT_EQ(root->GetChildren(), (QList<THierarchyNode *>{a, b, c}));
    EXPECT_EQ(root->Find("C"), 2);
    c->SetIndex(0);
    EXPECT_EQ(root->GetChildren(), (QList<THierarchyNode *>{c, a, b}));
    root->InsertChild(1, inner);
    EXPECT_EQ(root->GetChildren(), (QList<THierarchyNode *>{c, inner, a, b}));
    EXPECT_EQ(b->GetChildCount(), 0);

    b->AddChild(a);
    root->SetParent(a);  // would be a cycle: refused
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(a->GetLevel(), 2);

    QStringList visited;
    root->SetOnEach([&visited](THierarchyNode *sender, THierarchyNode *node) {
        visited << node->GetText();
        if (node->GetText() == "c")  // children added on the way are visited too
            node->CreateChild("late", nullptr);
    });
    EXPECT_TRUE(root->ForEach());
    EXPECT_EQ(visited, (QStringList{"", "c", "late", "inner", "b", "A"}));

    delete inner;
    EXPECT_EQ(root->GetChildCount(), 2);
    root->DeleteChild(c);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1);
    delete c;

    root->SetCaption("keep");
    root->GetParams() << "x=1";
    root->Clear();
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(root->GetCaption(), "keep");
    EXPECT_TRUE(root->GetParams().isEmpty());
}

TEST(TTagNode, CreatesChildrenOfItsOwnKind)
{
    TTagNode root;
    TTagNode *child = root.CreateChild("t", nullptr);
    child->SetTagPos(3);
    EXPECT_EQ(root.GetChild(0)->GetTagPos(), 3);
    EXPECT_EQ(child->GetParent(), &root);
}
