#pragma once
// How far the program can read a page's head, for the writers that change a title or META in
// it (the meta-tag Insert, the HTML editor). It reads plain HTML and the server code whose
// blocks it counts (see ServerCodeCounted). Anything else in the head may decide what the
// server writes after it, so from there on the head is the server's: text, which an HTML head
// never holds (a template's "{% if %}", "@if" or "{{#if}}"); code it cannot count; a comment the
// server reads ("<!--#if expr=... -->"); a declaration; and an element HTML does not define,
// whatever its attributes ("<c:if test=...>", "<TMPL_IF NAME=...>", "<sly data-sly-test=...>",
// "<cfoutput>"). An element HTML defines that carries an attribute HTML does not define ("v-if",
// "th:if", AMP's "amp-custom") or a value the server fills in ("data-sly-test="${...}"", see
// HoldsServerValue) is the server's with what it holds, but decides nothing about what follows
// it. What stands before the page's first element (a DOCTYPE, an XML declaration) or before its
// head tag is not the head.

#include "html/HTMLServerCode.h"
#include "html/HTMLTree.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What of a parsed page's head is the server's. It points into the tree it was read from and
// lives no longer than that tree.
class TServerHead {
public:
    TServerHead(const QString &html, const TTagNode *tree);

    // The position in the page from which its head is the server's; -1 when the program reads
    // all of it.
    qsizetype From() const { return FFrom; }
    // Whether node of the tree is the server's: it stands where the head is the server's, or is
    // or stands in an element that the server writes.
    bool Writes(const TTagNode *node) const;
    // For each position asked (ascending), whether it stands in a block that server code opened
    // and has not closed there: a branch of an "if" that not every page the server makes holds.
    // A block that stands open around the whole head (opened before it, closed behind it)
    // conditions all of it alike and counts for nothing.
    QList<bool> InBlocks(const QList<qsizetype> &positions) const;

    // An element of the head and where it stands: its start tag, or for a title the title
    // element up to its end tag.
    struct TPlacedElement {
        const TTagNode *Node = nullptr;
        qsizetype From = 0;
        qsizetype To = 0; // one past its last character
    };
    // The start tag of an element as the parse read it.
    static TPlacedElement StartTag(const TTagNode *element);
    // For each element (ascending), whether the server writes it where it stands: Writes, in a
    // block (InBlocks), or beside server code on its lines, which may decide whether it is
    // written in a way the block count does not read ("<?php if ( $noindex ) ?><meta ...>");
    // and whether it must stand as it is because its start tag is not read whole (a value a quote
    // cut, read by the parse as a browser reads it: "content="{{ i18n "d" }""), which no writer
    // could write back. Code inside the element decides nothing here: its value is read piece
    // by piece. Insert and the HTML editor's fields decide by this one reading.
    QList<bool> WritesWhereTheyStand(const QList<TPlacedElement> &elements) const;

private:
    // The page's spans of server code, found once for every question asked.
    const QList<TServerCodeSpan> &Code() const;

    QString FHTML;
    mutable std::optional<QList<TServerCodeSpan>> FCode;
    qsizetype FFrom = -1;
    qsizetype FHeadFrom = 0; // where the head begins
    qsizetype FHeadTo = 0;   // where the page's body begins, or its end
    QSet<const TTagNode *> FElements;
};

// Whether a META with these attributes declares the page's character set ("<meta charset>",
// or the content type by http-equiv), or carries neither NAME nor SCHEME at all: such a META
// stays where the page has it.
bool IsCharsetDeclaration(QStringView name, QStringView httpEquiv, QStringView scheme);

// Where new META elements go at the start of the page's head: behind the head tag and the
// character set declarations that open the head, comments before or between them included;
// -1 when the page has no head tag.
qsizetype HeadOpeningEnd(const QString &html, const TTagNode *tree);
