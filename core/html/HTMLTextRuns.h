#pragma once
// The words of a page as a reader meets them. Block elements (paragraphs, headings, list
// items, table cells and the like) and <br> end a run of text; inline elements (<b>, <a>,
// <span>) do not, so a word set across two of them stays one word, and the words of two blocks
// never run together. Every text node belongs to exactly one run, so a word is read once
// however many elements enclose it. Comments, and script and style content (which the parser
// keeps out of the tree), are no text.

#include <QString>
#include <QStringList>

class TTagNode;

// The runs of text at and below node in document order: each the texts of its text nodes as
// written (entities not decoded), joined without a separator. Runs of nothing but blanks and
// control characters are left out.
QStringList TextRuns(const TTagNode *node);

// The runs with control characters as blanks, each trimmed, joined by one blank.
QString VisibleText(const TTagNode *node);
