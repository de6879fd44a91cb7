// What of a page's head the program reads, and server code read as one unit by every reader.

#include "html/HTMLHeadReading.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

QString Page(const QString &head) { return "<html>\n<head>\n" + head + "</head>\n<body><p>x</p></body>\n</html>\n"; }

// Catches a span of server code read as markup: "<?" taken for a declaration whose "[" opened a
// section that only "]>" ends, so the head after "$_GET['id']" was lost ("Head section not
// found"), and every META after "$settings['robots']" was hidden; and a META whose value holds a
// server tag with quotes of its own ended at that tag's "/>", leaving '">' as text, or had its
// value written elsewhere than where it was read.
TEST(HTMLServerCodeReading, CodeAndServerTagsAreOneUnitForEveryReader)
{
    THTMLParser parser;
    parser.SetHTML("<?php $id = $_GET['id'] ?? 'home'; ?>\n<html>\n<head>\n<title>Shop</title>\n"
                   "<?php $robots = $settings['robots']; ?>\n<meta name=\"description\" content=\"Shoes\">\n"
                   "</head>\n<body><p>x</p></body>\n</html>\n");
    EXPECT_EQ(parser.GetTitle(), "Shop");
    EXPECT_EQ(parser.GetMeta("description"), "Shoes");
    EXPECT_NE(parser.PageHead(), nullptr);

    const struct { const char *meta; const char *value; } values[] = {
        {"<meta name=\"description\" content=\"<c:out value=\"${desc}\"/>\">", "<c:out value=\"${desc}\"/>"},
        {"<meta name=\"description\" content=\"<asp:Literal ID=\"litDesc\" runat=\"server\" />\" />",
         "<asp:Literal ID=\"litDesc\" runat=\"server\" />"},
        {"<meta name=\"description\" content=\"<?php echo \"$d\" . '>'; ?>\">", "<?php echo \"$d\" . '>'; ?>"},
        {"<meta name=\"description\" content='<%= \"it's\" %>'>", "<%= \"it's\" %>"},
    };
    for (const auto &c : values) {
        const QString page = Page(QString::fromUtf8(c.meta) + "\n");
        parser.SetHTML(page);
        EXPECT_EQ(parser.GetMeta("description"), c.value) << c.meta;
        ASSERT_TRUE(parser.SetMeta("Description", "Typed", false));
        EXPECT_EQ(parser.GetHTML(), QString(page).replace(QString::fromUtf8(c.value), "Typed")) << c.meta;
    }

    // The code in a start tag is part of it, and no text of the page.
    parser.Parse("<html <?php language_attributes(); ?>><body class=\"<?php echo $c; ?>\">a <?php echo $b->c; ?>b</body></html>");
    TTagNodeList found;
    parser.GetTree()->GetTags("body", &found);
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetItem(0)->GetParam(u"class"), "<?php echo $c; ?>");
    EXPECT_EQ(found.GetItem(0)->InnerText(), "a b");
    // Half a code mark stays as it was read before.
    parser.Parse("<p>a <? b</p><p>c</p>");
    parser.GetTree()->GetTags("p", &found);
    EXPECT_EQ(found.GetCount(), 2);
}

// Catches a head the program cannot read taken for plain HTML (so that Insert and the editor
// moved or rewrote what a condition holds: an element HTML does not define read as a wrapper
// because its attributes are HTML's, "<TMPL_IF NAME=...>", "<logic:present name=...>"), and a
// head it reads taken for the server's (a comment with a blank before "#", AMP's and Angular's
// attributes, a page's DOCTYPE before a head without tags); an attribute that conditions its
// own element taken for one that decides all that follows. Code whose blocks the program counts
// leaves the head readable; what stands in such a block is the server's alone.
TEST(HTMLHeadReading, TheHeadIsTheServersFromWhatTheProgramCannotRead)
{
    const struct {
        const char *head;
        const char *serverFrom; // where the head is the server's from
        const char *writes;     // the META names ("a", "b") the server writes
    } cases[] = {
        {"<title>T</title>\n<meta name=\"a\" content=\"b\">\n<link rel=\"icon\" href=\"i.png\" onload=\"x()\">\n", nullptr, ""},
        {"<!-- a comment -->\n<!--[if IE]><meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\"><![endif]-->\n", nullptr, ""},
        {"<meta property=\"og:title\" content=\"T\" data-x=\"1\" xml:lang=\"en\">\n", nullptr, ""},
        {"<?php if ( $a ) { ?>\n<meta name=\"a\" content=\"b\">\n<?php } ?>\n", nullptr, "a"},
        {"<% If a Then %>\n<meta name=\"a\" content=\"b\">\n<% End If %>\n<% Response.Write(\"x\") %>\n", nullptr, "a"},
        {"<% if (a) { %>\n<meta name=\"a\" content=\"b\">\n<% } %>\n", nullptr, "a"},
        {"<!-- #BeginEditable \"doctitle\" -->\n<title>T</title>\n<meta name=\"a\" content=\"b\">\n<!-- #EndEditable -->\n", nullptr, ""},
        {"<!-- #region meta -->\n<meta name=\"a\" content=\"b\">\n<!-- #endregion -->\n", nullptr, ""},
        {"<style amp-boilerplate>body{}</style><noscript><style amp-boilerplate>body{}</style></noscript>\n"
         "<script async custom-element=\"amp-carousel\" src=\"c.js\"></script>\n<style amp-custom>h1{}</style>\n"
         "<meta name=\"a\" content=\"b\">\n", nullptr, ""},
        {"<style ng-app-id=\"ng\">a{}</style>\n<bgsound src=\"s.mid\" loop=\"-1\">\n<meta name=\"a\" content=\"b\">\n", nullptr, ""},
        {"<title>T</title>\n<meta name=\"b\" content=\"c\">\n<nextid n=\"z3\">\n", nullptr, ""},
        {"<meta name=\"a\" content=\"b\" :content=\"c\">\n<meta name=\"b\" content=\"c\">\n", nullptr, "a"},
        {"<meta name=\"a\" content=\"b\" v-if=\"c\">\n<meta name=\"b\" content=\"c\">\n", nullptr, "a"},
        {"<meta name=\"a\" content=\"noindex\" data-sly-test=\"${p.noindex}\">\n<meta name=\"b\" content=\"c\">\n", nullptr, "a"},
        {"<title>T</title>\n{% if a %}<meta name=\"a\" content=\"b\">{% endif %}\n", "{% if a %}", "a"},
        {"<title>T</title>\n<% if @a %>\n<meta name=\"a\" content=\"b\">\n<% end %>\n", "<% if @a %>", "a"},
        {"<% @items.each do |i| %>\n<meta name=\"a\" content=\"b\">\n", "<% @items.each", "a"},
        {"<!--#include virtual=\"/meta.html\" -->\n<meta name=\"a\" content=\"b\">\n", "<!--#include", "a"},
        {"<c:if test=\"${a}\">\n<meta name=\"a\" content=\"b\">\n</c:if>\n", "<c:if", "a"},
        {"<asp:ContentPlaceHolder ID=\"head\" runat=\"server\" />\n", "<asp:ContentPlaceHolder", ""},
        // Elements HTML does not define, with HTML's attributes only.
        {"<meta name=\"b\" content=\"c\">\n<TMPL_IF NAME=\"noindex\">\n<meta name=\"a\" content=\"noindex\">\n<TMPL_ELSE>\n"
         "<meta name=\"a\" content=\"index\">\n</TMPL_IF>\n", "<TMPL_IF", "a"},
        {"<logic:present name=\"noindex\">\n<meta name=\"a\" content=\"noindex\">\n</logic:present>\n", "<logic:present", "a"},
        {"<logic:iterate id=\"m\" name=\"metas\">\n<meta name=\"a\" content=\"b\">\n</logic:iterate>\n", "<logic:iterate", "a"},
        {"<sly data-sly-test=\"${p.noindex}\">\n<meta name=\"a\" content=\"noindex\">\n</sly>\n", "<sly", "a"},
        {"<if(input.noindex)>\n<meta name=\"a\" content=\"noindex\">\n</if>\n", "<if(", "a"},
        {"<esi:remove>\n<meta name=\"a\" content=\"noindex\">\n</esi:remove>\n", "<esi:remove", "a"},
        {"<shiro:guest>\n<meta name=\"a\" content=\"noindex\">\n</shiro:guest>\n", "<shiro:guest", "a"},
        {"<esi:try>\n<esi:attempt>\n<meta name=\"a\" content=\"b\">\n</esi:attempt>\n</esi:try>\n", "<esi:try", "a"},
        {"<cfoutput>\n<meta name=\"a\" content=\"#b#\">\n</cfoutput>\n", "<cfoutput>", "a"},
        {"<txp:if_section name=\"about\">\n<meta name=\"a\" content=\"noindex\">\n</txp:if_section>\n", "<txp:", "a"},
    };
    THTMLParser parser;
    for (const auto &c : cases) {
        const QString page = Page(QString::fromUtf8(c.head));
        parser.SetHTML(page);
        parser.Parse(page);
        EXPECT_EQ(TServerHead(page, parser.GetTree()).From(), c.serverFrom ? page.indexOf(QString::fromUtf8(c.serverFrom)) : -1)
            << c.head;
        for (const char *name : {"a", "b"})
            EXPECT_EQ(parser.ServerWritesMeta(name), QByteArray(c.writes).contains(name)) << name << " in " << c.head;
    }
    // What stands before the head is not the head's: a server page's code, a DOCTYPE or an XML
    // declaration before a head without tags.
    for (const char *page : {"@{ Layout = null; }\n<!DOCTYPE html>\n<html>\n<head>\n<title>T</title>\n</head>\n<body>x</body>\n</html>\n",
                             "<!DOCTYPE html>\n<title>T</title>\n<meta name=\"a\" content=\"b\">\n<p>x</p>\n",
                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<title>T</title>\n<p>x</p>\n"}) {
        parser.SetHTML(QString::fromUtf8(page));
        EXPECT_FALSE(parser.ServerWritesTitle()) << page;
        EXPECT_FALSE(parser.ServerWritesMeta("a")) << page;
    }
}

// Catches code whose blocks the count does not see taken for counted (a META in an ERB "if"
// moved out of it), and code it counts taken for unreadable.
TEST(HTMLHeadReading, CountsOnlyTheCodeItReads)
{
    const struct { const char *code; bool counted; } cases[] = {
        {"<?php if ( $a ) : ?>", true},           {"<?= $title ?>", true},
        {"<%@ Page Language=\"C#\" %>", true},    {"<%-- if --%>", true},
        {"<% if (a) { %>", true},                 {"<% } %>", true},
        {"<%= Page.Title %>", true},              {"<%: Model.Description %>", true},
        {"<% If a Then %>", true},                {"<% Else %>", true},
        {"<% End If %>", true},                   {"<% For Each i In items %>", true},
        {"<% Next %>", true},                     {"<% Dim x : x = 1 %>", true},
        {"<%= yield :head %>", true},             {"<% if @noindex %>", false},
        {"<% end %>", false},                     {"<% unless a %>", false},
        {"<% items.each do |i| %>", false},       {"<%= if @a do %>", false},
        {"<% for x in items %>", false},          {"<% elsif b %>", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerCodeCounted(QString::fromUtf8(c.code)), c.counted) << c.code;
}

// Catches a value the server fills in taken for the page's own (Insert replaced it by one static
// value for every page: Smarty's "{$d|escape}", Blade's "{!! $d !!}", Template Toolkit's
// "[% d %]", Velocity's "$!{d}", ColdFusion's "#f(d)#", Razor's "@d", and the like of languages
// the program has no word of), and plain text taken for such a value.
TEST(HTMLHeadReading, TellsAValueTheServerFillsIn)
{
    const struct { const char *value; bool server; } cases[] = {
        {"{{ page.description }}", true},          {"{% block description %}{% endblock %}", true},
        {"${desc}", true},                         {"#{desc}", true},
        {"@Model.Description", true},              {"#desc#", true},
        {"{$description}", true},                  {"<?php echo $d; ?>", true},
        {"<%= d %>", true},                        {"<c:out value=\"${d}\"/>", true},
        {"{$description|escape}", true},           {"{!! $description !!}", true},
        {"[% page.description %]", true},          {"$!{description}", true},
        {"#encodeForHTMLAttribute(page.description)#", true},
        {"@description", true},                    {"Shop: @(ViewBag.Title)", true},
        {"<TMPL_VAR NAME=\"description\">", true}, {"<!--#echo var=\"DESC\" -->", true},
        // Languages named nowhere: Movable Type, Mason, Pug, Genshi or Cheetah, TYPO3,
        // StringTemplate, Kolon, FreeMarker's macros.
        {"<$mt:EntryExcerpt$>", true},             {"<& desc.mas &>", true},
        {"#{description}", true},                  {"$description", true},
        {"###DESCRIPTION###", true},               {"$description$", true},
        {"<: $description :>", true},              {"<@page.description/>", true},
        // Braces are a template's, however they are spaced.
        {"Top 10 {shoes}", true},                  {"a <b> c", true},
        {"Use <? in PHP", true},
        {"Shoes & boots, 50% off", false},         {"Write to info@example.com", false},
        {"C# and F# courses", false},              {"#1 in town, #2 in price", false},
        {"Prices from $5 to $10.", false},         {"a < b, 3 <3 x <= y", false},
        {"theme #ffffff", false},                  {"Tom &amp; Jerry &#123;sic&#125;", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HoldsServerValue(QString::fromUtf8(c.value)), c.server) << c.value;
}

// Catches the editor changing a title or META that stands where the head is the server's, and a
// new META written into one branch of the code around the title.
TEST(HTMLHeadReading, TheParserTellsWhatTheServerWritesAndPlacesNewMetaForEveryPage)
{
    THTMLParser parser;
    parser.SetHTML(Page("<title>T</title>\n{% if a %}\n<meta name=\"robots\" content=\"noindex\">\n{% endif %}\n"));
    EXPECT_FALSE(parser.ServerWritesTitle());
    EXPECT_TRUE(parser.ServerWritesMeta("robots"));
    EXPECT_FALSE(parser.ServerWritesMeta("description"));
    parser.SetHTML(Page("{% if a %}<title>A</title>{% else %}<title>B</title>{% endif %}\n"));
    EXPECT_TRUE(parser.ServerWritesTitle());
    ASSERT_TRUE(parser.SetMeta("description", "D", false));
    EXPECT_EQ(parser.GetHTML(), Page("<meta name=\"description\" content=\"D\" />\n"
                                     "{% if a %}<title>A</title>{% else %}<title>B</title>{% endif %}\n"));
}

// Catches the editor's fields judging the server's elements otherwise than Insert: a robots
// META in a branch of PHP's "if (...):" or behind a bare "if" on its line was editable, and
// picking a value rewrote the branch. Code inside the element (a title's "<?php wp_title(); ?>")
// is its value's, read piece by piece.
TEST(HTMLHeadReading, TheEditorTellsTheServersElementsAsInsertDoes)
{
    const struct { const char *head; bool title; bool robots; } cases[] = {
        {"<title>T</title>\n<?php if ( $noindex ) : ?>\n<meta name=\"robots\" content=\"noindex\">\n<?php endif; ?>\n", false, true},
        {"<title>T</title>\n<?php if ( $noindex ) ?><meta name=\"robots\" content=\"noindex\">\n", false, true},
        {"<title><?php wp_title(); ?></title>\n<meta name=\"robots\" content=\"<?php echo $r; ?>\">\n", false, false},
        {"<?php if ( $a ) { ?><title>A</title><?php } ?>\n<meta name=\"robots\" content=\"x\">\n", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head);
        const QString page = Page(c.head);
        THTMLParser parser;
        parser.SetHTML(page);
        EXPECT_EQ(parser.ServerWritesTitle(), c.title);
        EXPECT_EQ(parser.ServerWritesMeta("robots"), c.robots);
        parser.Parse(page);
        const TServerHead head(page, parser.GetTree());
        const TTagNodeList metas = FindPageMetas(parser.GetTree());
        ASSERT_EQ(metas.GetCount(), 1);
        EXPECT_EQ(head.WritesWhereTheyStand({TServerHead::StartTag(metas.GetItem(0))}), QList<bool>{c.robots});
    }
}

// Catches an element whose value a quote cut taken for one the writers can write back: the
// field showed "{{ i18n siteDescription }" and Save wrote it so, without the quotes and with
// nothing of the rest. An element is left as it stands unless the parse read every character of
// its start tag as its attributes; values read whole past their inner quotes and single quotes
// around double ones are read so.
TEST(HTMLHeadReading, AnElementWhoseValueAQuoteCutStaysAsItStands)
{
    const QString longCode = "{{ t \"" + QString(kMaxServerTagLength, u'x') + "\" }}";
    const struct { QString meta; bool stays; } cases[] = {
        {"<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }\">", true},
        {"<meta name=\"description\" content=\"" + longCode + "\">", true},
        {"<meta name=\"description\" content=\"say \"hi\" there\">", true},
        {"<meta name=\"description\" content=\"a \" b\">", true},
        {"<meta name=\"description\" content=\"{{ i18n \"siteDescription\" }}\">", false},
        {"<meta name=\"description\" content=\"@ViewData[\"Description\"]\">", false},
        {"<meta name='description' content='say \"hi\"' data-x=a>", false},
        {"<meta name = \"description\"\r\n content=\"Shoes\"/>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.meta.left(120).toStdString());
        THTMLParser parser;
        parser.SetHTML(Page("<title>T</title>\n" + c.meta + "\n<meta name=\"keywords\" content=\"k\">\n"));
        EXPECT_EQ(parser.ServerWritesMeta("description"), c.stays);
        EXPECT_FALSE(parser.ServerWritesMeta("keywords"));
    }
}

// Catches a block that a header opens before the head and its footer closes taken for a branch
// around each of the head's elements (what Insert wrote there was kept as the server's by every
// later run, and a new META went to the head's start instead of behind its title), and a branch
// inside the head, or one opened before it and closed within it, taken for none.
TEST(HTMLHeadReading, ABlockAroundTheWholeHeadConditionsNothingInIt)
{
    const QString page = "<?php if ( ! defined( 'DOING_AJAX' ) ) { ?>\n<!DOCTYPE html>\n<html>\n<head>\n<title>T</title>\n"
                         "<?php if ( $noindex ) { ?>\n<meta name=\"robots\" content=\"noindex\">\n<?php } ?>\n"
                         "<meta name=\"author\" content=\"Ann\">\n</head>\n<body>x</body>\n</html>\n<?php } ?>\n";
    THTMLParser parser;
    parser.Parse(page);
    const TServerHead head(page, parser.GetTree());
    EXPECT_EQ(head.InBlocks({page.indexOf("<title>"), page.indexOf("<meta name=\"robots\""), page.indexOf("<meta name=\"author\"")}),
              QList<bool>({false, true, false}));
    parser.SetHTML(page);
    ASSERT_TRUE(parser.SetMeta("description", "D", false));
    EXPECT_EQ(parser.GetHTML(), QString(page).replace("<title>T</title>\n", "<title>T</title>\n<meta name=\"description\" content=\"D\" />\n"));

    // Opened before the head and closed within it: what stands before the end is in a branch.
    const QString closed = "<?php if ( $a ) { ?>\n<html>\n<head>\n<title>T</title>\n<?php } ?>\n<meta name=\"b\" content=\"c\">\n"
                           "</head>\n<body>x</body>\n</html>\n";
    parser.Parse(closed);
    EXPECT_EQ(TServerHead(closed, parser.GetTree()).InBlocks({closed.indexOf("<title>"), closed.indexOf("<meta")}),
              QList<bool>({true, false}));
}

} // namespace
