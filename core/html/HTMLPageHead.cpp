#include "html/HTMLPageHead.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// Elements whose content a browser shows or keeps as text, or keeps inert: a tag inside is not
// markup of the head.
constexpr std::array<QStringView, 8> kTextContentTags = {u"title", u"textarea", u"pre", u"p",
                                                         u"noscript", u"script", u"style", u"template"};
// Elements of the head whose text is no body text.
constexpr std::array<QStringView, 6> kHeadTextTags = {u"head",   u"title", u"noscript",
                                                      u"script", u"style", u"template"};
// Drawings embedded in the page: their TITLE names the drawing, their META is not the page's.
constexpr std::array<QStringView, 2> kForeignTags = {u"svg", u"math"};
// Elements whose META no browser takes as the page's, wherever they stand.
constexpr std::array<QStringView, 8> kMetaHidingTags = {u"title", u"textarea", u"noscript", u"script",
                                                        u"style", u"template", u"svg",     u"math"};

template <size_t N>
bool IsOneOf(const TTagNode *node, const std::array<QStringView, N> &names)
{
    return node->GetNodeType() == ntElement
        && std::any_of(names.begin(), names.end(), [node](QStringView name) {
               return node->GetCaption().compare(name, Qt::CaseInsensitive) == 0;
           });
}

bool IsElement(const TTagNode *node, QStringView name)
{
    return node->GetNodeType() == ntElement && node->GetCaption().compare(name, Qt::CaseInsensitive) == 0;
}

// What the elements around a node make of it; handed down the walk, so that no node looks
// up its ancestors (a page of deeply nested elements would make that quadratic).
struct TSurroundings {
    bool asText = false;     // inside an element whose content is text or inert
    bool inHeadText = false; // inside an element of the head
    bool inDrawing = false;  // inside SVG or MathML
    bool hidesMeta = false;  // inside an element whose META is not the page's
};

TSurroundings Inside(const TTagNode *element, TSurroundings outer)
{
    outer.asText = outer.asText || IsOneOf(element, kTextContentTags);
    outer.inHeadText = outer.inHeadText || IsOneOf(element, kHeadTextTags);
    outer.inDrawing = outer.inDrawing || IsOneOf(element, kForeignTags);
    outer.hidesMeta = outer.hidesMeta || IsOneOf(element, kMetaHidingTags);
    return outer;
}

bool HasElement(const TTagNode *tree, const QString &name)
{
    TTagNodeList found;
    tree->GetTagsByType(name, &found, {ntElement});
    return found.GetCount() > 0;
}

// Visits the page's nodes in document order with what surrounds them, until visit returns
// true or, with untilBody, the page's body begins.
template <typename Visit>
void WalkPage(const TTagNode *tree, bool untilBody, const Visit &visit)
{
    const bool hasBodyTag = HasElement(tree, QStringLiteral("body"));
    // Text before the HTML tag is a server page's code, no body text.
    bool beforeHtml = HasElement(tree, QStringLiteral("html"));
    std::vector<std::pair<const TTagNode *, TSurroundings>> pending;
    const auto pushChildren = [&pending](const TTagNode *node, TSurroundings surroundings) {
        const auto &children = node->GetChildren();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.emplace_back(static_cast<const TTagNode *>(*child), surroundings);
    };
    pushChildren(tree, {});
    while (!pending.empty()) {
        const auto [node, surroundings] = pending.back();
        pending.pop_back();
        beforeHtml = beforeHtml && !IsElement(node, u"html");
        if (untilBody && IsElement(node, u"body"))
            return;
        if (untilBody && !hasBodyTag && !beforeHtml && node->GetNodeType() == ntText && !surroundings.inHeadText
            && !node->TextView().trimmed().isEmpty())
            return;
        if (visit(node, surroundings))
            return;
        pushChildren(node, Inside(node, surroundings));
    }
}

// The first node before the page's body begins that wanted accepts, as markup of the head (a
// node standing as text is never offered); nullptr when there is none.
template <typename Wanted>
TTagNode *FirstInHead(const TTagNode *tree, const Wanted &wanted)
{
    const TTagNode *found = nullptr;
    WalkPage(tree, true, [&](const TTagNode *node, TSurroundings surroundings) {
        if (!surroundings.asText && wanted(node, surroundings))
            found = node;
        return found != nullptr;
    });
    return const_cast<TTagNode *>(found);
}

} // namespace

TTagNode *FindPageHead(const TTagNode *tree)
{
    return FirstInHead(tree, [](const TTagNode *node, TSurroundings) { return IsElement(node, u"head"); });
}

TTagNode *FindPageTitle(const TTagNode *tree)
{
    return FirstInHead(tree, [](const TTagNode *node, TSurroundings surroundings) {
        return !surroundings.inDrawing && IsElement(node, u"title");
    });
}

TTagNodeList FindPageMetas(const TTagNode *tree)
{
    TTagNodeList metas;
    const bool hasHead = FindPageHead(tree) != nullptr;
    WalkPage(tree, hasHead, [&](const TTagNode *node, TSurroundings surroundings) {
        const bool hidden = surroundings.hidesMeta || (hasHead && surroundings.asText);
        if (!hidden && IsElement(node, u"meta"))
            metas.Add(const_cast<TTagNode *>(node));
        return false;
    });
    return metas;
}
