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

// How many blocks the code of one span opens (negative: closes): braces outside strings and
// comments, PHP's "if (...):" ... "endif;", and Visual Basic's "If ... Then" ... "End If",
// "For" ... "Next", "Do" ... "Loop", "While" ... "Wend", "Select Case" ... "End Select".
int ServerCodeBlockDelta(QStringView code);

// For each position asked (ascending), whether it stands inside a block that the server code
// before it opened and has not closed yet.
QList<bool> InsideServerCodeBlocks(QStringView text, const QList<TServerCodeSpan> &spans,
                                   const QList<qsizetype> &positions);

// The closed server code of a value (a title's text, an attribute's value) and, between it, a
// server page's own tags ("<c:out value="${page.title}"/>", "<asp:Literal runat="server" />"):
// what the server reads as its own, in order.
QList<TServerCodeSpan> FindServerCodeAndTags(const QString &text);
