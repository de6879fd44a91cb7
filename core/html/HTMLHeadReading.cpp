#include "html/HTMLHeadReading.h"

#include "html/HTMLPageHead.h"
#include "html/HTMLPageWalk_p.h"
#include "html/HTMLServerCode.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

using namespace qvPageWalk;

namespace {

// The attributes HTML defines for the elements of a head: the global ones, those of META,
// LINK, BASE, SCRIPT, STYLE and TEMPLATE, and RDFa's. Event handlers ("onload") and the
// "data-" and "aria-" families are HTML's too.
constexpr QStringView kHTMLAttributes[] = {
    u"about", u"accesskey", u"as", u"async", u"attributionsrc", u"autocapitalize", u"autocorrect", u"autofocus",
    u"blocking", u"charset", u"class", u"color", u"content", u"contenteditable", u"crossorigin", u"datatype",
    u"defer", u"dir", u"disabled", u"draggable", u"enterkeyhint", u"event", u"exportparts", u"face",
    u"fetchpriority", u"for", u"hidden", u"href", u"hreflang", u"http-equiv", u"id", u"imagesizes",
    u"imagesrcset", u"inert", u"inlist", u"inputmode", u"integrity", u"is", u"itemid", u"itemprop", u"itemref",
    u"itemscope", u"itemtype", u"lang", u"language", u"media", u"name", u"nomodule", u"nonce", u"part",
    u"popover", u"prefix", u"property", u"referrerpolicy", u"rel", u"resource", u"rev", u"role", u"scheme",
    u"scoped", u"shadowrootclonable", u"shadowrootdelegatesfocus", u"shadowrootmode", u"shadowrootserializable",
    u"size", u"sizes", u"slot", u"spellcheck", u"src", u"style", u"tabindex", u"target", u"title", u"translate",
    u"type", u"typeof", u"vocab", u"writingsuggestions", u"xml:base", u"xml:lang", u"xml:space", u"xmlns"};

bool IsHTMLAttribute(QStringView name)
{
    if (name.startsWith(u"data-", Qt::CaseInsensitive) || name.startsWith(u"aria-", Qt::CaseInsensitive)
        || name.startsWith(u"xmlns:", Qt::CaseInsensitive))
        return name.size() > 5 && std::all_of(name.begin(), name.end(), [](QChar c) {
                   return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u':';
               });
    if (name.size() > 2 && name.startsWith(u"on", Qt::CaseInsensitive))
        return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); });
    return std::any_of(std::begin(kHTMLAttributes), std::end(kHTMLAttributes),
                       [name](QStringView known) { return name.compare(known, Qt::CaseInsensitive) == 0; });
}

bool HasOnlyHTMLAttributes(const TTagNode *element)
{
    const QStringList params = element->GetParams();
    return std::all_of(params.cbegin(), params.cend(), [](const QString &param) {
        const qsizetype equals = param.indexOf(u'=');
        return IsHTMLAttribute(QStringView(param).left(equals < 0 ? param.size() : equals).trimmed());
    });
}

// Whether the program reads node as plain HTML or as code whose blocks it counts.
bool Readable(const TTagNode *node)
{
    switch (TNodeType(node->GetNodeType())) {
    case ntRoot:
        return true;
    case ntText:
        return node->TextView().trimmed().isEmpty();
    case ntServerCode:
        return ServerCodeCounted(node->TextView());
    case ntComment:
        return !node->GetText().startsWith(u'#');
    case ntDeclaration:
    case ntCData:
        return false;
    case ntElement:
        return HasOnlyHTMLAttributes(node);
    }
    return false;
}

// Where the head begins: behind its start tag, else behind the HTML tag, else at the page's
// start. What stands before it (a server page's code, a doctype) is not the head's.
qsizetype HeadStart(const TTagNode *tree)
{
    if (const TTagNode *head = FindPageHead(tree))
        return head->GetTagEndPos() - 1;
    const TTagNode *html = nullptr;
    WalkPage(tree, true, [&html](const TTagNode *node, TSurroundings) {
        if (IsElement(node, u"html"))
            html = node;
        return html != nullptr;
    });
    return html ? html->GetTagEndPos() - 1 : 0;
}

} // namespace

qsizetype ServerHeadFrom(const TTagNode *tree)
{
    const qsizetype start = HeadStart(tree);
    qsizetype from = -1;
    WalkPage(tree, true, [&](const TTagNode *node, TSurroundings surroundings) {
        if (surroundings.asText || surroundings.inDrawing || node->GetTagPos() < start)
            return false;
        if (Readable(node))
            return false;
        from = node->GetTagPos();
        if (node->GetNodeType() == ntText) {
            const QStringView text = node->TextView();
            from += std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }) - text.begin();
        }
        return from >= 0;
    });
    return from;
}

bool IsCharsetDeclaration(QStringView name, QStringView httpEquiv, QStringView scheme)
{
    if (!name.isEmpty() || !scheme.isEmpty())
        return false;
    return httpEquiv.isEmpty() || httpEquiv.compare(u"content-type", Qt::CaseInsensitive) == 0;
}

namespace {

// The first position from `from` on that is neither a blank nor inside a comment.
qsizetype SkipBlanksAndComments(const QString &text, qsizetype from)
{
    static const QString kOpen = QStringLiteral("<!--"), kClose = QStringLiteral("-->");
    for (;;) {
        while (from < text.size() && text[from].isSpace())
            ++from;
        if (!QStringView(text).mid(from).startsWith(kOpen))
            return from;
        const qsizetype end = text.indexOf(kClose, from + kOpen.size());
        if (end < 0)
            return from;
        from = end + kClose.size();
    }
}

} // namespace

qsizetype HeadOpeningEnd(const QString &html, const TTagNode *tree)
{
    const TTagNode *head = FindPageHead(tree);
    if (!head)
        return -1;
    qsizetype found = head->GetTagEndPos() - 1;
    const TTagNodeList metas = FindPageMetas(tree);
    for (bool moved = true; moved;) {
        moved = false;
        const qsizetype next = SkipBlanksAndComments(html, found);
        for (const TTagNode *meta : metas) {
            if (meta->GetTagPos() == next && meta->GetTagLength() > 0
                && IsCharsetDeclaration(meta->GetParam(u"name"), meta->GetParam(u"http-equiv"), meta->GetParam(u"scheme"))) {
                found = meta->GetTagPos() + meta->GetTagLength() - 1;
                moved = true;
            }
        }
    }
    return found;
}
