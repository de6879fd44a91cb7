#pragma once
// The character machine behind THTMLParser::Parse: one pass, one state per character.

#include "html/HTMLParser.h"

class THTMLParseMachine {
public:
    // Reads text into tree (an empty root), reporting tags and warnings through parser.
    static void Run(THTMLParser &parser, const QString &text, TTagNode *tree);

    static void NotifyTag(THTMLParser &parser, TTagNode *node) { parser.NotifyTag(node); }
    static void NotifySyntax(THTMLParser &parser, TErrorType type, const QString &text, int row, int col)
    {
        parser.NotifySyntax(type, text, row, col);
    }
};
