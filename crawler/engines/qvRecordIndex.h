#pragma once
// Records filed under the hash of an address: an open-addressing table of (hash, record)
// pairs, sixteen bytes a slot and no allocation per entry, so a crawl of a hundred thousand
// pages keeps its look-up index in a few megabytes. A hash may hold several records; the
// caller checks each against the address it looks for. The hash is mixed before it picks a
// slot, so keys that count up (record ids) spread over the table instead of filling one run.
// One table serves the records of both crawl engines: TRecordIndexOf gives it the record type.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvSiteMapTypes {

class TXMLUrlItem;

// The table itself, over untyped record pointers.
class TRecordTable {
public:
    void Insert(std::size_t hash, const void *item);
    // Removes one filing of item under hash; nothing when there is none.
    void Remove(std::size_t hash, const void *item);
    void Clear();
    int Count() const { return int(FLive); }

    // The first record filed under hash for which accept(item) holds; nullptr when none.
    template <typename Accept>
    const void *FirstWhere(std::size_t hash, Accept &&accept) const
    {
        if (FSlots.empty())
            return nullptr;
        for (std::size_t i = Home(hash); FSlots[i].Item; i = (i + 1) & Mask())
            if (FSlots[i].Hash == hash && FSlots[i].Item != Removed() && accept(FSlots[i].Item))
                return FSlots[i].Item;
        return nullptr;
    }

private:
    struct TSlot {
        std::size_t Hash = 0;
        const void *Item = nullptr; // nullptr: never used; Removed(): free again
    };
    static const void *Removed() { return &kRemovedMark; }
    std::size_t Mask() const { return FSlots.size() - 1; }
    // The slot a probe for hash starts at (a 64-bit finaliser: every bit of the key moves the
    // low bits the mask keeps).
    std::size_t Home(std::size_t hash) const
    {
        std::uint64_t h = hash;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return std::size_t(h) & Mask();
    }
    void Rehash(std::size_t slotCount);

    static inline char kRemovedMark = 0;
    std::vector<TSlot> FSlots;   // a power of two in size
    std::size_t FLive = 0;       // filed records
    std::size_t FOccupied = 0;   // slots no longer empty (live and removed)
};

template <class TItem>
class TRecordIndexOf {
public:
    void Insert(std::size_t hash, TItem *item) { FTable.Insert(hash, item); }
    void Remove(std::size_t hash, const TItem *item) { FTable.Remove(hash, item); }
    void Clear() { FTable.Clear(); }
    int Count() const { return FTable.Count(); }

    // Calls visit(item) for every record filed under hash.
    template <typename Visit>
    void ForEach(std::size_t hash, Visit &&visit) const
    {
        FirstWhere(hash, [&](TItem *item) {
            visit(item);
            return false;
        });
    }
    // The first record filed under hash for which accept(item) holds; nullptr when none.
    template <typename Accept>
    TItem *FirstWhere(std::size_t hash, Accept &&accept) const
    {
        // Only TItem pointers are ever filed here.
        return Typed(FTable.FirstWhere(hash, [&](const void *item) { return accept(Typed(item)); }));
    }
    // The first record filed under hash; for keys that name one record each.
    TItem *First(std::size_t hash) const
    {
        return FirstWhere(hash, [](TItem *) { return true; });
    }

private:
    static TItem *Typed(const void *item) { return static_cast<TItem *>(const_cast<void *>(item)); }
    TRecordTable FTable;
};

using TRecordIndex = TRecordIndexOf<TXMLUrlItem>;

} // namespace qvSiteMapTypes
