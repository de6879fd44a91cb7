#include "qvRecordIndex.h"

namespace qvSiteMapTypes {

namespace {

constexpr std::size_t kFirstSize = 16;

} // namespace

void TRecordTable::Insert(std::size_t hash, const void *item)
{
    // At most three quarters of the slots taken, removed ones included, so a probe ends soon.
    if ((FOccupied + 1) * 4 > FSlots.size() * 3) {
        std::size_t slotCount = kFirstSize;
        while (slotCount < (FLive + 1) * 2)
            slotCount *= 2;
        Rehash(slotCount);
    }
    std::size_t i = Home(hash);
    while (FSlots[i].Item && FSlots[i].Item != Removed())
        i = (i + 1) & Mask();
    if (!FSlots[i].Item)
        ++FOccupied;
    FSlots[i] = {hash, item};
    ++FLive;
}

void TRecordTable::Remove(std::size_t hash, const void *item)
{
    if (FSlots.empty())
        return;
    for (std::size_t i = Home(hash); FSlots[i].Item; i = (i + 1) & Mask()) {
        if (FSlots[i].Hash == hash && FSlots[i].Item == item) {
            FSlots[i].Item = Removed();
            --FLive;
            // A table that emptied goes, and one mostly removed shrinks: after a crawl is freed
            // its slots would otherwise stay among the freed room (see TValuePool::Prune).
            if (FLive == 0)
                Clear();
            else if (FSlots.size() > kFirstSize && FLive * 8 < FSlots.size())
                Rehash(FSlots.size() / 4);
            return;
        }
    }
}

void TRecordTable::Clear()
{
    FSlots = {};
    FLive = 0;
    FOccupied = 0;
}

void TRecordTable::Rehash(std::size_t slotCount)
{
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(slotCount, TSlot{});
    FOccupied = 0;
    FLive = 0;
    for (const TSlot &slot : old)
        if (slot.Item && slot.Item != Removed())
            Insert(slot.Hash, slot.Item);
}

} // namespace qvSiteMapTypes
