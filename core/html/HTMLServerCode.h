#pragma once
// A server page's own code in its source: PHP's "<?php ... ?>", "<?= ... ?>" and "<? ... ?>",
// and "<% ... %>" of ASP, ASP.NET and JSP. The server runs it before any browser sees the page,
// so what stands inside is neither text nor markup: the program leaves it as written, and a
// META that stands in it, beside it on its line or in a block the code opens around it (an
// "if" that holds it) is the server's to write, not the page's.

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>

struct TServerCodeSpan {
    qsizetype From = 0; // the "<" that opens it
    qsizetype To = 0;   // one past its closing ">", or the end of the text when it is not closed
    bool Closed = true;
};

// The spans of server code in text, in order; an XML declaration ("<?xml ...?>") is none.
QList<TServerCodeSpan> FindServerCode(QStringView text);

// Whether a span of server code opens at `at` ("<?php", "<?=", "<? ", "<%").
bool OpensServerCode(QStringView text, qsizetype at);
// One past the end of the span of server code that opens at `at`, when it is closed; -1
// otherwise. Every reader takes such a span as one opaque unit: a quote, "[" or ">" inside it
// ("<?php $id = $_GET['id']; ?>") means nothing to the markup around it.
qsizetype ServerCodeEnd(QStringView text, qsizetype at);
// A tag, comment or template's part inside a value longer than this is none: the search for its
// end stops there.
inline constexpr qsizetype kMaxServerTagLength = 16384;

// Reads what the quoted values of one text's tags hold: server code, a tag or comment whose
// quotes are its own ("<TMPL_VAR NAME="d">", "<c:out value="${d}"/>", "<!--#echo var="D" -->"),
// and a template's output or statement, which ends as its opener says whatever quotes it holds
// ("{{ i18n "d" }}", "<$mt:EntryExcerpt encode_html="1"$>", "@ViewData["d"]"; the openers and
// their ends are those of kTemplateDelimiters, HTMLTemplateDelimiters_p.h).
// One reader serves one pass over one text. Its searches for the ends of code and comments are
// not repeated, and what readings that are not taken may cost in all is limited to a few times
// the text's size; past that, values are read as a browser reads them. So the work stays linear
// in the text, whatever it holds.
class TTagPartReader {
public:
    explicit TTagPartReader(QStringView text);

    // ServerCodeEnd(text, at).
    qsizetype CodeEnd(qsizetype at);
    // One past the end of what opens at `at` in a quoted value: closed server code, a start or end
    // tag of any name, a comment, or a template's part (TemplateEnd), all but code closed within
    // kMaxServerTagLength; -1 when none opens there. A tag's quotes open its attributes' values
    // only; a quote elsewhere, or a "<" outside them that opens no code, makes it none.
    qsizetype PartEnd(qsizetype at);
    // One past the end of a template's output or statement that opens at `at` by the table of
    // template delimiters; -1 when none opens there or it does not end within
    // kMaxServerTagLength.
    qsizetype TemplateEnd(qsizetype at);
    // Where the quoted value whose text begins at `from` ends: the index of its closing quote,
    // the text's size when it has none. A browser ends it at the first such quote. Where a part
    // that opens before that quote (PartEnd) holds it, the value is read to its own end past
    // the part, if each part so read that holds the value's quote reads past it (ReadPastQuote:
    // no markup opens in it behind the quote, and a browser would end the tag at no ">" in it but
    // in the part's own strings), no ">" stands between the parts, and that end is a quote
    // followed by what may follow a value in a tag (">", "/", server code, another attribute, the
    // text's end); otherwise it ends where a browser ends it. So an opener that plain text holds
    // ("Gifts <$50", "Use {{ to open", "<%") never takes in the next tag.
    // *pastFirstQuote tells whether it ends elsewhere than a browser ends it; *cut whether it
    // ends at a quote that a part which may be the server's holds ("{{ a ~ "x" > b }}"), so that
    // the value as read is not the whole of it.
    qsizetype ValueEnd(qsizetype from, QChar quote, bool *pastFirstQuote = nullptr, bool *cut = nullptr);
    // The spans of FindServerCodeAndTags.
    QList<TServerCodeSpan> CodeAndTags();

private:
    // The next occurrence of a closing mark at or behind a position, remembered: the readers
    // ask for it in ascending order, mostly.
    struct TCloseSearch {
        QStringView Mark;
        qsizetype From = -1;     // the last search's start
        qsizetype Found = -1;    // what it found
        qsizetype NoneFrom = -1; // no mark stands at or behind this; -1 when not known
    };
    qsizetype Find(TCloseSearch &search, qsizetype from);
    TCloseSearch &CloseSearch(QStringView mark);
    // The first quote from `from` to limit that stands outside code (and, when asked, outside
    // tags, comments and the template parts that end within their tag: ValuePartEnd); -1 when
    // there is none.
    qsizetype NextQuote(qsizetype from, QChar quote, qsizetype limit, bool passTags);
    // CodeEnd or TemplateEnd: what a tag's quoted value holds whole.
    qsizetype ServersPartEnd(qsizetype at);
    // How a part of a quoted value that holds the value's quote at `held` and ends at `end` reads.
    enum class TPastQuote {
        Read,     // whole, past the quote
        Cut,      // the server's, maybe, but a browser ends the tag in it: the value ends at the quote
        NotAPart, // markup opens in it: plain text that holds an opener
    };
    TPastQuote ReadPastQuote(qsizetype held, qsizetype end, QChar quote);
    // PartEnd for a value quoted by `quote`, where the part holds no such quote or reads past it
    // (see ValueEnd); -1 otherwise, and *cut set where ReadPastQuote found it cut.
    qsizetype ValuePartEnd(qsizetype at, QChar quote, bool *cut);
    // How PartEnd steps through a tag in a value (HTMLStartTag_p.h).
    struct TPartTagVisitor;
    // Where a search for parts goes on behind `at` when none opens there: behind a template's
    // opener, so that "{{" that never closes is not read as "{" from its second brace.
    qsizetype Behind(qsizetype at) const;
    bool ContinuesTag(qsizetype at) const;
    // Counts what a reading that was not taken read beyond what it passes.
    void Spend(qsizetype read) { FBudget -= std::max<qsizetype>(0, read); }

    QStringView FText;
    TCloseSearch FPHPClose{u"?>"};
    TCloseSearch FASPClose{u"%>"};
    TCloseSearch FCommentClose{u"-->"};
    QList<TCloseSearch> FTemplateCloses; // one for each closing mark of the template delimiters
    qsizetype FRead = 0;   // characters read by the searches and readings so far
    qsizetype FBudget = 0; // what readings not taken may still read
};

// How many blocks the code of one span opens (negative: closes): braces outside strings and
// comments, PHP's "if (...):" ... "endif;", and Visual Basic's "If ... Then" ... "End If",
// "For" ... "Next", "Do" ... "Loop", "While" ... "Wend", "Select Case" ... "End Select".
int ServerCodeBlockDelta(QStringView code);

// Whether the program can count the blocks of a span's code: PHP, and "<% ... %>" holding C#,
// Java or JavaScript (braces, semicolons) or Visual Basic whose block statements it reads (an
// "If" with its "Then", an "End If"). Code it cannot read so ("<% if @noindex %>", a bare
// "<% end %>", "<% items.each do |item| %>") may open or close a block it does not see.
bool ServerCodeCounted(QStringView span);

// Whether a value written in a page holds what the server fills in: a mark that opens code in
// templates (one of kTemplateDelimiters: a brace, "[%", "<$", "<@", "<#", "@" or "$" before a name,
// "#" around a name or call...), a closing brace, or "<" that opens server code, a tag, an end
// tag, a comment or a directive ("<?", "<%", "<c:out", "<TMPL_VAR", "</c:if>", "<!--#echo"). Plain
// text does not need them: it can write them as references. One rule for every template
// language, named or not.
bool HoldsServerValue(QStringView value);

// The closed server code of a value (a title's text, an attribute's value) and, between it, a
// server page's own tags ("<c:out value="${page.title}"/>", "<asp:Literal runat="server" />"),
// the other tags and comments that hold quotes ("<TMPL_VAR NAME="d">", "<!--#echo var="D"
// -->") and templates' parts (TTagPartReader::TemplateEnd: "{{ d }}", "<$mt:EntryTitle$>"):
// what the server reads as its own, or whose quotes must stay as written, in order.
QList<TServerCodeSpan> FindServerCodeAndTags(const QString &text);
