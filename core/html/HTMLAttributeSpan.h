#pragma once
// Where one attribute of a start tag stands in the text a parse read (HTMLStartTag_p.h steps
// through the tag): its name, and its value without quotes. Positions fit 32 bits: a parse keeps
// one of these for every attribute of a page, until its nodes' attribute lines are built.

#include <QStringList>
#include <QtGlobal>

struct TAttributeSpan {
    static constexpr qint32 kNoValue = -1;    // ValueFrom of a name alone
    static constexpr qint32 kServerCode = -2; // ValueFrom of server code standing between
                                              // attributes, which the name's place spans
    qint32 NameFrom = 0;
    qint32 NameTo = 0;
    qint32 ValueFrom = kNoValue;
    qint32 ValueTo = 0; // a quoted value's closing quote stands here, when it has one
};

// The attribute lines of spans in text: "name=value", a name alone, or the code. A NUL becomes
// U+FFFD, as a browser reads it; *replaced tells whether one did.
QStringList AttributeLines(const QChar *text, const TAttributeSpan *spans, qsizetype count, bool *replaced);
