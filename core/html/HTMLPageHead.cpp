#include "html/HTMLPageHead.h"

#include "html/ElementIndex.h"
#include "html/HTMLPageWalk_p.h"

#include <QStringView>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace qvPageWalk;

namespace {

// Elements whose content a browser shows or keeps as text, or keeps inert: a tag inside is not
// markup of the head.
constexpr QStringView kTextContentTags[] = {u"title",    u"textarea", u"pre",   u"p",
                                            u"noscript", u"script",   u"style", u"template"};
// Elements whose content a browser reads as text or keeps inert wherever they stand: a "<title>"
// inside is no title. A paragraph or PRE is no such element: a title there is one.
constexpr QStringView kRawTextTags[] = {u"title",    u"textarea", u"script",  u"style",   u"noscript",
                                        u"template", u"xmp",      u"iframe",  u"noembed", u"noframes"};
// Elements of the head whose text is no body text.
constexpr QStringView kHeadTextTags[] = {u"head", u"title", u"noscript", u"script", u"style", u"template"};
// Drawings embedded in the page: their TITLE names the drawing, their META is not the page's.
constexpr QStringView kForeignTags[] = {u"svg", u"math"};
// The HTML elements that cannot stand in a head: at the first of them a browser closes the
// head and begins the body (its "in head" and "after head" modes). Only what a head may hold
// (BASE, BASEFONT, BGSOUND, LINK, META, NOFRAMES, NOSCRIPT, SCRIPT, STYLE, TEMPLATE, TITLE) is
// missing, and names HTML does not know: a server page's own tags ("<asp:...>", "<jsp:...>",
// "<% ... %>", "<cfoutput>", "<environment>") stand in its head and are no body.
constexpr QStringView kBodyOnlyTags[] = {
    u"a",          u"abbr",       u"acronym",    u"address",    u"applet",     u"area",       u"article",    u"aside",
    u"audio",      u"b",          u"bdi",        u"bdo",        u"big",        u"blink",      u"blockquote", u"br",
    u"button",     u"canvas",     u"caption",    u"center",     u"cite",       u"code",       u"col",        u"colgroup",
    u"data",       u"datalist",   u"dd",         u"del",        u"details",    u"dfn",        u"dialog",     u"dir",
    u"div",        u"dl",         u"dt",         u"em",         u"embed",      u"fieldset",   u"figcaption", u"figure",
    u"font",       u"footer",     u"form",       u"frame",      u"frameset",   u"h1",         u"h2",         u"h3",
    u"h4",         u"h5",         u"h6",         u"header",     u"hgroup",     u"hr",         u"i",          u"iframe",
    u"image",      u"img",        u"input",      u"ins",        u"isindex",    u"kbd",        u"keygen",     u"label",
    u"legend",     u"li",         u"listing",    u"main",       u"map",        u"mark",       u"marquee",    u"math",
    u"menu",       u"meter",      u"nav",        u"nobr",       u"noembed",    u"object",     u"ol",         u"optgroup",
    u"option",     u"output",     u"p",          u"param",      u"picture",    u"plaintext",  u"pre",        u"progress",
    u"q",          u"rb",         u"rp",         u"rt",         u"rtc",        u"ruby",       u"s",          u"samp",
    u"search",     u"section",    u"select",     u"slot",       u"small",      u"source",     u"span",       u"strike",
    u"strong",     u"sub",        u"summary",    u"sup",        u"svg",        u"table",      u"tbody",      u"td",
    u"textarea",   u"tfoot",      u"th",         u"thead",      u"time",       u"tr",         u"track",      u"tt",
    u"u",          u"ul",         u"var",        u"video",      u"wbr",
    // obsolete ones that browsers still know
    u"menuitem",   u"multicol",   u"nextid",     u"spacer",     u"xmp"};

template <size_t N>
bool IsOneOf(const TTagNode *node, const QStringView (&names)[N])
{
    return node->GetNodeType() == ntElement
        && std::any_of(std::begin(names), std::end(names), [node](QStringView name) {
               return node->GetCaption().compare(name, Qt::CaseInsensitive) == 0;
           });
}


// Whether the page has an element of that name; stops at the first (the HTML and BODY tags
// stand near the top).
bool HasElement(const TTagNode *tree, QStringView name)
{
    std::vector<const THierarchyNode *> pending(tree->GetChildren().crbegin(), tree->GetChildren().crend());
    while (!pending.empty()) {
        const auto *node = static_cast<const TTagNode *>(pending.back());
        pending.pop_back();
        if (IsElement(node, name))
            return true;
        pending.insert(pending.end(), node->GetChildren().crbegin(), node->GetChildren().crend());
    }
    return false;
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

// The head's own elements of that name, in document order: those before the body begins, not
// standing as text, kept inert or drawn.
TTagNodeList HeadElements(const TTagNode *tree, QStringView name)
{
    TTagNodeList found;
    WalkPage(tree, true, [&](const TTagNode *node, TSurroundings surroundings) {
        if (!surroundings.asText && !surroundings.inDrawing && IsElement(node, name))
            found.Add(const_cast<TTagNode *>(node));
        return false;
    });
    return found;
}

// Whether a browser takes node as a title of the document.
bool IsDocumentTitle(const TTagNode *node, TSurroundings surroundings)
{
    return !surroundings.asRawText && !surroundings.inDrawing && IsElement(node, u"title");
}

// The document's titles by the browser's rule, in document order; the first only with justFirst.
TTagNodeList DocumentTitles(const TTagNode *tree, bool justFirst)
{
    TTagNodeList found;
    WalkPage(tree, false, [&](const TTagNode *node, TSurroundings surroundings) {
        if (IsDocumentTitle(node, surroundings))
            found.Add(const_cast<TTagNode *>(node));
        return justFirst && found.GetCount() > 0;
    });
    return found;
}

} // namespace

namespace qvPageWalk {

bool IsElement(const TTagNode *node, QStringView name)
{
    return node->GetNodeType() == ntElement && node->GetCaption().compare(name, Qt::CaseInsensitive) == 0;
}

TSurroundings Inside(const TTagNode *element, TSurroundings outer)
{
    outer.asText = outer.asText || IsOneOf(element, kTextContentTags);
    outer.asRawText = outer.asRawText || IsOneOf(element, kRawTextTags);
    outer.inHeadText = outer.inHeadText || IsOneOf(element, kHeadTextTags);
    outer.inDrawing = outer.inDrawing || IsOneOf(element, kForeignTags);
    return outer;
}

bool IsHTMLElement(const TTagNode *node)
{
    static constexpr QStringView kPageTags[] = {u"html", u"head", u"body", u"base", u"basefont", u"bgsound", u"link",
                                                u"meta", u"noframes", u"noscript", u"script", u"style", u"template",
                                                u"title"};
    return IsOneOf(node, kPageTags) || IsOneOf(node, kBodyOnlyTags);
}

TBodyStart::TBodyStart(const TTagNode *tree)
    : FHasBodyTag(HasElement(tree, u"body")), FBeforeHtml(HasElement(tree, u"html"))
{
}

bool TBodyStart::BeginsAt(const TPlace &place)
{
    const TTagNode *node = place.node;
    FBeforeHtml = FBeforeHtml && !IsElement(node, u"html");
    if (IsElement(node, u"body"))
        return true;
    if (FBeforeHtml || place.surroundings.asText)
        return false;
    if (node->GetNodeType() == ntText)
        return !FHasBodyTag && !place.surroundings.inHeadText && !node->TextView().trimmed().isEmpty();
    return IsOneOf(node, kBodyOnlyTags);
}

} // namespace qvPageWalk

TTagNode *FindPageHead(const TTagNode *tree)
{
    return FirstInHead(tree, [](const TTagNode *node, TSurroundings) { return IsElement(node, u"head"); });
}

TTagNode *FindPageTitle(const TTagNode *tree)
{
    return DocumentTitles(tree, true).GetItem(0);
}

TTagNode *FindHeadTitle(const TTagNode *tree)
{
    return FirstInHead(tree, [](const TTagNode *node, TSurroundings surroundings) {
        return !surroundings.inDrawing && IsElement(node, u"title");
    });
}

TTagNodeList FindPageMetas(const TTagNode *tree)
{
    return HeadElements(tree, u"meta");
}

TTagNodeList FindRepeatedTitles(const TTagNode *tree, const TElementIndex &elements)
{
    if (elements.Of(QStringLiteral("title")).size() < 2)
        return {};
    TTagNodeList titles = DocumentTitles(tree, false);
    if (titles.GetCount() < 2)
        titles.Clear();
    return titles;
}
