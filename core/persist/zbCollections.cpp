/*
 * Keeps an ordered list of items in FItems and mirrors its ownership in the QObject parent of each
 * item, so a change of membership has to touch both. The mutators end in NotifyChanged, which
 * calls Update at once or, inside a BeginUpdate/EndUpdate batch, only sets a flag that the
 * outermost EndUpdate turns into a single Update. New items come from the factory given to the
 * constructor, and their properties are copied through zb::AssignProperties.
 */
#include "persist/zbCollections.h"

#include "persist/zbProperties.h"

#include <QtGlobal>

#include <utility>

TCollectionItem::TCollectionItem(QObject *parent) : QObject(parent) {}

TCollection *TCollectionItem::Collection() const
{
    return qobject_cast<TCollection *>(parent());
}

int TCollectionItem::Index() const
{
    // Searches the collection's list, so the cost grows with the position; an item without a
    // collection gives -1.
    const TCollection *collection = Collection();
    return collection ? collection->IndexOf(this) : -1;
}

void TCollectionItem::Assign(const TCollectionItem &source)
{
    zb::AssignProperties(source, *this);
}

TCollection::TCollection(const QMetaObject &itemClass, TItemFactory factory, QObject *parent)
    : QObject(parent), FItemClass(&itemClass), FFactory(std::move(factory))
{
}

TCollection::~TCollection()
{
    qDeleteAll(FItems);
}

TCollectionItem *TCollection::AddItem()
{
    return InsertItem(FItems.size());
}

TCollectionItem *TCollection::InsertItem(int index)
{
    TCollectionItem *item = FFactory();
    Q_ASSERT(item && item->metaObject()->inherits(FItemClass));
    item->setParent(this);
    // The index is clamped rather than refused: with 3 items, -2 inserts at 0 and 9 appends at 3.
    FItems.insert(qBound(0, index, int(FItems.size())), item);
    NotifyChanged();
    return item;
}

TCollectionItem *TCollection::Item(int index) const
{
    Q_ASSERT_X(index >= 0 && index < FItems.size(), "TCollection::Item", "index out of range");
    return index >= 0 && index < FItems.size() ? FItems.at(index) : nullptr;
}

int TCollection::IndexOf(const TCollectionItem *item) const
{
    return FItems.indexOf(const_cast<TCollectionItem *>(item));
}

void TCollection::AssignItem(int index, const TCollectionItem &source)
{
    if (TCollectionItem *item = Item(index)) {
        item->Assign(source);
        NotifyChanged();
    }
}

void TCollection::Delete(int index)
{
    if (TCollectionItem *item = Item(index)) {
        // Taken off the list before it is deleted, so FItems holds no dangling pointer while the
        // destructor runs.
        FItems.removeAt(index);
        delete item;
        NotifyChanged();
    }
}

int TCollection::DeleteWhere(const std::function<bool(const TCollectionItem &)> &drop)
{
    QList<TCollectionItem *> kept, dropped;
    for (TCollectionItem *item : std::as_const(FItems))
        (drop(*item) ? dropped : kept) << item;
    if (dropped.isEmpty())
        return 0;
    // The kept items are detached too and then get their parent back in list order, which spares a
    // search of the children for each dropped item.
    DetachItems();
    FItems = std::move(kept);
    for (TCollectionItem *item : std::as_const(FItems))
        item->setParent(this);
    qDeleteAll(dropped);
    NotifyChanged();
    return int(dropped.size());
}

void TCollection::Clear()
{
    if (FItems.isEmpty())
        return;
    const QList<TCollectionItem *> items = std::exchange(FItems, {});
    qDeleteAll(items);
    NotifyChanged();
}

QList<TCollectionItem *> TCollection::TakeItems()
{
    QList<TCollectionItem *> items = std::exchange(FItems, {});
    // Works from the QObject children, so it still finds the items although FItems is already
    // empty.
    DetachItems();
    if (!items.isEmpty())
        NotifyChanged();
    return items;
}

void TCollection::AppendItem(TCollectionItem *item)
{
    Q_ASSERT(item && !item->parent() && item->metaObject()->inherits(FItemClass));
    item->setParent(this);
    FItems.append(item);
    NotifyChanged();
}

void TCollection::Exchange(int index1, int index2)
{
    if (Item(index1) && Item(index2)) {
        FItems.swapItemsAt(index1, index2);
        NotifyChanged();
    }
}

void TCollection::Move(int from, int to)
{
    if (Item(from) && Item(to)) {
        FItems.move(from, to);
        NotifyChanged();
    }
}

void TCollection::Assign(const TCollection &source)
{
    if (&source == this)
        return;
    // The batch folds the notifications of Clear and of each AddItem into one.
    BeginUpdate();
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddItem()->Assign(*source.Item(i));
    EndUpdate();
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    Q_ASSERT(FUpdateCount > 0);
    // The flag is reset before Update runs, so a batch begun there starts afresh. With two nested
    // batches and one added item, the first EndUpdate goes from 2 to 1 and stays silent, the
    // second reaches 0 and calls Update.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && std::exchange(FChangedInBatch, false))
        Update();
}

void TCollection::Update()
{
    emit Changed();
}

void TCollection::DetachItems()
{
    // In the order of the children, not of the items (which Move and Insert change): each is
    // then the first child and found at once. Taking many items off one by one in any other
    // order searches the list for each, which is quadratic.
    const QObjectList children = this->children();
    for (QObject *child : children)
        if (qobject_cast<TCollectionItem *>(child))
            child->setParent(nullptr);
}

void TCollection::NotifyChanged()
{
    if (FUpdateCount > 0)
        FChangedInBatch = true;
    else
        Update();
}
