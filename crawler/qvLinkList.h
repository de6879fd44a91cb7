#pragma once
// Links of a crawled page as plain values. A crawl of many pages keeps thousands of links per
// page; as TLinkItem/TLinkRef objects each would cost a QObject, so records keep this form and
// build the TLinkItems collection only when a caller or the component stream asks for it
// (TLinkStore below).

#include "model/qvTypes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace qvSiteMapTypes {

struct TLinkRefValue {
    QString Tag;
    QString Ancor;
    QString Attr;
};

struct TLinkValue {
    QString URL;
    QList<TLinkRefValue> Refs;
    bool IsLinkEmbedded = false;
    void *Data = nullptr; // the owner's reference, as TLinkItem::GetData
};

class TLinkList {
public:
    // The entry of url (letter case ignored), appended when missing.
    TLinkValue &ForceAdd(const QString &url);
    // The entry of url (letter case ignored); nullptr when missing.
    TLinkValue *Find(const QString &url);
    const QList<TLinkValue> &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    int TotalLinks() const;
    void Clear();
    // Frees the look-up index (a stored list is searched rarely); ForceAdd rebuilds it.
    void ReleaseIndex() { FIndex = {}; }

    void ToItems(TLinkItems &items) const;
    static TLinkList FromItems(const TLinkItems &items);

private:
    void BuildIndex();

    QList<TLinkValue> FItems;
    QHash<QString, int> FIndex; // case-folded URL -> position, while the list is being built
};

// A record's link collection: compact values, or the TLinkItems view while someone holds it.
class TLinkStore {
public:
    explicit TLinkStore(QObject *viewParent) : FViewParent(viewParent) {}
    ~TLinkStore();

    // The collection view, built on first use; it stays authoritative until Compact.
    TLinkItems *View();
    // Folds a built view back into values and frees its objects.
    void Compact();
    const TLinkList &List();
    // The values for changing in place (a built view is folded back first).
    TLinkList &Edit();
    void Set(TLinkList &&list);
    void Clear();
    int TotalLinks() const;
    int Count() const;

private:
    QObject *FViewParent;
    TLinkList FList;
    TLinkItems *FView = nullptr; // owned (child of FViewParent) while built
};

} // namespace qvSiteMapTypes
