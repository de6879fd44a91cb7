#pragma once
// How far the program can read a page's head, for the writers that change a title or META in
// it (the meta-tag Insert, the HTML editor). It reads plain HTML and the server code whose
// blocks it counts (see ServerCodeCounted). Anything else in the head may decide what the
// server writes after it, so from there on the head is the server's: text, which an HTML head
// never holds (a template's "{% if %}", "@if" or "{{#if}}"); code it cannot count; a comment the
// server reads ("<!--#if expr=... -->"); a declaration; and an element with an attribute HTML
// does not define ("v-if", "th:if", "<c:if test=...>", "<cfif ...>"). An element HTML does not
// define but that carries none of those ("<cfoutput>", "<html:html lang="true">") only wraps
// what it holds: the server writes its content as it stands.

#include "html/HTMLTree.h"

// The position in the parsed page from which its head is the server's; -1 when the program
// reads all of it.
qsizetype ServerHeadFrom(const TTagNode *tree);
// Whether what stands at position is the server's, for a head that is the server's from
// serverFrom (ServerHeadFrom) on.
inline bool IsServersAt(qsizetype serverFrom, qsizetype position) { return serverFrom >= 0 && position >= serverFrom; }

// Whether a META with these attributes declares the page's character set ("<meta charset>",
// or the content type by http-equiv), or carries neither NAME nor SCHEME at all: such a META
// stays where the page has it.
bool IsCharsetDeclaration(QStringView name, QStringView httpEquiv, QStringView scheme);

// Where new META elements go at the start of the page's head: behind the head tag and the
// character set declarations that open the head, comments before or between them included;
// -1 when the page has no head tag.
qsizetype HeadOpeningEnd(const QString &html, const TTagNode *tree);
