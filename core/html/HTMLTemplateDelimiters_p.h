#pragma once
// The marks that open a template's output or statement in a page's source, and how each one's
// part ends: one table for every reader that looks for them (the parse's scan of a quoted value,
// the reader of a value's parts, the test for a value the server fills in), named by the
// characters the languages share, not by the languages.

#include <QChar>
#include <QStringView>

#include <algorithm>
#include <iterator>

enum class TTemplateClose {
    Mark,       // at its closing mark ("{{" to "}}")
    TagEnd,     // at the first ">" outside its own quotes ("<#if x == "a">", "<@m "a"/>")
    Expression, // where the expression behind it ends: a name or a bracketed group, then ".name",
                // "(...)" or "[...]" ("@ViewData["d"]", "@(d)", "$msg.get("d")")
    Hash,       // at the "#" behind a name or call ("#desc#", "#f(d)#")
};

struct TTemplateDelimiter {
    QStringView Open;
    QStringView Close; // Mark and Hash only
    TTemplateClose How;
};

// An opener that begins another stands before it: the longest that stands at a place opens there.
// Beyond the marks themselves, "@" opens only where a name, "(", "{" or "!" follows it and no
// letter or digit precedes it (an e-mail address's "@"), "$" where a name, "(" or "!" follows,
// and "#" where a name or call runs to the next "#".
inline constexpr TTemplateDelimiter kTemplateDelimiters[] = {
    {u"{{{", u"}}}", TTemplateClose::Mark}, // "{{{ raw }}}"
    {u"{{", u"}}", TTemplateClose::Mark},   // "{{ i18n "d" }}"
    {u"{%", u"%}", TTemplateClose::Mark},   // "{% trans "a" %}"
    {u"{!!", u"!!}", TTemplateClose::Mark}, // "{!! $d !!}"
    {u"{", u"}", TTemplateClose::Mark},     // "{$d|escape:"html"}", "{"key"|lang}"
    {u"$!{", u"}", TTemplateClose::Mark},   // "$!{page.get("d")}"
    {u"${", u"}", TTemplateClose::Mark},    // "${fn:escapeXml(d)}"
    {u"#{", u"}", TTemplateClose::Mark},    // "#{msg["d"]}"
    {u"[%", u"%]", TTemplateClose::Mark},   // "[% loc("d") %]"
    {u"<$", u"$>", TTemplateClose::Mark},   // "<$mt:EntryExcerpt encode_html="1"$>"
    {u"<&", u"&>", TTemplateClose::Mark},   // "<& comp, x => "a" &>"
    {u"<:", u":>", TTemplateClose::Mark},   // "<: $d :>"
    {u"<#--", u"-->", TTemplateClose::Mark}, // "<#-- a comment -->"
    {u"</#", {}, TTemplateClose::TagEnd},   // "</#if>"
    {u"<#", {}, TTemplateClose::TagEnd},    // "<#if x == "a">"
    {u"</@", {}, TTemplateClose::TagEnd},   // "</@m>"
    {u"<@", {}, TTemplateClose::TagEnd},    // "<@spring.message "d"/>"
    {u"@", {}, TTemplateClose::Expression}, // "@ViewData["d"]", "@lang("d")", "@(d)"
    {u"$", {}, TTemplateClose::Expression}, // "$msg.get("d")", "$!d", "$d"
    {u"#", u"#", TTemplateClose::Hash},     // "#Left(d, "x")#"
};

// The characters an opener of the table begins with, and "<", which opens server code, tags and
// comments too: a scan for the parts of a value stops at these.
inline constexpr char16_t kValuePartStarts[] = {u'<', u'{', u'[', u'$', u'#', u'@'};

namespace qvTemplateDelimiters {

inline bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
inline bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

constexpr bool StartsAPart(char16_t c)
{
    return std::find(std::begin(kValuePartStarts), std::end(kValuePartStarts), c) != std::end(kValuePartStarts);
}

constexpr bool EveryOpenerStartsAPart()
{
    return std::all_of(std::begin(kTemplateDelimiters), std::end(kTemplateDelimiters),
                       [](const TTemplateDelimiter &d) { return StartsAPart(d.Open[0].unicode()); });
}
static_assert(EveryOpenerStartsAPart(), "the scan stops at the first character of every opener");

} // namespace qvTemplateDelimiters

// The delimiter of the table that opens at `at` (the longest there, where what follows or
// precedes it lets it open); nullptr for none.
const TTemplateDelimiter *TemplateOpenerAt(QStringView text, qsizetype at);
// One past the end of the part that `opener` (a TagEnd or Expression) opens at `at`, read no
// further than limit; -1 when it does not end before it.
qsizetype ScannedTemplateEnd(QStringView text, qsizetype at, const TTemplateDelimiter &opener, qsizetype limit);
