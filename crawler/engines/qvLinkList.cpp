#include "qvLinkList.h"

#include <QCoreApplication>
#include <QThread>

namespace qvSiteMapTypes {

namespace {

// Short lists are searched in place: a hash for every page's handful of links would cost more
// memory than the links themselves.
constexpr int kIndexedFrom = 24;

bool OnMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

size_t qHash(const TLinkRefValue &ref, size_t seed)
{
    return qHashMulti(seed, ref.Tag, ref.Ancor, ref.Attr);
}

TLinkURL::TLinkURL(const QString &text) : FNode(new TNode)
{
    FNode->Text = text;
}

const QString &TLinkURL::Text() const
{
    static const QString empty;
    return FNode ? FNode->Text : empty;
}

const TLinkURL &TLinkURL::Track(const QString &text, QObject *owner)
{
    if (!FNode || FNode->Text != text) {
        *this = TLinkURL(text);
        FNode->Owner = owner;
    }
    return *this;
}

void TLinkURL::MakeOwn()
{
    if (!FNode || FNode->ref.loadRelaxed() != 1)
        return;
    const QPointer<QObject> owner = FNode->Owner;
    *this = TLinkURL(FNode->Text.isDetached() ? OwnCopy(FNode->Text) : FNode->Text);
    FNode->Owner = owner;
}

TSharedRefs::TSharedRefs(const QList<TLinkRefValue> &refs)
{
    if (!refs.isEmpty()) {
        FNode = new TNode;
        FNode->Refs = refs;
    }
}

const QList<TLinkRefValue> &TSharedRefs::Items() const
{
    static const QList<TLinkRefValue> empty;
    return FNode ? FNode->Refs : empty;
}

void TSharedRefs::MakeOwn()
{
    if (!isDetached())
        return;
    QList<TLinkRefValue> copy;
    copy.reserve(FNode->Refs.size());
    // Tags and rel values are a handful of words over the whole crawl: one copy of each.
    TValuePool<QString> *words = TextPool();
    const auto word = [words](const QString &text) {
        QString shared = text;
        if (words)
            words->Share(shared);
        return words ? shared : OwnCopy(text);
    };
    for (const TLinkRefValue &ref : FNode->Refs)
        copy.append(TLinkRefValue{word(ref.Tag), OwnCopy(ref.Ancor), word(ref.Attr)});
    *this = TSharedRefs(copy);
}

size_t qHash(const TSharedRefs &refs, size_t seed)
{
    return qHashRange(refs.Items().cbegin(), refs.Items().cend(), seed);
}

TLinkRefsField::TLinkRefsField(const TLinkRefsField &other) : FBits(other.FBits)
{
    if (TSharedRefs::TNode *node = Node())
        node->ref.ref();
}

void TLinkRefsField::Release()
{
    if (TSharedRefs::TNode *node = Node(); node && !node->ref.deref())
        delete node;
}

void TLinkRefsField::Set(const TSharedRefs &refs)
{
    TSharedRefs::TNode *node = refs.FNode.data();
    if (node)
        node->ref.ref();
    Release();
    FBits = quintptr(node) | (FBits & kFlags);
}

void TLinkRefsField::Append(const TLinkRefValue &ref)
{
    TSharedRefs::TNode *node = Node();
    if (node && node->ref.loadRelaxed() == 1) {
        node->Refs.append(ref);
        return;
    }
    QList<TLinkRefValue> refs = node ? node->Refs : QList<TLinkRefValue>();
    refs.append(ref);
    Set(TSharedRefs(refs));
}

QString OwnCopy(const QString &text)
{
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

TValuePool<TSharedRefs> *LinkRefPool()
{
    static TValuePool<TSharedRefs> pool;
    return OnMainThread() ? &pool : nullptr;
}

TValuePool<QString> *TextPool()
{
    static TValuePool<QString> pool;
    return OnMainThread() ? &pool : nullptr;
}

int TLinkList::Find(const QString &url)
{
    if (FItems.size() < kIndexedFrom) {
        for (int i = 0; i < FItems.size(); ++i)
            if (FItems[i].URL.Text().compare(url, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    BuildIndex();
    return FIndex.value(url.toCaseFolded(), -1);
}

void TLinkList::BuildIndex()
{
    if (FIndex.isEmpty())
        for (int i = 0; i < FItems.size(); ++i)
            FIndex.insert(FItems[i].URL.Text().toCaseFolded(), i);
}

int TLinkList::Append(const TLinkURL &url)
{
    if (!FIndex.isEmpty())
        FIndex.insert(url.Text().toCaseFolded(), int(FItems.size()));
    FItems.append(TEntry{url, {}});
    return int(FItems.size()) - 1;
}

int TLinkList::ForceAdd(const QString &url)
{
    const int i = Find(url);
    return i >= 0 ? i : Append(TLinkURL(url));
}

int TLinkList::ForceAdd(const TLinkURL &url)
{
    const int i = Find(url.Text());
    return i >= 0 ? i : Append(url);
}

TLinkValue TLinkList::At(int index) const
{
    const TEntry &entry = FItems[index];
    return TLinkValue{entry.URL.Text(), entry.Refs.Get().Items(), entry.Refs.Embedded(), Data(index)};
}

void *TLinkList::Data(int index) const
{
    const TEntry &entry = FItems[index];
    return entry.Refs.DataIsOwner() ? static_cast<void *>(entry.URL.Owner()) : FData.value(index, nullptr);
}

void TLinkList::SetData(int index, void *data)
{
    TEntry &entry = FItems[index];
    const bool owner = data && data == static_cast<void *>(entry.URL.Owner());
    entry.Refs.SetDataIsOwner(owner);
    if (data && !owner)
        FData.insert(index, data);
    else
        FData.remove(index);
}

void TLinkList::ReplaceURL(int index, const TLinkURL &url)
{
    void *data = FItems[index].Refs.DataIsOwner() ? Data(index) : nullptr;
    FItems[index].URL = url;
    if (data)
        SetData(index, data);
}

QList<TLinkValue> TLinkList::Items() const
{
    QList<TLinkValue> values;
    values.reserve(FItems.size());
    for (int i = 0; i < FItems.size(); ++i)
        values.append(At(i));
    return values;
}

void TLinkList::ShareURL(int index, const TLinkURL &url)
{
    const TLinkURL &own = FItems[index].URL;
    if (!own.SameNode(url) && own.Text() == url.Text())
        ReplaceURL(index, url);
}

void TLinkList::ShareURLs(QHash<QString, TLinkURL> &nodes)
{
    for (int i = 0; i < FItems.size(); ++i) {
        const TLinkURL &url = FItems[i].URL;
        const auto it = nodes.constFind(url.Text());
        if (it == nodes.cend())
            nodes.insert(url.Text(), url);
        else if (!url.SameNode(*it))
            ReplaceURL(i, *it);
    }
}

void TLinkList::ShareURLsOf(const TLinkList &older)
{
    for (int i = 0; i < std::min(Count(), older.Count()); ++i)
        ShareURL(i, older.FItems[i].URL);
}

void TLinkList::Settle()
{
    auto *pool = LinkRefPool();
    if (!pool)
        return;
    FItems = QList<TEntry>(FItems.cbegin(), FItems.cend()); // a worker's array: see OwnCopy
    for (TEntry &entry : FItems) {
        // Held here alone while the pool looks, so a list of its own is fitted to its length.
        TSharedRefs refs = entry.Refs.Get();
        entry.Refs.Set({});
        pool->Share(refs);
        entry.Refs.Set(refs);
        entry.URL.MakeOwn();
    }
}

int TLinkList::TotalLinks() const
{
    int total = 0;
    for (const TEntry &entry : FItems)
        total += int(entry.Refs.Get().Items().size());
    return total;
}

void TLinkList::Clear()
{
    FItems.clear();
    FIndex.clear();
    FData.clear();
}

void TLinkList::ToItems(TLinkItems &items) const
{
    items.BeginUpdate();
    items.Clear();
    for (int i = 0; i < FItems.size(); ++i) {
        const TLinkValue value = At(i);
        TLinkItem *item = items.Add();
        item->SetURL(value.URL);
        item->SetIsLinkEmbedded(value.IsLinkEmbedded);
        item->SetData(value.Data);
        for (const TLinkRefValue &refValue : value.Refs) {
            TLinkRef *ref = item->GetLinkRefs()->Add();
            ref->SetTag(refValue.Tag);
            ref->SetAncor(refValue.Ancor);
            ref->SetAttr(refValue.Attr);
        }
    }
    items.EndUpdate();
}

TLinkList TLinkList::FromItems(const TLinkItems &items)
{
    TLinkList list;
    for (const TLinkItem *item : items) {
        const int i = list.ForceAdd(item->GetURL());
        if (item->GetIsLinkEmbedded())
            list.SetLinkEmbedded(i, true);
        if (!list.Data(i))
            list.SetData(i, item->GetData());
        for (const TLinkRef *ref : *item->GetLinkRefs())
            list.AddRef(i, TLinkRefValue{ref->GetTag(), ref->GetAncor(), ref->GetAttr()});
    }
    return list;
}

TLinkStore::~TLinkStore()
{
    delete FView;
}

TLinkItems *TLinkStore::View(QObject *parent)
{
    if (!FView) {
        FView = new TLinkItems(parent);
        FList.ToItems(*FView);
    }
    return FView;
}

void TLinkStore::Compact()
{
    if (!FView)
        return;
    TLinkList list = TLinkList::FromItems(*FView);
    // The view holds texts only: the entries take their address nodes back.
    list.ShareURLsOf(FList);
    FList = std::move(list);
    FList.ReleaseIndex();
    FList.Settle();
    delete FView;
    FView = nullptr;
}

const TLinkList &TLinkStore::List()
{
    Compact();
    return FList;
}

TLinkList &TLinkStore::Edit()
{
    Compact();
    return FList;
}

void TLinkStore::Set(TLinkList &&list)
{
    delete FView;
    FView = nullptr;
    FList = std::move(list);
    FList.ReleaseIndex();
    FList.Settle();
}

void TLinkStore::Trim()
{
    if (!FView)
        FList.ReleaseIndex();
}

void TLinkStore::Clear()
{
    Set(TLinkList());
}

int TLinkStore::TotalLinks() const
{
    return FView ? FView->TotalLinks() : FList.TotalLinks();
}

int TLinkStore::Count() const
{
    return FView ? FView->Count() : FList.Count();
}

} // namespace qvSiteMapTypes
