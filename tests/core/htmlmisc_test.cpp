// Entity references, escaping and the start tag splitter.

#include "QStringPrinter.h"
#include "html/htmlmisc.h"

#include <gtest/gtest.h>

namespace {

struct TextCase { const char16_t *input; const char16_t *expected; };

QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

// Catches references decoded too eagerly (AT&T, "a & b") or not at all (hex, no semicolon).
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
        {u"&AMP;&Lt;", u"&<"},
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
    EXPECT_EQ(DecodeEntityRef("Copy"), QString(QChar(0xA9)));
    EXPECT_EQ(DecodeEntityRef(""), "");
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
