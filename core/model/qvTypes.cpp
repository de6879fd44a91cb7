/*
 * Tabulates which attribute holds the address of a link tag, and answers questions about a page's
 * links by walking from link items down to their single occurrences. Lookup by address is a linear
 * scan; ForceAdd goes through it, so it adds no second item for an address that differs in letter
 * case alone.
 */
#include "model/qvTypes.h"

// A row must move together with its enumerator: ltIMG has the ordinal 11 and finds IMG with SRC.
const std::array<TTagAttrib, 13> LinkTagAttribs = {{
    {QStringLiteral("A"), QStringLiteral("HREF")},
    {QStringLiteral("APPLET"), QStringLiteral("CODE")},
    {QStringLiteral("AREA"), QStringLiteral("HREF")},
    {QStringLiteral("BODY"), QStringLiteral("BACKGROUND")},
    {QStringLiteral("FRAME"), QStringLiteral("SRC")},
    {QStringLiteral("IFRAME"), QStringLiteral("SRC")},
    {QStringLiteral("INPUT"), QStringLiteral("SRC")},
    {QStringLiteral("LINK"), QStringLiteral("HREF")},
    {QStringLiteral("TABLE"), QStringLiteral("BACKGROUND")},
    {QStringLiteral("TD"), QStringLiteral("BACKGROUND")},
    {QStringLiteral("TH"), QStringLiteral("BACKGROUND")},
    {QStringLiteral("IMG"), QStringLiteral("SRC")},
    {QStringLiteral("SCRIPT"), QStringLiteral("SRC")},
}};

bool TLinkRef::IsNofollow() const
{
    // A substring test, so a rel value of several words such as "noopener NoFollow" counts too.
    return FAttr.contains(QLatin1String("nofollow"), Qt::CaseInsensitive);
}

TLinkItem::TLinkItem(QObject *parent) : TCollectionItem(parent), FLinkRefs(new TLinkRefs(this)) {}

bool TLinkItem::IsNofollow() const
{
    for (const TLinkRef *ref : *FLinkRefs)
        if (ref->IsNofollow())
            return true;
    return false;
}

TLinkItem *TLinkItems::FindByURL(const QString &url) const
{
    for (TLinkItem *item : *this)
        if (item->GetURL().compare(url, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

TLinkItem *TLinkItems::ForceAdd(const QString &url)
{
    if (TLinkItem *item = FindByURL(url))
        return item;
    TLinkItem *item = Add();
    item->SetURL(url);
    return item;
}

int TLinkItems::TotalLinks() const
{
    int total = 0;
    for (const TLinkItem *item : *this)
        total += item->GetLinkRefs()->Count();
    return total;
}
