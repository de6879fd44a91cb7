// The address index of TXMLUrlItems: records filed under their case-folded Loc and
// FOriginalURL. A key may hold several records (letter case variants, a redirect target and
// another record's former address); the look-up checks each against the caller's rule and
// takes the first in collection order, so the answers are those of a walk over the records.

#include "qvSiteMapTypes.h"

namespace qvSiteMapTypes {

namespace {

QString IndexKey(const QString &address)
{
    return address.toCaseFolded();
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
    auto *items = qobject_cast<TXMLUrlItems *>(Collection());
    if (items)
        items->Unfile(this, address);
    address = value;
    if (items)
        items->File(this, address);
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

void TXMLUrlItems::File(TXMLUrlItem *item, const QString &address)
{
    if (!address.isEmpty())
        FIndex[IndexKey(address)].append(item);
}

void TXMLUrlItems::Unfile(TXMLUrlItem *item, const QString &address)
{
    if (address.isEmpty())
        return;
    const auto it = FIndex.find(IndexKey(address));
    if (it == FIndex.end())
        return;
    it->removeOne(item);
    if (it->isEmpty())
        FIndex.erase(it);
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
    const auto it = FIndex.constFind(IndexKey(url));
    if (it == FIndex.constEnd())
        return nullptr;
    TXMLUrlItem *first = nullptr;
    int firstIndex = -1;
    for (TXMLUrlItem *item : *it) {
        if (item == first || !(matches(item->Loc) || matches(item->FOriginalURL)))
            continue;
        if (!first) {
            first = item;
            continue;
        }
        // Several records answer: collection order decides (rare, so the linear positions do).
        if (firstIndex < 0)
            firstIndex = PositionOf(first);
        const int index = PositionOf(item);
        if (index < firstIndex) {
            first = item;
            firstIndex = index;
        }
    }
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
    const auto it = FIndex.constFind(IndexKey(loc));
    if (it == FIndex.constEnd())
        return nullptr;
    TXMLUrlItem *first = nullptr;
    for (TXMLUrlItem *item : *it)
        if (item != except && item->Loc == loc && (!first || PositionOf(item) < PositionOf(first)))
            first = item;
    return first;
}

TXMLUrlItem *TXMLUrlItems::FindItemByURL(const QString &url) const
{
    return FirstMatch(url, TMatch::Unicode);
}

} // namespace qvSiteMapTypes
