#include "qvLinkList.h"

#include "qvBlockStore.h"

#include <QCoreApplication>
#include <QStringEncoder>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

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

void *TLinkURL::TNode::operator new(std::size_t bytes)
{
    void *node = std::malloc(bytes);
    if (!node)
        throw std::bad_alloc();
    return node;
}

void TLinkURL::TNode::operator delete(void *node)
{
    FreeStoreBlock(node);
}

TLinkURL::TNode *TLinkURL::NewNode(const QString &text, QObject *owner)
{
    TNode *node = owner ? ::new (AllocStoreBlock(sizeof(TNode), alignof(TNode))) TNode : new TNode;
    node->Text = text;
    node->Owner = owner;
    return node;
}

const TLinkURL &TLinkURL::Track(const QString &text, QObject *owner)
{
    if (!FNode || FNode->Text != text)
        FNode.reset(NewNode(text, owner));
    return *this;
}

void TLinkURL::MakeOwn()
{
    if (!FNode || FNode->ref.loadRelaxed() != 1)
        return;
    FNode.reset(NewNode(FNode->Text.isDetached() ? OwnCopy(FNode->Text) : FNode->Text, FNode->Owner.data()));
}

// The block's header; the references follow it (see TSharedRefs), as many as its bytes hold.
// Eight bytes: a link's usual block (one reference: a one-letter tag and a few words) takes
// about 40 bytes of the block store.
struct TSharedRefs::TNode {
    QAtomicInt Ref;
    quint32 Used = 0; // bytes of the references
    char *Bytes() { return reinterpret_cast<char *>(this + 1); }
    const char *Bytes() const { return reinterpret_cast<const char *>(this + 1); }
};

namespace {

// A reference's texts: their three lengths, each in seven-bit groups (one byte below 128),
// then their bytes.
constexpr int kMaxLengthBytes = 5;
constexpr qsizetype kMaxRefHeader = 3 * kMaxLengthBytes;

char *WriteLength(char *at, quint32 length)
{
    while (length >= 0x80) {
        *at++ = char(0x80 | (length & 0x7f));
        length >>= 7;
    }
    *at++ = char(length);
    return at;
}

const char *ReadLength(const char *at, quint32 &length)
{
    length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*at++);
        length |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return at;
    }
}

// The bytes after its header that a block can hold: what the heap gave it, which is often
// more than was asked (without a way to ask, only what is used: the block grows on each add).
quint32 Capacity(const void *block, std::size_t header, [[maybe_unused]] quint32 used)
{
#ifdef __GLIBC__
    if (InBlockStore(block))
        return used;
    return quint32(malloc_usable_size(const_cast<void *>(block)) - header);
#else
    return used;
#endif
}

} // namespace

void TSharedRefs::Retain(TNode *node)
{
    if (node)
        node->Ref.ref();
}

void TSharedRefs::Drop(TNode *node)
{
    if (node && !node->Ref.deref()) {
        node->~TNode();
        FreeStoreBlock(node);
    }
}

TSharedRefs::TSharedRefs(const QList<TLinkRefValue> &refs)
{
    for (const TLinkRefValue &ref : refs)
        Append(ref);
}

TSharedRefs::TSharedRefs(const TSharedRefs &other) : FNode(other.FNode)
{
    Retain(FNode);
}

TSharedRefs::~TSharedRefs()
{
    Drop(FNode);
}

int TSharedRefs::Count() const
{
    if (!FNode)
        return 0;
    int count = 0;
    const char *at = FNode->Bytes();
    for (const char *end = at + FNode->Used; at < end; ++count) {
        quint32 tag, ancor, attr;
        at = ReadLength(ReadLength(ReadLength(at, tag), ancor), attr);
        at += tag + ancor + attr;
    }
    return count;
}

bool TSharedRefs::isDetached() const
{
    // Acquire: the last other holder may have let go on another thread (a crawl freed aside).
    return FNode && FNode->Ref.loadAcquire() == 1;
}

QList<TLinkRefValue> TSharedRefs::Items() const
{
    QList<TLinkRefValue> refs;
    if (!FNode)
        return refs;
    const char *at = FNode->Bytes();
    for (const char *end = at + FNode->Used; at < end;) {
        quint32 tag, ancor, attr;
        at = ReadLength(ReadLength(ReadLength(at, tag), ancor), attr);
        TLinkRefValue ref;
        ref.Tag = QString::fromUtf8(at, tag);
        ref.Ancor = QString::fromUtf8(at + tag, ancor);
        ref.Attr = QString::fromUtf8(at + tag + ancor, attr);
        refs.append(std::move(ref));
        at += tag + ancor + attr;
    }
    return refs;
}

void TSharedRefs::Append(const TLinkRefValue &ref)
{
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype room = kMaxRefHeader + utf8.requiredSpace(ref.Tag.size()) + utf8.requiredSpace(ref.Ancor.size()) +
                           utf8.requiredSpace(ref.Attr.size());
    const quint32 used = FNode ? FNode->Used : 0;
    if (!isDetached() || Capacity(FNode, sizeof(TNode), used) - used < room) {
        // A block of its own with room to grow: a page's link seen again adds a reference.
        const qsizetype asked = std::max<qsizetype>(used + room, FNode && isDetached() ? 2 * qsizetype(used) : 0);
        TNode *grown = new (std::malloc(sizeof(TNode) + size_t(asked))) TNode;
        grown->Ref.storeRelaxed(1);
        if (FNode) {
            grown->Used = used;
            std::memcpy(grown->Bytes(), FNode->Bytes(), used);
        }
        Drop(std::exchange(FNode, grown));
    }
    // The texts go after the room their lengths may take, and move up once these are known.
    char *start = FNode->Bytes() + FNode->Used;
    char *texts = start + kMaxRefHeader;
    char *at = texts;
    quint32 lengths[3];
    const QString *parts[3] = {&ref.Tag, &ref.Ancor, &ref.Attr};
    for (int t = 0; t < 3; ++t) {
        char *end = utf8.appendToBuffer(at, *parts[t]);
        lengths[t] = quint32(end - at);
        at = end;
    }
    char *header = start;
    for (quint32 length : lengths)
        header = WriteLength(header, length);
    std::memmove(header, texts, size_t(at - texts));
    FNode->Used = quint32(header + (at - texts) - FNode->Bytes());
}

void TSharedRefs::MakeOwn()
{
    // Copied even when it fits: a block a worker made lies among its page's freed buffers.
    if (!isDetached() || InBlockStore(FNode))
        return;
    TNode *fitted = new (AllocStoreBlock(sizeof(TNode) + FNode->Used)) TNode;
    fitted->Ref.storeRelaxed(1);
    fitted->Used = FNode->Used;
    std::memcpy(fitted->Bytes(), FNode->Bytes(), FNode->Used);
    Drop(std::exchange(FNode, fitted));
}

bool TSharedRefs::operator==(const TSharedRefs &other) const
{
    if (FNode == other.FNode)
        return true;
    return FNode && other.FNode && FNode->Used == other.FNode->Used &&
           std::memcmp(FNode->Bytes(), other.FNode->Bytes(), FNode->Used) == 0;
}

size_t TSharedRefs::Hash(size_t seed) const
{
    return FNode ? qHashBits(FNode->Bytes(), FNode->Used, seed) : seed;
}

size_t qHash(const TSharedRefs &refs, size_t seed)
{
    return refs.Hash(seed);
}

TLinkRefsField::TLinkRefsField(const TLinkRefsField &other) : FBits(other.FBits)
{
    TSharedRefs::Retain(Node());
}

void TLinkRefsField::Set(const TSharedRefs &refs)
{
    TSharedRefs::Retain(refs.FNode);
    Release();
    FBits = quintptr(refs.FNode) | (FBits & kFlags);
}

void TLinkRefsField::Append(const TLinkRefValue &ref)
{
    // The field's hold moves to refs and back, so a list held here alone grows in place.
    TSharedRefs refs = TSharedRefs::Adopt(Node());
    FBits &= kFlags;
    refs.Append(ref);
    FBits |= quintptr(refs.Release());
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
        // Texts equal but for letter case have the same length (case folding maps a code
        // unit to one, a pair to a pair): the length rules most entries out without folding.
        for (int i = 0; i < FItems.size(); ++i) {
            const QString &text = FItems[i].URL.Text();
            if (text.size() == url.size() && text.compare(url, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    BuildIndex();
    return FItems.Side()->Index.value(url.toCaseFolded(), -1);
}

void TLinkList::BuildIndex()
{
    TSide &side = FItems.ForceSide();
    if (side.Index.isEmpty())
        for (int i = 0; i < FItems.size(); ++i)
            side.Index.insert(FItems[i].URL.Text().toCaseFolded(), i);
}

int TLinkList::Append(const TLinkURL &url)
{
    const TSide *side = FItems.Side();
    if (side && !side->Index.isEmpty())
        FItems.ForceSide().Index.insert(url.Text().toCaseFolded(), int(FItems.size()));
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
    if (entry.Refs.DataIsOwner())
        return static_cast<void *>(entry.URL.Owner());
    const TSide *side = FItems.Side();
    return side ? side->Data.value(index, nullptr) : nullptr;
}

void TLinkList::SetData(int index, void *data)
{
    TEntry &entry = FItems[index];
    const bool owner = data && data == static_cast<void *>(entry.URL.Owner());
    entry.Refs.SetDataIsOwner(owner);
    if (data && !owner)
        FItems.ForceSide().Data.insert(index, data);
    else if (FItems.Side())
        FItems.ForceSide().Data.remove(index);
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
    FItems.Relocate(); // a worker's array: see OwnCopy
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
        total += entry.Refs.Get().Count();
    return total;
}

void TLinkList::Clear()
{
    FItems.clear();
}

TLinkList::TEntries::TEntries(const TEntries &other)
{
    if (!other.FBlock)
        return;
    Resize(other.FBlock->Count);
    for (const TEntry &entry : other) {
        new (FBlock->Entries() + FBlock->Count) TEntry(entry);
        ++FBlock->Count;
    }
    if (other.FBlock->Side)
        FBlock->Side = new TSide(*other.FBlock->Side);
}

// Entries move between blocks as bytes: each is two pointers whose targets do not know where
// they are held.
void TLinkList::TEntries::Resize(qint32 capacity)
{
    const qint32 count = FBlock ? FBlock->Count : 0;
    const size_t bytes = sizeof(TBlock) + size_t(capacity) * sizeof(TEntry);
    TBlock *grown = nullptr;
    if (InBlockStore(FBlock)) {
        // A settled list changed again: it goes to the heap, where it can grow in place.
        grown = static_cast<TBlock *>(std::malloc(bytes));
        if (!grown)
            qBadAlloc();
        std::memcpy(static_cast<void *>(grown), FBlock,
                    sizeof(TBlock) + size_t(std::min(count, capacity)) * sizeof(TEntry));
        FreeStoreBlock(FBlock);
    } else {
        grown = static_cast<TBlock *>(std::realloc(FBlock, bytes));
        if (!grown)
            qBadAlloc();
    }
    if (!FBlock)
        new (grown) TBlock;
    FBlock = grown;
    FBlock->Count = count;
    FBlock->Capacity = capacity;
}

void TLinkList::TEntries::append(TEntry &&entry)
{
    if (!FBlock || FBlock->Count == FBlock->Capacity) {
        // A quarter again: the in-links of a record grow one by one through the whole crawl,
        // and the room for growth is most of what they hold beyond their entries.
        const qint32 capacity = FBlock ? FBlock->Capacity : 0;
        Resize(capacity + std::max<qint32>(4, capacity / 4));
    }
    new (FBlock->Entries() + FBlock->Count) TEntry(std::move(entry));
    ++FBlock->Count;
}

void TLinkList::TEntries::clear()
{
    if (!FBlock)
        return;
    for (TEntry &entry : *this)
        entry.~TEntry();
    delete FBlock->Side;
    FreeStoreBlock(FBlock);
    FBlock = nullptr;
}

void TLinkList::TEntries::squeeze()
{
    if (!FBlock || FBlock->Count == FBlock->Capacity)
        return;
    if (FBlock->Count == 0 && !FBlock->Side)
        clear();
    else
        Resize(FBlock->Count);
}

void TLinkList::TEntries::Relocate()
{
    if (!FBlock)
        return;
    const size_t bytes = sizeof(TBlock) + size_t(FBlock->Count) * sizeof(TEntry);
    // The list is done growing: in the block store, kept beside the rest of the record.
    auto *own = static_cast<TBlock *>(AllocStoreBlock(bytes, alignof(TBlock)));
    std::memcpy(static_cast<void *>(own), FBlock, bytes);
    own->Capacity = own->Count;
    FreeStoreBlock(std::exchange(FBlock, own));
}

TLinkList::TSide &TLinkList::TEntries::ForceSide()
{
    if (!FBlock->Side)
        FBlock->Side = new TSide;
    return *FBlock->Side;
}

void TLinkList::TEntries::DropIndex()
{
    if (!FBlock || !FBlock->Side)
        return;
    FBlock->Side->Index = {};
    if (FBlock->Side->Data.isEmpty()) {
        delete FBlock->Side;
        FBlock->Side = nullptr;
    }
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

TLinkList TLinkStore::Take()
{
    return FView ? TLinkList() : std::exchange(FList, {});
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
