// Entity references as browsers read them, escaping and the start tag splitter.

#include "QStringPrinter.h"
#include "html/HTMLEntities.h"
#include "html/HTMLEntityTable_p.h"
#include "html/htmlmisc.h"

#include <gtest/gtest.h>

namespace {

struct TextCase { const char16_t *input; const char16_t *expected; };

QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

// Catches references decoded too eagerly (AT&T, "a & b", a name of another letter case, a name
// without ";" that browsers read only with it) or not at all (hex, no semicolon, the names
// beyond Latin-1 such as "&ndash;").
TEST(HTMLUnescape, DecodesKnownReferencesAndKeepsTheRest)
{
    const TextCase cases[] = {
        {u"AT&T", u"AT&T"},
        {u"&copy; 2010", u"\u00A9 2010"},
        {u"&#x41;&#66;", u"AB"},
        {u"&#X41;", u"A"},
        {u"&#$42;", u"&#$42;"},             // "$" is no name character here
        {u"&unknown;", u"&unknown;"},
        {u"a & b", u"a & b"},
        {u"&AMP;&LT;&Lt;", u"&<\u226A"},
        {u"&ndash; &hellip;&NotEqualTilde;", u"\u2013 \u2026\u2242\u0338"},
        {u"&ndash x", u"&ndash x"},
        {u"&nbsp;x", u" x"},
        {u"&copy 2010", u"\u00A9 2010"},     // a blank ends the name and stays
        {u"a&lt<b", u"a<<b"},                 // so does "<"
        {u"&amp,x", u"&amp,x"},              // any other end keeps the reference
        {u"&#0;&#;&#x;", u"&#0;&#;&#x;"},
        {u"&#12a;", u"&#12a;"},
        {u"&;", u"&;"},
        {u"x &amp", u"x &amp"},              // a name reaching the end
        {u"&#128512;", u"\U0001F600"},
        {u"&#xD800;&#x110000;", u"\uFFFD\uFFFD"},
        {u"&#99999999999999999999;", u"&#99999999999999999999;"},
        {u"&apos;", u"'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HTMLUnescape(S(c.input)), S(c.expected)) << S(c.input).toStdString();
}

TEST(DecodeEntityRef, ReadsNumbersInThreeNotations)
{
    EXPECT_EQ(DecodeEntityRef("#65"), "A");
    EXPECT_EQ(DecodeEntityRef("#x42"), "B");
    EXPECT_EQ(DecodeEntityRef("#$43"), "C");
    EXPECT_EQ(DecodeEntityRef("#-1"), "");
    EXPECT_EQ(DecodeEntityRef("COPY"), QString(QChar(0xA9)));
    EXPECT_EQ(DecodeEntityRef("Copy"), "");
    EXPECT_EQ(DecodeEntityRef(""), "");
}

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

// Catches a wrong replacement order ("&lt;" turning into "&amp;lt;" or the reverse).
TEST(HTMLEscape, EscapesAmpersandFirstAndReadsBack)
{
    const QString text = QStringLiteral("a<b & \"c\" 'd'>");
    EXPECT_EQ(HTMLEscape(text), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    EXPECT_EQ(HTMLUnescape(HTMLEscape(text)), text);
    EXPECT_EQ(HTMLEscapeAttribute(text), "a&lt;b &amp; &quot;c&quot; 'd'&gt;");
    EXPECT_EQ(HTMLUnescape(HTMLEscapeAttribute(text)), text);
}

struct TagCase { const char *text; const char *name; QStringList params; };

// Catches quoted blanks splitting a value, and blanks around "=" splitting an attribute.
TEST(ParseTagText, SplitsNameAndAttributeLines)
{
    const TagCase cases[] = {
        {"a href=x title='A b' data=\"q\"", "a", {"href=x", "title=A b", "data=q"}},
        {"<img src = \"a.gif\">", "img", {"src=a.gif"}},
        {"<img\r\n src=\r\n'a b'\talt=\"it's\">", "img", {"src=a b", "alt=it's"}},
        {"<input checked disabled>", "input", {"checked", "disabled"}},
        {"<a title=\"x > y\">", "a", {"title=x > y"}},
        {"<", "<", {}},
        {"<>", "", {}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        QStringList params;
        EXPECT_EQ(ParseTagText(QString::fromUtf8(c.text), params), c.name) << c.text;
        EXPECT_EQ(params, c.params) << c.text;
    }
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
    EXPECT_EQ(HTMLUnescape(ParamValue(params, u"TITLE")), "it's \"x\"");
}

TEST(ParamValue, LooksUpNamesIgnoringCase)
{
    const QStringList params = {"HREF=a=b", "checked", "alt="};
    EXPECT_EQ(ParamValue(params, u"href"), "a=b");
    EXPECT_EQ(ParamValue(params, u"checked"), "");
    EXPECT_EQ(ParamValue(params, u"alt"), "");
    EXPECT_EQ(ParamValue(params, u"src"), "");
}
