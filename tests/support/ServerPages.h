#pragma once
// Pages of server templates as sites keep them (WordPress, PHP, ASP.NET, JSP, classic ASP),
// whose titles and META hold or stand in the server's code. Shared by the tests of the HTML
// editor, the parser's title and META writers and the meta-tag insert: what the program cannot
// read there it must leave byte for byte.

namespace qv::test {

struct TServerPage {
    const char *what;
    const char *page;
    const char *title; // as the editor shows it: the code as written, references decoded
    const char *kept;  // the META elements the server's code writes, as written, one a line
    // What a new META goes behind: the title's end tag, or the head tag where the title stands
    // in a branch of the code (pages of the other branch would miss it).
    const char *newMetaBehind = "</title>";
};

inline constexpr TServerPage kServerPages[] = {
    {"WordPress theme header",
     "<!DOCTYPE html>\n"
     "<html <?php language_attributes(); ?>>\n"
     "<head>\n"
     "<meta charset=\"<?php bloginfo( 'charset' ); ?>\" />\n"
     "<title><?php wp_title( '|', true, 'right' ); ?></title>\n"
     "<meta name=\"viewport\" content=\"width=device-width\" />\n"
     "<?php if ( $paged >= 2 ) { ?><meta name=\"robots\" content=\"noindex\"><?php } ?>\n"
     "<link rel=\"profile\" href=\"http://gmpg.org/xfn/11\" />\n"
     "<?php wp_head(); ?>\n"
     "</head>\n"
     "\n"
     "<body <?php body_class(); ?>>\n"
     "<div id=\"page\" class=\"hfeed site\">\n",
     "<?php wp_title( '|', true, 'right' ); ?>", "<meta name=\"robots\" content=\"noindex\">"},
    {"PHP page whose title reads an object",
     "<html>\r\n<head>\r\n<title><?php echo $page->title; ?></title>\r\n"
     "<meta name=\"keywords\" content=\"shoes\">\r\n</head>\r\n<body>\r\n<p>Hi</p>\r\n</body>\r\n</html>\r\n",
     "<?php echo $page->title; ?>", ""},
    {"PHP page with conditions around title and META",
     "<?php $title = page_title(); ?>\n"
     "<html>\n"
     "<head>\n"
     "<?php if ( $title ) : ?>\n"
     "<title><?php echo htmlspecialchars( $title ); ?> &ndash; Shop</title>\n"
     "<?php else : ?>\n"
     "<title>Shop</title>\n"
     "<?php endif; ?>\n"
     "<?php if ( is_search() ) : ?>\n"
     "<meta name=\"robots\" content=\"noindex, follow\">\n"
     "<?php endif; ?>\n"
     "<meta name=\"keywords\" content=\"shoes, boots\">\n"
     "</head>\n"
     "<body>\n<p>Hi</p>\n</body>\n</html>\n",
     "<?php echo htmlspecialchars( $title ); ?> \u2013 Shop", "<meta name=\"robots\" content=\"noindex, follow\">",
     "<head>"},
    {"ASP.NET page",
     "<%@ Page Language=\"C#\" AutoEventWireup=\"true\" CodeBehind=\"Default.aspx.cs\" Inherits=\"Site.Default\" %>\n"
     "<!DOCTYPE html>\n"
     "<html>\n"
     "<head>\n"
     "<title><%= Page.Title %></title>\n"
     "<% if (Model.NoIndex) { %>\n"
     "<meta name=\"robots\" content=\"noindex\" />\n"
     "<% } %>\n"
     "<meta name=\"description\" content=\"<%: Model.Description %>\" />\n"
     "<meta name=\"author\" content=\"Shop\" />\n"
     "</head>\n"
     "<body>\n<form id=\"form1\" runat=\"server\">x</form>\n</body>\n</html>\n",
     "<%= Page.Title %>",
     "<meta name=\"robots\" content=\"noindex\" />\n<meta name=\"description\" content=\"<%: Model.Description %>\" />"},
    {"JSP page",
     "<%@ page contentType=\"text/html; charset=UTF-8\" %>\n"
     "<%@ taglib prefix=\"c\" uri=\"http://java.sun.com/jsp/jstl/core\" %>\n"
     "<html>\n"
     "<head>\n"
     "<title><c:out value=\"${page.title}\"/></title>\n"
     "<c:if test=\"${page.noIndex}\">\n"
     "  <meta name=\"robots\" content=\"noindex\">\n"
     "</c:if>\n"
     "<% if (request.getParameter(\"q\") != null) { %>\n"
     "<meta name=\"googlebot\" content=\"nosnippet\">\n"
     "<% } %>\n"
     "<meta name=\"author\" content=\"Shop\">\n"
     "</head>\n"
     "<body>x</body>\n</html>\n",
     "<c:out value=\"${page.title}\"/>",
     "<meta name=\"robots\" content=\"noindex\">\n<meta name=\"googlebot\" content=\"nosnippet\">\n"
     "<meta name=\"author\" content=\"Shop\">"},
    {"classic ASP page",
     "<html>\n<head>\n<title><%= Server.HTMLEncode(pageTitle) %></title>\n"
     "<% If noIndex Then %>\n<meta name=\"robots\" content=\"noindex\">\n<% End If %>\n"
     "<meta name=\"keywords\" content=\"shop\">\n</head>\n<body>x</body>\n</html>\n",
     "<%= Server.HTMLEncode(pageTitle) %>", "<meta name=\"robots\" content=\"noindex\">"},
};

// A theme's footer: no head, nothing to read or write.
inline constexpr const char *kWordPressFooter = "</div><!-- #page -->\n<?php wp_footer(); ?>\n</body>\n</html>\n";

} // namespace qv::test
