// The address index of TXMLUrlItems: records filed under the hash of their case-folded Loc and
// FOriginalURL. A hash may hold several records (letter case variants, a redirect target,
// another record's former address, two addresses with one hash); the look-up checks each
// against the caller's rule and takes the first in collection order, so the answers are those
// of a walk over the records.

#include "qvSiteMapTypes.h"

#include <optional>

namespace qvSiteMapTypes {

namespace {

// The hash an address is filed under; empty addresses have none.
std::optional<std::size_t> IndexKey(const QString &address)
{
    if (address.isEmpty())
        return std::nullopt;
    return qHash(address.toCaseFolded());
}

bool SameTextAscii(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

} // namespace

void TXMLUrlItem::SetAddress(QString TXMLUrlItem::*field, const QString &value)
{
    QString &address = this->*field;
    if (value == address)
        return;
    if (auto *items = qobject_cast<TXMLUrlItems *>(Collection()))
        items->Refile(this, address, value, field == &TXMLUrlItem::Loc ? FOriginalURL : Loc);
    address = value;
}

void TXMLUrlItem::SetLoc(const QString &value)
{
    SetAddress(&TXMLUrlItem::Loc, value);
}

void TXMLUrlItem::SetOriginalURL(const QString &value)
{
    SetAddress(&TXMLUrlItem::FOriginalURL, value);
}

TXMLUrlItems::~TXMLUrlItems()
{
    // The records unfile themselves while this part of the collection still exists.
    Clear();
}

void TXMLUrlItems::Refile(TXMLUrlItem *item, const QString &from, const QString &to, const QString &other)
{
    const std::optional<std::size_t> fromKey = IndexKey(from);
    const std::optional<std::size_t> toKey = IndexKey(to);
    const std::optional<std::size_t> otherKey = IndexKey(other);
    if (fromKey == toKey)
        return;
    if (fromKey && fromKey != otherKey)
        FIndex.Remove(*fromKey, item);
    if (toKey && toKey != otherKey)
        FIndex.Insert(*toKey, item);
}

template <typename Visit>
void TXMLUrlItems::ForEachFiled(const QString &address, Visit &&visit) const
{
    if (const std::optional<std::size_t> key = IndexKey(address))
        FIndex.ForEach(*key, visit);
}

TXMLUrlItem *TXMLUrlItems::FirstMatch(const QString &url, TMatch rule) const
{
    const auto matches = [&](const QString &address) {
        return rule == TMatch::Ascii ? SameTextAscii(address, url)
                                     : address.compare(url, Qt::CaseInsensitive) == 0;
    };
    if (url.isEmpty()) {
        for (TXMLUrlItem *item : *this)
            if (item->Loc.isEmpty() || item->FOriginalURL.isEmpty())
                return item;
        return nullptr;
    }
    TXMLUrlItem *first = nullptr;
    int firstIndex = -1;
    ForEachFiled(url, [&](TXMLUrlItem *item) {
        if (item == first || !(matches(item->Loc) || matches(item->FOriginalURL)))
            return;
        if (!first) {
            first = item;
            return;
        }
        // Several records answer: collection order decides (rare, so the linear positions do).
        if (firstIndex < 0)
            firstIndex = PositionOf(first);
        const int index = PositionOf(item);
        if (index < firstIndex) {
            first = item;
            firstIndex = index;
        }
    });
    return first;
}

int TXMLUrlItems::IndexOfURL(const QString &url) const
{
    TXMLUrlItem *item = FirstMatch(url.trimmed(), TMatch::Ascii);
    return item ? PositionOf(item) : -1;
}

int TXMLUrlItems::PositionOf(const TXMLUrlItem *item) const
{
    const int hint = item->FPosition;
    if (hint >= 0 && hint < Count() && Item(hint) == item)
        return hint;
    // Records were inserted or deleted before this one: renumber all in one pass.
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->FPosition = i;
    return item->Collection() == this ? item->FPosition : -1;
}

TXMLUrlItem *TXMLUrlItems::FindByURL(const QString &url) const
{
    return FirstMatch(url.trimmed(), TMatch::Ascii);
}

TXMLUrlItem *TXMLUrlItems::FindExactLoc(const QString &loc, const TXMLUrlItem *except) const
{
    TXMLUrlItem *first = nullptr;
    ForEachFiled(loc, [&](TXMLUrlItem *item) {
        if (item != except && item->Loc == loc && (!first || PositionOf(item) < PositionOf(first)))
            first = item;
    });
    return first;
}

TXMLUrlItem *TXMLUrlItems::FindItemByURL(const QString &url) const
{
    return FirstMatch(url, TMatch::Unicode);
}

} // namespace qvSiteMapTypes
