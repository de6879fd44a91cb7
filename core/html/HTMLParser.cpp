#include "html/HTMLParser.h"

#include "html/HTMLHeadReading.h"
#include "html/HTMLPageFile.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParseMachine_p.h"
#include "html/HTMLServerCode.h"
#include "html/HTMLValueText.h"
#include "html/htmlmisc.h"

#include <algorithm>

namespace {

// Where a TITLE element's text and the element end in the page. A browser reads a title's
// text as text up to the first "</title", so the code of a server page in it ("<?php echo
// $page->title; ?>", "<%= Page.Title %>") is taken whole, whatever the parser made of it.
struct TTitleExtent {
    qsizetype TextFrom = 0;
    qsizetype TextTo = 0;
    qsizetype To = -1; // behind the end tag's ">"; -1 without an end tag
};

TTitleExtent TitleExtent(const QString &html, const TTagNode *title)
{
    TTitleExtent extent;
    extent.TextFrom = qMax<qsizetype>(title->GetTagPos() + 1, title->GetTagEndPos() - 1);
    for (qsizetype at = extent.TextFrom; (at = html.indexOf(u"</title", at, Qt::CaseInsensitive)) >= 0; ++at) {
        const qsizetype after = at + 7;
        if (after < html.size() && !html[after].isSpace() && html[after] != u'/' && html[after] != u'>')
            continue; // "</titles>" is no end of a title
        const qsizetype close = html.indexOf(u'>', after);
        extent.TextTo = at;
        extent.To = close < 0 ? html.size() : close + 1;
        return extent;
    }
    extent.TextTo = extent.TextFrom;
    return extent;
}

// The length of a line break ("\r\n", "\n", "\r") that ends just before `at`, or starts there;
// 0 for none.
qsizetype LineBreakEndingAt(const QString &html, qsizetype at)
{
    if (at >= 2 && html[at - 2] == u'\r' && html[at - 1] == u'\n')
        return 2;
    return at >= 1 && (html[at - 1] == u'\n' || html[at - 1] == u'\r') ? 1 : 0;
}

qsizetype LineBreakStartingAt(const QString &html, qsizetype at)
{
    if (at + 1 < html.size() && html[at] == u'\r' && html[at + 1] == u'\n')
        return 2;
    return at < html.size() && (html[at] == u'\n' || html[at] == u'\r') ? 1 : 0;
}

} // namespace

THTMLParser::THTMLParser(QObject *owner)
    : QObject(owner), FTree(new TTagNode)
{
}

THTMLParser::~THTMLParser()
{
    delete FTree;
}

void THTMLParser::Parse(const QString &text)
{
    if (FParsing)
        return;
    FParsing = true;
    struct ResetParsing {
        bool &flag;
        ~ResetParsing() { flag = false; }
    } reset{FParsing};
    FTree->Clear();
    FParsedText.reset();
    FServerHead.reset();
    // A shared copy: a handler may replace the string passed in (HTML, say) while we read it.
    const QString source = text;
    THTMLParseMachine::Run(*this, source, FTree);
    FParsedText = source;
}

void THTMLParser::ParseHTML()
{
    if (!FParsedText || *FParsedText != FHTML)
        Parse(FHTML);
}

const TServerHead &THTMLParser::ServerHead() const
{
    if (!FServerHead)
        FServerHead.emplace(FParsedText.value_or(FHTML), FTree);
    return *FServerHead;
}

void THTMLParser::Clear()
{
    // The running parse holds nodes of the tree on its stack.
    if (FParsing)
        return;
    FTree->Clear();
    FParsedText.reset();
    FServerHead.reset();
}

void THTMLParser::NotifyTag(TTagNode *node)
{
    if (FOnHTMLTag)
        FOnHTMLTag(this, node);
}

void THTMLParser::NotifySyntax(TErrorType errorType, const QString &text, int row, int col)
{
    if (FOnSyntaxWarning)
        FOnSyntaxWarning(this, text + QStringLiteral(" [Row:%1,Col:%2]").arg(row).arg(col));
    if (FOnError)
        FOnError(this, errorType, text, row, col);
}

TTagNode *THTMLParser::PageHead() const
{
    return FindPageHead(FTree);
}

QString THTMLParser::GetTitleSource()
{
    ParseHTML();
    const TTagNode *title = FindPageTitle(FTree);
    if (!title)
        return {};
    const TTitleExtent extent = TitleExtent(FHTML, title);
    if (extent.To < 0)
        return title->GetPCData();
    return FHTML.mid(extent.TextFrom, extent.TextTo - extent.TextFrom);
}

QString THTMLParser::GetTitle()
{
    return THTMLValueText::FromSource(GetTitleSource(), THTMLValuePlace::TitleText).Shown();
}

bool THTMLParser::SetTitleSource(const QString &source)
{
    ParseHTML();
    if (const TTagNode *title = FindPageTitle(FTree)) {
        // Only the text changes: the start and end tag stay as written. A title without end tag
        // gets one behind the text.
        const TTitleExtent extent = TitleExtent(FHTML, title);
        if (extent.To >= 0)
            FHTML.replace(extent.TextFrom, extent.TextTo - extent.TextFrom, source);
        else
            FHTML.insert(extent.TextFrom, source + QStringLiteral("</title>"));
    } else if (const TTagNode *head = PageHead()) {
        FHTML.insert(head->GetTagEndPos() - 1, LineBreakOf(FHTML) + QStringLiteral("<title>%1</title>").arg(source));
    } else {
        return false;
    }
    return true;
}

bool THTMLParser::SetTitle(const QString &value)
{
    return SetTitleSource(THTMLValueText::Typed(value).Source(THTMLValuePlace::TitleText));
}

namespace {

bool IsMetaOf(const TTagNode *meta, const QString &name)
{
    return meta->GetParam(u"name").compare(name, Qt::CaseInsensitive) == 0
        || meta->GetParam(u"http-equiv").compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

TTagNode *THTMLParser::FindMeta(const QString &name) const
{
    TTagNode *found = nullptr;
    for (TTagNode *meta : FindPageMetas(FTree))
        if (IsMetaOf(meta, name))
            found = meta;
    return found;
}

QString THTMLParser::GetMetaSource(const QString &name)
{
    ParseHTML();
    const TTagNode *meta = FindMeta(name);
    return meta ? meta->GetParam(u"content") : QString();
}

QString THTMLParser::GetMeta(const QString &name)
{
    return THTMLValueText::FromSource(GetMetaSource(name), THTMLValuePlace::AttributeValue).Shown();
}

bool THTMLParser::SetMetaSource(const QString &name, const QString &source, bool httpEquiv)
{
    ParseHTML();
    if (const auto span = MetaElementSpan(name)) {
        // Only the value changes: the page's script or style may look the element up by any of
        // its attributes (a data-hid that tells a script the page has its description).
        const qsizetype length = span->second - span->first;
        FHTML.replace(span->first, length, WithAttributeValue(FHTML.mid(span->first, length), u"content", source));
        return true;
    }
    // The name is escaped: a quote or "&" in it must not break the attribute.
    const QString tag = QStringLiteral("<meta %1=\"%2\" content=\"%3\" />")
                            .arg(httpEquiv ? QStringLiteral("http-equiv") : QStringLiteral("name"),
                                 HTMLEscapeAttribute(name), source);
    if (const TTagNode *title = TitleEveryPageHas()) {
        const TTitleExtent extent = TitleExtent(FHTML, title);
        if (extent.To >= 0)
            FHTML.insert(extent.To, LineBreakOf(FHTML) + tag);
        else  // a TITLE without end tag: in front of it, not inside its text
            FHTML.insert(title->GetTagPos(), tag + LineBreakOf(FHTML));
    } else if (const qsizetype start = HeadOpeningEnd(FHTML, FTree); start >= 0) {
        // A head without such a title takes it at its start, as a title would go there.
        FHTML.insert(start, LineBreakOf(FHTML) + tag);
    } else {
        return false;
    }
    return true;
}

bool THTMLParser::SetMeta(const QString &name, const QString &value, bool httpEquiv)
{
    return SetMetaSource(name, THTMLValueText::Typed(value).Source(THTMLValuePlace::AttributeValue), httpEquiv);
}

std::optional<std::pair<qsizetype, qsizetype>> THTMLParser::TitleElementSpan()
{
    ParseHTML();
    const TTagNode *title = FindPageTitle(FTree);
    if (!title)
        return std::nullopt;
    // Without an end tag, the start tag alone.
    const TTitleExtent extent = TitleExtent(FHTML, title);
    return std::pair<qsizetype, qsizetype>(title->GetTagPos(), extent.To < 0 ? extent.TextFrom : extent.To);
}

std::optional<std::pair<qsizetype, qsizetype>> THTMLParser::MetaElementSpan(const QString &name)
{
    ParseHTML();
    const TTagNode *meta = FindMeta(name);
    if (!meta)
        return std::nullopt;
    const TServerHead::TPlacedElement tag = TServerHead::StartTag(meta);
    return std::pair<qsizetype, qsizetype>(tag.From, tag.To);
}

std::optional<QString> THTMLParser::GetTitleElement()
{
    const auto span = TitleElementSpan();
    return span ? std::optional(FHTML.mid(span->first, span->second - span->first)) : std::nullopt;
}

std::optional<QString> THTMLParser::GetMetaElement(const QString &name)
{
    const auto span = MetaElementSpan(name);
    return span ? std::optional(FHTML.mid(span->first, span->second - span->first)) : std::nullopt;
}

bool THTMLParser::RestoreElement(std::optional<std::pair<qsizetype, qsizetype>> span, const std::optional<QString> &element)
{
    if (!span)
        return !element; // nothing there, and nothing to put back
    auto [from, to] = *span;
    if (!element) {
        // The writers put a new element in on a line of its own: the line break before it, or
        // behind it where it went in front of the title.
        if (const qsizetype before = LineBreakEndingAt(FHTML, from))
            from -= before;
        else
            to += LineBreakStartingAt(FHTML, to);
    }
    FHTML.replace(from, to - from, element.value_or(QString()));
    return true;
}

bool THTMLParser::RestoreTitleElement(const std::optional<QString> &element)
{
    return RestoreElement(TitleElementSpan(), element);
}

bool THTMLParser::RestoreMetaElement(const QString &name, const std::optional<QString> &element)
{
    return RestoreElement(MetaElementSpan(name), element);
}

TTagNode *THTMLParser::TitleEveryPageHas() const
{
    TTagNode *title = FindHeadTitle(FTree);
    if (!title)
        return nullptr;
    if (ServerWrites(title))
        return nullptr;
    // A title in a branch of the server's code ("if ... else") is not on every page.
    return ServerHead().InBlocks({title->GetTagPos()}).constFirst() ? nullptr : title;
}

bool THTMLParser::ServerWrites(const TTagNode *node) const
{
    return ServerHead().Writes(node);
}

bool THTMLParser::ServerWritesTitle()
{
    ParseHTML();
    const TTagNode *title = FindPageTitle(FTree);
    if (!title)
        return false;
    const TTitleExtent extent = TitleExtent(FHTML, title);
    TServerHead::TPlacedElement element = TServerHead::StartTag(title);
    element.To = std::max(element.To, extent.To);
    return ServerHead().WritesWhereTheyStand({element}).constFirst();
}

bool THTMLParser::ServerWritesMeta(const QString &name)
{
    ParseHTML();
    // Where the server writes one META of a name (a robots META in a condition), a value
    // written into the page's own one would stand beside it on every page.
    QList<TServerHead::TPlacedElement> metas;
    for (const TTagNode *meta : FindPageMetas(FTree))
        if (IsMetaOf(meta, name))
            metas.append(TServerHead::StartTag(meta));
    const QList<bool> writes = ServerHead().WritesWhereTheyStand(metas);
    return writes.contains(true);
}
