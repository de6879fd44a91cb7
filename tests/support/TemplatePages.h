#pragma once
// Heads of templates whose META the server writes in ways the program cannot read: a condition
// in a template language (as text between tags, as code it cannot count, as a comment the
// server reads, as an element HTML does not define, as an attribute or a filled-in value that
// conditions its element), a wrapper it cannot tell from one, and META whose value the server
// fills in. Beside them heads that look alike but that the program reads whole: PHP code
// holding quotes and brackets, comments with a blank before "#", attributes HTML does not
// define on elements that hold no META. Shared by the tests of the meta-tag insert and the
// HTML editor.

#include <QByteArray>

namespace qv::test {

struct TTemplateHead {
    const char *what;
    const char *head;   // what stands between "<head>\n" and "</head>"
    const char *server; // the part of the head the server writes, which must stay as written
    const char *kept;   // the META elements of it, as written, one a line
};

// The whole page of a head.
inline QByteArray TemplatePage(const TTemplateHead &row)
{
    return QByteArray("<!DOCTYPE html>\n<html>\n<head>\n") + row.head + "</head>\n<body>\n<p>x</p>\n</body>\n</html>\n";
}

#define QV_ROBOTS "<meta name=\"robots\" content=\"noindex\">\n"

inline constexpr TTemplateHead kTemplateHeads[] = {
    {"Jinja condition", "<title>{{ title }}</title>\n{% if noindex %}\n" QV_ROBOTS "{% endif %}\n"
     "<meta name=\"description\" content=\"Old\">\n",
     "{% if noindex %}\n" QV_ROBOTS "{% endif %}\n<meta name=\"description\" content=\"Old\">\n",
     "<meta name=\"robots\" content=\"noindex\">\n<meta name=\"description\" content=\"Old\">"},
    {"Blade condition", "@if ($noindex)\n" QV_ROBOTS "@endif\n", "@if ($noindex)\n" QV_ROBOTS "@endif\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"Handlebars condition", "{{#if noindex}}\n" QV_ROBOTS "{{/if}}\n", "{{#if noindex}}\n" QV_ROBOTS "{{/if}}\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"ERB condition over lines", "<% if @noindex %>\n" QV_ROBOTS "<% end %>\n", "<% if @noindex %>\n" QV_ROBOTS "<% end %>\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"condition by an attribute of Vue", "<meta name=\"robots\" content=\"noindex\" v-if=\"noindex\">\n",
     "<meta name=\"robots\" content=\"noindex\" v-if=\"noindex\">\n",
     "<meta name=\"robots\" content=\"noindex\" v-if=\"noindex\">"},
    {"server-side include condition", "<!--#if expr=\"$noindex\" -->\n" QV_ROBOTS "<!--#endif -->\n",
     "<!--#if expr=\"$noindex\" -->\n" QV_ROBOTS "<!--#endif -->\n", "<meta name=\"robots\" content=\"noindex\">"},
    // Languages the program has no word of: each is read as text, an attribute or an element
    // HTML does not define, or code it cannot count.
    {"Go template condition", "{{if .NoIndex}}\n" QV_ROBOTS "{{end}}\n", "{{if .NoIndex}}\n" QV_ROBOTS "{{end}}\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"Razor condition", "@if (Model.NoIndex) {\n" QV_ROBOTS "}\n", "@if (Model.NoIndex) {\n" QV_ROBOTS "}\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"Smarty condition", "{if $noindex}\n" QV_ROBOTS "{/if}\n", "{if $noindex}\n" QV_ROBOTS "{/if}\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"Mako condition", "% if noindex:\n" QV_ROBOTS "% endif\n", "% if noindex:\n" QV_ROBOTS "% endif\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"EEx condition", "<%= if @noindex do %>\n" QV_ROBOTS "<% end %>\n", "<%= if @noindex do %>\n" QV_ROBOTS "<% end %>\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"FreeMarker condition", "<#if noindex>\n" QV_ROBOTS "</#if>\n", "<#if noindex>\n" QV_ROBOTS "</#if>\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"ColdFusion condition", "<cfif noindex>\n" QV_ROBOTS "</cfif>\n", "<cfif noindex>\n" QV_ROBOTS "</cfif>\n",
     "<meta name=\"robots\" content=\"noindex\">"},
    {"Thymeleaf attribute", "<meta name=\"robots\" content=\"noindex\" th:if=\"${noindex}\">\n",
     "<meta name=\"robots\" content=\"noindex\" th:if=\"${noindex}\">\n",
     "<meta name=\"robots\" content=\"noindex\" th:if=\"${noindex}\">"},
    {"Angular attribute", "<meta name=\"robots\" content=\"noindex\" *ngIf=\"noindex\">\n",
     "<meta name=\"robots\" content=\"noindex\" *ngIf=\"noindex\">\n",
     "<meta name=\"robots\" content=\"noindex\" *ngIf=\"noindex\">"},
    // Elements HTML does not define that decide what the server writes, though their
    // attributes are HTML's: from them on the head is the server's.
#define QV_ROBOTS_IN(what, open, close) {what, open "\n" QV_ROBOTS close "\n", open "\n" QV_ROBOTS close "\n", QV_ROBOTS_KEPT}
#define QV_ROBOTS_KEPT "<meta name=\"robots\" content=\"noindex\">"
    {"HTML::Template condition with its else",
     "<TMPL_IF NAME=\"noindex\">\n" QV_ROBOTS "<TMPL_ELSE>\n<meta name=\"robots\" content=\"index\">\n</TMPL_IF>\n",
     "<TMPL_IF NAME=\"noindex\">\n" QV_ROBOTS "<TMPL_ELSE>\n<meta name=\"robots\" content=\"index\">\n</TMPL_IF>\n",
     QV_ROBOTS_KEPT "\n<meta name=\"robots\" content=\"index\">"},
    QV_ROBOTS_IN("Struts presence condition", "<logic:present name=\"noindex\">", "</logic:present>"),
    QV_ROBOTS_IN("Struts loop", "<logic:iterate id=\"m\" name=\"metas\">", "</logic:iterate>"),
    QV_ROBOTS_IN("HTL condition", "<sly data-sly-test=\"${properties.noindex}\">", "</sly>"),
    QV_ROBOTS_IN("Marko condition", "<if(input.noindex)>", "</if>"),
    QV_ROBOTS_IN("ESI removal", "<esi:remove>", "</esi:remove>"),
    QV_ROBOTS_IN("ESI attempt", "<esi:try>\n<esi:attempt>", "</esi:attempt>\n</esi:try>"),
    QV_ROBOTS_IN("Shiro guest condition", "<shiro:guest>", "</shiro:guest>"),
    QV_ROBOTS_IN("Textpattern condition", "<txp:if_section name=\"archive\">", "</txp:if_section>"),
#undef QV_ROBOTS_IN
    // A wrapper that writes what it holds as it stands is kept the same way: the program cannot
    // tell it from a condition.
#define QV_DESCRIPTION_IN(what, open, close)                                                                 \
    {what, open "\n<meta name=\"description\" content=\"Old\">\n" close, open "\n<meta name=\"description\" content=\"Old\">\n" close, \
     "<meta name=\"description\" content=\"Old\">"}
    QV_DESCRIPTION_IN("ColdFusion output wrapper", "<cfoutput>\n<title>#title#</title>", "</cfoutput>\n"),
    QV_DESCRIPTION_IN("Struts tag without condition", "<html:base/>", ""),
#undef QV_DESCRIPTION_IN
    // A condition by a value the server fills in, in an attribute HTML defines.
    {"HTL condition on the META", "<meta name=\"robots\" content=\"noindex\" data-sly-test=\"${properties.noindex}\">\n",
     "<meta name=\"robots\" content=\"noindex\" data-sly-test=\"${properties.noindex}\">\n",
     "<meta name=\"robots\" content=\"noindex\" data-sly-test=\"${properties.noindex}\">"},
    // A value the server fills in: only that META is the server's.
    {"placeholder in a value", "<meta name=\"description\" content=\"{{ page.description }}\">\n<meta name=\"author\" content=\"Ann\">\n",
     "<meta name=\"description\" content=\"{{ page.description }}\">\n",
     "<meta name=\"description\" content=\"{{ page.description }}\">"},
    {"JSTL tag in a value", "<meta name=\"description\" content=\"<c:out value=\"${desc}\"/>\">\n",
     "<meta name=\"description\" content=\"<c:out value=\"${desc}\"/>\">\n",
     "<meta name=\"description\" content=\"<c:out value=\"${desc}\"/>\">"},
    {"ASP.NET control in a value", "<meta name=\"description\" content=\"<asp:Literal ID=\"litDesc\" runat=\"server\" />\" />\n",
     "<meta name=\"description\" content=\"<asp:Literal ID=\"litDesc\" runat=\"server\" />\" />\n",
     "<meta name=\"description\" content=\"<asp:Literal ID=\"litDesc\" runat=\"server\" />\" />"},
    {"PHP in a value with quotes", "<meta name=\"description\" content=\"<?php echo \"$desc\"; ?>\">\n",
     "<meta name=\"description\" content=\"<?php echo \"$desc\"; ?>\">\n",
     "<meta name=\"description\" content=\"<?php echo \"$desc\"; ?>\">"},
#define QV_FILLED(what, value)                                                                                 \
    {what, "<meta name=\"description\" content=\"" value "\">\n", "<meta name=\"description\" content=\"" value "\">\n", \
     "<meta name=\"description\" content=\"" value "\">"}
    QV_FILLED("Smarty placeholder", "{$description|escape}"),
    QV_FILLED("Blade placeholder", "{!! $description !!}"),
    QV_FILLED("Template Toolkit placeholder", "[% page.description %]"),
    QV_FILLED("Velocity placeholder", "$!{description}"),
    QV_FILLED("ColdFusion call", "#encodeForHTMLAttribute(page.description)#"),
    QV_FILLED("Razor placeholder", "@description"),
    // Of languages the program has no word of.
    QV_FILLED("Movable Type tag", "<$mt:EntryExcerpt$>"),
    QV_FILLED("Cheetah placeholder", "$description"),
    QV_FILLED("TYPO3 marker", "###DESCRIPTION###"),
#undef QV_FILLED
    // A block a header opens and its footer closes.
    {"PHP block the footer closes", "<?php if ( ! is_404() ) { ?>\n<meta name=\"description\" content=\"Old\">\n",
     "<?php if ( ! is_404() ) { ?>\n<meta name=\"description\" content=\"Old\">\n",
     "<meta name=\"description\" content=\"Old\">"},
};

#undef QV_ROBOTS_KEPT
#undef QV_ROBOTS

// Heads the program reads whole, though they hold a template's code, comments or attributes
// HTML does not define.
inline constexpr TTemplateHead kReadableTemplateHeads[] = {
    {"PHP reading an array in the head", "<?php $robots = $settings['robots']; ?>\n<meta name=\"description\" content=\"Old\">\n",
     "", ""},
    {"Dreamweaver template page",
     "<!-- #BeginEditable \"doctitle\" -->\n<title>Shop</title>\n<!-- #EndEditable -->\n"
     "<meta name=\"description\" content=\"Old\">\n<!-- #BeginEditable \"head\" --><!-- #EndEditable -->\n",
     "", ""},
    {"editor's region", "<!-- #region meta -->\n<meta name=\"description\" content=\"Old\">\n<!-- #endregion -->\n", "", ""},
    {"AMP page",
     "<script async src=\"https://cdn.ampproject.org/v0.js\"></script>\n"
     "<script async custom-element=\"amp-carousel\" src=\"https://cdn.ampproject.org/v0/amp-carousel-0.1.js\"></script>\n"
     "<style amp-boilerplate>body{visibility:hidden}</style><noscript><style amp-boilerplate>body{visibility:visible}</style></noscript>\n"
     "<style amp-custom>h1{color:red}</style>\n<meta name=\"description\" content=\"Old\">\n",
     "", ""},
    {"prerendered Angular", "<style ng-app-id=\"ng\">h1{color:red}</style>\n<meta name=\"description\" content=\"Old\">\n", "", ""},
    {"background sound", "<bgsound src=\"intro.mid\" loop=\"infinite\">\n<meta name=\"description\" content=\"Old\">\n", "", ""},
    {"condition by an attribute of its own element",
     "<link rel=\"preload\" href=\"a.css\" v-if=\"fast\">\n<meta name=\"description\" content=\"Old\">\n", "", ""},
};

} // namespace qv::test
