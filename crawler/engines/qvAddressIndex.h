#pragma once
// The address index of a crawl engine's records: each record filed under the hash of its
// Loc and of its original address (once when both give one hash), each in the URL Standard's
// form (ComparedAddress) and case-folded, so a look-up costs the same in a crawl of ten pages
// and of a hundred thousand, and one address written two ways ("café.html", "caf%C3%A9.html")
// finds one record. A hash may hold several records (letter case variants, a redirect target,
// another record's former address, two addresses with one hash); a look-up checks each against
// the caller's rule (SameAddress) and takes the first in collection order, so the answers are
// those of a walk over the records.

#include "qvRecordIndex.h"

#include <QString>

#include <optional>

namespace qvSiteMapTypes {

// The form addresses are filed and compared in: the URL Standard's (StandardURL), so that one
// address written two ways is one and a record stored in another form (a crawl saved before)
// is found too, with the escapes of characters beyond ASCII read as those characters, so that
// the letter case rules see them; a text the Standard fails stays as it is.
QString ComparedAddress(const QString &address);

// The hash an address is filed under; empty addresses have none. Addresses whose compared
// forms are equal but for letter case (by Unicode case folding, so also by the ASCII rule)
// share it.
std::optional<std::size_t> AddressKey(const QString &address);

// Whether address names url, whose compared form is compared, by same, the caller's letter
// case rule: as written, or else in the compared form.
template <typename Same>
bool SameAddress(const QString &address, const QString &url, const QString &compared, Same &&same)
{
    return same(address, url) || (!address.isEmpty() && same(ComparedAddress(address), compared));
}

template <class TItem>
class TAddressIndex {
public:
    // Moves item's filing from one address to another; item stays filed under other, its
    // second address, once.
    void Refile(TItem *item, const QString &from, const QString &to, const QString &other)
    {
        const std::optional<std::size_t> fromKey = AddressKey(from);
        const std::optional<std::size_t> toKey = AddressKey(to);
        const std::optional<std::size_t> otherKey = AddressKey(other);
        if (fromKey == toKey)
            return;
        if (fromKey && fromKey != otherKey)
            FIndex.Remove(*fromKey, item);
        if (toKey && toKey != otherKey)
            FIndex.Insert(*toKey, item);
    }

    // Calls visit(item) for every record filed under the address's hash.
    template <typename Visit>
    void ForEach(const QString &address, Visit &&visit) const
    {
        if (const std::optional<std::size_t> key = AddressKey(address))
            FIndex.ForEach(*key, visit);
    }

    // The record filed under url for which matches(item) holds with the lowest position(item);
    // nullptr when none.
    template <typename Matches, typename Position>
    TItem *First(const QString &url, Matches &&matches, Position &&position) const
    {
        TItem *first = nullptr;
        int firstIndex = -1;
        ForEach(url, [&](TItem *item) {
            if (item == first || !matches(item))
                return;
            if (!first) {
                first = item;
                return;
            }
            // Several records answer: collection order decides (rare, so the positions do).
            if (firstIndex < 0)
                firstIndex = position(first);
            const int index = position(item);
            if (index < firstIndex) {
                first = item;
                firstIndex = index;
            }
        });
        return first;
    }

private:
    TRecordIndexOf<TItem> FIndex;
};

// The position of item in items, read from the hint it keeps (hint(item), an int&) while the
// hints hold: appends keep them. After an insert or a delete before it, one walk renumbers
// every hint. -1 for an item of another collection.
template <class TItems, class TItem, class Hint>
int PositionByHint(const TItems &items, const TItem *item, Hint &&hint)
{
    const int known = hint(item);
    if (known >= 0 && known < items.Count() && items.Item(known) == item)
        return known;
    for (int i = 0; i < items.Count(); ++i)
        hint(items.GetItem(i)) = i;
    return item->Collection() == &items ? hint(item) : -1;
}

} // namespace qvSiteMapTypes
