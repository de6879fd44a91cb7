// A title's or META's value as pieces of its source under the user's edits.

#include "QStringPrinter.h"
#include "html/HTMLCharset.h"
#include "html/HTMLValueText.h"

#include <gtest/gtest.h>

namespace {

constexpr auto kTitle = THTMLValuePlace::TitleText;
constexpr auto kAttribute = THTMLValuePlace::AttributeValue;

QString S(const char16_t *text) { return QString::fromUtf16(text); }

// One edit of a field: the text it shows afterwards and where the caret stands.
struct Edit {
    const char16_t *shown;
    qsizetype caret = -1;
};

struct EditCase {
    const char *what;
    const char16_t *source;
    THTMLValuePlace place;
    const char16_t *shown; // as read
    std::vector<Edit> edits;
    const char16_t *written;
};

// Catches typed text written as code and escaped text of the source turned into code or
// characters ("&lt;?php" written "<?php", "&amp;ndash;" written "&ndash;"), references the edit
// did not touch rewritten, code the edit went into kept as code, and text that reads otherwise
// next to what was typed ("&" before a typed "amp;", "<?" before a typed "php").
TEST(HTMLValueText, WritesWhatWasTypedAsTextAndKeepsWhatWasNotTouched)
{
    const EditCase cases[] = {
        {"escaped code and reference, text appended", u"Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide", kTitle,
         u"Using <?php echo $x; ?> &ndash; a guide", {{u"Using <?php echo $x; ?> &ndash; a guide 2"}},
         u"Using &lt;?php echo $x; ?&gt; &amp;ndash; a guide 2"},
        {"code typed", u"", kTitle, u"", {{u"<?php echo 1; ?>"}}, u"&lt;?php echo 1; ?&gt;"},
        {"code typed into a value", u"", kAttribute, u"", {{u"<%= y %> \"q\""}}, u"&lt;%= y %&gt; &quot;q&quot;"},
        {"code kept, text after it replaced", u"<?php wp_title(); ?> | My Site", kTitle, u"<?php wp_title(); ?> | My Site",
         {{u"<?php wp_title(); ?> \u2013 Shop"}}, u"<?php wp_title(); ?> \u2013 Shop"},
        {"a server tag kept", u"<c:out value=\"${t}\"/> &amp; more", kTitle, u"<c:out value=\"${t}\"/> & more",
         {{u"<c:out value=\"${t}\"/> & more <b>"}}, u"<c:out value=\"${t}\"/> &amp; more &lt;b&gt;"},
        {"reference kept beside an edit", u"Shoes &ndash; Boots&nbsp;", kTitle, u"Shoes \u2013 Boots\u00A0",
         {{u"Shoes \u2013 Boots\u00A0& more"}}, u"Shoes &ndash; Boots&nbsp;&amp; more"},
        {"reference deleted", u"A &ndash; B", kTitle, u"A \u2013 B", {{u"A  B", 2}}, u"A  B"},
        {"a letter typed into code", u"<?php echo $x; ?> a", kTitle, u"<?php echo $x; ?> a",
         {{u"<?php echo $xy; ?> a", 14}}, u"&lt;?php echo $xy; ?&gt; a"},
        {"undone", u"A &amp; B", kTitle, u"A & B", {{u"A & B!"}, {u"A & B"}}, u"A &amp; B"},
        {"a plain ampersand before typed letters", u"AT&T", kTitle, u"AT&T", {{u"AT&amp;T", 7}}, u"AT&amp;amp;T"},
        {"half a code mark before typed letters", u"a <? b", kTitle, u"a <? b", {{u"a <?php b", 7}}, u"a &lt;?php b"},
        {"an old name before a typed letter", u"&amp x", kAttribute, u"& x", {{u"&x", 1}}, u"&amp;x"},
        {"a single-quoted value's quote", u"say \"hi\"", kAttribute, u"say \"hi\"", {{u"say \"hi\"!"}},
         u"say &quot;hi&quot;!"},
        {"the same character twice: the caret tells which went", u"&ndash;&#8211;", kTitle, u"\u2013\u2013",
         {{u"\u2013", 0}}, u"&#8211;"},
        {"the same character twice, the other one", u"&ndash;&#8211;", kTitle, u"\u2013\u2013", {{u"\u2013", 1}},
         u"&ndash;"},
        {"typed beside the same character", u"&ndash;", kTitle, u"\u2013", {{u"\u2013\u2013", 1}}, u"\u2013&ndash;"},
        {"a plain \"<\" before a typed end of the title", u"a <", kTitle, u"a <", {{u"a </title>"}}, u"a &lt;/title&gt;"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.what);
        THTMLValueText value = THTMLValueText::FromSource(QString::fromUtf16(c.source), c.place);
        EXPECT_EQ(value.Shown(), QString::fromUtf16(c.shown));
        for (const Edit &edit : c.edits)
            value.Edit(QString::fromUtf16(edit.shown), edit.caret);
        const QString written = value.Source(c.place);
        EXPECT_EQ(written, QString::fromUtf16(c.written));
        EXPECT_EQ(THTMLValueText::FromSource(written, c.place).Shown(), value.Shown()) << "reads back as shown";
    }
    const TPageCharacters ascii("<p>x</p>", "windows-1252");
    EXPECT_EQ(THTMLValueText::Typed(S(u"Caf\u00E9 & \u2013")).Source(kTitle, ascii), S(u"Caf&#233; &amp; &#8211;"))
        << "what the page cannot hold as a reference";
    THTMLValueText smile = THTMLValueText::FromSource(S(u"\U0001F600"), kTitle);
    smile.Edit(S(u"\U0001F601"), 2);
    EXPECT_EQ(smile.Source(kTitle, ascii), S(u"&#128513;")) << "a character of two units changed whole";
}

// Catches a part of a value that loses its pieces (a refresh address' reference or code), and
// a piece cut at the part's end written as it stood.
TEST(HTMLValueText, APartKeepsItsPieces)
{
    const THTMLValueText content =
        THTMLValueText::FromSource(S(u"5;URL=/a?b=1&amp;c=<?php echo $id; ?>&ndash;"), kAttribute);
    EXPECT_EQ(content.Shown(), S(u"5;URL=/a?b=1&c=<?php echo $id; ?>\u2013"));
    THTMLValueText address = content.Mid(6, content.Shown().size());
    EXPECT_EQ(address.Source(kAttribute), S(u"/a?b=1&amp;c=<?php echo $id; ?>&ndash;"));
    EXPECT_EQ(content.Mid(6, 20).Source(kAttribute), S(u"/a?b=1&amp;c=&lt;?php")) << "cut code is text";
    THTMLValueText joined = THTMLValueText::Typed(S(u"9;URL="));
    joined += address;
    EXPECT_EQ(joined.Source(kAttribute), S(u"9;URL=/a?b=1&amp;c=<?php echo $id; ?>&ndash;"));
}

// Catches a memo's line breaks ("\r\n", which it shows as "\n") taken for an edit: the
// references and code between them were written as typed text, the line ends as "\n".
TEST(HTMLValueText, LineBreaksShownAsLineFeedsKeepTheirSource)
{
    THTMLValueText value = THTMLValueText::FromSource(S(u"a\r\n&ndash;<?= $b ?>\rc"), kAttribute).WithLineFeeds();
    EXPECT_EQ(value.Shown(), S(u"a\n\u2013<?= $b ?>\nc"));
    value.Edit(value.Shown() + u'!');
    EXPECT_EQ(value.Source(kAttribute), S(u"a\r\n&ndash;<?= $b ?>\rc!"));
    value.Edit(S(u"a\u2013<?= $b ?>\nc!"), 1);
    EXPECT_EQ(value.Source(kAttribute), S(u"a&ndash;<?= $b ?>\rc!"));
    value.Edit(S(u"a\u2013<?= $b ?>\n\nc!"), 13);
    EXPECT_EQ(value.Source(kAttribute), S(u"a&ndash;<?= $b ?>\n\nc!")) << "a lone \"\\r\" before a typed line feed";
}

} // namespace
