#pragma once
// Nodes of a parsed HTML page and the list that tag queries fill. Positions are those the
// parser records: rows count from 2 for the first line of the text, columns from 1.
// A TTagNodeList only points at nodes; its entries die with the tree (the next parse).

#include "html/HTMLAttributeSpan.h"
#include "html/HTMLServerCode.h"
#include "html/NodeBlocks.h"
#include "html/hierarchy.h"

#include <QExplicitlySharedDataPointer>
#include <QSharedData>

#include <functional>
#include <initializer_list>
#include <vector>

// Kind of a tag node; stored in THierarchyNode::NodeType.
enum TNodeType : int {
    ntRoot = 0,         // the parser's Tree; no caption, no text
    ntElement = 1,      // Caption: the tag name as written
    ntText = 2,         // Caption "PCDATA"; Text as written, entities not decoded
    ntComment = 3,      // Caption "!"; Text without the "--" marks, trimmed
    ntDeclaration = 4,  // Caption "!" + first word ("!DOCTYPE", "!xml"); Text the rest
    ntCData = 5,        // Caption "CDATA"; Text the section's content
    ntServerCode = 6,   // a server page's code ("<?php ... ?>", "<% ... %>"): Caption "?" or
                        // "%"; Text the code as written, its delimiters included
};

class TNodeTypes {
public:
    constexpr TNodeTypes() = default;
    constexpr TNodeTypes(std::initializer_list<TNodeType> types)
    {
        for (TNodeType t : types)
            FBits |= quint8(1u << t);
    }
    constexpr bool Contains(int type) const { return type >= 0 && type < 8 && (FBits >> type) & 1u; }

private:
    quint8 FBits = 0;
};

class TTagNodeList;

// The decoded page of one parse. Its nodes keep it alive and copy their strings out of it
// when these are first read.
struct THTMLSource : QSharedData {
    explicit THTMLSource(const QString &page) : text(page) {}
    const QString text;
    // Every start tag's attributes as the parse read them, tag after tag.
    std::vector<TAttributeSpan> attributes;
};

class TTagNode : public THierarchyNode {
public:
    static void *operator new(std::size_t size) { return NodeBlocks::Allocate(size); }
    static void operator delete(void *node) noexcept { NodeBlocks::Release(node); }

    TTagNode *GetParent() const override { return static_cast<TTagNode *>(THierarchyNode::GetParent()); }
    TTagNode *GetChild(qsizetype index) const override
    {
        return static_cast<TTagNode *>(THierarchyNode::GetChild(index));
    }
    TTagNode *CreateChild(const QString &text, void *data) override
    {
        return static_cast<TTagNode *>(THierarchyNode::CreateChild(text, data));
    }

    // The node and its subtree as HTML.
    QString OuterHTML() const;
    // The children as HTML (the node's inner HTML).
    QString Render() const;
    // GetText without copying a text still deferred out of the page: valid while the node
    // and its text stay unchanged.
    QStringView TextView() const;
    // The texts of every text node below (or the node's own text), as written.
    QString GetPCData() const;
    int GetPCDataLength() const;
    // Those texts trimmed, each non-empty one followed by one blank.
    QString GetPCData2() const;
    // GetPCData2 with control characters as blanks, trimmed.
    QString InnerText() const;
    // Captions from the root down to this node, joined by "/".
    QString Pedigree() const;
    // Index of the first child whose Caption equals tag, letter case ignored; -1 if none.
    qsizetype Find(const QString &tag) const;

    // Descendants in document order whose Caption equals tag (letter case ignored; "" and
    // "*" match every node). Items is cleared first; nullptr items does nothing.
    void GetTags(const QString &tag, TTagNodeList *items) const;
    void GetTagsByType(const QString &tag, TTagNodeList *items, TNodeTypes nodeTypes) const;
    // Only nodes whose attribute paramName equals paramValue, letter case ignored; a missing
    // attribute reads as "".
    void GetTagsByParam(const QString &tag, TTagNodeList *items, const QString &paramName,
                        const QString &paramValue) const;
    // As GetTagsByParam; paramValue "*" also takes every node whose attribute is not empty.
    void SIGetTagsByParam(const QString &tag, TTagNodeList *items, const QString &paramName,
                          const QString &paramValue) const;

    bool GetIsEmptyElement() const { return FIsEmptyElement; }
    void SetIsEmptyElement(bool value) { FIsEmptyElement = value; }
    int GetLine() const { return FLine; }
    void SetLine(int value) { FLine = value; }
    int GetCol() const { return FCol; }
    void SetCol(int value) { FCol = value; }
    int GetColStart() const { return FColStart; }
    void SetColStart(int value) { FColStart = value; }
    int GetLineStart() const { return FLineStart; }
    void SetLineStart(int value) { FLineStart = value; }
    const QString &GetInnerHTML() const
    {
        LoadIfDeferred();
        const TStrings *strings = StringsIfAny();
        return strings ? strings->own : EmptyText();
    }
    void SetInnerHTML(const QString &value)
    {
        LoadIfDeferred();
        Strings().own = value;
    }
    // For the parser: the node's text (a text node) or its start tag text, from which
    // InnerHTML comes (an element, by its NodeType now), is length characters of source from
    // `from`. Nothing is copied until it is read.
    void SetSourceSpan(const QExplicitlySharedDataPointer<THTMLSource> &source, int from, int length);
    // For the parser: an element's Params come from `count` of the source's attributes from
    // `first`; whole: its start tag read as a browser reads it (TStartTagReading::Whole).
    void SetSourceAttributes(int first, int count, bool whole)
    {
        FAttributesFrom = first;
        FAttributeCount = count;
        FReadsWhole = whole;
    }
    // Whether the parse read every character of the element's start tag as a browser reads it
    // and its attributes hold no NUL (see StartTagReadsWhole): true for a node not parsed.
    bool GetReadsWhole() const
    {
        LoadIfDeferred();
        return FReadsWhole;
    }
    int GetTagPos() const { return FTagPos; }
    void SetTagPos(int value) { FTagPos = value; }
    int GetTagLength() const { return FTagLength; }
    void SetTagLength(int value) { FTagLength = value; }
    int GetTagEndPos() const { return FTagEndPos; }
    void SetTagEndPos(int value) { FTagEndPos = value; }

protected:
    THierarchyNode *NewNode() const override { return new TTagNode; }
    void LoadDeferred() const override;

private:
    void WriteNodeHTML(QString &out) const;
    template <typename Accept>
    void CollectTags(const QString &tag, TTagNodeList *items, const Accept &accept) const;

    bool FIsEmptyElement = false;
    bool FSpanIsTag = false;  // the source span is a start tag, not a text
    mutable bool FReadsWhole = true;
    int FLine = 0;        // row of the character that completed the node
    int FCol = 0;
    int FColStart = 0;    // column of the '<' that began it
    int FLineStart = 0;
    mutable QExplicitlySharedDataPointer<THTMLSource> FSource;  // while deferred
    int FSpanFrom = 0;
    int FSpanLength = 0;
    int FAttributesFrom = 0;  // in FSource->attributes
    int FAttributeCount = 0;
    // Strings().own: the start tag text between '<' and '>' (InnerHTML).
    int FTagPos = 0;      // zero-based offset of the start tag's '<'
    int FTagLength = 0;   // through the element's last '>', plus one; 0 until closed
    int FTagEndPos = 0;   // one-based position just after the start tag's '>'
};

class TTagNodeList {
public:
    // nullptr out of range.
    TTagNode *GetItem(qsizetype index) const;
    // The entry's Caption; "" out of range.
    QString GetString(qsizetype index) const;
    void SetString(qsizetype index, const QString &caption);
    qsizetype GetCount() const { return qsizetype(FItems.size()); }

    qsizetype Add(TTagNode *item);
    void Clear() { FItems.clear(); }
    void Delete(qsizetype index);
    void Insert(qsizetype index, TTagNode *item);
    // By Caption, letter case ignored.
    void Sort();
    qsizetype IndexOf(const TTagNode *item) const;
    // Zero-based rank of node among the entries with its Caption; -1 for an empty list.
    qsizetype Occurence(const TTagNode *node) const;
    qsizetype GetTagCount(const QString &tag) const;
    // The index-th entry (zero-based) with Caption tag; nullptr when there are fewer.
    TTagNode *FindTagByIndex(const QString &tag, qsizetype index) const;

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<TTagNode *> FItems;  // not owned
};

// The longest text taken of one element (a link's anchor, a heading, a bold text): a page of
// elements never closed would otherwise give each the rest of the page.
inline constexpr qsizetype kMaxElementText = 1024;

// The most asked elements whose texts ElementTexts gathers at once. A text goes to the innermost
// of them only: an element with this many asked elements open inside it keeps what it had
// gathered then. Without it every text of a nest of elements never closed (hundreds of bold tags
// in a block) went to each element of the nest, which costs the page's text times the depth in
// time and memory, however short each element's text is kept.
inline constexpr int kMaxNestedElementTexts = 16;

// What ElementTexts gathers of an element: its inner HTML as TTagNode::Render gives it, its
// markup with its own tags as TTagNode::OuterHTML gives it, or its inner text as
// TTagNode::InnerText gives it.
enum class TElementText { InnerHTML, OuterHTML, InnerText };

// The texts of many elements of one tree in one walk of it, each cut after limit characters
// (the inner text: its texts are cut, then trimmed), in the order of elements. Asking each
// element on its own costs the size of its subtree: on a page of nested elements never closed
// (anchors, bold texts) that is the page's size squared. The walk copies each piece of the page
// once, and a piece ends up in at most kMaxNestedElementTexts texts, so the work and the texts
// stay within a few times the page. Stop is asked every few thousand nodes; when it says so the
// walk ends and texts not finished are left as they are.
std::vector<QString> ElementTexts(const TTagNode *tree, const std::vector<const TTagNode *> &elements,
                                  TElementText kind, qsizetype limit, const std::function<bool()> &stop = {});
