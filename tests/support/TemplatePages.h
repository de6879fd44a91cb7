#pragma once
// Heads of templates whose META the server writes in ways the program cannot read: a condition
// in a template language (as text between tags, as code it cannot count, as a comment the
// server reads, as an element or attribute HTML does not define), and META whose value the
// server fills in. Beside them heads that look alike but that the program reads whole: a
// wrapper that always writes what it holds, PHP code holding quotes and brackets. Shared by the
// tests of the meta-tag insert and the HTML editor.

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
    // A block a header opens and its footer closes.
    {"PHP block the footer closes", "<?php if ( ! is_404() ) { ?>\n<meta name=\"description\" content=\"Old\">\n",
     "<?php if ( ! is_404() ) { ?>\n<meta name=\"description\" content=\"Old\">\n",
     "<meta name=\"description\" content=\"Old\">"},
};

#undef QV_ROBOTS

// Heads the program reads whole, though they hold a template's code or tags.
inline constexpr TTemplateHead kReadableTemplateHeads[] = {
    {"ColdFusion output wrapper", "<cfoutput>\n<title>#title#</title>\n<meta name=\"description\" content=\"Old\">\n</cfoutput>\n",
     "", ""},
    {"Struts tag without condition", "<html:base/>\n<meta name=\"description\" content=\"Old\">\n", "", ""},
    {"PHP reading an array in the head", "<?php $robots = $settings['robots']; ?>\n<meta name=\"description\" content=\"Old\">\n",
     "", ""},
};

} // namespace qv::test
