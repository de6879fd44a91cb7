#pragma once
// A server page's own code in its source: PHP's "<?php ... ?>", "<?= ... ?>" and "<? ... ?>",
// and "<% ... %>" of ASP, ASP.NET and JSP. The server runs it before any browser sees the page,
// so what stands inside is neither text nor markup: the program leaves it as written, and a
// META that stands in it, beside it on its line or in a block the code opens around it (an
// "if" that holds it) is the server's to write, not the page's.

#include <QList>
#include <QString>
#include <QStringView>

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
// One past the end of a server page's own tag that opens at `at` ("<c:out value="${d}"/>",
// "<asp:Literal ID="x" runat="server" />", "</c:if>"), when the tag is closed within
// kMaxServerTagLength characters; -1 otherwise. Such a tag may stand inside an attribute's
// quoted value with quotes of its own.
qsizetype ServerTagEnd(QStringView text, qsizetype at);
// A server tag longer than this is none: the search for its end stops there.
inline constexpr qsizetype kMaxServerTagLength = 16384;

// How many blocks the code of one span opens (negative: closes): braces outside strings and
// comments, PHP's "if (...):" ... "endif;", and Visual Basic's "If ... Then" ... "End If",
// "For" ... "Next", "Do" ... "Loop", "While" ... "Wend", "Select Case" ... "End Select".
int ServerCodeBlockDelta(QStringView code);

// Whether the program can count the blocks of a span's code: PHP, and "<% ... %>" holding C#,
// Java or JavaScript (braces, semicolons) or Visual Basic whose block statements it reads (an
// "If" with its "Then", an "End If"). Code it cannot read so ("<% if @noindex %>", a bare
// "<% end %>", "<% items.each do |item| %>") may open or close a block it does not see.
bool ServerCodeCounted(QStringView span);

// Whether a value written in a page holds what the server fills in: a character that opens
// code in templates and that plain text does not need (it can write it as a reference): a
// brace ("{{ d }}", "${d}", "{$d|escape}"), "[%", "<" before a name or "%", "?", "!", "/",
// "$", "&", "@", "#" or ":" (server code, a server's tag or directive), "$" or "@" directly
// before a name, "{", "(" or "!" ("$description", "$!{d}", "@Model.Title"; "@" behind a letter
// or digit is an e-mail address's), or "#" around a name or call ("#desc#",
// "#encodeForHTMLAttribute(d)#"). One rule for every template language, named or not.
bool HoldsServerValue(QStringView value);

// For each position asked (ascending), whether it stands inside a block that the server code
// before it opened and has not closed yet.
QList<bool> InsideServerCodeBlocks(QStringView text, const QList<TServerCodeSpan> &spans,
                                   const QList<qsizetype> &positions);

// The closed server code of a value (a title's text, an attribute's value) and, between it, a
// server page's own tags ("<c:out value="${page.title}"/>", "<asp:Literal runat="server" />"):
// what the server reads as its own, in order.
QList<TServerCodeSpan> FindServerCodeAndTags(const QString &text);
