// A title's or META's value as pieces of its source under the user's edits.

#include "QStringPrinter.h"
#include "html/HTMLCharset.h"
#include "html/HTMLCommonRuns.h"
#include "html/HTMLPageFile.h"
#include "html/HTMLValueHistory.h"
#include "html/HTMLValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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

// Catches a template's output or statement in a value taken for text: its quotes were written
// as "&quot;" behind a typed word ("{{ i18n &quot;siteDescription&quot; }} more"), which the
// template no longer reads. Each is one piece of code, written as it stands; a value whose
// code never closes cannot be written so.
TEST(HTMLValueText, ATemplatesPartIsOnePieceOfCode)
{
    const char16_t *const values[] = {
        u"<$mt:EntryExcerpt encode_html=\"1\"$>",  u"{{ i18n \"siteDescription\" }}",
        u"{{ __(\"messages.description\") }}",    u"{{ \"site.description\"|trans }}",
        u"{{t \"meta.description\"}}",            u"{% trans \"About\" %} & {{{ raw \"b\" }}}",
        u"{!! $page[\"d\"] !!}",                  u"${fn:escapeXml(param[\"d\"])}",
        u"#{msg[\"d\"]}",                         u"[% loc(\"d\") %]",
        u"#Left(page.description, \"x\")#",
    };
    for (const char16_t *value : values) {
        SCOPED_TRACE(QString::fromUtf16(value).toStdString());
        THTMLValueText read = THTMLValueText::FromSource(S(value), kAttribute);
        EXPECT_EQ(read.Shown(), S(value));
        EXPECT_TRUE(read.WritesPiecesAsRead(kAttribute));
        read.Edit(read.Shown() + S(u" more"));
        EXPECT_EQ(read.Source(kAttribute), S(value) + S(u" more"));
    }
    const struct { const char16_t *source; bool asRead; } shown[] = {
        {u"<?php echo $d", false}, {u"a <% b", false}, {u"say \"hi\"", true}, {u"Tom {and} Jerry, 50% off", true},
    };
    for (const auto &c : shown)
        EXPECT_EQ(THTMLValueText::FromSource(S(c.source), kAttribute).WritesPiecesAsRead(kAttribute), c.asRead)
            << QString::fromUtf16(c.source).toStdString();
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

// Catches a line break typed into a memo written as "\n" on a page whose lines end otherwise:
// it ends as the page's lines do ("\r\n", "\r"), the line breaks read as they were read.
TEST(HTMLValueText, ATypedLineBreakIsThePagesOwn)
{
    for (const char16_t *lineBreak : {u"\r\n", u"\r", u"\n"}) {
        THTMLValueText value = THTMLValueText::FromSource(S(u"a\nb"), kAttribute).WithLineFeeds();
        value.Edit(S(u"a\nb\nc"), 4);
        EXPECT_EQ(value.Source(kAttribute, {}, S(lineBreak)), S(u"a\nb") + S(lineBreak) + u'c');
    }
}

// Catches a stray byte of the page (a Latin-1 "\u00E9" in a UTF-8 page) shown in a field as the
// character that stands for it, or written as U+FFFD after an undo, a paste of the field's own
// cut or an edit beside it, and a U+FFFD typed written as a byte: the byte is a piece of the
// value shown as U+FFFD, in code too.
TEST(HTMLValueText, AStrayByteIsAPieceShownAsReplacementCharacter)
{
    const TPageFileText page = DecodePageFile("<meta charset=\"utf-8\">Caf\xE9 <?= \"\xFC\" ?>");
    const QString source = page.Text.mid(22);
    const THTMLValueText read = THTMLValueText::FromSource(source, kTitle, page.Encoding.Strays);
    EXPECT_EQ(read.Shown(), S(u"Caf\uFFFD <?= \"\uFFFD\" ?>"));
    EXPECT_TRUE(read.WritesPiecesAsRead(kTitle));

    THTMLValueHistory history(read);
    history.Follow(S(u"x"), 1, false);
    history.Follow(read.Shown(), 0, true);
    EXPECT_EQ(history.Value().Source(kTitle), source) << "undone";
    const THTMLValueText cut = history.Value().Mid(0, 4);
    history.Follow(S(u" <?= \"\uFFFD\" ?>"), 0, false, {cut});
    const QString pasted = S(u" <?= \"\uFFFD\" ?>Caf\uFFFD");
    history.Follow(pasted, pasted.size(), false, {cut});
    EXPECT_EQ(history.Value().Source(kTitle), source.mid(4) + source.left(4)) << "cut and pasted";

    THTMLValueText edited = read;
    edited.Edit(S(u"Caf\uFFFD! \uFFFD<?= \"\uFFFD\" ?>"), 7);
    EXPECT_EQ(EncodePageFile(edited.Source(kTitle), page.Encoding), "Caf\xE9! \xEF\xBF\xBD<?= \"\xFC\" ?>");
    // Pasted from another program, the character that stands for a byte is that character.
    const QChar foreign = page.Encoding.Strays.Character(0xE9);
    edited.Edit(edited.Shown() + foreign);
    EXPECT_TRUE(edited.Source(kTitle).endsWith(QStringLiteral("?>&#%1;").arg(foreign.unicode())));
}

// One step of a field: a change of its text, the caret behind the change, and whether the field
// offers a redo afterwards (only an undo, or a redo with more to redo, leaves one); or a cut or
// copy of the characters from..to, which the clipboard holds as `copiedAs` (null: as shown).
struct FieldStep {
    const char16_t *shown = nullptr; // null for a copy
    qsizetype caret = -1;
    bool canRedo = false;
    qsizetype from = 0, to = 0;
    const char16_t *copiedAs = nullptr;
};

FieldStep Change(const char16_t *shown, qsizetype caret) { return {shown, caret}; }
FieldStep Undo(const char16_t *shown) { return {shown, 0, true}; }
FieldStep Redo(const char16_t *shown, bool more = false) { return {shown, 0, more}; }
FieldStep Copy(qsizetype from, qsizetype to, const char16_t *copiedAs = nullptr) { return {nullptr, 0, false, from, to, copiedAs}; }

// Catches an undo, a redo or a paste of the field's own cut or copy that brings the server's code,
// a reference or a line break back as typed text (Save wrote "<title>&lt;?php echo $t; ?&gt;"),
// and the other way round code typed or pasted from elsewhere that is written as code.
TEST(HTMLValueHistory, WhatComesBackAsItWasReadIsWrittenAsItWasRead)
{
    const struct {
        const char *what;
        const char16_t *source;
        THTMLValuePlace place;
        bool lineFeeds; // shown in a memo
        std::vector<FieldStep> steps;
        const char16_t *written;
    } cases[] = {
        {"all replaced, undone", u"<?php echo $t; ?>", kTitle, false, {Change(u"x", 1), Undo(u"<?php echo $t; ?>")},
         u"<?php echo $t; ?>"},
        {"undone, redone, undone", u"<c:out value=\"${d}\"/>", kAttribute, false,
         {Change(u"x", 1), Undo(u"<c:out value=\"${d}\"/>"), Redo(u"x"), Undo(u"<c:out value=\"${d}\"/>")},
         u"<c:out value=\"${d}\"/>"},
        {"redone", u"<?php echo $t; ?>", kTitle, false, {Change(u"x", 1), Undo(u"<?php echo $t; ?>"), Redo(u"x")}, u"x"},
        {"a Backspace into the code undone", u"<?php echo htmlspecialchars( $d ); ?>", kAttribute, false,
         {Change(u"<?hp echo htmlspecialchars( $d ); ?>", 2), Undo(u"<?php echo htmlspecialchars( $d ); ?>")},
         u"<?php echo htmlspecialchars( $d ); ?>"},
        {"two Backspaces into the code undone at once", u"<%= x %>", kTitle, false,
         {Change(u"<%= x %", 7), Change(u"<%= x ", 6), Undo(u"<%= x %>")}, u"<%= x %>"},
        {"a memo's line breaks and references", u"a\r\n&ndash;<?= $b ?>\rc", kAttribute, true,
         {Change(u"x", 1), Undo(u"a\n\u2013<?= $b ?>\nc")}, u"a\r\n&ndash;<?= $b ?>\rc"},
        {"the code cut and pasted behind the text", u"<c:out value=\"${d}\"/> &ndash; Shop", kAttribute, false,
         {Copy(0, 21), Change(u" \u2013 Shop", 0), Change(u" \u2013 Shop<c:out value=\"${d}\"/>", 28)},
         u" &ndash; Shop<c:out value=\"${d}\"/>"},
        {"code and reference copied, pasted twice", u"<?= $a ?>&ndash;", kTitle, false,
         {Copy(0, 10), Change(u"<?= $a ?>\u2013<?= $a ?>\u2013", 20), Change(u"<?= $a ?>\u2013<?= $a ?>\u2013<?= $a ?>\u2013", 30)},
         u"<?= $a ?>&ndash;<?= $a ?>&ndash;<?= $a ?>&ndash;"},
        {"pasted over a selection that ends as the paste does", u"<?= $a ?> b>", kTitle, false,
         {Copy(0, 9), Change(u"<?= $a ?><?= $a ?>", 18)}, u"<?= $a ?><?= $a ?>"},
        {"pasted into code, which is then text", u"<?= $a ?>", kTitle, false, {Copy(0, 9), Change(u"<?=<?= $a ?> $a ?>", 12)},
         u"&lt;?=<?= $a ?> $a ?&gt;"},
        {"a redo of a paste, the clipboard since taken", u"<?= $a ?>", kTitle, false,
         {Copy(0, 9), Change(u"<?= $a ?><?= $a ?>", 18), Undo(u"<?= $a ?>"), Copy(0, 0), Redo(u"<?= $a ?><?= $a ?>")},
         u"<?= $a ?><?= $a ?>"},
        {"a memo's copy gives a no-break space as a blank", u"<?= $a ?>&nbsp;&ndash;", kAttribute, true,
         {Copy(0, 11, u"<?= $a ?> \u2013"), Change(u"<?= $a ?>\u00A0\u2013<?= $a ?> \u2013", 22)},
         u"<?= $a ?>&nbsp;&ndash;<?= $a ?> &ndash;"},
        {"the same text pasted from elsewhere", u"<?php echo $t; ?>", kTitle, false,
         {Change(u"<?php echo $t; ?><?php echo $t; ?>", 34)}, u"<?php echo $t; ?>&lt;?php echo $t; ?&gt;"},
        {"the text as read typed again", u"<?php echo 1; ?>", kTitle, false,
         {Change(u"<", 1), Change(u"<?php echo 1; ?>", 16)}, u"<?php echo 1; ?>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const THTMLValueText read = THTMLValueText::FromSource(QString::fromUtf16(c.source), c.place);
        THTMLValueHistory history(c.lineFeeds ? read.WithLineFeeds() : read);
        THTMLValueText copied;
        for (const FieldStep &step : c.steps) {
            if (!step.shown) {
                const THTMLValueText part = history.Value().Mid(step.from, step.to);
                copied = step.copiedAs ? part.CopiedAs(QString::fromUtf16(step.copiedAs)) : part;
                continue;
            }
            history.Follow(QString::fromUtf16(step.shown), step.caret, step.canRedo, {copied});
            ASSERT_EQ(history.Value().Shown(), QString::fromUtf16(step.shown));
        }
        EXPECT_EQ(history.Value().Source(c.place), QString::fromUtf16(c.written));
        EXPECT_EQ(history.Value() == history.First(), QString::fromUtf16(c.written) == QString::fromUtf16(c.source))
            << "back to the value read, or not";
    }
}

// Catches runs that do not hold the same characters, runs out of order, and runs lost where
// the texts differ only in the middle; and a pair of long texts that differ everywhere aligned
// without bound.
TEST(HTMLCommonRuns, FindsTheCharactersBothTextsHoldInOrder)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        qsizetype common; // characters in the runs
    } cases[] = {
        {u"", u"", 0},
        {u"abc", u"", 0},
        {u"abc", u"abc", 3},
        {u"<?php x ?> Shop", u"<?php x ?> Shop<?php x ?>", 15},
        {u"abcdef", u"axcyef", 4},
        {u"xaby", u"abab", 2},
        {u"<%= a %>", u"Q<%= a %>R", 8},
        {u"ABCABBA", u"CBABAC", 4},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        const QList<TCommonRun> runs = CommonRuns(a, b);
        qsizetype common = 0;
        qsizetype afterA = 0;
        qsizetype afterB = 0;
        for (const TCommonRun &run : runs) {
            EXPECT_GE(run.From, afterA);
            EXPECT_GE(run.To, afterB);
            EXPECT_EQ(a.mid(run.From, run.Length), b.mid(run.To, run.Length));
            afterA = run.From + run.Length;
            afterB = run.To + run.Length;
            common += run.Length;
        }
        EXPECT_EQ(common, c.common);
    }
    const QString first = QString(20000, u'a') + QStringLiteral("same");
    QString second;
    for (int i = 0; i < 20000; ++i)
        second += QChar(u'b' + i % 20);
    second += QStringLiteral("same");
    EXPECT_EQ(CommonRuns(first, second, 1000), QList<TCommonRun>({{20000, 20000, 4}})) << "past the budget only the ends";
}

// Catches a stretch of the value as read that the field shows again by other means than an undo
// written as typed text (a Backspace into the code and the same key again saved
// "&lt;?php wp_title(); ?&gt;", every page of the template showing its source), and the other
// way round text the field never held, or code with a character typed into it, written as code.
TEST(HTMLValueText, AStretchShownAgainIsWrittenAsItWasHeld)
{
    const struct {
        const char *what;
        const char16_t *source;
        THTMLValuePlace place;
        std::vector<Edit> edits;
        const char16_t *written;
    } cases[] = {
        {"Backspace into the code, the same key again", u"<?php wp_title(); ?>", kTitle,
         {{u"<?php wp_title(); ?", 19}, {u"<?php wp_title(); ?>", 20}}, u"<?php wp_title(); ?>"},
        {"the same, text typed behind it", u"<?php wp_title(); ?>", kTitle,
         {{u"<?php wp_title(); ?", 19}, {u"<?php wp_title(); ?>", 20}, {u"<?php wp_title(); ?> | Blog", 27}},
         u"<?php wp_title(); ?> | Blog"},
        {"all replaced, the code typed by hand", u"<c:out value=\"${t}\"/> &ndash; Shop", kTitle,
         {{u"x", 1}, {u"<c:out value=\"${t}\"/>", 21}}, u"<c:out value=\"${t}\"/>"},
        {"a reference and a plain ampersand typed again", u"Tom & Jerry &ndash; <%= y %>", kAttribute,
         {{u"", 0}, {u"Tom & Jerry \u2013 <%= y %>", 25}}, u"Tom & Jerry &ndash; <%= y %>"},
        {"a character typed into the code", u"<?php echo $x; ?>", kTitle,
         {{u"<?php echo $x; ?", 16}, {u"<?php echo $xy; ?>", 18}}, u"&lt;?php echo $xy; ?&gt;"},
        {"code the value never held", u"Shop", kTitle, {{u"Shop <?php x ?>", 15}}, u"Shop &lt;?php x ?&gt;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const THTMLValueText read = THTMLValueText::FromSource(QString::fromUtf16(c.source), c.place);
        THTMLValueText value = read;
        for (const Edit &edit : c.edits) {
            value.Edit(QString::fromUtf16(edit.shown), edit.caret);
            value = value.WithStretchesOf(read);
        }
        EXPECT_EQ(value.Source(c.place), QString::fromUtf16(c.written));
    }
}

// Catches a field whose undone edit counts as no change after a save (Save, Ctrl+Z, Save kept the
// saved text in the page), and code of the value as saved typed again written as text: the value
// last written is the one changes are told from, and its stretches come back as it held them.
TEST(HTMLValueHistory, TheValueSavedIsTheOneChangesAreToldFrom)
{
    const QString code = QStringLiteral("<?php the_title(); ?>");
    THTMLValueHistory history(THTMLValueText::FromSource(code, kTitle));
    history.Follow(code + " 2", code.size() + 2, false);
    history.MarkSaved();
    EXPECT_EQ(history.Saved(), history.Value());
    history.Follow(code, 0, true);
    EXPECT_EQ(history.Value(), history.First()) << "the undo gives the value as read";
    EXPECT_FALSE(history.Value() == history.Saved()) << "which is a change since the save";

    // Saved with a copy of the code pasted behind it; the copy deleted and typed anew.
    THTMLValueHistory pasted(THTMLValueText::FromSource(code, kTitle));
    pasted.Follow(code + code, 2 * code.size(), false, {pasted.Value()});
    pasted.MarkSaved();
    pasted.Follow(code, code.size(), false);
    pasted.Follow(code + u'x', code.size() + 1, false);
    pasted.Follow(code + code, 2 * code.size(), false);
    EXPECT_EQ(pasted.Value().Source(kTitle), code + code);
}

// Catches a value told from the one before it at a place that cuts code or a reference, or a
// walk over several steps that puts a change at the wrong place: over random keys, deletions and
// pastes of the field's own parts (code, references, line breaks among them), an undo or a redo
// to any text the field held gives the value it held with that text, pieces and all.
TEST(HTMLValueHistory, AnUndoOrRedoGivesTheValueHeldWithThatText)
{
    std::mt19937 random(7);
    const auto below = [&random](qsizetype n) { return qsizetype(random() % quint32(std::max<qsizetype>(n, 1))); };
    const QString source = QStringLiteral("Shoes &ndash;&amp;<?php echo $a; ?><%= b %> boots\r\nbags &lt;");
    for (int round = 0; round < 24; ++round) {
        const THTMLValueText read = THTMLValueText::FromSource(source, kAttribute);
        THTMLValueHistory history(round % 2 ? read.WithLineFeeds() : read);
        QList<THTMLValueText> held{history.Value()}; // in the field's undo order
        qsizetype at = 0;
        for (int step = 0; step < 80; ++step) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", step " << step);
            if (step % 9 == 8) {
                // Back or forth to a text held before.
                const qsizetype to = below(held.size());
                history.Follow(held[to].Shown(), 0, to + 1 < held.size());
                ASSERT_EQ(history.Value(), held[to]) << history.Value().Source(kAttribute).toStdString() << " / "
                                                      << held[to].Source(kAttribute).toStdString();
                at = to;
                continue;
            }
            QString shown = history.Value().Shown();
            THTMLValueText copied;
            qsizetype caret = 0;
            switch (below(4)) {
            case 0: {
                static const QString typed = QStringLiteral("a<?&;> \n");
                caret = below(shown.size() + 1);
                shown.insert(caret, typed.mid(below(typed.size()), 1 + below(2)));
                caret += shown.size() - history.Value().Shown().size();
                break;
            }
            case 1:
                caret = below(shown.size());
                shown.remove(caret, 1 + below(4));
                break;
            case 3: { // a selection from a "<" through the next ">", as code often is, deleted
                const qsizetype from = shown.indexOf(u'<', below(shown.size()));
                const qsizetype to = shown.indexOf(u'>', from);
                caret = std::max<qsizetype>(from, 0);
                if (from >= 0 && to > from)
                    shown.remove(from, to + 1 - from);
                break;
            }
            case 2: {
                const qsizetype from = below(shown.size());
                copied = history.Value().Mid(from, from + 1 + below(12));
                caret = below(shown.size() + 1);
                shown.insert(caret, copied.Shown());
                caret += copied.Shown().size();
                break;
            }
            }
            // Only texts the field never held: an undo to one is then told by its text alone.
            if (std::any_of(held.cbegin(), held.cend(), [&](const THTMLValueText &value) { return value.Shown() == shown; }))
                continue;
            history.Follow(shown, caret, false, {copied});
            ASSERT_EQ(history.Value().Shown(), shown);
            held.resize(at + 1);
            held.append(history.Value());
            ++at;
        }
    }
}

} // namespace
