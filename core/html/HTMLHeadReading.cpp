#include "html/HTMLHeadReading.h"

#include "html/HTMLPageHead.h"
#include "html/HTMLPageWalk_p.h"
#include "html/HTMLServerCode.h"
#include "html/htmlmisc.h"

#include <QStringView>

#include <algorithm>
#include <iterator>
#include <vector>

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

// Whether an element HTML defines is the server's by its attributes: one HTML does not define
// ("v-if", "th:text", "amp-custom"), code in the tag, or a value the server fills in, whatever
// the attribute ("data-sly-test="${noindex}""). A META's content is the value the writers read
// and keep piece by piece (see HTMLValueText); the meta-tag Insert judges it on its own.
bool HasServersAttributes(const TTagNode *element)
{
    const bool meta = IsElement(element, u"meta");
    const QStringList params = element->GetParams();
    return std::any_of(params.cbegin(), params.cend(), [meta](const QString &param) {
        const qsizetype equals = param.indexOf(u'=');
        const QStringView name = QStringView(param).left(equals < 0 ? param.size() : equals).trimmed();
        if (!IsHTMLAttribute(name))
            return true;
        const bool value = meta && name.compare(u"content", Qt::CaseInsensitive) == 0;
        return equals >= 0 && !value && HoldsServerValue(QStringView(param).mid(equals + 1));
    });
}

// What a node of the head makes of it.
enum class THeadPart {
    Plain,           // the program reads it
    ServersElement,  // the server writes it and what it holds
    ServersFromHere, // it may decide what the server writes from here on
};

THeadPart HeadPart(const QString &html, const TTagNode *node)
{
    switch (TNodeType(node->GetNodeType())) {
    case ntRoot:
        return THeadPart::Plain;
    case ntText:
        return node->TextView().trimmed().isEmpty() ? THeadPart::Plain : THeadPart::ServersFromHere;
    case ntServerCode:
        return ServerCodeCounted(node->TextView()) ? THeadPart::Plain : THeadPart::ServersFromHere;
    case ntComment:
        // A server's directive opens with "<!--#" and nothing between: "<!-- #BeginEditable" of
        // an editor's template page is a plain comment.
        return QStringView(html).mid(node->GetTagPos()).startsWith(u"<!--#") ? THeadPart::ServersFromHere
                                                                            : THeadPart::Plain;
    case ntDeclaration:
    case ntCData:
        return THeadPart::ServersFromHere;
    case ntElement:
        if (!IsHTMLElement(node))
            return THeadPart::ServersFromHere;
        return HasServersAttributes(node) ? THeadPart::ServersElement : THeadPart::Plain;
    }
    return THeadPart::ServersFromHere;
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

TServerHead::TServerHead(const QString &html, const TTagNode *tree) : FHTML(html), FHeadFrom(HeadStart(tree))
{
    FHeadTo = html.size();
    TBodyStart body(tree);
    bool beforeElements = true;
    WalkPage(tree, false, [&](const TTagNode *node, TSurroundings surroundings) {
        if (body.BeginsAt({node, nullptr, surroundings})) {
            FHeadTo = node->GetTagPos();
            return true;
        }
        const bool prologue = beforeElements && node->GetNodeType() == ntDeclaration;
        beforeElements = beforeElements && node->GetNodeType() != ntElement;
        if (FFrom >= 0)
            return false;
        if (FElements.contains(node->GetParent())) {
            FElements.insert(node);
            return false;
        }
        if (surroundings.asText || surroundings.inDrawing || node->GetTagPos() < FHeadFrom || prologue)
            return false;
        switch (HeadPart(html, node)) {
        case THeadPart::Plain:
            break;
        case THeadPart::ServersElement:
            FElements.insert(node);
            break;
        case THeadPart::ServersFromHere:
            FFrom = node->GetTagPos();
            if (node->GetNodeType() == ntText) {
                const QStringView text = node->TextView();
                FFrom += std::find_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); }) - text.begin();
            }
            break;
        }
        return false;
    });
}

bool TServerHead::Writes(const TTagNode *node) const
{
    return node && ((FFrom >= 0 && node->GetTagPos() >= FFrom) || FElements.contains(node));
}

const QList<TServerCodeSpan> &TServerHead::Code() const
{
    if (!FCode)
        FCode = FindServerCode(FHTML);
    return *FCode;
}

QList<bool> TServerHead::InBlocks(const QList<qsizetype> &positions) const
{
    const QList<TServerCodeSpan> &spans = Code();
    // The blocks open behind each span; a page part that closes more than it opened (a footer)
    // was opened elsewhere.
    std::vector<int> depths;
    depths.reserve(spans.size());
    int depth = 0;
    for (const TServerCodeSpan &span : spans) {
        depth = std::max(0, depth + ServerCodeBlockDelta(QStringView(FHTML).mid(span.From, span.To - span.From)));
        depths.push_back(depth);
    }
    const auto depthAt = [&](qsizetype position) {
        const auto behind = std::partition_point(spans.cbegin(), spans.cend(),
                                                 [position](const TServerCodeSpan &span) { return span.To <= position; });
        return behind == spans.cbegin() ? 0 : depths[size_t(behind - spans.cbegin() - 1)];
    };
    // The blocks that stand open through the whole head.
    int around = depthAt(FHeadFrom);
    for (qsizetype i = 0; i < spans.size(); ++i)
        if (spans[i].To > FHeadFrom && spans[i].To <= FHeadTo)
            around = std::min(around, depths[size_t(i)]);
    QList<bool> inside;
    for (qsizetype position : positions)
        inside.append(depthAt(position) > around);
    return inside;
}

TServerHead::TPlacedElement TServerHead::StartTag(const TTagNode *element)
{
    const qsizetype from = element->GetTagPos();
    const qsizetype length = element->GetTagLength() > 0 ? element->GetTagLength() - 1 : element->GetTagEndPos() - 1 - from;
    return {element, from, from + std::max<qsizetype>(0, length)};
}

namespace {

// The line breaks of a text, found once: a page written on one line holds thousands of elements
// on it, and walking to the line's ends for each of them took time in the square of its length.
class TLineBreaks {
public:
    explicit TLineBreaks(const QString &text) : FSize(text.size())
    {
        for (qsizetype at = 0; at < text.size(); ++at)
            if (text[at] == u'\n' || text[at] == u'\r')
                FBreaks.push_back(at);
    }

    // The start of the line that holds `from`, and the end of the one that holds `to`.
    std::pair<qsizetype, qsizetype> Around(qsizetype from, qsizetype to) const
    {
        const auto before = std::lower_bound(FBreaks.cbegin(), FBreaks.cend(), from);
        const auto after = std::lower_bound(FBreaks.cbegin(), FBreaks.cend(), to);
        return {before == FBreaks.cbegin() ? 0 : *std::prev(before) + 1, after == FBreaks.cend() ? FSize : *after};
    }

private:
    std::vector<qsizetype> FBreaks;
    qsizetype FSize;
};

// Whether the parse read every character of an element's start tag as a browser reads it (see
// StartTagReadsWhole). One whose value a quote cut ("content="{{ a ~ "x" > b }}"") would lose the
// rest of that value to any writer: no field can show it as the page holds it.
bool ReadsStartTagWhole(const TTagNode *element)
{
    return element->GetNodeType() != ntElement || element->GetReadsWhole();
}

} // namespace

QList<bool> TServerHead::WritesWhereTheyStand(const QList<TPlacedElement> &elements) const
{
    QList<qsizetype> starts;
    for (const TPlacedElement &element : elements)
        starts.append(element.From);
    const QList<bool> inBlocks = InBlocks(starts);
    const QList<TServerCodeSpan> &code = Code();
    const TLineBreaks lineBreaks(FHTML);
    QList<bool> writes;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const TPlacedElement &element = elements[i];
        const std::pair<qsizetype, qsizetype> lines = lineBreaks.Around(element.From, element.To);
        auto span = std::partition_point(code.cbegin(), code.cend(),
                                         [&lines](const TServerCodeSpan &s) { return s.To <= lines.first; });
        bool beside = false;
        for (; span != code.cend() && span->From < lines.second && !beside; ++span)
            beside = span->From < element.From || span->To > element.To;
        writes.append(Writes(element.Node) || inBlocks[i] || beside || !ReadsStartTagWhole(element.Node));
    }
    return writes;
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
