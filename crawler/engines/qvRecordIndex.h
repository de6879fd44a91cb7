#pragma once
// Records filed under the hash of an address: an open-addressing table of (hash, record)
// pairs, sixteen bytes a slot and no allocation per entry, so a crawl of a hundred thousand
// pages keeps its look-up index in a few megabytes. A hash may hold several records; the
// caller checks each against the address it looks for. The hash is mixed before it picks a
// slot, so keys that count up (record ids) spread over the table instead of filling one run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvSiteMapTypes {

class TXMLUrlItem;

class TRecordIndex {
public:
    void Insert(std::size_t hash, TXMLUrlItem *item);
    // Removes one filing of item under hash; nothing when there is none.
    void Remove(std::size_t hash, const TXMLUrlItem *item);
    void Clear();
    int Count() const { return int(FLive); }

    // Calls visit(item) for every record filed under hash.
    template <typename Visit>
    void ForEach(std::size_t hash, Visit &&visit) const
    {
        FirstWhere(hash, [&](TXMLUrlItem *item) {
            visit(item);
            return false;
        });
    }
    // The first record filed under hash for which accept(item) holds; nullptr when none.
    template <typename Accept>
    TXMLUrlItem *FirstWhere(std::size_t hash, Accept &&accept) const
    {
        if (FSlots.empty())
            return nullptr;
        for (std::size_t i = Home(hash); FSlots[i].Item; i = (i + 1) & Mask())
            if (FSlots[i].Hash == hash && FSlots[i].Item != Removed() && accept(FSlots[i].Item))
                return FSlots[i].Item;
        return nullptr;
    }
    // The first record filed under hash; for keys that name one record each.
    TXMLUrlItem *First(std::size_t hash) const
    {
        return FirstWhere(hash, [](TXMLUrlItem *) { return true; });
    }

private:
    struct TSlot {
        std::size_t Hash = 0;
        TXMLUrlItem *Item = nullptr; // nullptr: never used; Removed(): free again
    };
    static TXMLUrlItem *Removed() { return reinterpret_cast<TXMLUrlItem *>(&kRemovedMark); }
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

} // namespace qvSiteMapTypes
