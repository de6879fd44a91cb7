#pragma once
// The program's own lenient HTML parser: one pass over the text into a tree of TTagNode.
// It is not an HTML5 tree builder. It closes elements whose end tag may be left out, closes
// an open P when a block starts, keeps SCRIPT and STYLE content out of the tree, and reports
// stray "<", ">" and unmatched end tags as warnings with " [Row:r,Col:c]" (rows count from 2).
// The editors and extractors rely on its positions (TagPos, TagEndPos, TagLength) and quirks.
// Unlike older versions, a quoted attribute value may hold "<" and ">".
//
// The parser also reads and rewrites TITLE and META of the document held in HTML: the page's
// own title and its head's META (see HTMLPageHead.h); an inline SVG's title, a META inside
// NOSCRIPT, TEMPLATE or a drawing, or one of the body (behind a DIV of a page without BODY tag
// too) is not read or touched.
// Nodes and query results belong to the parser and die with the next Parse or Clear.

#include "html/HTMLHeadReading.h"
#include "html/HTMLTree.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class THTMLParser;

enum TErrorType {
    etULQ = 0,   // unexpected "<" inside a start tag
    etEwoS = 1,  // end tag without start tag
    etURQ = 2,   // unexpected ">" in text
};

using THTMLTagNotifyEvent = std::function<void(THTMLParser *sender, TTagNode *node)>;
using TSyntaxNotifyEvent = std::function<void(THTMLParser *sender, const QString &text)>;
using TSyntaxWarningEvent =
    std::function<void(THTMLParser *sender, TErrorType errorType, const QString &text, int line, int col)>;

class THTMLParser : public QObject {
public:
    explicit THTMLParser(QObject *owner = nullptr);
    ~THTMLParser() override;

    // Rebuilds Tree from text. Does nothing when called while a parse runs (from a handler).
    // An exception of a handler ends the parse and passes on; the parser stays usable.
    void Parse(const QString &text);
    // Frees every node below Tree. Ignored while a parse runs.
    void Clear();

    TTagNode *GetTree() const { return FTree; }
    // The page's own HEAD element in Tree (see FindPageHead); nullptr when the page has none.
    TTagNode *PageHead() const;
    bool GetParsing() const { return FParsing; }
    const QString &GetHTML() const { return FHTML; }
    void SetHTML(const QString &html) { FHTML = html; }

    // These parse HTML (replacing Tree) and read or rewrite it; the tree is not rebuilt
    // after a change. The writers give false when the page has no place for the value (no
    // head element and no title of its own, and for a META no such META either): HTML is then
    // unchanged.
    // The title is the one a browser shows (FindPageTitle), its text read as a browser reads
    // it, up to "</title"; a new META goes behind the head's own title where every page the
    // server makes sees it there, else at the head's start (see HeadOpeningEnd). The values are
    // read as THTMLValueText shows them: a server page's code ("<?php ... ?>", "<% ... %>") as
    // it stands, character references as their characters. A value written is text: it is
    // escaped, code typed in it too. The page's own title or META keeps every other character as
    // written (its tags, attributes, quotes: see WithAttributeValue); only an element the page
    // did not have is written in the writers' own form.
    QString GetTitle();
    bool SetTitle(const QString &value);
    QString GetMeta(const QString &name);
    bool SetMeta(const QString &name, const QString &value, bool httpEquiv);
    // The same with the value's source as it stands in the page (a META's content without its
    // quotes); what is written must be valid there (THTMLValueText::Source).
    QString GetTitleSource();
    bool SetTitleSource(const QString &source);
    QString GetMetaSource(const QString &name);
    bool SetMetaSource(const QString &name, const QString &source, bool httpEquiv);
    // The element the writers above replace, as it stands: the title through its end tag (its
    // start tag alone without one), the head's META of that name; none where the page has none.
    // The editor puts it back when a field shows again what it was read with, so that the page
    // gets back its bytes, which the writers' escaping of the value would not give.
    std::optional<QString> GetTitleElement();
    std::optional<QString> GetMetaElement(const QString &name);
    // Puts `element` (as the readers above gave it) in place of the element there now; none
    // takes the element out, with the line break a writer put in with it. False, HTML unchanged,
    // when there is no element to replace.
    bool RestoreTitleElement(const std::optional<QString> &element);
    bool RestoreMetaElement(const QString &name, const std::optional<QString> &element);
    // Whether the title, or one of the head's META of that name, is the server's where it
    // stands (TServerHead::WritesWhereTheyStand, as Insert reads it): the program does not
    // change it.
    bool ServerWritesTitle();
    bool ServerWritesMeta(const QString &name);

    const THTMLTagNotifyEvent &GetOnHTMLTag() const { return FOnHTMLTag; }
    void SetOnHTMLTag(THTMLTagNotifyEvent handler) { FOnHTMLTag = std::move(handler); }
    const TSyntaxNotifyEvent &GetOnSyntaxWarning() const { return FOnSyntaxWarning; }
    void SetOnSyntaxWarning(TSyntaxNotifyEvent handler) { FOnSyntaxWarning = std::move(handler); }
    const TSyntaxWarningEvent &GetOnError() const { return FOnError; }
    void SetOnError(TSyntaxWarningEvent handler) { FOnError = std::move(handler); }

private:
    friend class THTMLParseMachine;
    void NotifyTag(TTagNode *node);
    void NotifySyntax(TErrorType errorType, const QString &text, int row, int col);
    // The last of the head's own META whose NAME or HTTP-EQUIV equals name, letter case ignored:
    // of two, the one every reader of a page's META takes.
    TTagNode *FindMeta(const QString &name) const;
    // Where the page's title element, or its META of that name, stands: [first, second); what the
    // writers replace.
    std::optional<std::pair<qsizetype, qsizetype>> TitleElementSpan();
    std::optional<std::pair<qsizetype, qsizetype>> MetaElementSpan(const QString &name);
    bool RestoreElement(std::optional<std::pair<qsizetype, qsizetype>> span, const std::optional<QString> &element);
    // The head's own title when every page the server makes from HTML has it where it stands:
    // not in a branch of its code, nor where the head is the server's.
    TTagNode *TitleEveryPageHas() const;
    // Parses HTML unless Tree already is its tree (the readers and writers below ask it one
    // after the other, and a page of megabytes takes a while).
    void ParseHTML();
    // What of Tree's head is the server's, found once per parse.
    const TServerHead &ServerHead() const;
    // Whether node of Tree stands where the head is the server's.
    bool ServerWrites(const TTagNode *node) const;

    bool FParsing = false;
    TTagNode *FTree;  // owned
    THTMLTagNotifyEvent FOnHTMLTag;
    TSyntaxNotifyEvent FOnSyntaxWarning;
    TSyntaxWarningEvent FOnError;
    QString FHTML;
    std::optional<QString> FParsedText;              // what Tree was parsed from
    mutable std::optional<TServerHead> FServerHead; // of Tree
};
