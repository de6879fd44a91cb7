#include "html/HTMLTree.h"

#include "html/htmlmisc.h"

#include <QHash>

#include <algorithm>

namespace {

// Visits the descendants of root in document order (pre-order) without recursion, so that
// deeply nested pages cannot exhaust the stack.
template <typename Visit>
void ForEachDescendant(const TTagNode *root, const Visit &visit)
{
    std::vector<const THierarchyNode *> pending;
    const auto pushChildren = [&pending](const THierarchyNode *node) {
        const auto &children = node->GetChildren();
        pending.insert(pending.end(), children.crbegin(), children.crend());
    };
    pushChildren(root);
    while (!pending.empty()) {
        const THierarchyNode *node = pending.back();
        pending.pop_back();
        visit(static_cast<const TTagNode *>(node));
        pushChildren(node);
    }
}

// The node itself when it is a text node, then every text node below it.
template <typename Visit>
void ForEachText(const TTagNode *node, const Visit &visit)
{
    if (node->GetNodeType() == ntText)
        visit(node->TextView());
    ForEachDescendant(node, [&visit](const TTagNode *n) {
        if (n->GetNodeType() == ntText)
            visit(n->TextView());
    });
}

bool MatchesTag(const TTagNode *node, const QString &tag)
{
    return tag.isEmpty() || tag == u"*" || node->GetCaption().compare(tag, Qt::CaseInsensitive) == 0;
}

void WriteStartOf(const TTagNode *node, QString &out)
{
    switch (TNodeType(node->GetNodeType())) {
    case ntElement:
        out += BuildTagText(node->GetCaption(), node->GetParams());
        break;
    case ntComment:
        out += QStringLiteral("<!-- ") + node->GetText() + QStringLiteral("-->");
        break;
    case ntDeclaration:
        out += u'<' + node->GetCaption() + u' ' + node->GetText() + u'>';
        break;
    case ntCData:
        out += QStringLiteral("<![CDATA[") + node->GetText() + QStringLiteral("]]>");
        break;
    case ntRoot:
    case ntText:
    case ntServerCode:
        out += node->GetText();
        break;
    }
}

void WriteEndOf(const TTagNode *node, QString &out)
{
    if (node->GetNodeType() != ntElement)
        return;
    if (!node->GetIsEmptyElement()) {
        out += QStringLiteral("</") + node->GetCaption() + u'>';
    } else if (out.endsWith(u'>')) {
        out.chop(1);
        out += u" />";
    }
}

} // namespace

void TTagNode::WriteNodeHTML(QString &out) const
{
    // Iterative: each node is entered (start tag, then its children) and left (end tag).
    std::vector<std::pair<const TTagNode *, bool>> pending{{this, false}};  // node, leaving
    while (!pending.empty()) {
        // Plain names, not a structured binding: the lambdas below capture the node.
        const TTagNode *const node = pending.back().first;
        const bool leaving = pending.back().second;
        pending.pop_back();
        if (leaving) {
            WriteEndOf(node, out);
            continue;
        }
        WriteStartOf(node, out);
        pending.emplace_back(node, true);
        const auto &children = node->GetChildren();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.emplace_back(static_cast<const TTagNode *>(*it), false);
    }
}

void TTagNode::SetSourceSpan(const QExplicitlySharedDataPointer<THTMLSource> &source, int from, int length)
{
    LoadIfDeferred();
    FSource = source;
    FSpanFrom = from;
    FSpanLength = length;
    FSpanIsTag = GetNodeType() == ntElement;
    SetDeferred(true);
}

QStringView TTagNode::TextView() const
{
    if (IsDeferred() && FSource && !FSpanIsTag)
        return QStringView(FSource->text).mid(FSpanFrom, FSpanLength);
    return GetText();
}

void TTagNode::LoadDeferred() const
{
    if (!FSource)
        return;
    QString span = FSource->text.mid(FSpanFrom, FSpanLength);
    if (FSpanIsTag) {
        TStrings &strings = Strings();
        bool replaced = false;
        strings.params = AttributeLines(FSource->text.constData(), FSource->attributes.data() + FAttributesFrom,
                                        FAttributeCount, &replaced);
        FReadsWhole = FReadsWhole && !replaced;
        strings.own = std::move(span);
    } else {
        Strings().text = std::move(span);
    }
    FSource.reset();  // the page may go once every node has its strings
}

QString TTagNode::OuterHTML() const
{
    QString out;
    WriteNodeHTML(out);
    return out;
}

QString TTagNode::Render() const
{
    QString out;
    for (const THierarchyNode *child : GetChildren())
        static_cast<const TTagNode *>(child)->WriteNodeHTML(out);
    return out;
}

QString TTagNode::GetPCData() const
{
    QString result;
    ForEachText(this, [&result](QStringView text) { result += text; });
    return result;
}

int TTagNode::GetPCDataLength() const
{
    qsizetype length = 0;
    ForEachText(this, [&length](QStringView text) { length += text.size(); });
    return int(length);
}

QString TTagNode::GetPCData2() const
{
    // Sized first: a page's body has hundreds of texts, and growing the result by appends
    // copied it over and over.
    qsizetype length = 0;
    ForEachText(this, [&length](QStringView text) { length += TrimmedView(text).size() + 1; });
    QString result;
    result.reserve(length);
    ForEachText(this, [&result](QStringView text) {
        const QStringView trimmed = TrimmedView(text);
        if (!trimmed.isEmpty()) {
            result += trimmed;
            result += u' ';
        }
    });
    return result;
}

QString TTagNode::InnerText() const
{
    QString text = GetPCData2();
    BlankControlCharacters(text);
    // Trimmed in place: the body of a page is tens of kilobytes.
    const QStringView trimmed = TrimmedView(text);
    if (trimmed.isEmpty())
        return trimmed.toString();
    const qsizetype front = trimmed.data() - text.constData();
    text.truncate(front + trimmed.size());
    text.remove(0, front);
    return text;
}

QString TTagNode::Pedigree() const
{
    QStringList captions;
    for (const TTagNode *node = this; node; node = node->GetParent())
        captions.prepend(node->GetCaption());
    return captions.join(u'/');
}

qsizetype TTagNode::Find(const QString &tag) const
{
    const auto &children = GetChildren();
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (children.at(i)->GetCaption().compare(tag, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

template <typename Accept>
void TTagNode::CollectTags(const QString &tag, TTagNodeList *items, const Accept &accept) const
{
    if (!items)
        return;
    items->Clear();
    ForEachDescendant(this, [&](const TTagNode *node) {
        if (MatchesTag(node, tag) && accept(node))
            items->Add(const_cast<TTagNode *>(node));
    });
}

void TTagNode::GetTags(const QString &tag, TTagNodeList *items) const
{
    CollectTags(tag, items, [](const TTagNode *) { return true; });
}

void TTagNode::GetTagsByType(const QString &tag, TTagNodeList *items, TNodeTypes nodeTypes) const
{
    CollectTags(tag, items, [nodeTypes](const TTagNode *node) { return nodeTypes.Contains(node->GetNodeType()); });
}

void TTagNode::GetTagsByParam(const QString &tag, TTagNodeList *items, const QString &paramName,
                              const QString &paramValue) const
{
    CollectTags(tag, items, [&](const TTagNode *node) {
        return node->GetParam(paramName).compare(paramValue, Qt::CaseInsensitive) == 0;
    });
}

void TTagNode::SIGetTagsByParam(const QString &tag, TTagNodeList *items, const QString &paramName,
                                const QString &paramValue) const
{
    const bool anyValue = paramValue == u"*";
    CollectTags(tag, items, [&](const TTagNode *node) {
        const QString value = node->GetParam(paramName);
        return value.compare(paramValue, Qt::CaseInsensitive) == 0 || (anyValue && !value.isEmpty());
    });
}

TTagNode *TTagNodeList::GetItem(qsizetype index) const
{
    return index >= 0 && index < GetCount() ? FItems[size_t(index)] : nullptr;
}

QString TTagNodeList::GetString(qsizetype index) const
{
    const TTagNode *item = GetItem(index);
    return item ? item->GetCaption() : QString();
}

void TTagNodeList::SetString(qsizetype index, const QString &caption)
{
    if (TTagNode *item = GetItem(index))
        item->SetCaption(caption);
}

qsizetype TTagNodeList::Add(TTagNode *item)
{
    FItems.push_back(item);
    return GetCount() - 1;
}

void TTagNodeList::Delete(qsizetype index)
{
    if (index >= 0 && index < GetCount())
        FItems.erase(FItems.begin() + index);
}

void TTagNodeList::Insert(qsizetype index, TTagNode *item)
{
    FItems.insert(FItems.begin() + std::clamp<qsizetype>(index, 0, GetCount()), item);
}

void TTagNodeList::Sort()
{
    std::sort(FItems.begin(), FItems.end(), [](const TTagNode *a, const TTagNode *b) {
        return a->GetCaption().compare(b->GetCaption(), Qt::CaseInsensitive) < 0;
    });
}

qsizetype TTagNodeList::IndexOf(const TTagNode *item) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : it - FItems.begin();
}

qsizetype TTagNodeList::Occurence(const TTagNode *node) const
{
    if (!node)
        return -1;
    qsizetype count = 0;
    for (const TTagNode *item : FItems) {
        if (item->GetCaption().compare(node->GetCaption(), Qt::CaseInsensitive) == 0)
            ++count;
        if (item == node)
            break;
    }
    return count - 1;
}

qsizetype TTagNodeList::GetTagCount(const QString &tag) const
{
    return std::count_if(FItems.begin(), FItems.end(), [&tag](const TTagNode *item) {
        return item->GetCaption().compare(tag, Qt::CaseInsensitive) == 0;
    });
}

TTagNode *TTagNodeList::FindTagByIndex(const QString &tag, qsizetype index) const
{
    for (TTagNode *item : FItems) {
        if (item->GetCaption().compare(tag, Qt::CaseInsensitive) == 0 && index-- == 0)
            return item;
    }
    return nullptr;
}

namespace {

constexpr size_t kNotAsked = size_t(-1);

// The elements ElementTexts is asked for, found by node. Most nodes of a page are not asked
// for: a node of a type none of them has is told so without a look-up.
class TAskedElements {
public:
    explicit TAskedElements(const std::vector<const TTagNode *> &elements) : FNext(elements.size(), kNotAsked)
    {
        FFirst.reserve(qsizetype(elements.size()));
        for (size_t i = elements.size(); i-- > 0;) {
            if (!elements[i])
                continue;
            const auto it = FFirst.constFind(elements[i]);
            FNext[i] = it == FFirst.constEnd() ? kNotAsked : *it;
            FFirst.insert(elements[i], i);
            FTypes |= TypeBit(elements[i]->GetNodeType());
        }
    }

    // The node's first place in elements; kNotAsked when it is not asked for.
    size_t First(const TTagNode *node) const
    {
        if (!(FTypes & TypeBit(node->GetNodeType())))
            return kNotAsked;
        return FFirst.value(node, kNotAsked);
    }
    // Its next place (an element may be asked for twice); kNotAsked after the last.
    size_t Next(size_t i) const { return FNext[i]; }

private:
    // Types past 30 share the last bit.
    static quint32 TypeBit(int type) { return type >= 0 && type < 31 ? 1u << type : 1u << 31; }

    QHash<const TTagNode *, size_t> FFirst;
    std::vector<size_t> FNext;
    quint32 FTypes = 0;  // the TypeBit of every node type asked for
};

// The texts being gathered, each a run of one stream: what the walk writes while any text
// gathers. Each piece is written once however many elements around it gather, and each text
// is copied out once at the end.
class TGatheredTexts {
public:
    TGatheredTexts(size_t count, qsizetype limit) : FRuns(count), FLimit(limit) {}

    // Whether any text still takes what is written.
    bool Gathering()
    {
        while (!FOpen.empty() && FStream.size() - FRuns[FOpen.front()].from >= FLimit)
            Stop(0);
        return !FOpen.empty();
    }
    void Begin(size_t i)
    {
        Gathering();
        if (FOpen.size() == size_t(kMaxNestedElementTexts))
            Stop(0);
        FRuns[i].from = FStream.size();
        FOpen.push_back(i);
    }
    void End(size_t i)
    {
        if (const auto at = std::find(FOpen.rbegin(), FOpen.rend(), i); at != FOpen.rend())
            Stop(size_t(FOpen.rend() - at) - 1);
    }
    // Only as far as the innermost text has room for: a huge text inside a nest stays out.
    void Write(QStringView piece)
    {
        if (Gathering())
            FStream += piece.left(FLimit - (FStream.size() - FRuns[FOpen.back()].from));
    }
    void WriteEndOf(const TTagNode *node)
    {
        if (Gathering())
            ::WriteEndOf(node, FStream);
    }
    // The inner text's texts are cut, then trimmed with control characters as blanks.
    std::vector<QString> Texts(bool innerText)
    {
        while (!FOpen.empty())
            Stop(FOpen.size() - 1);
        if (innerText)
            BlankControlCharacters(FStream);
        std::vector<QString> texts(FRuns.size());
        for (size_t i = 0; i < FRuns.size(); ++i) {
            const TRun &run = FRuns[i];
            if (run.to < 0)
                continue;
            const QStringView text = QStringView(FStream).mid(run.from, std::min(run.to - run.from, FLimit));
            texts[i] = (innerText ? TrimmedView(text) : text).toString();
        }
        return texts;
    }

private:
    struct TRun {
        qsizetype from = 0;
        qsizetype to = -1;  // -1 while gathering, or never begun
    };
    void Stop(size_t k)
    {
        FRuns[FOpen[k]].to = FStream.size();
        FOpen.erase(FOpen.begin() + qsizetype(k));
    }

    QString FStream;
    std::vector<TRun> FRuns;
    std::vector<size_t> FOpen;  // runs gathering, outermost (so the longest) first
    qsizetype FLimit;
};

} // namespace

std::vector<QString> ElementTexts(const TTagNode *tree, const std::vector<const TTagNode *> &elements,
                                  TElementText kind, qsizetype limit, const std::function<bool()> &stop)
{
    constexpr int kNodesBetweenStops = 4096;
    const TAskedElements asked(elements);
    TGatheredTexts texts(elements.size(), limit);
    const auto begin = [&](size_t first) {
        for (size_t i = first; i != kNotAsked; i = asked.Next(i))
            texts.Begin(i);
    };
    const auto end = [&](size_t first) {
        for (size_t i = first; i != kNotAsked; i = asked.Next(i))
            texts.End(i);
    };
    QString start;
    const auto writeStart = [&](const TTagNode *node) {
        if (node->GetNodeType() == ntText) {
            texts.Write(node->TextView());
            return;
        }
        start.clear();
        WriteStartOf(node, start);
        texts.Write(start);
    };
    const bool html = kind != TElementText::InnerText;
    const bool outer = kind == TElementText::OuterHTML; // an element's own tags belong to it
    struct TStep {
        const TTagNode *node;
        bool leaving;
        size_t first;  // on leaving: the node's first place in elements
    };
    std::vector<TStep> pending{{tree, false, kNotAsked}};
    int sinceStop = 0;
    while (!pending.empty()) {
        const TStep step = pending.back();
        pending.pop_back();
        const TTagNode *const node = step.node;
        if (step.leaving) {
            if (!outer)
                end(step.first);
            if (html)
                texts.WriteEndOf(node);
            if (outer)
                end(step.first);
            continue;
        }
        if (stop && ++sinceStop == kNodesBetweenStops) {
            sinceStop = 0;
            if (stop())
                break;
        }
        const size_t first = asked.First(node);
        if (html) {
            if (outer)
                begin(first);
            if (node != tree && texts.Gathering())
                writeStart(node);
            if (!outer)
                begin(first);
        } else {
            begin(first); // a text node's inner text is its own text
            if (node->GetNodeType() == ntText && texts.Gathering()) {
                const QStringView trimmed = TrimmedView(node->TextView());
                if (!trimmed.isEmpty()) {
                    texts.Write(trimmed);
                    texts.Write(u" ");
                }
            }
        }
        pending.push_back({node, true, first});
        const auto &children = node->GetChildren();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.push_back({static_cast<const TTagNode *>(*it), false, kNotAsked});
    }
    return texts.Texts(!html);
}
