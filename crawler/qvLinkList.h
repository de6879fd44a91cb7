#pragma once
// Links of a crawled page as plain values. A crawl of many pages keeps thousands of links per
// page; as TLinkItem/TLinkRef objects each would cost a QObject, so records keep this form and
// build the TLinkItems collection only when a caller or the component stream asks for it
// (TLinkStore below).

#include "model/qvTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <memory>

namespace qvSiteMapTypes {

struct TLinkRefValue {
    QString Tag;
    QString Ancor;
    QString Attr;
    bool operator==(const TLinkRefValue &other) const = default;
};

size_t qHash(const TLinkRefValue &ref, size_t seed = 0);

// One copy of each distinct value on the main thread: the links of a site repeat a few
// anchors ("next", a menu) and its pages a few status and type texts thousands of times, and
// implicitly shared copies of a value share its data. Values nobody else holds any more are
// dropped as the pool grows, so it never keeps more than the records do.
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
        value.squeeze();
        FValues.insert(value);
        if (FValues.size() >= FPruneAt) {
            Prune();
            FPruneAt = std::max<qsizetype>(kFirstPrune, FValues.size() * 2);
        }
    }
    int Count() const { return int(FValues.size()); }
    // Drops the values only the pool holds (their data is shared with nobody).
    void Prune()
    {
        for (auto it = FValues.begin(); it != FValues.end();)
            it = it->isDetached() ? FValues.erase(it) : std::next(it);
    }

private:
    static constexpr qsizetype kFirstPrune = 1024;
    QSet<T> FValues;
    qsizetype FPruneAt = kFirstPrune;
};

// The pools of the main thread; nullptr on any other thread.
TValuePool<QList<TLinkRefValue>> *LinkRefPool();
TValuePool<QString> *TextPool();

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
    // Lets entry index hold the text of an equal string (a record's address) instead of its own.
    void ShareURL(int index, const QString &equal);
    int Count() const { return int(FItems.size()); }
    int TotalLinks() const;
    void Clear();
    // Lets the references of every entry share the pooled copies (main thread) and fits the
    // addresses nobody shares to their length (a worker builds them with room to spare).
    void Settle();
    // Frees the look-up index and the room for growth (a stored list is searched rarely and
    // seldom grows); ForceAdd rebuilds the index.
    void ReleaseIndex()
    {
        FIndex = {};
        FItems.squeeze();
    }

    void ToItems(TLinkItems &items) const;
    static TLinkList FromItems(const TLinkItems &items);

private:
    int IndexOf(const QString &url);
    void BuildIndex();

    QList<TLinkValue> FItems;
    QHash<QString, int> FIndex; // case-folded URL -> position, for long lists while they are built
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
    // Frees what only a growing list needs (see TLinkList::ReleaseIndex); a built view stays.
    void Trim();
    int TotalLinks() const;
    int Count() const;

private:
    QObject *FViewParent;
    TLinkList FList;
    TLinkItems *FView = nullptr; // owned (child of FViewParent) while built
};

} // namespace qvSiteMapTypes
