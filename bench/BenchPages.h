/*
 * Writes synthetic HTML pages into one byte buffer, driven by a seeded random engine. A page is a
 * head, a navigation, the requested number of randomly picked sections, a footer and a script,
 * appended in call order. The writers share the engine as well as the buffer, so adding, removing
 * or reordering a draw changes the random content that follows.
 */
#pragma once
// Generated pages shaped like shop, news and forum pages: head data, navigation, scripts and
// styles, tables with left-out end tags, comments, entities, multi-byte text and a little broken
// markup. The same seed gives the same pages every run.

#include <QByteArray>

#include <iterator>
#include <random>

namespace qv::bench {

class PageWriter {
public:
    explicit PageWriter(unsigned seed) : FRandom(seed) {}

    // Clears the text but not the engine: a second call on the same writer goes on in the
    // sequence. To repeat a page, make a new writer with the same seed.
    QByteArray Page(int sections)
    {
        FOut.clear();
        Head();
        // The header division opened here is closed at the end of Navigation, so the two belong
        // together.
        Add("<body class=\"page\">\n<div id=header><a href=\"/\"><img src=\"/logo.png\" alt=\"Shop &amp; More\" "
            "width=120 height=40></a>\n");
        Navigation();
        for (int i = 0; i < sections; ++i) {
            switch (Pick(4)) {
            case 0: Article(); break;
            case 1: Table(); break;
            case 2: Form(); break;
            default: Listing(); break;
            }
        }
        Add("<div id=footer><p>&copy; 2026 Example &middot; <a href='/imprint'>Imprint</a> | "
            "<a href=\"/privacy?lang=de\" rel=nofollow>Datenschutz</a></div>\n");
        InlineScript();
        Add("</body>\n</html>\n");
        return FOut;
    }

private:
    // The upper bound is inclusive, hence n - 1: Pick(4) gives 0 to 3, and n must be at least 1.
    // How engine output maps to the range is up to the standard library, so another one may give
    // other pages for the same seed.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FRandom); }
    void Add(const char *text) { FOut += text; }
    void Add(const QByteArray &text) { FOut += text; }

    // Entities in the list count as words and go in unescaped, so the result is already HTML and
    // also fits a quoted attribute value.
    QByteArray Words(int count)
    {
        static const char *const words[] = {
            "search", "engine", "optimisation", "page", "ranking", "keyword", "Größe", "Straße",
            "données", "référencement", "検索", "エンジン", "price", "delivery", "quality", "offer",
            "&amp;", "&nbsp;", "&#8212;", "review", "customer", "the", "and", "of", "with", "for"};
        QByteArray text;
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ' ';
            text += words[Pick(int(std::size(words)))];
        }
        return text;
    }

    // The inline script holds a less-than sign, ampersands and a closing div inside a string,
    // which a parser must take as script text. The conditional comment hides a whole script
    // element.
    void Head()
    {
        Add("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
        Add(Words(6));
        Add("</title>\n<meta name=\"description\" content=\"");
        Add(Words(20));
        Add("\">\n<meta name=\"keywords\" content=\"shop, seo, ranking\">\n"
            "<meta name=viewport content=\"width=device-width, initial-scale=1\">\n"
            "<link rel=\"stylesheet\" href=\"/css/site.css?v=3\" type=\"text/css\">\n"
            "<style type=\"text/css\">\nbody { margin: 0; font: 14px/1.4 sans-serif }\n"
            "#nav > li { display: inline-block } a[href^='http'] { color: #06c }\n</style>\n"
            "<script src=\"/js/jquery.min.js\"></script>\n"
            "<script>window.dataLayer = window.dataLayer || []; function gtag(){ if (a < b && c > d) "
            "{ document.write('<div class=\"x\">' + b + '</div>'); } }</script>\n"
            "<!--[if lt IE 9]><script src=\"/js/html5shiv.js\"></script><![endif]-->\n</head>\n");
    }

    void Navigation()
    {
        Add("<ul id=\"nav\">\n");
        for (int i = 0; i < 12; ++i) {
            Add(QByteArray("<li><a href=\"/category/") + QByteArray::number(i) + "/\" title=\"" + Words(2)
                + "\">" + Words(2) + "</a>\n");  // LI end tags left out, as many sites do
        }
        Add("</ul>\n</div>\n");
    }

    void Article()
    {
        Add(QByteArray("<div class=\"article\" id=a") + QByteArray::number(Pick(100000)) + ">\n<h2>" + Words(5)
            + "</h2>\n");
        // 2 to 6 paragraphs, with 25 to 64 words before the bold part.
        const int paragraphs = 2 + Pick(5);
        for (int i = 0; i < paragraphs; ++i) {
            Add("<p>");
            Add(Words(25 + Pick(40)));
            Add(" <b>");
            Add(Words(2));
            Add("</b> <a href=\"https://www.example.com/p?id=");
            Add(QByteArray::number(Pick(9999)));
            Add("&amp;ref=list\">");
            Add(Words(3));
            Add("</a> ");
            Add(Words(10));
            // About one in three stays open. If the last one does, no paragraph follows to close
            // it: it takes in the image and ends at the closing div.
            Add(Pick(3) ? "</p>\n" : "\n");  // some paragraphs are closed by the next one
        }
        Add("<img src=\"/img/photo.jpg\" alt=\"");
        Add(Words(4));
        Add("\" width=\"300\" height=\"200\"><br>\n<!-- article end -->\n</div>\n");
    }

    void Table()
    {
        Add("<table class=prices border=0 cellpadding=2>\n<tr><th>Product<th>Price<th>Stock\n");
        // 5 to 24 rows; cells and rows end where the next one starts.
        const int rows = 5 + Pick(20);
        for (int i = 0; i < rows; ++i) {
            Add("<tr><td><a href=\"/p/");
            Add(QByteArray::number(i));
            Add("\">");
            Add(Words(3));
            Add("</a><td align=right>");
            Add(QByteArray::number(Pick(1000)));
            Add(",99&nbsp;&euro;<td>");
            Add(Pick(2) ? "yes" : "<span style='color:red'>no</span>");
            Add("\n");
        }
        Add("</table>\n");
    }

    void Form()
    {
        Add("<form action=\"/search\" method=get><fieldset><legend>Search</legend>\n"
            "<input type=text name=q value=\"\" placeholder=\"Suche &hellip;\">\n<select name=cat>");
        for (int i = 0; i < 8; ++i)
            Add(QByteArray("<option value=") + QByteArray::number(i) + ">" + Words(1));
        Add("</select>\n<input type=submit value=\"Go &gt;\"></fieldset></form>\n");
    }

    void Listing()
    {
        Add("<div class=\"list\"><h3>");
        Add(Words(3));
        Add("</h3>\n<ol>\n");
        const int items = 3 + Pick(10);
        for (int i = 0; i < items; ++i) {
            Add("<li><strong>");
            Add(Words(2));
            Add("</strong> ");
            Add(Words(8));
            Add("</li>\n");
        }
        Add("</ol> a > b </div>\n");  // a stray ">" in text
    }

    // A closing tag inside a string again, here a paragraph's. Nothing is drawn from the engine,
    // so the script is the same on every page.
    void InlineScript()
    {
        Add("<script type=\"text/javascript\">\nvar _q = _q || []; for (var i = 0; i < 10; i++) { _q.push(['_track', "
            "'</p>']); }\n</script>\n");
    }

    std::mt19937 FRandom;
    QByteArray FOut;
};

} // namespace qv::bench
