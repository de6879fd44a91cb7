#pragma once
// The HTML editor's rules that need no window: which lexer an extension gets, what each opening
// mode shows, the REFRESH content, Tidy's report lines and the rows of the tool lists.

#include "html/HTMLValueText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class THTMLParser;
class TTagNode;

namespace qv {

enum class TSourceLexer { None, HTML, CSS, PHP, XML };
TSourceLexer LexerForFile(const QString &fileName);

// "page.html" -> "page~.html" in the same folder.
QString PreviewFileName(const QString &localFile);

// Tool numbers of the tools panel.
enum TEditorTool : int {
    toolNone = -1,
    toolHeadings = 2,
    toolLinks = 3,
    toolImages = 4,
    toolValidator = 5,
    toolBrowser = 6,
    toolBrokenLinks = 7,
};

// What an opening mode shows: the page (0 source, 1 Metatags) and the tool (toolNone for none).
struct TEditorModeLayout {
    int Page = 0;
    int Tool = toolNone;
};
TEditorModeLayout ModeLayout(int mode);

// META REFRESH content "5; URL=address": the delay and the address without quotes, which
// stands at URLFrom..URLTo of the content.
struct TRefreshContent {
    int Delay = 0;
    QString URL;
    qsizetype URLFrom = 0;
    qsizetype URLTo = 0;
};
TRefreshContent ParseRefreshContent(const QString &content);
// The content written back: "5" or "5;URL=address", the address trimmed and with the pieces of
// the source it kept.
THTMLValueText RefreshContent(int delay, const THTMLValueText &url);

// One line of Tidy's report ("line 3 column 7 - Warning: message"); none for other lines.
struct TTidyFinding {
    bool Hint = false;
    QString Message;
    int Line = 0;
    int Col = 0;
};
std::optional<TTidyFinding> ParseTidyLine(const QString &line);

// A row of a tool list: editor line (1-based) and column of the element's start tag.
struct TToolRow {
    QString Caption;
    QString Text;
    QString ID;
    int Line = 0;
    int Col = 0;
    TTagNode *Node = nullptr; // owned by the parser, valid until its next parse
};
struct TToolLists {
    QList<TToolRow> Headings;
    QList<TToolRow> Links;
    QList<TToolRow> Images;
};
// Parses text with parser and lists its H1..H6, A and IMG elements.
TToolLists BuildToolLists(THTMLParser &parser, const QString &text);

// Every link of the page (the link tag table's tag and attribute pairs) whose address, made as
// the crawl makes it from a page in charset against the page's base, equals one of the broken
// addresses (escapes read, letter case ignored).
QList<TToolRow> BrokenLinkRows(THTMLParser &parser, const QString &text, const QString &baseURL,
                               const QStringList &brokenURLs, const QByteArray &charset);

} // namespace qv
