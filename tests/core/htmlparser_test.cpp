// The lenient HTML parser: tree shape, events, warnings with positions, title and meta editing.

#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLValueText.h"
#include "html/htmlmisc.h"
#include "HeadRulePages.h"
#include "QStringPrinter.h"
#include "ServerPages.h"

#include <gtest/gtest.h>

#include <string_view>

#include <QRegularExpression>

#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Compact picture of a subtree: elements as name[children], text as #text, comments as
// !--text, declarations as caption:text, CDATA as CDATA:text.
QString Shape(const TTagNode *node)
{
    QStringList parts;
    for (const THierarchyNode *child : node->GetChildren()) {
        const auto *n = static_cast<const TTagNode *>(child);
        switch (n->GetNodeType()) {
        case ntElement: {
            const QString inner = Shape(n);
            parts << (n->GetIsEmptyElement() ? n->GetCaption() : n->GetCaption() + u'[' + inner + u']');
            break;
        }
        case ntText: parts << u'#' + n->GetText(); break;
        case ntComment: parts << QStringLiteral("!--") + n->GetText(); break;
        case ntRoot: parts << QStringLiteral("(empty)"); break;
        default: parts << n->GetCaption() + u':' + n->GetText(); break;
        }
    }
    return parts.join(u' ');
}

// Records what a parse reports.
struct Recorder {
    QStringList tags;      // OnHTMLTag, in order
    QStringList warnings;  // OnSyntaxWarning texts
    QStringList errors;    // OnError as "type|text|row|col"

    void Attach(THTMLParser &parser)
    {
        parser.SetOnHTMLTag([this](THTMLParser *, TTagNode *node) { tags << node->GetCaption(); });
        parser.SetOnSyntaxWarning([this](THTMLParser *, const QString &text) { warnings << text; });
        parser.SetOnError([this](THTMLParser *, TErrorType type, const QString &text, int row, int col) {
            errors << QStringLiteral("%1|%2|%3|%4").arg(int(type)).arg(text).arg(row).arg(col);
        });
    }
};

struct ShapeCase { const char *html; const char *shape; };

} // namespace

// Catches wrong implicit closes, script content leaking into the tree and misread markup.
TEST(HTMLParser, BuildsTheTreeOfMalformedMarkup)
{
    const ShapeCase cases[] = {
        {"<p>one<p>two", "p[#one] p[#two]"},
        {"<p>text<div>x</div>", "p[#text] div[#x]"},
        {"<p>a<ul><li>b</ul>", "p[#a] ul[li[#b]]"},
        {"<li>a<li>b", "li[#a] li[#b]"},
        {"<table><tr><td>1<td>2</table>", "table[tr[td[#1] td[#2]]]"},
        {"<script>if (a<b) x='</p>';</script><p>y</p>", "script[] p[#y]"},
        {"<STYLE>p>b{}</Style><i>x</i>", "STYLE[] i[#x]"},
        {"<script src=a.js /><p>y</p>", "script[p[#y]]"},
        {"<!-- a -- b -->", "!--a -- b"},
        {"<!DOCTYPE html>", "!DOCTYPE:html"},
        {"<?xml version=\"1.0\"?>", "!xml:version=\"1.0\"?"},
        {"<![CDATA[x < y]]>", "CDATA:x < y"},
        {"<!>", "(empty)"},
        {"a > b<br>", "#a > b br"},
        {"<a title=\"x > y\" href='<b>'>t</a>", "a[#t]"},
        {"<div title=don't>x</div>", "div[#x]"},
        {"<b><i>x</b>y", "b[i[#x]] #y"},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        parser.Parse(QString::fromUtf8(c.html));
        EXPECT_EQ(Shape(parser.GetTree()), c.shape) << c.html;
    }
}

struct EventCase { const char *html; QStringList tags; QStringList warnings; QStringList errors; };

// Catches a wrong closing order, a lost warning, and positions counted from the wrong origin.
TEST(HTMLParser, ReportsTagsAndWarningsWithPositions)
{
    const EventCase cases[] = {
        {"<table><tr><td>1<td>2</table>", {"td", "tr", "table"}, {}, {}},
        {"<b>x</i>", {}, {"End tag found without matching start tag: i [Row:2,Col:8]"},
         {"1|End tag found without matching start tag: i|2|8"}},
        {"a > b<br>", {"br"}, {"Unexpected \">\" encountered [Row:2,Col:3]"},
         {"2|Unexpected \">\" encountered|2|3"}},
        {"<a <b>", {}, {"Unexpected \"<\" encountered [Row:2,Col:4]"},
         {"0|Unexpected \"<\" encountered|2|4"}},
        {"x\n\n <i>y</i> >", {"i"}, {"Unexpected \">\" encountered [Row:4,Col:11]"},
         {"2|Unexpected \">\" encountered|4|11"}},
        {"<![CDATA[x < y]]><a title=\"<x>\">t</A>", {"a"}, {}, {}},
        {"<p>x</P></p>", {"p"}, {"End tag found without matching start tag: p [Row:2,Col:12]"},
         {"1|End tag found without matching start tag: p|2|12"}},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        Recorder recorder;
        recorder.Attach(parser);
        parser.Parse(QString::fromUtf8(c.html));
        EXPECT_EQ(recorder.tags, c.tags) << c.html;
        EXPECT_EQ(recorder.warnings, c.warnings) << c.html;
        EXPECT_EQ(recorder.errors, c.errors) << c.html;
    }
}

// Catches off-by-one positions, which the editors use to select and replace elements.
TEST(HTMLParser, RecordsPositionsOfNodes)
{
    THTMLParser parser;
    const QString html = QStringLiteral("<html>\n<body class=x>hi</body></html>");
    parser.Parse(html);
    const TTagNode *body = parser.GetTree()->GetChild(0)->GetChild(1);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetCaption(), "body");
    EXPECT_EQ(body->GetInnerHTML(), "body class=x");
    EXPECT_EQ(body->GetTagPos(), 7);
    EXPECT_EQ(body->GetTagEndPos(), 22);
    EXPECT_EQ(html.mid(body->GetTagPos(), body->GetTagLength() - 1), "<body class=x>hi</body>");
    EXPECT_EQ((QList<int>{body->GetLineStart(), body->GetColStart(), body->GetLine(), body->GetCol()}),
              (QList<int>{3, 1, 3, 14}));
    const TTagNode *text = body->GetChild(0);
    EXPECT_EQ((QList<int>{text->GetLineStart(), text->GetColStart(), text->GetLine(), text->GetCol()}),
              (QList<int>{3, 17, 3, 17}));
    EXPECT_EQ(parser.GetTree()->GetChild(0)->GetChild(0)->GetText(), "\n");

    parser.Parse("<br/>");
    EXPECT_EQ(parser.GetTree()->GetChild(0)->GetInnerHTML(), "br");
    EXPECT_EQ(parser.GetTree()->GetChild(0)->GetTagLength(), 6);
}

// Catches a parse started from a handler destroying the tree that is being built.
TEST(HTMLParser, IgnoresParseFromItsOwnHandler)
{
    THTMLParser parser;
    int calls = 0;
    parser.SetOnHTMLTag([&calls](THTMLParser *sender, TTagNode *) {
        ++calls;
        sender->Parse("<i>other</i>");
        sender->Clear();
    });
    parser.Parse("<b>x</b><u>y</u>");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Shape(parser.GetTree()), "b[#x] u[#y]");
    EXPECT_FALSE(parser.GetParsing());
}

// Catches the parse reading a string that a handler has just replaced.
TEST(HTMLParser, KeepsReadingTheTextAHandlerReplaces)
{
    THTMLParser parser;
    parser.SetHTML("<title>" + QString("x").repeated(1000) + "</title><br><b>y</b>");
    parser.SetOnHTMLTag([](THTMLParser *sender, TTagNode *) { sender->SetHTML(QString()); });
    EXPECT_EQ(parser.GetTitle(), QString("x").repeated(1000));
    EXPECT_EQ(parser.GetTree()->GetChildCount(), 3);
}

// Texts, start tags and attributes are copied out of the page only when read: catches a node
// reading a page that is gone or changed, and changes that a later first read would undo.
TEST(HTMLParser, NodesKeepTheirStringsAfterThePageAndParserAreGone)
{
    auto parser = std::make_unique<THTMLParser>();
    QString page = QStringLiteral("<A Href='x y' id=z>link</A><p class=c>text");
    parser->Parse(page);
    page.fill(u'#');
    TTagNode *a = parser->GetTree()->GetChild(0);
    TTagNode *p = parser->GetTree()->GetChild(1);
    EXPECT_EQ(a->GetCaption(), "A");
    EXPECT_EQ(a->GetInnerHTML(), "A Href='x y' id=z");
    EXPECT_EQ(a->GetParams(), QStringList({"Href=x y", "id=z"}));
    p->GetParams() << QStringLiteral("id=q");  // a change made before any other read stays
    EXPECT_EQ(p->GetParams(), QStringList({"class=c", "id=q"}));
    EXPECT_EQ(p->GetInnerHTML(), "p class=c");
    p->GetChild(0)->SetText(QStringLiteral("new"));
    EXPECT_EQ(p->GetPCData(), "new");

    TTagNode *text = a->GetChild(0);
    a->DeleteChild(text);  // detached, it outlives the parser and the page
    parser.reset();
    page.clear();
    EXPECT_EQ(text->GetText(), "link");
    delete text;
}

// Node memory comes from blocks of the parsing thread: catches nodes lost or freed twice when
// that thread ends first and another frees the tree (the sanitizer run sees the memory).
TEST(HTMLParser, TreeOutlivesTheThreadThatParsedIt)
{
    std::unique_ptr<THTMLParser> parser;
    std::thread([&parser] {
        parser = std::make_unique<THTMLParser>();
        parser->Parse(QStringLiteral("<ul>") + QStringLiteral("<li class=x>item").repeated(5000) + "</ul>");
    }).join();
    const TTagNode *list = parser->GetTree()->GetChild(0);
    ASSERT_EQ(list->GetChildCount(), 5000);
    EXPECT_EQ(list->GetChild(4999)->GetParam(u"class"), "x");
    EXPECT_EQ(list->GetChild(4999)->GetPCData(), "item");
    parser->Parse(QStringLiteral("<p>again"));  // frees the old nodes here, makes new ones
    EXPECT_EQ(Shape(parser->GetTree()), "p[#again]");
}

// Catches a parser left marked busy (and so dead) after a handler threw.
TEST(HTMLParser, StaysUsableAfterAHandlerThrows)
{
    THTMLParser parser;
    parser.SetOnHTMLTag([](THTMLParser *, TTagNode *) { throw std::runtime_error("stop"); });
    EXPECT_THROW(parser.Parse("<br><p>x</p>"), std::runtime_error);
    EXPECT_FALSE(parser.GetParsing());
    parser.SetOnHTMLTag({});
    parser.Parse("<p>y</p>");
    EXPECT_EQ(Shape(parser.GetTree()), "p[#y]");
}

// Catches recursion over the tree: a page nested this deep would overflow the stack.
TEST(HTMLParser, HandlesVeryDeepNesting)
{
    const int depth = 200000;
    QString html = QString("<div>").repeated(depth) + "x";
    auto parser = std::make_unique<THTMLParser>();
    parser->Parse(html);
    TTagNodeList divs;
    parser->GetTree()->GetTags("div", &divs);
    EXPECT_EQ(divs.GetCount(), depth);
    EXPECT_EQ(parser->GetTree()->InnerText(), "x");
    EXPECT_EQ(parser->GetTree()->Render().size(), depth * 11 + 1);
    parser.reset();
}

struct EditCase { const char *html; const char *value; const char *expected; };

// Catches a title written in the wrong place (into the text of an element that holds "<head>")
// or characters around it changed.
TEST(HTMLParser, WritesTheTitle)
{
    const EditCase cases[] = {
        {"<html><head><meta x></head></html>", "A & B",
         "<html><head>\n<title>A &amp; B</title><meta x></head></html>"},
        {"<HEAD>\n<Title>old</Title>\n</HEAD>", "new", "<HEAD>\n<Title>new</Title>\n</HEAD>"},
        {"<head><title>open", "t", "<head><title>t</title>open"},
        {"<p>no head</p>", "t", "<p>no head</p>"},
        // A "<head>" that is the text of another element is no head.
        {"<html><textarea><head></textarea></html>", "t", "<html><textarea><head></textarea></html>"},
        {"<html><noscript><head></noscript><head></head></html>", "t",
         "<html><noscript><head></noscript><head>\n<title>t</title></head></html>"},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(c.html));
        parser.SetTitle(QString::fromUtf8(c.value));
        EXPECT_EQ(parser.GetHTML(), c.expected) << c.html;
    }
}

// Catches a title refused by the head of a server page or of a page with an element left open
// before "<html>", written into the text of a page whose body has begun, or put in place of an
// inline SVG's title.
TEST(HTMLParser, WritesTheTitleIntoThePageHead)
{
    for (const auto &row : qv::test::kHeadRulePages) {
        const QByteArray page = qv::test::HeadRulePageText(row);
        QByteArray expected = qv::test::HeadRulePageWith(row, "\n<title>t</title>");
        if (expected.isEmpty()) // without head only the page's own title changes
            expected = QByteArray(page).replace("<title>Minimal</title>", "<title>t</title>");
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(page));
        parser.SetTitle("t");
        EXPECT_EQ(parser.GetHTML(), QString::fromUtf8(expected)) << row.what;
    }
}

// Catches an inline SVG's or a template's title read as the page's, and META tags written
// behind it.
TEST(HTMLParser, ADrawingsOrATemplatesTitleIsNotThePagesTitle)
{
    const QString page = "<html><head></head><body><svg><title>Icon</title></svg></body></html>";
    THTMLParser parser;
    parser.SetHTML(page);
    EXPECT_EQ(parser.GetTitle(), "");
    parser.SetMeta("Keywords", "", false);
    EXPECT_EQ(parser.GetHTML(), QString(page).insert(12, "\n<meta name=\"Keywords\" content=\"\" />"));
    parser.SetHTML("<svg><title>Icon</title></svg><html><head><title>Page</title></head></html>");
    EXPECT_EQ(parser.GetTitle(), "Page");
    parser.SetHTML("<html><head><template><title>Card</title></template></head></html>");
    EXPECT_EQ(parser.GetTitle(), "");
    parser.SetTitle("Page");
    EXPECT_EQ(parser.GetHTML(), "<html><head>\n<title>Page</title><template><title>Card</title></template></head></html>");
}

// Catches titles that do not read back as written (entities, apostrophes).
TEST(HTMLParser, ReadsTheTitleItWrote)
{
    THTMLParser parser;
    parser.SetHTML("<html><head><title>A &amp; B &lt;</title><title>2</title></head>");
    EXPECT_EQ(parser.GetTitle(), "A & B <");
    parser.SetTitle("It's \"x\" & <y>");
    EXPECT_EQ(parser.GetTitle(), "It's \"x\" & <y>");
    parser.SetHTML("<p>none</p>");
    EXPECT_EQ(parser.GetTitle(), "");
}

// Catches a meta value that breaks its attribute, and edits that touch other characters.
TEST(HTMLParser, ReadsAndWritesMetaTags)
{
    THTMLParser parser;
    parser.SetHTML("<META NAME=\"Description\" CONTENT=\"a &amp; b\"><meta http-equiv=Refresh content=5>");
    EXPECT_EQ(parser.GetMeta("description"), "a & b");
    EXPECT_EQ(parser.GetMeta("REFRESH"), "5");
    EXPECT_EQ(parser.GetMeta("keywords"), "");

    const QString before = "<head><title>t</title>\n<meta name=\"robots\" content=\"INDEX\">\n</head>";
    parser.SetHTML(before);
    parser.SetMeta("Robots", "NOINDEX,FOLLOW", false);
    EXPECT_EQ(parser.GetHTML(), "<head><title>t</title>\n<meta name=\"robots\" content=\"NOINDEX,FOLLOW\">\n</head>");

    parser.SetHTML("<head><title>t</title></head>");
    const QString value = "say \"hi\" & it's <b>";
    parser.SetMeta("description", value, false);
    EXPECT_EQ(parser.GetHTML(), "<head><title>t</title>\n<meta name=\"description\" "
                                "content=\"say &quot;hi&quot; &amp; it's &lt;b&gt;\" /></head>");
    EXPECT_EQ(parser.GetMeta("description"), value);

    parser.SetHTML("<title>t");
    parser.SetMeta("content-type", "text/html", true);
    EXPECT_EQ(parser.GetHTML(), "<meta http-equiv=\"content-type\" content=\"text/html\" />\n<title>t");

    parser.SetHTML("<p>x</p>");
    EXPECT_FALSE(parser.SetMeta("robots", "none", false));
    EXPECT_FALSE(parser.SetTitle("t")) << "no head and no title: a title typed has no place";
    EXPECT_EQ(parser.GetHTML(), "<p>x</p>");
}

// Catches an edited title or META written in the writers' own form: its other attributes lost
// (a Nuxt page's data-hid, after which the page's script added a second description; lang,
// id, itemprop), their order, quotes, case or spacing changed, or a value written so that it
// ends early in the quotes it keeps.
TEST(HTMLParser, AnEditedElementKeepsEverythingButItsValue)
{
    const struct {
        const char *page;
        const char *field; // "title", or a META's name
        const char *value; // typed
        const char *expected;
    } cases[] = {
        {"<head><meta data-n-head=\"ssr\" data-hid=\"description\" name=\"description\" content=\"Garden tools\"></head>",
         "Description", "Garden tools and seeds",
         "<head><meta data-n-head=\"ssr\" data-hid=\"description\" name=\"description\" content=\"Garden tools and seeds\"></head>"},
        {"<head><title lang=\"en\" id=t>Shop</title></head>", "title", "Shop & more",
         "<head><title lang=\"en\" id=t>Shop &amp; more</title></head>"},
        {"<head>\r\n<TITLE lang=en><?php wp_title(); ?></TITLE >\r\n</head>", "title", "Blog",
         "<head>\r\n<TITLE lang=en>Blog</TITLE >\r\n</head>"},
        {"<head><title lang=en>open", "title", "t", "<head><title lang=en>t</title>open"},
        {"<head><META ID=d CLASS=\"x\"  itemprop='description' LANG=en\r\n  NAME=\"Description\" CONTENT = \"a\" / ></head>",
         "description", "b",
         "<head><META ID=d CLASS=\"x\"  itemprop='description' LANG=en\r\n  NAME=\"Description\" CONTENT = \"b\" / ></head>"},
        {"<head><meta content=\"a\" name=\"keywords\" lang=\"en\"></head>", "Keywords", "a, b",
         "<head><meta content=\"a, b\" name=\"keywords\" lang=\"en\"></head>"},
        // Without its value, the attribute goes behind the last one, before the tag's own end.
        {"<head><meta name=\"description\"></head>", "Description", "x",
         "<head><meta name=\"description\" content=\"x\"></head>"},
        {"<head><meta name=\"description\" /></head>", "Description", "x",
         "<head><meta name=\"description\" content=\"x\" /></head>"},
        {"<head><meta name='description'/></head>", "Description", "x",
         "<head><meta name='description' content=\"x\"/></head>"},
        {"<head><meta name=\"description\" content></head>", "Description", "x",
         "<head><meta name=\"description\" content=\"x\"></head>"},
        // The value keeps its quotes while it can.
        {"<head><meta name=robots content=index></head>", "robots", "noindex,follow",
         "<head><meta name=robots content=noindex,follow></head>"},
        {"<head><meta name=description content=a></head>", "Description", "a b",
         "<head><meta name=description content=\"a b\"></head>"},
        {"<head><meta name=description content=a></head>", "Description", "x='y'",
         "<head><meta name=description content=\"x='y'\"></head>"},
        {"<head><meta name=description content= ></head>", "Description", "",
         "<head><meta name=description content= \"\"></head>"},
        {"<head><meta name='description' content='a'></head>", "Description", "Bob's \"best\"",
         "<head><meta name='description' content='Bob&#39;s &quot;best&quot;'></head>"},
        {"<head><meta name=\"description\" content=\"a\"></head>", "Description", "Bob's",
         "<head><meta name=\"description\" content=\"Bob's\"></head>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(c.page));
        const QString value = QString::fromUtf8(c.value);
        if (std::string_view(c.field) == "title") {
            ASSERT_TRUE(parser.SetTitle(value));
            EXPECT_EQ(parser.GetTitle(), value);
        } else {
            ASSERT_TRUE(parser.SetMeta(c.field, value, false));
            EXPECT_EQ(parser.GetMeta(c.field), value);
        }
        EXPECT_EQ(parser.GetHTML(), QString::fromUtf8(c.expected));
    }
    // Code in a value between apostrophes keeps its apostrophes; typed ones are references.
    THTMLParser parser;
    parser.SetHTML("<head><meta name='description' content='<?php echo 'a'; ?>'></head>");
    THTMLValueText value = THTMLValueText::FromSource(parser.GetMetaSource("description"), THTMLValuePlace::AttributeValue);
    value.Edit(value.Shown() + "'s");
    ASSERT_TRUE(parser.SetMetaSource("description", value.Source(THTMLValuePlace::AttributeValue), false));
    EXPECT_EQ(parser.GetHTML(), "<head><meta name='description' content='<?php echo 'a'; ?>&#39;s'></head>");
    EXPECT_EQ(parser.GetMeta("description"), "<?php echo 'a'; ?>'s");
}

// Catches a META inside a noscript, a template, an inline drawing or the body taken as the
// page's: read into the form, or replaced by the value written (a noscript's refresh to
// /nojs.html then sent every visitor there). The page must only gain the new tags.
TEST(HTMLParser, ReadsAndWritesOnlyTheHeadsOwnMeta)
{
    for (const auto &row : qv::test::kForeignMetaPages) {
        THTMLParser parser;
        parser.SetHTML(QString::fromUtf8(qv::test::HeadRulePageText(row)));
        for (const char *name : {"description", "keywords", "refresh"})
            EXPECT_EQ(parser.GetMeta(name), "") << row.what << ": " << name;
        EXPECT_TRUE(parser.SetTitle("t")) << row.what;
        EXPECT_TRUE(parser.SetMeta("Description", "New", false)) << row.what;
        EXPECT_TRUE(parser.SetMeta("Refresh", "5", true)) << row.what;
        const QByteArray added = "\n<title>t</title>\n<meta http-equiv=\"Refresh\" content=\"5\" />"
                                 "\n<meta name=\"Description\" content=\"New\" />";
        EXPECT_EQ(parser.GetHTML(), QString::fromUtf8(qv::test::HeadRulePageWith(row, added))) << row.what;
    }
    // Without a head element the same rule holds: the META before the body begins is the page's.
    THTMLParser parser;
    parser.SetHTML("<meta name=\"description\" content=\"a\"><noscript><meta http-equiv=\"refresh\" content=\"0\">"
                   "</noscript><template><meta name=\"keywords\" content=\"k\"></template><p><meta name=\"robots\" "
                   "content=\"none\"></p>");
    EXPECT_EQ(parser.GetMeta("description"), "a");
    EXPECT_EQ(parser.GetMeta("robots"), "");
    EXPECT_EQ(parser.GetMeta("refresh"), "");
    EXPECT_EQ(parser.GetMeta("keywords"), "");
}

// Catches a tag or comment in a value cut at its first inner quote, so that '">' was left as
// text of the head (a template's "<TMPL_VAR NAME=...>", a server-side include's echo), and a
// plain value holding "<" read otherwise than a browser reads it.
TEST(HTMLParser, AValueReadsATagOrCommentInItToItsOwnEnd)
{
    const struct {
        const char *tag; // the start tag as a browser or the rule reads it
        const char *attribute;
        const char *value; // nullptr: a value a browser reads in part only
        const char *after = "x";
    } cases[] = {
        {"<meta name=\"description\" content=\"<TMPL_VAR NAME=\"description\">\">", "content",
         "<TMPL_VAR NAME=\"description\">"},
        {"<meta name='description' content='<tmpl_var name='description' escape='html'>' >", "content",
         "<tmpl_var name='description' escape='html'>"},
        {"<meta name=\"description\" content=\"<!--#echo var=\"DESC\" -->\">", "content", "<!--#echo var=\"DESC\" -->"},
        {"<meta name=\"description\" content=\"<!--#include virtual=\"/desc.txt\" -->\"\n>", "content",
         "<!--#include virtual=\"/desc.txt\" -->"},
        {"<meta name=\"description\" content=\"<cfoutput query=\"page\">#page.description#</cfoutput>\">", "content",
         "<cfoutput query=\"page\">#page.description#</cfoutput>"},
        {"<meta name=\"keywords\" content=\"<TMPL_VAR NAME=\"a\">, <TMPL_VAR NAME=\"b\"> & more\">", "content",
         "<TMPL_VAR NAME=\"a\">, <TMPL_VAR NAME=\"b\"> & more"},
        {"<option value=\"<?php echo \"x\"; ?>\"<?php selected( $x ); ?>>", "value", "<?php echo \"x\"; ?>"},
        // A template's output or statement, to the end its delimiters give.
        {"<meta name=\"description\" content=\"<$mt:EntryExcerpt encode_html=\"1\"$>\">", "content",
         "<$mt:EntryExcerpt encode_html=\"1\"$>"},
        {"<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }}\">", "content", "{{ i18n \"siteDescription\" }}"},
        {"<meta name=\"description\" content=\"{{ __(\"messages.description\") }}\">", "content",
         "{{ __(\"messages.description\") }}"},
        {"<meta name=\"description\" content=\"{{ \"site.description\"|trans }}\">", "content", "{{ \"site.description\"|trans }}"},
        {"<meta name=\"description\" content=\"{{t \"meta.description\"}}\">", "content", "{{t \"meta.description\"}}"},
        {"<meta name=\"keywords\" content=\"{% trans \"a\" %}, {{{ raw \"b\" }}} & {!! $k[\"c\"] !!}\">", "content",
         "{% trans \"a\" %}, {{{ raw \"b\" }}} & {!! $k[\"c\"] !!}"},
        {"<meta name=\"description\" content=\"${fn:escapeXml(param[\"d\"])} #{msg[\"d\"]}\">", "content",
         "${fn:escapeXml(param[\"d\"])} #{msg[\"d\"]}"},
        {"<meta name=\"description\" content=\"[% loc(\"d\") %] #Left(d, \"x\")#\">", "content", "[% loc(\"d\") %] #Left(d, \"x\")#"},
        // Openers of every kind the template delimiters list, their own quotes inside.
        {"<meta name=\"description\" content=\"<@spring.message \"site.description\"/>\">", "content",
         "<@spring.message \"site.description\"/>"},
        {"<meta name=\"description\" content=\"<#if x == \"a\">A</#if>\">", "content", "<#if x == \"a\">A</#if>"},
        {"<meta name=\"description\" content=\"<& comp, x => \"a\" &>\">", "content", "<& comp, x => \"a\" &>"},
        {"<meta name=\"description\" content=\"@ViewData[\"Description\"] @(ViewData[\"d\"]) @lang(\"m.d\")\">", "content",
         "@ViewData[\"Description\"] @(ViewData[\"d\"]) @lang(\"m.d\")"},
        {"<meta name=\"description\" content=\"{$d|escape:\"html\"} {\"key\"|lang}\">", "content", "{$d|escape:\"html\"} {\"key\"|lang}"},
        {"<meta name=\"description\" content=\"$!{page.get(\"d\")} $msg.get(\"d\")\">", "content", "$!{page.get(\"d\")} $msg.get(\"d\")"},
        // As a browser reads them.
        {"<a title=\"a <b> c\" href=\"/x\">", "title", "a <b> c"},
        {"<a title=\"Use {{ to open\" href=\"/x\">", "title", "Use {{ to open", "<a title=\"and }} to close\" href=\"/y\">y</a>"},
        {"<meta name=\"description\" content=\"Gifts <$50\">", "content", "Gifts <$50", "<p>$>100</p>"},
        {"<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }\">", "content", nullptr,
         "<p title=\"x }}\">y</p>"},
        {"<img alt=\"x < y\" src=\"p.png\">", "alt", "x < y"},
        {"<meta name=\"description\" content=\"<p>\">", "content", "<p>"},
        {"<a title=\"<\" href=\"/x\">", "href", "/x"},
        {"<a title=\"<% x\" href=\"/x\">", "title", "<% x"},
        {"<a title=\"{{ x\" href=\"/x\">", "href", "/x"},
        {"<a href=\"#top\" title=\"Tom {and} Jerry, 50% off, C# #1\">", "title", "Tom {and} Jerry, 50% off, C# #1"},
        {"<a title=\"x <b c=\"d\">", "title", nullptr},
        {"<a title=\"x <b c=\"d\">", "title", nullptr, "y\"z>x"},
        {"<a title=\"x <b c=\"d\">", "title", nullptr, "y\" <a href=\"/\">z</a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString tag = QString::fromUtf8(c.tag);
        THTMLParser parser;
        parser.Parse(tag + c.after);
        const TTagNode *element = parser.GetTree()->GetChild(0);
        EXPECT_EQ(element->GetTagEndPos() - 1, tag.size());
        EXPECT_EQ(parser.GetTree()->GetPCData(), QString::fromUtf8(c.after).remove(QRegularExpression("<[^>]*>")));
        if (!c.value)
            continue;
        EXPECT_EQ(element->GetParam(QString::fromUtf8(c.attribute)), c.value);
        QStringList params;
        ParseTagText(tag, params);
        EXPECT_EQ(params, element->GetParams()) << "the tag alone reads as in the page";
    }
}

// Catches the title and META readers of the editor and Insert taking a template's tag in a
// value for text: cut at its quotes, or written with them escaped, so that the server printed
// the tag ("<TMPL_VAR NAME=&quot;description&quot;>") instead of filling it in.
TEST(HTMLParser, ATemplatesTagInAValueIsReadAndWrittenAsItStands)
{
    const struct {
        const char *title;
        const char *description;
    } cases[] = {
        {"<TMPL_VAR NAME=\"title\"> AT&T", "<TMPL_VAR NAME=\"description\">"},
        {"<!--#echo var=\"TITLE\" --> AT&T", "<!--#echo var=\"DESC\" --> &amp; more"},
    };
    for (const auto &c : cases) {
        const QString title = QString::fromUtf8(c.title);
        const QString description = QString::fromUtf8(c.description);
        const QString page = "<html><head><title>" + title + "</title>\n<meta name=\"description\" content=\"" +
                             description + "\">\n</head><body>x</body></html>";
        THTMLParser parser;
        parser.SetHTML(page);
        EXPECT_EQ(parser.GetTitleSource(), title);
        EXPECT_EQ(parser.GetMetaSource("description"), description);
        ASSERT_TRUE(parser.SetMetaSource("description", parser.GetMetaSource("description"), false));
        EXPECT_EQ(parser.GetHTML(), page);

        // The user types on in both fields; "amp;" behind the page's own "&" makes the title's
        // source escaped.
        parser.SetHTML(page);
        THTMLValueText meta = THTMLValueText::FromSource(parser.GetMetaSource("description"), THTMLValuePlace::AttributeValue);
        meta.Edit(meta.Shown() + " and more");
        THTMLValueText shownTitle = THTMLValueText::FromSource(parser.GetTitleSource(), THTMLValuePlace::TitleText);
        shownTitle.Edit(QString(shownTitle.Shown()).insert(shownTitle.Shown().size() - 1, "amp;"), shownTitle.Shown().size() + 3);
        ASSERT_TRUE(parser.SetMetaSource("description", meta.Source(THTMLValuePlace::AttributeValue), false));
        ASSERT_TRUE(parser.SetTitleSource(shownTitle.Source(THTMLValuePlace::TitleText)));
        const QString code = title.left(title.indexOf(u'>') + 1);
        EXPECT_EQ(parser.GetTitleSource(), code + " AT&amp;amp;T");
        EXPECT_EQ(parser.GetMetaSource("description"), description + " and more");
    }
}

// Catches a server template's title read as what the parser made of its code ("" for
// "<?php wp_title(); ?>", "title; ?>" for "$page->title"), a META written into the title's text
// when its code hid the end tag or into one branch of the code around the title, and code in a
// value written taken for code: a title's source read and written back leaves the page as it
// was, a new META lands behind the title's end tag or, where the title stands in a branch, at
// the head's start, and a value written is text, code typed in it too.
TEST(HTMLParser, ATitleHoldingServerCodeIsReadAndWrittenAsItStands)
{
    for (const auto &row : qv::test::kServerPages) {
        SCOPED_TRACE(row.what);
        const QString page = QString::fromUtf8(row.page);
        const QString title = QString::fromUtf8(row.title);
        THTMLParser parser;
        parser.SetHTML(page);
        EXPECT_EQ(parser.GetTitle(), title);
        EXPECT_TRUE(parser.SetTitleSource(parser.GetTitleSource()));
        EXPECT_EQ(parser.GetHTML(), page);

        EXPECT_TRUE(parser.SetMeta("Generator", "New", false));
        const qsizetype behindTitle = page.indexOf("</title>") + 8;
        const QString lineBreak = page.contains("\r\n") ? "\r\n" : "\n";
        const QString behind = QString::fromUtf8(row.newMetaBehind);
        EXPECT_EQ(parser.GetHTML(), QString(page).insert(page.indexOf(behind) + behind.size(),
                                                          lineBreak + "<meta name=\"Generator\" content=\"New\" />"));

        parser.SetHTML(page);
        EXPECT_TRUE(parser.SetTitle(title + " | Blog & more"));
        EXPECT_EQ(parser.GetTitle(), title + " | Blog & more");
        EXPECT_FALSE(parser.GetTitleSource().contains(u'<')) << "typed code is text";
        const QString written = parser.GetHTML();
        const qsizetype start = page.indexOf("<title>");
        EXPECT_EQ(written.left(start), page.left(start));
        EXPECT_EQ(written.mid(written.indexOf("</title>")), page.mid(behindTitle - 8));
    }
    THTMLParser parser;
    parser.SetHTML("<html><head><title>t</title></head></html>");
    parser.SetMeta("description", "<?php echo $d; ?> & \"more\"", false);
    EXPECT_EQ(parser.GetHTML(), "<html><head><title>t</title>\n<meta name=\"description\" "
                                "content=\"&lt;?php echo $d; ?&gt; &amp; &quot;more&quot;\" /></head></html>");
    EXPECT_EQ(parser.GetMeta("description"), "<?php echo $d; ?> & \"more\"");
    // The sources as they stand, and the values a browser shows.
    parser.SetHTML("<html><head><title>Shoes &ndash; Boots</title>"
                   "<meta name=description content='<?php echo $d; ?> &amp;&nbsp;x'></head></html>");
    EXPECT_EQ(parser.GetTitleSource(), "Shoes &ndash; Boots");
    EXPECT_EQ(parser.GetTitle(), "Shoes \u2013 Boots");
    EXPECT_EQ(parser.GetMetaSource("description"), "<?php echo $d; ?> &amp;&nbsp;x");
    EXPECT_EQ(parser.GetMeta("description"), "<?php echo $d; ?> &\u00A0x");
}

// Catches an element put back otherwise than it was read (the writers' own form
// "<meta name=\"Description\" ... />" left in the page), and a META or title that the writers
// added left behind, or taken out with a line break of the page's own: a title and META written
// and then put back as they were read leave the page byte for byte.
TEST(HTMLParser, AnElementPutBackAsItWasReadLeavesThePageAsItWas)
{
    const char *const pages[] = {
        "<html><head>\n<TITLE lang=en><?php wp_title(); ?></TITLE>\n<meta content='About' name=description>\n</head></html>\n",
        "<html><head>\r\n<title>Shop</title>\r\n</head><body>x</body></html>\r\n",
        "<html><head><title>Shop</title></head></html>",
        "<html><head>\n<title>No end tag\n</head></html>\n",
        "<html>\n<head>\n</head>\n<body>x</body>\n</html>\n",
    };
    for (const char *bytes : pages) {
        const QString page = QString::fromUtf8(bytes);
        SCOPED_TRACE(bytes);
        THTMLParser parser;
        parser.SetHTML(page);
        const std::optional<QString> title = parser.GetTitleElement();
        const std::optional<QString> meta = parser.GetMetaElement("DESCRIPTION");
        ASSERT_TRUE(parser.SetTitleSource("Typed"));
        ASSERT_TRUE(parser.SetMetaSource("Description", "Typed", false));
        ASSERT_TRUE(parser.SetMetaSource("Description", "Typed again", false));
        EXPECT_NE(parser.GetHTML(), page);
        EXPECT_TRUE(parser.RestoreMetaElement("Description", meta));
        EXPECT_TRUE(parser.RestoreTitleElement(title));
        EXPECT_EQ(parser.GetHTML(), page);
    }
    THTMLParser parser;
    parser.SetHTML("<p>x</p>");
    EXPECT_TRUE(parser.RestoreMetaElement("Description", std::nullopt)) << "none there, none to put back";
    EXPECT_FALSE(parser.RestoreMetaElement("Description", QStringLiteral("<meta name=description content=x>")));
    EXPECT_EQ(parser.GetHTML(), "<p>x</p>");
}

// Catches the title a browser shows taken for none: one behind a DIV that stands before the
// head, or the only one behind a DIV of a page without BODY tag; and titles a browser does not
// see taken for the page's.
TEST(HTMLParser, TheTitleIsTheOneABrowserShows)
{
    const struct { const char *page; const char *title; } cases[] = {
        {"<html><div class=\"banner\">Sale</div><head><title>Shop</title></head><body>x</body></html>", "Shop"},
        {"<html><head><meta name=\"keywords\" content=\"k\"></head>\n<div>x</div><title>Late</title>\n</html>", "Late"},
        {"<html><body><p><title>In a paragraph</title></p></body></html>", "In a paragraph"},
        {"<html><body><textarea><title>Typed</title></textarea><noscript><title>No</title></noscript></body></html>", ""},
        {"<html><head><template><title>Card</title></template></head><body><svg><title>Icon</title></svg></body></html>", ""},
        {"<html><head><script>document.write('<title>Late</title>');</script></head></html>", ""},
    };
    for (const auto &c : cases) {
        THTMLParser parser;
        parser.SetHTML(c.page);
        EXPECT_EQ(parser.GetTitle(), c.title) << c.page;
    }
}

// Catches a block of a server page's code not seen (a META in it moved out of its "if"), or a
// brace or keyword in a string or comment taken for one.
TEST(HTMLServerCode, TellsWhereItsBlocksOpenAndClose)
{
    const struct { const char *code; int delta; } cases[] = {
        {"<?php if ( $paged >= 2 ) { ?>", 1},
        {"<?php } ?>", -1},
        {"<?php } else { ?>", 0},
        {"<?php if ( $a ) : ?>", 1},
        {"<?php elseif ( $b ) : ?>", 0},
        {"<?php else : ?>", 0},
        {"<?php endif; ?>", -1},
        {"<?php foreach ( $items as $item ): ?>", 1},
        {"<?php endforeach ?>", -1},
        {"<?php echo $a ? 'x' : 'y'; ?>", 0},
        {"<?php echo '{'; // } \n ?>", 0},
        {"<?php /* { */ echo \"}\"; # { ?>", 0},
        {"<?= $title ?>", 0},
        {"<% if (Model.NoIndex) { %>", 1},
        {"<% } %>", -1},
        {"<%-- { --%>", 0},
        {"<% If noIndex Then %>", 1},
        {"<% If noIndex Then Response.Write(\"x\") %>", 0},
        {"<% Else %>", 0},
        {"<% End If %>", -1},
        {"<% For Each item In items %>", 1},
        {"<% Next %>", -1},
        {"<% ' If x Then %>", 0},
        {"<%= Page.Title %>", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerCodeBlockDelta(QString::fromUtf8(c.code)), c.delta) << c.code;

    const QString page = "<?xml version=\"1.0\"?><a><?php if ($x) { ?><b><?php } ?><c><?php if ($y) {";
    const QList<TServerCodeSpan> spans = FindServerCode(page);
    ASSERT_EQ(spans.size(), 3);
    EXPECT_FALSE(spans.last().Closed);
}
