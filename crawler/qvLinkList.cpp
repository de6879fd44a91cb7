/*
 * Stores a page's links as plain values, merging addresses that differ only in letter case, and
 * turns them into TLinkItem objects on demand. TLinkStore keeps the data in one form at a time:
 * View moves the values into objects, while List, Edit and Compact fold them back and delete the
 * view, so pointers obtained from View die there. Pools let equal reference lists share memory, on
 * the main thread alone.
 */
#include "qvLinkList.h"

#include <QCoreApplication>
#include <QThread>

namespace qvSiteMapTypes {

namespace {

// Short lists are searched in place: a hash for every page's handful of links would cost more
// memory than the links themselves.
constexpr int kIndexedFrom = 24;

// Also false while no application object exists, which leaves the pools unused.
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

// The pool has no lock; refusing other threads is what protects it, so callers must test for
// nullptr.
TValuePool<QList<TLinkRefValue>> *LinkRefPool()
{
    static TValuePool<QList<TLinkRefValue>> pool;
    return OnMainThread() ? &pool : nullptr;
}

TValuePool<QString> *TextPool()
{
    static TValuePool<QString> pool;
    return OnMainThread() ? &pool : nullptr;
}

int TLinkList::IndexOf(const QString &url)
{
    if (FItems.size() < kIndexedFrom) {
        for (int i = 0; i < FItems.size(); ++i)
            if (FItems[i].URL.compare(url, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Reached from 24 entries on; the first search pays for the hash and later ones reuse it.
    BuildIndex();
    return FIndex.value(url.toCaseFolded(), -1);
}

TLinkValue *TLinkList::Find(const QString &url)
{
    const int i = IndexOf(url);
    return i >= 0 ? &FItems[i] : nullptr;
}

void TLinkList::BuildIndex()
{
    // An index with any entry is taken as complete, so appends must keep it in step.
    if (FIndex.isEmpty())
        for (int i = 0; i < FItems.size(); ++i)
            FIndex.insert(FItems[i].URL.toCaseFolded(), i);
}

// The returned reference points into the list's storage; a later append or ReleaseIndex can move
// it.
TLinkValue &TLinkList::ForceAdd(const QString &url)
{
    const int i = IndexOf(url);
    if (i >= 0)
        return FItems[i];
    // An empty index stays empty here: holding this entry alone, it would stop BuildIndex from
    // adding the older ones. The size is the new position because the append follows.
    if (!FIndex.isEmpty())
        FIndex.insert(url.toCaseFolded(), int(FItems.size()));
    FItems.append(TLinkValue{url, {}, false, nullptr});
    return FItems.last();
}

void TLinkList::ShareURL(int index, const QString &equal)
{
    // Compared with letter case, so the entry's text never changes, only whose memory it uses. The
    // index must be in range.
    if (FItems[index].URL == equal)
        FItems[index].URL = equal;
}

void TLinkList::Settle()
{
    auto *pool = LinkRefPool();
    if (!pool)
        return;
    for (TLinkValue &item : FItems) {
        pool->Share(item.Refs);
        // Squeezing a shared string would give it a private copy, so only unshared ones are
        // fitted.
        if (item.URL.capacity() > item.URL.size() && item.URL.isDetached())
            item.URL.squeeze();
    }
}

int TLinkList::TotalLinks() const
{
    int total = 0;
    for (const TLinkValue &item : FItems)
        total += int(item.Refs.size());
    return total;
}

void TLinkList::Clear()
{
    FItems.clear();
    FIndex.clear();
}

void TLinkList::ToItems(TLinkItems &items) const
{
    items.BeginUpdate();
    items.Clear();
    for (const TLinkValue &value : FItems) {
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

// Items whose addresses differ only in case become one entry: references add up, one embedded item
// marks the whole entry, and the first non-null Data wins.
TLinkList TLinkList::FromItems(const TLinkItems &items)
{
    TLinkList list;
    for (const TLinkItem *item : items) {
        TLinkValue &value = list.ForceAdd(item->GetURL());
        value.IsLinkEmbedded = value.IsLinkEmbedded || item->GetIsLinkEmbedded();
        if (!value.Data)
            value.Data = item->GetData();
        for (const TLinkRef *ref : *item->GetLinkRefs())
            value.Refs.append(TLinkRefValue{ref->GetTag(), ref->GetAncor(), ref->GetAttr()});
    }
    return list;
}

TLinkStore::~TLinkStore()
{
    delete FView;
}

TLinkItems *TLinkStore::View()
{
    if (!FView) {
        FView = new TLinkItems(FViewParent);
        FList.ToItems(*FView);
        FList.Clear();
    }
    return FView;
}

void TLinkStore::Compact()
{
    if (!FView)
        return;
    FList = TLinkList::FromItems(*FView);
    // ForceAdd may have built the index while folding; it goes once the list is complete.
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

// Drops a built view unread, so changes made through it are lost.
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
    // The list is empty while a view exists, so the view must be counted.
    return FView ? FView->TotalLinks() : FList.TotalLinks();
}

int TLinkStore::Count() const
{
    return FView ? FView->Count() : FList.Count();
}

} // namespace qvSiteMapTypes
