#pragma once
// The walk of a parsed page in document order that the head's readers share: what the
// elements around a node make of it, and where the page's body begins (see HTMLPageHead.h).

#include "html/HTMLTree.h"

#include <QStringView>

#include <optional>
#include <vector>

namespace qvPageWalk {

// What the elements around a node make of it; handed down the walk, so that no node looks
// up its ancestors (a page of deeply nested elements would make that quadratic).
struct TSurroundings {
    bool asText = false;     // inside an element whose content is text or inert
    bool asRawText = false;  // inside an element whose content a browser reads as text or inert
    bool inHeadText = false; // inside an element of the head
    bool inDrawing = false;  // inside SVG or MathML
};

TSurroundings Inside(const TTagNode *element, TSurroundings outer);

bool IsElement(const TTagNode *node, QStringView name);
// Whether node is an element HTML defines (of the head or the body), not a server page's or a
// page's own tag ("<c:if>", "<cfoutput>", "<my-widget>").
bool IsHTMLElement(const TTagNode *node);

// A node as the walk meets it: with what surrounds it and the sibling before it.
struct TPlace {
    const TTagNode *node;
    const TTagNode *before; // nullptr for a first child
    TSurroundings surroundings;
};

// Where a walk of the page is: whether its body has begun. The body begins at its BODY tag, at
// the first element that cannot stand in a head, or, on a page without a BODY tag, at the first
// text outside the head; nothing before the HTML tag begins it (a server page's code, which
// the parser partly keeps as text or elements, or an element left open), nor a server page's
// code elsewhere. Text on a page with a BODY tag does not begin it either: a template's code
// (Razor's "@...", a "{% ... %}") may stand anywhere before that tag.
class TBodyStart {
public:
    explicit TBodyStart(const TTagNode *tree);
    // place comes next in document order.
    bool BeginsAt(const TPlace &place);

private:
    const bool FHasBodyTag;
    bool FBeforeHtml;
};

// Visits the page's nodes in document order with what surrounds them, until visit returns
// true or, with untilBody, the page's body begins.
template <typename Visit>
void WalkPage(const TTagNode *tree, bool untilBody, const Visit &visit)
{
    std::optional<TBodyStart> body;
    if (untilBody)
        body.emplace(tree);
    std::vector<TPlace> pending;
    const auto pushChildren = [&pending](const TTagNode *node, TSurroundings surroundings) {
        const auto &children = node->GetChildren();
        for (qsizetype i = children.size() - 1; i >= 0; --i)
            pending.push_back({node->GetChild(i), i > 0 ? node->GetChild(i - 1) : nullptr, surroundings});
    };
    pushChildren(tree, {});
    while (!pending.empty()) {
        const TPlace place = pending.back();
        pending.pop_back();
        if (body && body->BeginsAt(place))
            return;
        if (visit(place.node, place.surroundings))
            return;
        pushChildren(place.node, Inside(place.node, place.surroundings));
    }
}

} // namespace qvPageWalk
