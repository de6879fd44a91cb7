/*
 * Stores a page's links compactly: an entry is a counted address node and a counted block of
 * encoded references, with flags kept in the spare bits of the references pointer. A list keeps
 * its entries in one array, as full pointers or, when their targets all lie in the block store, as
 * pairs of 32-bit names; an index and data pointers go to a side table made on demand. Entries
 * move between arrays as raw bytes, so each move must hand over exactly one hold. A link store
 * wraps a list and lends it out as editable items, which it folds back, shares through the main
 * thread's pools and settles at the next access.
 */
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

// Also false while no application object exists. The pools below are handed out only when this
// holds, so their callers must be ready for null.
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

// Taken from malloc because the matching delete hands every node to FreeStoreBlock, whether it
// came from here or from the block store.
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
    // A node with an owner goes straight to the block store. The global form of new is needed
    // because the class's own operator new hides placement new.
    TNode *node = owner ? ::new (AllocStoreBlock(sizeof(TNode), alignof(TNode))) TNode : new TNode;
    node->Text = text;
    node->Owner = owner;
    return node;
}

// A node whose text already matches is kept, with the owner it has, so that other links sharing it
// stay joined.
const TLinkURL &TLinkURL::Track(const QString &text, QObject *owner)
{
    if (!FNode || FNode->Text != text)
        FNode.reset(NewNode(text, owner));
    return *this;
}

void TLinkURL::MakeOwn()
{
    // A node held elsewhere too is left alone: a copy would break the sharing and add memory.
    if (!FNode || FNode->ref.loadRelaxed() != 1)
        return;
    // A text buffer that only this node holds is copied out of wherever it was allocated; a buffer
    // shared with other strings is kept, since a copy would only add a second one.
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
// 15 bytes: a 32-bit length fills at most five groups of seven bits, and there are three lengths.
constexpr qsizetype kMaxRefHeader = 3 * kMaxLengthBytes;

// The low group goes first, and the top bit of a byte says that another follows. 300 becomes AC
// 02: 300 & 127 is 44, with the top bit 172, then 300 >> 7 is 2.
char *WriteLength(char *at, quint32 length)
{
    while (length >= 0x80) {
        *at++ = char(0x80 | (length & 0x7f));
        length >>= 7;
    }
    *at++ = char(length);
    return at;
}

// Only a byte without the top bit ends the loop, so at must point to something WriteLength wrote.
// AC 02 gives 44 | (2 << 7), which is 300.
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
    // malloc_usable_size may be asked only about malloc's own blocks. A block in the store counts
    // as full, so the next Append moves it to the heap.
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

// The last holder destroys the block. FreeStoreBlock is used because the block may be a heap one
// from Append or a store one from MakeOwn.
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
        // The innermost call runs first, so the lengths are read in the order they were written:
        // tag, ancor, attr.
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
        // The texts lie back to back without terminators, so only the lengths tell where each one
        // ends.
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
    // Stateless, because one encoder serves three separate texts: half a surrogate pair at the end
    // of one must not join the start of the next.
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype room = kMaxRefHeader + utf8.requiredSpace(ref.Tag.size()) + utf8.requiredSpace(ref.Ancor.size()) +
                           utf8.requiredSpace(ref.Attr.size());
    const quint32 used = FNode ? FNode->Used : 0;
    // A shared block is copied before the write, so its other holders do not see the new
    // reference. A null block is not detached either, which keeps Capacity from being called on
    // it.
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
    // For texts of 1, 5 and 0 bytes the lengths take 3 bytes, so the 6 bytes of text move down by
    // 12 and Used grows by 9.
    char *header = start;
    for (quint32 length : lengths)
        header = WriteLength(header, length);
    // memmove, since a text longer than the gap overlaps its new place.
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

// Comparing the encoded bytes is enough: a length has one encoding, so the same references in the
// same order give the same bytes. The same references in another order are a different list.
bool TSharedRefs::operator==(const TSharedRefs &other) const
{
    if (FNode == other.FNode)
        return true;
    return FNode && other.FNode && FNode->Used == other.FNode->Used &&
           std::memcmp(FNode->Bytes(), other.FNode->Bytes(), FNode->Used) == 0;
}

// Hashes the very bytes that the comparison reads, so equal lists hash alike.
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

// Only the pointer part changes; the embedded and data flags of the entry survive.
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
    // The pointer is cleared while refs owns the hold, because Append may free that block and put
    // another in its place.
    FBits &= kFlags;
    refs.Append(ref);
    FBits |= quintptr(refs.Release());
}

// Building the string from its characters forces a new buffer of the right length; a plain QString
// copy would only share the old one.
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

// Returns -1 when the address is absent. Up to 23 entries are scanned; from 24 on the first search
// builds the index, which is why a search can change the list.
int TLinkList::Find(const QString &url)
{
    if (FItems.size() < kIndexedFrom) {
        // Texts equal but for letter case have the same length (case folding maps a code
        // unit to one, a pair to a pair): the length rules most entries out without folding.
        for (int i = 0; i < FItems.size(); ++i) {
            const QString &text = FItems.Text(i);
            if (text.size() == url.size() && text.compare(url, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    BuildIndex();
    return FItems.Side()->Index.value(url.toCaseFolded(), -1);
}

// An index with anything in it is taken as complete, so whatever adds an entry must add it here
// too, as Append does.
void TLinkList::BuildIndex()
{
    TSide &side = FItems.ForceSide();
    if (side.Index.isEmpty())
        for (int i = 0; i < FItems.size(); ++i)
            side.Index.insert(FItems.Text(i).toCaseFolded(), i);
}

int TLinkList::Append(const TLinkURL &url)
{
    const TSide *side = FItems.Side();
    // The size before the append is the new entry's position. Without an index nothing is built
    // here; the next search of a long list does that.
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

// A new entry shares the caller's address node instead of making one; an entry already there keeps
// its own node.
int TLinkList::ForceAdd(const TLinkURL &url)
{
    const int i = Find(url.Text());
    return i >= 0 ? i : Append(url);
}

TLinkValue TLinkList::At(int index) const
{
    return TLinkValue{FItems.Text(index), FItems.Refs(index).Items(), FItems.Embedded(index), Data(index)};
}

void *TLinkList::Data(int index) const
{
    if (FItems.DataIsOwner(index))
        return static_cast<void *>(FItems.Owner(index));
    const TSide *side = FItems.Side();
    return side ? side->Data.value(index, nullptr) : nullptr;
}

void TLinkList::SetRefs(int index, const TSharedRefs &refs)
{
    FItems.Change(index, [&refs](TEntry &entry) { entry.Refs.Set(refs); });
}

void TLinkList::AddRef(int index, const TLinkRefValue &ref)
{
    FItems.Change(index, [&ref](TEntry &entry) { entry.Refs.Append(ref); });
}

void TLinkList::SetLinkEmbedded(int index, bool on)
{
    FItems.Change(index, [on](TEntry &entry) { entry.Refs.SetEmbedded(on); });
}

// Data that is the address node's own owner, the common case of a link pointing to its record,
// costs one flag bit. Other data needs a place in the side table.
void TLinkList::SetData(int index, void *data)
{
    const bool owner = data && data == static_cast<void *>(FItems.Owner(index));
    if (owner != FItems.DataIsOwner(index))
        FItems.Change(index, [owner](TEntry &entry) { entry.Refs.SetDataIsOwner(owner); });
    // For null or owner data any older pointer is removed, or Data would return it once the flag
    // is cleared.
    if (data && !owner)
        FItems.ForceSide().Data.insert(index, data);
    else if (FItems.Side())
        FItems.ForceSide().Data.remove(index);
}

// The index is not touched, so the new node must carry the same text; the callers here see to
// that.
void TLinkList::ReplaceURL(int index, const TLinkURL &url)
{
    // The flag means "the owner of this node", and the new node may have another owner. The
    // pointer is read first and set again afterwards, so that it lands in the flag or the side
    // table as fits.
    void *data = FItems.DataIsOwner(index) ? Data(index) : nullptr;
    FItems.Change(index, [&url](TEntry &entry) { entry.URL = url; });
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

// The comparison is exact, unlike Find: an address spelt in other letter case keeps its own text.
void TLinkList::ShareURL(int index, const TLinkURL &url)
{
    if (!FItems.SameNode(index, url) && FItems.Text(index) == url.Text())
        ReplaceURL(index, url);
}

// The first node met for a text becomes the common one. Passing the same hash to several lists
// joins their addresses too.
void TLinkList::ShareURLs(QHash<QString, TLinkURL> &nodes)
{
    for (int i = 0; i < FItems.size(); ++i) {
        const QString &text = FItems.Text(i);
        const auto it = nodes.constFind(text);
        if (it == nodes.cend())
            nodes.insert(text, FItems.URL(i));
        else if (!FItems.SameNode(i, *it))
            ReplaceURL(i, *it);
    }
}

// Entries are paired by position, and a pair whose texts differ is skipped, so edits that moved or
// removed links only lose some sharing.
void TLinkList::ShareURLsOf(const TLinkList &older)
{
    for (int i = 0; i < std::min(Count(), older.Count()); ++i)
        ShareURL(i, older.FItems.URL(i));
}

// Does nothing away from the main thread, where there is no pool; the list stays as it was built
// until it is settled there.
void TLinkList::Settle()
{
    auto *pool = LinkRefPool();
    if (!pool)
        return;
    for (int i = 0; i < FItems.size(); ++i) {
        FItems.Change(i, [pool](TEntry &entry) {
            // Held here alone while the pool looks, so a list of its own is fitted to its length.
            TSharedRefs refs = entry.Refs.Get();
            entry.Refs.Set({});
            pool->Share(refs);
            entry.Refs.Set(refs);
            entry.URL.MakeOwn();
        });
    }
    FItems.Relocate(false); // a worker's array: see OwnCopy
}

void TLinkList::Pack()
{
    if (FItems.size() && !FItems.InStore() && LinkRefPool())
        FItems.Relocate(true);
}

int TLinkList::TotalLinks() const
{
    int total = 0;
    for (int i = 0; i < FItems.size(); ++i)
        total += FItems.Refs(i).Count();
    return total;
}

void TLinkList::Clear()
{
    FItems.clear();
}

namespace {

// Store names of address nodes count 8-byte units (nodes are aligned to them), of reference
// blocks 4-byte units (the store's granularity); the top bit of each carries a flag.
constexpr unsigned kNodeUnit = 3;
// Both are shifts: 3 for units of 8 bytes, 2 for units of 4. The flag below leaves 31 bits of a
// name for counting them.
constexpr unsigned kRefsUnit = 2;
constexpr quint32 kNameFlag = 0x80000000u;

} // namespace

// Gives both array forms as plain pointers and flags. No hold is counted, so the result is only
// borrowed from the array unless Adopt takes it over.
TLinkList::TEntries::TBits TLinkList::TEntries::Bits(qsizetype i) const
{
    if (!FBlock->Narrow)
        return FBlock->Wide()[i];
    const TNarrow names = FBlock->Names()[i];
    return TBits{StoreBlockNamed(names.Node & ~kNameFlag, kNodeUnit),
                 quintptr(StoreBlockNamed(names.Refs & ~kNameFlag, kRefsUnit)) |
                     (names.Refs & kNameFlag ? TLinkRefsField::kEmbedded : 0) |
                     (names.Node & kNameFlag ? TLinkRefsField::kDataIsOwner : 0)};
}

// Fails when either target has no store name, for instance because it lies on the heap; names is
// written only on success.
bool TLinkList::TEntries::Name(const TBits &bits, TNarrow &names)
{
    const quint32 node = StoreName(bits.Node, kNodeUnit);
    const quint32 refs = StoreName(reinterpret_cast<void *>(bits.Refs & ~TLinkRefsField::kFlags), kRefsUnit);
    if (node == kNoStoreName || refs == kNoStoreName)
        return false;
    names.Node = node | (bits.Refs & TLinkRefsField::kDataIsOwner ? kNameFlag : 0);
    names.Refs = refs | (bits.Refs & TLinkRefsField::kEmbedded ? kNameFlag : 0);
    return true;
}

// An entry holding what bits hold, without counting a new hold.
TLinkList::TEntry TLinkList::TEntries::Adopt(const TBits &bits)
{
    TEntry entry;
    std::memcpy(static_cast<void *>(&entry), &bits, sizeof bits);
    return entry;
}

// What entry holds, as bits that keep its holds; entry is left empty.
TLinkList::TEntries::TBits TLinkList::TEntries::Release(TEntry &&entry)
{
    TBits bits;
    std::memcpy(&bits, static_cast<const void *>(&entry), sizeof bits);
    std::memset(static_cast<void *>(&entry), 0, sizeof entry);
    return bits;
}

const QString &TLinkList::TEntries::Text(qsizetype i) const
{
    static const QString empty;
    const auto *node = static_cast<const TLinkURL::TNode *>(Bits(i).Node);
    return node ? node->Text : empty;
}

TLinkURL TLinkList::TEntries::URL(qsizetype i) const
{
    TLinkURL url;
    url.FNode = static_cast<TLinkURL::TNode *>(Bits(i).Node);
    return url;
}

QObject *TLinkList::TEntries::Owner(qsizetype i) const
{
    const auto *node = static_cast<const TLinkURL::TNode *>(Bits(i).Node);
    return node ? node->Owner.data() : nullptr;
}

// The hold is counted by hand because Adopt takes one over without counting.
TSharedRefs TLinkList::TEntries::Refs(qsizetype i) const
{
    auto *refs = reinterpret_cast<TSharedRefs::TNode *>(Bits(i).Refs & ~TLinkRefsField::kFlags);
    TSharedRefs::Retain(refs);
    return TSharedRefs::Adopt(refs);
}

// Overwrites the slot without letting go of what it held, so the caller must have taken that over
// before. One target without a store name turns the whole array wide.
void TLinkList::TEntries::Write(qsizetype i, const TBits &bits)
{
    if (FBlock->Narrow) {
        TNarrow names;
        if (Name(bits, names)) {
            FBlock->Names()[i] = names;
            return;
        }
        Widen();
    }
    FBlock->Wide()[i] = bits;
}

// The slot is zeroed because its hold passes to the returned entry; left in place, it would be let
// go twice.
TLinkList::TEntry TLinkList::TEntries::Take(qsizetype i)
{
    const TBits bits = Bits(i);
    if (FBlock->Narrow)
        FBlock->Names()[i] = TNarrow{0, 0};
    else
        FBlock->Wide()[i] = TBits{nullptr, 0};
    return Adopt(bits);
}

// The old entry is adopted before the slot is overwritten and lets go of its targets when the
// function ends.
void TLinkList::TEntries::Put(qsizetype i, TEntry &&entry)
{
    const TEntry old = Adopt(Bits(i));
    Write(i, Release(std::move(entry)));
}

TLinkList::TEntries::TEntries(const TEntries &other)
{
    if (!other.FBlock)
        return;
    // Room for exactly the entries to come, in the source's form, so the appends below need not
    // grow the array.
    Resize(other.FBlock->Count, other.FBlock->Narrow);
    for (qsizetype i = 0; i < other.size(); ++i) {
        // A copy of each part, with its flags.
        TEntry entry;
        entry.URL = other.URL(i);
        entry.Refs.Set(other.Refs(i));
        entry.Refs.SetEmbedded(other.Embedded(i));
        entry.Refs.SetDataIsOwner(other.DataIsOwner(i));
        append(std::move(entry));
    }
    // A copy of its own, since each list deletes its side table.
    if (other.FBlock->Side)
        FBlock->Side = new TSide(*other.FBlock->Side);
}

// Entries move between blocks as bytes: their targets do not know where they are held.
void TLinkList::TEntries::Resize(qint32 capacity, bool narrow)
{
    // The form asked for counts only for a first block; an existing array keeps its form when
    // resized.
    if (FBlock)
        narrow = FBlock->Narrow;
    const qint32 count = FBlock ? FBlock->Count : 0;
    const size_t entryBytes = narrow ? sizeof(TNarrow) : sizeof(TBits);
    const size_t bytes = sizeof(TBlock) + size_t(capacity) * entryBytes;
    TBlock *grown = nullptr;
    if (InBlockStore(FBlock)) {
        // A settled list changed again: it goes to the heap, where it can grow in place.
        grown = static_cast<TBlock *>(std::malloc(bytes));
        if (!grown)
            qBadAlloc();
        std::memcpy(static_cast<void *>(grown), FBlock, sizeof(TBlock) + size_t(std::min(count, capacity)) * entryBytes);
        // Only the bytes are freed. The holds and the side table now belong to the copy.
        FreeStoreBlock(FBlock);
    } else {
        grown = static_cast<TBlock *>(std::realloc(FBlock, bytes));
        if (!grown)
            qBadAlloc();
    }
    // realloc carries the header along, so it is constructed only when there was no block before.
    if (!FBlock) {
        new (grown) TBlock;
        grown->Narrow = narrow;
    }
    FBlock = grown;
    FBlock->Count = count;
    FBlock->Capacity = quint32(capacity);
}

void TLinkList::TEntries::Widen()
{
    auto *wide = static_cast<TBlock *>(std::malloc(sizeof(TBlock) + size_t(FBlock->Capacity) * sizeof(TBits)));
    if (!wide)
        qBadAlloc();
    new (wide) TBlock;
    wide->Count = FBlock->Count;
    wide->Capacity = FBlock->Capacity;
    wide->Side = FBlock->Side;
    // Bits reads through FBlock, so the old array must stay in place until the last entry is
    // converted.
    for (qsizetype i = 0; i < FBlock->Count; ++i)
        wide->Wide()[i] = Bits(i);
    FreeStoreBlock(std::exchange(FBlock, wide));
}

void TLinkList::TEntries::append(TEntry &&entry)
{
    const TBits bits = Release(std::move(entry));
    TNarrow names;
    // The first entry chooses the form: narrow when both its targets have store names, wide
    // otherwise.
    if (!FBlock)
        Resize(4, Name(bits, names));
    if (FBlock->Count == qint32(FBlock->Capacity)) {
        // A quarter again: the in-links of a record grow one by one through the whole crawl,
        // and the room for growth is most of what they hold beyond their entries.
        const qint32 capacity = qint32(FBlock->Capacity);
        // From 4 the room goes to 8, 12, 16 and 20, then by a quarter: 20 to 25, 40 to 50.
        Resize(capacity + std::max<qint32>(4, capacity / 4));
    }
    // The slot is counted and zeroed before the write, because Write may widen the array, and that
    // reads every counted slot.
    ++FBlock->Count;
    if (FBlock->Narrow)
        FBlock->Names()[FBlock->Count - 1] = TNarrow{0, 0};
    else
        FBlock->Wide()[FBlock->Count - 1] = TBits{nullptr, 0};
    Write(FBlock->Count - 1, bits);
}

void TLinkList::TEntries::clear()
{
    if (!FBlock)
        return;
    // Each adopted entry is a temporary that drops its holds at once; freeing the array alone
    // would leak the targets.
    for (qsizetype i = 0; i < FBlock->Count; ++i)
        Adopt(Bits(i)); // let go
    delete FBlock->Side;
    FreeStoreBlock(FBlock);
    FBlock = nullptr;
}

void TLinkList::TEntries::squeeze()
{
    // A relocated list has no spare room and stops here, so squeezing does not pull it out of the
    // store.
    if (!FBlock || FBlock->Count == qint32(FBlock->Capacity))
        return;
    if (FBlock->Count == 0 && !FBlock->Side)
        clear();
    else
        Resize(FBlock->Count);
}

void TLinkList::TEntries::Relocate(bool toStore)
{
    if (!FBlock)
        return;
    const qint32 count = FBlock->Count;
    bool narrow = FBlock->Narrow;
    TNarrow names;
    // A wide array turns narrow only if every entry can be named; the first failure ends the test.
    if (!narrow) {
        narrow = true;
        for (qsizetype i = 0; i < count && narrow; ++i)
            narrow = Name(FBlock->Wide()[i], names);
    }
    // On a 64-bit build an entry takes 8 bytes narrow and 16 wide, so 100 links need 800 bytes
    // instead of 1600 beside the header.
    const size_t bytes = sizeof(TBlock) + size_t(count) * (narrow ? sizeof(TNarrow) : sizeof(TBits));
    // A list done growing goes to the block store, kept beside the rest of the record.
    auto *own = static_cast<TBlock *>(narrow || toStore ? AllocStoreBlock(bytes, alignof(TBlock)) : std::malloc(bytes));
    if (!own)
        qBadAlloc();
    new (own) TBlock;
    own->Count = count;
    own->Capacity = quint32(count);
    own->Narrow = narrow;
    own->Side = FBlock->Side;
    for (qsizetype i = 0; i < count; ++i) {
        // Naming cannot fail here: the entries were narrow already or have just passed the test
        // above.
        if (narrow)
            Name(Bits(i), own->Names()[i]);
        else
            own->Wide()[i] = Bits(i);
    }
    FreeStoreBlock(std::exchange(FBlock, own));
}

// Needs an existing block, so it may be called only on a list that has or had entries.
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
    // The table goes only when it holds no data pointers; otherwise just the index is given up.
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

// Items whose addresses differ only in letter case merge: "/A" and then "/a" give one entry "/A"
// with the references of both, embedded if either was.
TLinkList TLinkList::FromItems(const TLinkItems &items)
{
    TLinkList list;
    for (const TLinkItem *item : items) {
        const int i = list.ForceAdd(item->GetURL());
        if (item->GetIsLinkEmbedded())
            list.SetLinkEmbedded(i, true);
        // The first item with data wins.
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

// Once made, the view is the current state and FList is out of date until Compact. Later calls
// return the same view and ignore their parent argument.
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
    // Without a view the list is already current, which keeps repeated calls of List and Edit
    // cheap.
    if (!FView)
        return;
    TLinkList list = TLinkList::FromItems(*FView);
    // The view holds texts only: the entries take their address nodes back.
    list.ShareURLsOf(FList);
    FList = std::move(list);
    // The conversion may have built an index for its searches; it is dropped before the list is
    // settled.
    FList.ReleaseIndex();
    FList.Settle();
    // Pointers to the view or its items end here, so a caller must not keep them across List or
    // Edit.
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

// An open view is discarded unread, along with any edits made in it.
void TLinkStore::Set(TLinkList &&list)
{
    delete FView;
    FView = nullptr;
    FList = std::move(list);
    FList.ReleaseIndex();
    FList.Settle();
}

void TLinkStore::Pack()
{
    // While a view is open FList is due to be replaced, so packing it would be wasted work.
    if (!FView)
        FList.Pack();
}

void TLinkStore::Trim()
{
    if (!FView)
        FList.ReleaseIndex();
}

TLinkList TLinkStore::Take()
{
    // With a view open the result is an empty list and the store keeps what it has; otherwise the
    // store is left empty.
    return FView ? TLinkList() : std::exchange(FList, {});
}

void TLinkStore::Clear()
{
    Set(TLinkList());
}

int TLinkStore::TotalLinks() const
{
    // Counts in whichever form is current, so asking does not close a view that a caller still
    // uses.
    return FView ? FView->TotalLinks() : FList.TotalLinks();
}

int TLinkStore::Count() const
{
    return FView ? FView->Count() : FList.Count();
}

} // namespace qvSiteMapTypes
