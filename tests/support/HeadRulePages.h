#pragma once
// Pages whose head is hard to tell, shared by the tests of every writer into a page's head (the
// meta-tag insert, the HTML editor's title) and of every reader of a crawled page's head.
// In the writers' tables "|" marks where the page's head start tag ends, which is where a
// writer puts what it adds; a page without "|" has no head that takes anything. No head there
// holds a title; the one title outside a head is "Minimal".

#include <QByteArray>

namespace qv::test {

struct THeadRulePage {
    const char *what;
    const char *page;
};

inline constexpr THeadRulePage kHeadRulePages[] = {
    // What stands before "<html>" hides no head.
    {"ASP.NET page", "<%@ Page Language=\"C#\" AutoEventWireup=\"true\" %>\n<!DOCTYPE html>\n<html>\n<head>|\n"
                     "</head>\n<body><p>Hi</p></body>\n</html>\n"},
    {"JSP page", "<%@ page contentType=\"text/html; charset=UTF-8\" %>\n<html><head>|\n</head><body>x</body></html>\n"},
    {"font left open before html", "<font face=\"Arial\">\n<html><head>|\n</head><body>x</body></html>\n"},
    {"div left open before html", "<div>\n<html><head>|\n</head>\n<body>x</body></html>\n"},
    {"PHP page without body tag",
     "<?php if ($a > 1) { echo \"x\"; } ?>\n<html><head>|\n</head>\n<p>Hi</p>\n</html>\n"},
    {"Razor page without body tag", "@{ Layout = null; }\n<!DOCTYPE html>\n<html><head>|\n</head>\n<p>Hi</p>\n</html>\n"},
    // The parser keeps a server page's code partly as text or elements; neither begins the body.
    {"WordPress theme header",
     "<!DOCTYPE html>\n<html <?php language_attributes(); ?>>\n<head>|\n<?php wp_head(); ?>\n</head>\n"
     "<body <?php body_class(); ?>>\n<div class=\"site\">x</div>\n"},
    {"ASP.NET master page",
     "<%@ Master Language=\"C#\" %>\n<html>\n<head>|\n<asp:ContentPlaceHolder ID=\"head\" runat=\"server\" />\n"
     "</head>\n<body><form runat=\"server\">x</form></body></html>\n"},
    {"JSP page with code before its head",
     "<%@ page contentType=\"text/html\" %>\n<html>\n<% if (items.size() > 0) { %>\n<head>|\n</head>\n<p>x</p>\n"
     "<% } %>\n</html>\n"},
    {"XML prolog, doctype and comment",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<!-- saved -->\n"
     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>|\n</head><body>x</body></html>\n"},
    // An inline drawing's title is not the page's.
    {"SVG icon with a title", "<html><head>|\n</head><body><svg><title>Icon</title></svg></body></html>\n"},
    // Once the body has begun, "<head>" is text.
    {"page without html, head and body tags", "<title>Minimal</title>\nWrite the <head> first...\n"},
    {"sentence naming the head tag", "Write the <head> first.\n"},
    {"head in a paragraph", "<html>\n<p>Write the <head> first.</p>\n</html>\n"},
    {"head after the body tag", "<html><body>\n<head>\n</body></html>\n"},
};

// Pages with META elements that are not the head's own, which a writer must neither read, replace
// nor move: each has a head marked as above, and no title and no META of the head's own.
inline constexpr THeadRulePage kForeignMetaPages[] = {
    {"refresh in a noscript of the head",
     "<html><head>|\n<noscript><meta http-equiv=\"refresh\" content=\"0; url=/nojs.html\"></noscript>\n</head>\n"
     "<body>x</body></html>\n"},
    {"description in a template of the body",
     "<html><head>|\n</head>\n<body><template><meta name=\"description\" content=\"Card\"></template></body></html>\n"},
    {"keywords in a template of the head",
     "<html><head>|\n<template><meta name=\"keywords\" content=\"card\"></template>\n</head><body>x</body></html>\n"},
    {"description in an inline SVG",
     "<html><head>|\n</head>\n<body><svg><metadata><meta name=\"description\" content=\"Icon\"></metadata></svg></body>"
     "</html>\n"},
    {"keywords in MathML", "<html><head>|\n</head>\n<body><math><meta name=\"keywords\" content=\"x\"></math></body></html>\n"},
    {"description in the body", "<html><head>|\n</head>\n<body><p>x</p><meta name=\"description\" content=\"Body\"></body></html>\n"},
    // An element that cannot stand in a head begins the body, with or without a body tag.
    {"description in a div of a page without body tag",
     "<html><head>|\n</head>\n<div class=\"main\"><meta name=\"description\" content=\"Div description\"><p>Text.</p>"
     "</div>\n</html>\n"},
    {"keywords behind an image in the head",
     "<html><head>|\n<img src=\"pixel.gif\"><meta name=\"keywords\" content=\"late\">\n</head><body>x</body></html>\n"},
    {"PHP page with a noscript refresh, without body tag",
     "<?php if ($a > 1) { echo \"x\"; } ?>\n<html><head>|\n<noscript><meta http-equiv=\"refresh\" content=\"0; url=/nojs.html\">"
     "</noscript>\n</head>\n<p>Hi</p>\n</html>\n"},
};

// Pages whose own title and META a reader of crawled pages must tell from a drawing's, a
// template's, a noscript's or the body's: the title a browser shows and what the page's head
// says ("" where it says nothing). None has a second title or META name of its own.
struct THeadFactsPage {
    const char *what;
    const char *page;
    const char *title;
    const char *description;
    const char *keywords;
    const char *robots;
    const char *refresh;
};

inline constexpr THeadFactsPage kHeadFactsPages[] = {
    {"description in a template of the body",
     "<html><head><title>Shop</title><meta name=\"description\" content=\"Head\"></head>\n"
     "<body><template><meta name=\"description\" content=\"Card\"></template><p>x</p></body></html>\n",
     "Shop", "Head", "", "", ""},
    {"SVG icon's title on a page without title",
     "<html><head><meta name=\"keywords\" content=\"icons\"></head>\n"
     "<body><svg><title>Icon four</title></svg></body></html>\n",
     "", "", "icons", "", ""},
    {"META in a div of a page without body tag",
     "<html><head><title>Main</title><meta name=\"robots\" content=\"index\"></head>\n"
     "<div class=\"main\"><meta name=\"description\" content=\"Div description\">"
     "<meta name=\"robots\" content=\"noindex\"><p>Text.</p></div>\n</html>\n",
     "Main", "", "", "index", ""},
    {"refresh in a noscript, SVG icon's title behind the page's",
     "<html><head><title>Page</title><noscript><meta http-equiv=\"refresh\" content=\"0; url=/nojs.html\">"
     "</noscript></head>\n<body><svg><title>Cart</title></svg>x</body></html>\n",
     "Page", "", "", "", ""},
    // A browser shows the first title wherever it stands; the META behind a DIV are the body's.
    {"DIV before the head",
     "<html><div class=\"banner\">Sale</div><head><title>Shop</title><meta name=\"description\" content=\"Late\">"
     "</head><body>x</body></html>\n",
     "Shop", "", "", "", ""},
    {"only title behind a DIV of a page without body tag",
     "<html><head><meta name=\"keywords\" content=\"k\"></head>\n<div>x</div><title>Late</title>\n</html>\n",
     "Late", "", "k", "", ""},
};

// Pages with a second title that a browser sees (a repeated title) or does not.
struct TRepeatedTitlePage {
    const char *what;
    const char *page;
    bool repeated;
};

inline constexpr TRepeatedTitlePage kRepeatedTitlePages[] = {
    {"second title in a paragraph", "<html><head><title>A</title></head><body><p><title>B</title></p></body></html>", true},
    {"second title in preformatted text",
     "<html><head><title>A</title></head><body><pre><title>B</title></pre></body></html>", true},
    {"second title behind a DIV of a page without body tag",
     "<html><head><title>A</title></head>\n<div>x</div><title>B</title>\n</html>", true},
    {"title in a text area", "<html><head><title>A</title></head><body><textarea><title>B</title></textarea></body></html>",
     false},
    {"title in a noscript", "<html><head><title>A</title></head><body><noscript><title>B</title></noscript></body></html>",
     false},
    {"title in a template", "<html><head><title>A</title><template><title>B</title></template></head></html>", false},
    {"SVG icon's title", "<html><head><title>A</title></head><body><svg><title>B</title></svg></body></html>", false},
};

// The page without the mark.
inline QByteArray HeadRulePageText(const THeadRulePage &page)
{
    return QByteArray(page.page).replace('|', QByteArray());
}

// The page with `added` put where the mark is; empty for a page without head.
inline QByteArray HeadRulePageWith(const THeadRulePage &page, const QByteArray &added)
{
    const QByteArray text(page.page);
    return text.contains('|') ? QByteArray(text).replace('|', added) : QByteArray();
}

} // namespace qv::test
