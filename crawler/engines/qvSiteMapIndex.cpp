// The address index of TXMLUrlItems (qvAddressIndex.h): records filed under their Loc and
// FOriginalURL, refiled on every change made through SetLoc and SetOriginalURL.

#include "qvSiteMapTypes.h"

#include "qvHeapTrim.h"

#include "model/qvClassesTypes.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace qvSiteMapTypes {

// Keeps the address index in step with the records and answers lookups from it. Both setters go
// through SetAddress, which has the owning collection refile the record before the new text is
// stored, while the old one is still at hand. Clear and TakeOver reset or refill the index in
// bulk. Searches by address go through FirstMatch, which tests both addresses of a record, whereas
// FindExactLoc compares Loc alone.
void TXMLUrlItem::SetAddress(bool loc, const QString &value)
{
    const QString &address = loc ? Loc : FOriginalURL.Text();
    if (value == address)
        return;
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection()))
        items->Refile(this, address, value, loc ? FOriginalURL.Text() : Loc);
    if (loc)
        Loc = value;
    else
        FOriginalURL = value;
}

void TXMLUrlItem::SetLoc(const QString &value)
{
    SetAddress(true, value);
}

void TXMLUrlItem::SetOriginalURL(const QString &value)
{
    SetAddress(false, value);
}

TXMLUrlItems::~TXMLUrlItems()
{
    // The records unfile themselves while this part of the collection still exists.
    Clear();
}

void TXMLUrlItems::Clear()
{
    if (IsEmpty())
        return;
    std::vector<TLinkList> links;
    links.reserve(2 * size_t(Count()));
    for (TXMLUrlItem *item : *this) {
        links.push_back(item->InLinkStore().Take());
        links.push_back(item->OutLinkStore().Take());
    }
    // Emptied before the records are destroyed, so the index never points to a freed one.
    FIndex = {};
    const QScopedValueRollback clearing(FClearing, true);
    TCollection::Clear();
    DropAside(std::move(links));
}

// Moves the records, without copying, behind those already here; reversed turns A, B, C into C, B,
// A.
void TXMLUrlItems::TakeOver(TXMLUrlItems &from, bool reversed)
{
    if (&from == this)
        return;
    from.FIndex = {};
    QList<TCollectionItem *> items = from.TakeItems();
    if (reversed)
        std::reverse(items.begin(), items.end());
    BeginUpdate();
    for (TCollectionItem *taken : std::as_const(items)) {
        auto *item = static_cast<TXMLUrlItem *>(taken);
        AppendItem(item);
        // The record is not filed under FOriginalURL yet, so no other address is named; the second
        // call can name Loc.
        FIndex.Refile(item, QString(), item->Loc, QString());
        FIndex.Refile(item, QString(), item->FOriginalURL.Text(), item->Loc);
    }
    EndUpdate();
}

void TXMLUrlItems::Refile(TXMLUrlItem *item, const QString &from, const QString &to, const QString &other)
{
    FIndex.Refile(item, from, to, other);
}

TXMLUrlItem *TXMLUrlItems::FirstMatch(const QString &url, TMatch rule) const
{
    const auto same = [rule](const QString &a, const QString &b) {
        return rule == TMatch::Ascii ? ::SameTextAscii(a, b) : a.compare(b, Qt::CaseInsensitive) == 0;
    };
    const QString compared = ComparedAddress(url);
    const auto matches = [&](const QString &address) { return SameAddress(address, url, compared, same); };
    // An empty address is sought by walking the list: the first record lacking either address
    // matches, even if its other one is set.
    if (url.isEmpty()) {
        for (TXMLUrlItem *item : *this)
            if (item->Loc.isEmpty() || item->FOriginalURL.isEmpty())
                return item;
        return nullptr;
    }
    return FIndex.First(
        url, [&](const TXMLUrlItem *item) { return matches(item->Loc) || matches(item->FOriginalURL); },
        [this](const TXMLUrlItem *item) { return PositionOf(item); });
}

int TXMLUrlItems::IndexOfURL(const QString &url) const
{
    TXMLUrlItem *item = FirstMatch(url.trimmed(), TMatch::Ascii);
    return item ? PositionOf(item) : -1;
}

// FPosition is only a hint, handed over as a writable reference, so even this const lookup may
// update the record.
int TXMLUrlItems::PositionOf(const TXMLUrlItem *item) const
{
    return PositionByHint(*this, item, [](const TXMLUrlItem *record) -> int & { return record->FPosition; });
}

TXMLUrlItem *TXMLUrlItems::FindByURL(const QString &url) const
{
    return FirstMatch(url.trimmed(), TMatch::Ascii);
}

// Letter case counts here. Of several records with the same Loc the one earliest in the list wins,
// whatever order the index visits them in; a null except leaves none out.
TXMLUrlItem *TXMLUrlItems::FindExactLoc(const QString &loc, const TXMLUrlItem *except) const
{
    TXMLUrlItem *first = nullptr;
    FIndex.ForEach(loc, [&](TXMLUrlItem *item) {
        if (item != except && item->Loc == loc && (!first || PositionOf(item) < PositionOf(first)))
            first = item;
    });
    return first;
}

// Unlike IndexOfURL and FindByURL, takes url untrimmed and ignores case beyond ASCII, so "É"
// matches "é".
TXMLUrlItem *TXMLUrlItems::FindItemByURL(const QString &url) const
{
    return FirstMatch(url, TMatch::Unicode);
}

} // namespace qvSiteMapTypes
