// Entity references as browsers read them, escaping and the start tag splitter.

#include "QStringPrinter.h"
#include "html/HTMLEntities.h"
#include "html/HTMLEntityTable_p.h"
#include "html/htmlmisc.h"

#include <gtest/gtest.h>

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

// Catches a name of the table that the lookup misses (the table out of order, a name cut) or
// reads as another.
TEST(HTMLEntities, EveryNameOfTheTableReads)
{
    const auto table = HTMLNamedReferences();
    EXPECT_EQ(table.size(), 2231u);
    for (const THTMLNamedReference &entry : table) {
        const QString text = QLatin1String("&") + QLatin1String(entry.Name) + QLatin1String(" ");
        const TCharacterReference read = ReadCharacterReference(text, 0, false);
        const char32_t characters[] = {entry.First, entry.Second};
        EXPECT_EQ(read.Text, QString::fromUcs4(characters, entry.Second ? 2 : 1)) << entry.Name;
        EXPECT_EQ(read.Length, text.size() - 1) << entry.Name;
    }
}

// Catches references read otherwise than browsers read them: a name of another letter case, an
// old name in an attribute that a letter or "=" follows, the longest name not taken, numbers
// in the range Windows-1252 fills.
TEST(HTMLEntities, ReadsReferencesAsBrowsersDo)
{
    const struct { const char16_t *text; bool attribute; qsizetype length; const char16_t *characters; } cases[] = {
        {u"&ndash; a", false, 7, u"\u2013"},
        {u"&Eacute;&eacute;", false, 8, u"\u00C9"},
        {u"&EAcute;", false, 0, u""},
        {u"&copy 2024", false, 5, u"\u00A9"},
        {u"&copy2024", false, 5, u"\u00A9"},
        {u"&copy=2", true, 0, u""},
        {u"&copya", true, 0, u""},
        {u"&copy;a", true, 6, u"\u00A9"},
        {u"&notit;", false, 4, u"\u00AC"},
        {u"&notin;", false, 7, u"\u2209"},
        {u"&ndash", false, 0, u""},
        {u"&#8211;", false, 7, u"\u2013"},
        {u"&#x2013", false, 7, u"\u2013"},
        {u"&#150;", false, 6, u"\u2013"},
        {u"&#0;", false, 4, u"\uFFFD"},
        {u"&#;", false, 0, u""},
        {u"&#x;", false, 0, u""},
        {u"&bogus;", false, 0, u""},
        {u"&", false, 0, u""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const TCharacterReference read = ReadCharacterReference(text, 0, c.attribute);
        EXPECT_EQ(read.Length, c.length) << text.toStdString();
        EXPECT_EQ(read.Text, c.length ? QString::fromUtf16(c.characters) : QString()) << text.toStdString();
    }
}

// Catches a page's text read otherwise than a browser reads it: "+" and "%" taken for an
// address's escapes, an old name without ";" left as written, a no-break space made a blank, a
// reference decoded twice, an old name before "=" read in a value.
TEST(ReadHTMLText, ReadsAPagesTextAsABrowserDoes)
{
    const struct { const char16_t *text; bool attribute; const char16_t *read; } cases[] = {
        {u"C++ &amp; C# tools + 100%25 cotton", false, u"C++ & C# tools + 100%25 cotton"},
        {u"Café C++ tools %41", false, u"Café C++ tools %41"},
        {u"Tom &amp Jerry &copy 2024", false, u"Tom & Jerry © 2024"},
        {u"Tom &amp Jerry &copy 2024", true, u"Tom & Jerry © 2024"},
        {u"a&nbsp;&nbsp;&nbsp;b", false, u"a   b"},
        {u"&amp;lt; &amp;#65;", false, u"&lt; &#65;"},
        {u"?a=1&copy=2&amp=3", false, u"?a=1©=2&=3"},
        {u"?a=1&copy=2&amp=3", true, u"?a=1&copy=2&amp=3"},
        {u"AT&T & &bogus; &#x; &", false, u"AT&T & &bogus; &#x; &"},
        {u"&#150;&#x1F600&#0;", false, u"–😀�"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadHTMLText(S(c.text), c.attribute), S(c.read)) << S(c.text).toStdString() << " " << c.attribute;
}

// Catches a wrong replacement order ("&lt;" turning into "&amp;lt;" or the reverse).
TEST(HTMLEscape, EscapesAmpersandFirstAndReadsBack)
{
    const QString text = QStringLiteral("a<b & \"c\" 'd'>");
    EXPECT_EQ(HTMLEscape(text), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(ReadHTMLText(HTMLEscape(text), false), text);
    EXPECT_EQ(HTMLEscapeAttribute(text), "a&lt;b &amp; &quot;c&quot; 'd'&gt;");
    EXPECT_EQ(ReadHTMLText(HTMLEscapeAttribute(text), true), text);
}

struct TagCase { const char *text; const char *name; QStringList params; };

// Catches quoted blanks splitting a value, blanks around "=" splitting an attribute, and a tag
// split by rules of its own: a minifier's attributes glued together, a quote in an unquoted value
// or a form feed, server code that a quoted value holds running on to a later tag.
TEST(ParseTagText, SplitsNameAndAttributeLines)
{
    const TagCase cases[] = {
        {"a href=x title='A b' data=\"q\"", "a", {"href=x", "title=A b", "data=q"}},
        {"<img src = \"a.gif\">", "img", {"src=a.gif"}},
        {"<img\r\n src=\r\n'a b'\talt=\"it's\">", "img", {"src=a b", "alt=it's"}},
        {"<input checked disabled>", "input", {"checked", "disabled"}},
        {"<a title=\"x > y\">", "a", {"title=x > y"}},
        // As the HTML Standard's tokenizer reads them: a quote opens a value only behind "=", the
        // next name begins behind a quoted value, "/" and the blanks (form feed too) end a name,
        // only the blanks end an unquoted value.
        {"<a href=\"p.html\"title=\"t\">", "a", {"href=p.html", "title=t"}},
        {"<a href=\"s.html\"/title=\"x\">", "a", {"href=s.html", "title=x"}},
        {"<a title=Bob's href=\"bob.html\">", "a", {"title=Bob's", "href=bob.html"}},
        {"<a\fhref=\"ff.html\"\ftitle=f>", "a", {"href=ff.html", "title=f"}},
        {"<a/href=x/y/>", "a", {"href=x/y/"}},
        {"<a b\"c=d e'f>", "a", {"b\"c=d", "e'f"}},
        {"<a x=>", "a", {"x="}},
        {"<a =x>", "a", {"=x"}},
        {"<input checked/>", "input", {"checked"}},
        // Server code between attributes is one line, code in a quoted value ends with it.
        {"<option <?php selected(); ?>value=\"1\"<?= $c ?>>", "option", {"<?php selected(); ?>", "value=1", "<?= $c ?>"}},
        {"<span data-x=\"<%\" title=\"%>\">", "span", {"data-x=<%", "title=%>"}},
        {"<", "<", {}},
        {"<>", "", {}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        QStringList params;
        EXPECT_EQ(ParseTagText(QString::fromUtf8(c.text), params), c.name) << c.text;
        EXPECT_EQ(params, c.params) << c.text;
    }
    // A NUL reads as U+FFFD, as in a browser: a link holding one is requested as "%EF%BF%BD".
    QStringList params;
    ParseTagText(QStringLiteral("<a href=\"n") + QChar(0) + QStringLiteral("l.html\">"), params);
    EXPECT_EQ(params, QStringList{QStringLiteral("href=n\uFFFDl.html")});
}

// Catches a start tag read otherwise than a browser reads it: a value cut at a quote glued to what
// followed it, a quote where no value opens, taken for a tag that reads whole; a minifier's tag
// without blanks between its attributes taken for one that does not.
TEST(StartTagReadsWhole, TellsAStartTagReadAsABrowserReadsIt)
{
    const struct { const char *tag; bool whole; } cases[] = {
        {"<meta name=\"d\" content='say \"hi\"'>", true},
        {"<img src = \"a.gif\"\r\n alt=x checked/>", true},
        {"<meta <?php echo $a; ?> name=\"d\"<?php echo $b; ?><?= $c ?> x>", true},
        {"<meta name=\"description\"content=\"Garden tools\">", true},
        {"<meta name=\"description\"/content=\"Garden tools\"/>", true},
        {"<meta content=\"a\"b>", true},
        {"<meta content=\"{{ page.title ~ \" > \" ~ site.name }}\">", true},
        {"<meta content=\"{{ i18n \"siteDescription\" }\">", false},
        {"<meta content=\"a\" b\"c\">", false},
        {"<meta content=a\"b\">", false},
        {"<meta content=\"a\" =b>", false},
        {"<meta content=\"x<y\" b<c>", false},
        {"<meta content=\"open>", false},
        {"<meta content=\"{{ a ~ \"x\" > b }}\">", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartTagReadsWhole(QString::fromUtf8(c.tag)), c.whole) << c.tag;
    // A NUL reads as U+FFFD: no field shows the value as the page holds it.
    EXPECT_FALSE(StartTagReadsWhole(QStringLiteral("<meta content=\"a") + QChar(0) + QStringLiteral("b\">")));
    // What a value that a quote cut stands for, as the tag holds it.
    const struct { const char *tag; const char *value; } values[] = {
        {"<meta name=\"d\" content=\"{{ i18n \"siteDescription\" }\">", "{{ i18n \"siteDescription\" }"},
        {"<meta name=\"d\" Content = 'say \"hi\" there' />", "say \"hi\" there"},
        {"<meta data-content=\"x\" content=a\"b\">", "a\"b\""},
        {"<meta name=\"d\"content=\"minified\">", "minified"},
        {"<meta name=\"d\">", ""},
    };
    for (const auto &c : values)
        EXPECT_EQ(ValueAsWritten(QString::fromUtf8(c.tag), u"content"), QString::fromUtf8(c.value)) << c.tag;
}

// Catches a value with both quote kinds producing a tag that ends early.
TEST(BuildTagText, QuotesValuesSoTheTagStaysWellFormed)
{
    EXPECT_EQ(BuildTagText("a", {"href=x", "nowrap"}), "<a href=\"x\" nowrap>");
    EXPECT_EQ(BuildTagText("a", {"title=say \"hi\""}), "<a title='say \"hi\"'>");
    const QString both = BuildTagText("a", {"title=it's \"x\""});
    EXPECT_EQ(both, "<a title=\"it's &quot;x&quot;\">");
    QStringList params;
    ParseTagText(both, params);
    EXPECT_EQ(ReadHTMLText(ParamValue(params, u"TITLE"), true), "it's \"x\"");
}

TEST(ParamValue, LooksUpNamesIgnoringCase)
{
    const QStringList params = {"HREF=a=b", "checked", "alt="};
    EXPECT_EQ(ParamValue(params, u"href"), "a=b");
    EXPECT_EQ(ParamValue(params, u"checked"), "");
    EXPECT_EQ(ParamValue(params, u"alt"), "");
    EXPECT_EQ(ParamValue(params, u"src"), "");
}
