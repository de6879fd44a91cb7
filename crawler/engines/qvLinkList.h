#pragma once
// Links of a crawled page as plain values. A crawl of many pages keeps thousands of links per
// page; as TLinkItem/TLinkRef objects each would cost a QObject, so records keep this form and
// build the TLinkItems collection only when a caller or the component stream asks for it
// (TLinkStore below).

#include "qvBlockStore.h"
#include "qvHeapTrim.h"

#include "model/qvTypes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSharedData>
#include <QString>

#include <algorithm>
#include <memory>
#include <utility>

namespace qvSiteMapTypes {

struct TLinkRefValue {
    QString Tag;
    QString Ancor;
    QString Attr;
    bool operator==(const TLinkRefValue &other) const = default;
};

size_t qHash(const TLinkRefValue &ref, size_t seed = 0);

// A copy with data of its own, allocated by the calling thread and fitted to its length: what
// a worker built lies in its thread's heap among the page's freed transfer buffers, and a
// record that kept it through the crawl would keep those pages of memory from the system.
QString OwnCopy(const QString &text);

// One copy of each distinct value on the main thread: the links of a site repeat a few
// anchors ("next", a menu) and its pages a few status and type texts thousands of times, and
// implicitly shared copies of a value share its data. Values nobody else holds any more are
// dropped as the pool grows, so it never keeps more than the records do; past kMaxValues it
// starts afresh (the values go on the trim thread), so a crawl of unique texts does not keep a
// table of them all: the repeated ones are back in it after a page or two.
template <typename T>
class TValuePool {
public:
    // Lets value hold the pooled copy of an equal value.
    void Share(T &value)
    {
        if (value.isEmpty())
            return;
        const auto it = FValues.constFind(value);
        if (it != FValues.cend()) {
            value = *it;
            return;
        }
        MakeOwn(value);
        FValues.insert(value);
        if (FValues.size() >= kMaxValues) {
            DropAside(TakeAll(), false);
        } else if (FValues.size() >= FPruneAt) {
            Prune();
            FPruneAt = std::max<qsizetype>(kFirstPrune, FValues.size() * 2);
        }
    }
    int Count() const { return int(FValues.size()); }
    // Drops the values only the pool holds (their data is shared with nobody). The values kept
    // move to a new set and the old one goes whole: erasing one by one rehashes the values
    // behind each, and an old table left behind stays scattered over the heap the crawl freed,
    // where every such island costs handing that room back to the system a call of its own.
    void Prune()
    {
        QSet<T> kept;
        for (const T &value : std::as_const(FValues))
            if (!value.isDetached())
                kept.insert(value);
        FValues = std::move(kept);
    }
    // Empties the pool and gives its values: a finished crawl's pool would keep a table of every
    // text its records hold, and walking it to drop them one by one costs a cache miss each.
    QSet<T> TakeAll()
    {
        FPruneAt = kFirstPrune;
        return std::exchange(FValues, {});
    }

private:
    static void MakeOwn(QString &value) { value = OwnCopy(value); }
    template <typename V>
    static void MakeOwn(V &value) { value.MakeOwn(); }

    static constexpr qsizetype kFirstPrune = 1024;
    static constexpr qsizetype kMaxValues = qsizetype(1) << 16;
    QSet<T> FValues;
    qsizetype FPruneAt = kFirstPrune;
};

// One immutable address text: a record and every link to or from it hold the same node, so
// the text and its handle cost 8 bytes per link. The count is atomic: workers make their own.
class TLinkURL {
public:
    TLinkURL() = default;
    explicit TLinkURL(const QString &text);
    const QString &Text() const;
    bool IsNull() const { return !FNode; }
    bool SameNode(const TLinkURL &other) const { return FNode == other.FNode; }
    // Keeps this handle on text: a new node when text is not what the node holds (an owner's
    // cache of the node of a field that may change); a new node names owner as its owner.
    const TLinkURL &Track(const QString &text, QObject *owner = nullptr);
    // The object whose address this is (a record), while it exists; nullptr for nodes of
    // addresses nobody owns.
    QObject *Owner() const { return FNode ? FNode->Owner.data() : nullptr; }
    // Gives a node nobody else holds a text of this thread's own (see OwnCopy).
    void MakeOwn();

private:
    friend class TLinkList;
    struct TNode : QSharedData {
        QString Text;
        QPointer<QObject> Owner; // main thread only
        // From the heap, but a record's own node from the block store (see NewNode); freed
        // from either.
        static void *operator new(std::size_t bytes);
        static void operator delete(void *node);
    };
    // A node of text; an owner's node lives as long as its owner's address, in the block store.
    static TNode *NewNode(const QString &text, QObject *owner);
    QExplicitlySharedDataPointer<TNode> FNode;
};

// An immutable reference list shared by the links that carry equal ones; equal by content so
// that the pool can find its copy. The list is one block: its length, then each reference as the
// lengths of its tag, anchor text and rel value followed by their UTF-8 bytes. A crawl keeps a
// list for nearly every link, and one block of bytes in place of a node, an array and a text
// per anchor costs about a third of the memory and a third of the blocks to free.
class TSharedRefs {
public:
    TSharedRefs() = default;
    explicit TSharedRefs(const QList<TLinkRefValue> &refs);
    TSharedRefs(const TSharedRefs &other);
    TSharedRefs(TSharedRefs &&other) noexcept : FNode(std::exchange(other.FNode, nullptr)) {}
    TSharedRefs &operator=(TSharedRefs other) noexcept
    {
        std::swap(FNode, other.FNode);
        return *this;
    }
    ~TSharedRefs();

    // The references as values (decoded copies).
    QList<TLinkRefValue> Items() const;
    int Count() const;
    bool isEmpty() const { return !FNode; }
    // Held by this handle alone (and so free to change or drop from a pool).
    bool isDetached() const;
    // Held alone: a copy of this thread's own, fitted to its length (see OwnCopy).
    void MakeOwn();
    // Appends ref; a block others share is copied first.
    void Append(const TLinkRefValue &ref);
    // The same block, not only equal references.
    bool SameBlock(const TSharedRefs &other) const { return FNode == other.FNode; }
    bool operator==(const TSharedRefs &other) const;
    size_t Hash(size_t seed) const;

private:
    friend class TLinkRefsField;
    friend class TLinkList;
    struct TNode;
    // Adopts node with the count it has.
    static TSharedRefs Adopt(TNode *node)
    {
        TSharedRefs refs;
        refs.FNode = node;
        return refs;
    }
    TNode *Release() { return std::exchange(FNode, nullptr); }
    static void Retain(TNode *node);
    static void Drop(TNode *node);
    TNode *FNode = nullptr;
};

size_t qHash(const TSharedRefs &refs, size_t seed = 0);

// The pools of the main thread; nullptr on any other thread.
TValuePool<TSharedRefs> *LinkRefPool();
TValuePool<QString> *TextPool();

// A link's references with two flags in the pointer's low bits: 8 bytes.
class TLinkRefsField {
public:
    TLinkRefsField() = default;
    TLinkRefsField(const TLinkRefsField &other);
    TLinkRefsField(TLinkRefsField &&other) noexcept : FBits(std::exchange(other.FBits, 0)) {}
    TLinkRefsField &operator=(TLinkRefsField other) noexcept
    {
        std::swap(FBits, other.FBits);
        return *this;
    }
    ~TLinkRefsField() { Release(); }

    TSharedRefs Get() const
    {
        TSharedRefs::Retain(Node());
        return TSharedRefs::Adopt(Node());
    }
    // Holds refs; the embedded flag stays.
    void Set(const TSharedRefs &refs);
    bool Embedded() const { return FBits & kEmbedded; }
    void SetEmbedded(bool on) { SetFlag(kEmbedded, on); }
    // The link's data is the owner of its address node (see TLinkList::SetData).
    bool DataIsOwner() const { return FBits & kDataIsOwner; }
    void SetDataIsOwner(bool on) { SetFlag(kDataIsOwner, on); }
    // Appends ref, copying a list others share first.
    void Append(const TLinkRefValue &ref);

private:
    friend class TLinkList;
    static constexpr quintptr kEmbedded = 1;
    static constexpr quintptr kDataIsOwner = 2;
    static constexpr quintptr kFlags = kEmbedded | kDataIsOwner;
    void SetFlag(quintptr flag, bool on) { FBits = (FBits & ~flag) | (on ? flag : 0); }
    TSharedRefs::TNode *Node() const { return reinterpret_cast<TSharedRefs::TNode *>(FBits & ~kFlags); }
    void Release() { TSharedRefs::Drop(Node()); }
    quintptr FBits = 0;
};

// A link as a plain value, for reading.
struct TLinkValue {
    QString URL;
    QList<TLinkRefValue> Refs;
    bool IsLinkEmbedded = false;
    void *Data = nullptr; // the owner's reference, as TLinkItem::GetData
};

class TLinkList {
public:
    // The position of url's entry (letter case ignored), appended when missing.
    int ForceAdd(const QString &url);
    int ForceAdd(const TLinkURL &url);
    // The position of url's entry (letter case ignored); -1 when missing.
    int Find(const QString &url);
    TLinkValue At(int index) const;
    // The entries as values (copies).
    QList<TLinkValue> Items() const;
    int Count() const { return int(FItems.size()); }

    const QString &URL(int index) const { return FItems.Text(index); }
    TLinkURL URLHandle(int index) const { return FItems.URL(index); }
    TSharedRefs Refs(int index) const { return FItems.Refs(index); }
    bool IsLinkEmbedded(int index) const { return FItems.Embedded(index); }
    void *Data(int index) const;
    void SetRefs(int index, const TSharedRefs &refs);
    void AddRef(int index, const TLinkRefValue &ref);
    void SetLinkEmbedded(int index, bool on);
    // In-links carry the record they come from, which owns their address node: such data is a
    // flag of the entry, any other is kept aside.
    void SetData(int index, void *data);
    // Lets entry index hold url (a record's address) when it has the same text.
    void ShareURL(int index, const TLinkURL &url);
    // Lets every entry hold the node nodes has for its text, and adds the texts it lacks.
    void ShareURLs(QHash<QString, TLinkURL> &nodes);
    // Lets each entry hold the node of older's entry at its position when the texts are equal.
    void ShareURLsOf(const TLinkList &older);

    int TotalLinks() const;
    // The entries are kept as store names, 8 bytes each (see TEntries).
    bool IsPacked() const { return FItems.IsNarrow(); }
    void Clear();
    // Lets the references of every entry share the pooled copies (main thread) and fits the
    // addresses nobody shares to their length. A list whose entries the block store can name
    // goes there packed; any other stays on this thread's heap until Pack, as its addresses
    // may still take the nodes of records (see ShareURL).
    void Settle();
    // Moves a settled list into the block store (packed when it can be).
    void Pack();
    // Frees the look-up index and the room for growth (a stored list is searched rarely and
    // seldom grows); ForceAdd rebuilds the index.
    void ReleaseIndex()
    {
        FItems.DropIndex();
        FItems.squeeze();
    }

    void ToItems(TLinkItems &items) const;
    static TLinkList FromItems(const TLinkItems &items);

private:
    struct TEntry {
        TLinkURL URL;
        TLinkRefsField Refs;
    };
    static_assert(sizeof(TEntry) == 2 * sizeof(void *));

    // What few lists need: a look-up index while a long list is built, data other than an
    // address node's owner.
    struct TSide {
        QHash<QString, int> Index; // case-folded URL -> position
        QHash<int, void *> Data;   // position -> data
    };

    // The entries in one block after their count, room and side part: 8 bytes in the list (a
    // record keeps two), where a QList and two hashes took 40. Copies are deep (a list is copied
    // rarely and its entries are two shared pointers each).
    // While every entry's address node and references lie in the block store (the in-links of a
    // crawl: their nodes are the records' own, their references pooled), an entry is kept as the
    // two blocks' 32-bit store names, 8 bytes in place of 16; an entry the store cannot name
    // turns the list into full entries. Entries are read in place and changed by taking one out
    // and putting it back (Change).
    class TEntries {
    public:
        TEntries() = default;
        TEntries(const TEntries &other);
        TEntries(TEntries &&other) noexcept : FBlock(std::exchange(other.FBlock, nullptr)) {}
        TEntries &operator=(TEntries other) noexcept
        {
            std::swap(FBlock, other.FBlock);
            return *this;
        }
        ~TEntries() { clear(); }

        qsizetype size() const { return FBlock ? FBlock->Count : 0; }
        const QString &Text(qsizetype i) const;
        TLinkURL URL(qsizetype i) const;
        bool SameNode(qsizetype i, const TLinkURL &url) const { return Bits(i).Node == url.FNode.data(); }
        QObject *Owner(qsizetype i) const;
        TSharedRefs Refs(qsizetype i) const;
        bool Embedded(qsizetype i) const { return Bits(i).Refs & TLinkRefsField::kEmbedded; }
        bool DataIsOwner(qsizetype i) const { return Bits(i).Refs & TLinkRefsField::kDataIsOwner; }
        // Changes entry i through change(TEntry &), taken out and put back.
        template <class F> void Change(qsizetype i, F &&change)
        {
            TEntry entry = Take(i);
            change(entry);
            Put(i, std::move(entry));
        }
        void append(TEntry &&entry);
        void clear();
        // Fits the block to the entries.
        void squeeze();
        // Moves the entries to a block of this thread's own (see OwnCopy): to the block store
        // as store names when they all have one, else to the store when toStore, else to the heap.
        void Relocate(bool toStore);
        bool InStore() const { return InBlockStore(FBlock); }
        bool IsNarrow() const { return FBlock && FBlock->Narrow; }
        const TSide *Side() const { return FBlock ? FBlock->Side : nullptr; }
        // The side part, made when missing; needs an entry.
        TSide &ForceSide();
        void DropIndex();

    private:
        // A full entry's two words: the node, the references with the entry's flags.
        struct TBits {
            void *Node;
            quintptr Refs;
        };
        static_assert(sizeof(TBits) == sizeof(TEntry));
        // An entry as store names; the top bits carry the flags.
        struct TNarrow {
            quint32 Node;
            quint32 Refs;
        };
        struct TBlock {
            qint32 Count = 0;
            quint32 Capacity : 31;
            quint32 Narrow : 1;
            TSide *Side = nullptr;
            TBlock() : Capacity(0), Narrow(0) {}
            TBits *Wide() { return reinterpret_cast<TBits *>(this + 1); }
            TNarrow *Names() { return reinterpret_cast<TNarrow *>(this + 1); }
            const TBits *Wide() const { return reinterpret_cast<const TBits *>(this + 1); }
            const TNarrow *Names() const { return reinterpret_cast<const TNarrow *>(this + 1); }
        };
        static_assert(sizeof(TBlock) % alignof(TEntry) == 0);
        // Entry i with its holds; its place is empty until Put.
        TEntry Take(qsizetype i);
        // Lets entry i hold what entry holds (what it held before is let go).
        void Put(qsizetype i, TEntry &&entry);
        TBits Bits(qsizetype i) const;
        static bool Name(const TBits &bits, TNarrow &names);
        static TEntry Adopt(const TBits &bits);
        static TBits Release(TEntry &&entry);
        void Write(qsizetype i, const TBits &bits);
        // A block of capacity entries of the list's kind (narrow: of a new list).
        void Resize(qint32 capacity, bool narrow = false);
        // Full entries from here on, in a heap block.
        void Widen();
        TBlock *FBlock = nullptr;
    };

    int Append(const TLinkURL &url);
    // Lets entry index hold url, keeping its data.
    void ReplaceURL(int index, const TLinkURL &url);
    void BuildIndex();

    TEntries FItems;
};

// A record's link collection: compact values, or the TLinkItems view while someone holds it.
class TLinkStore {
public:
    TLinkStore() = default;
    ~TLinkStore();
    TLinkStore(const TLinkStore &) = delete;
    TLinkStore &operator=(const TLinkStore &) = delete;

    // The collection view, built on first use as a child of parent (the record); it stays
    // authoritative until Compact.
    TLinkItems *View(QObject *parent);
    // Folds a built view back into values and frees its objects.
    void Compact();
    const TLinkList &List();
    // The values for changing in place (a built view is folded back first).
    TLinkList &Edit();
    void Set(TLinkList &&list);
    void Clear();
    // Frees what only a growing list needs (see TLinkList::ReleaseIndex); a built view stays.
    void Trim();
    // The list's addresses hold the nodes they will keep (see TLinkList::Pack); a built view
    // stays.
    void Pack();
    // Hands over the values and leaves the store empty (a record about to go); a built view
    // stays with the store, and so do the values it was built from.
    TLinkList Take();
    int TotalLinks() const;
    int Count() const;

private:
    TLinkList FList; // while the view is built, what it was built from (for its address nodes)
    TLinkItems *FView = nullptr; // owned (a child of the record) while built
};

} // namespace qvSiteMapTypes
