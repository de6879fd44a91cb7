#pragma once
// Collections of persisted items. TCollection owns its items and creates new ones through a
// factory for its item class, so the stream and XML readers can fill any collection. Typed
// access comes from the thin TTypedCollection wrapper:
//
//     class TLinkRef : public TCollectionItem {
//         Q_OBJECT
//         Q_PROPERTY(QString Tag READ GetTag WRITE SetTag)
//         ...
//     };
//     class TLinkRefs : public TTypedCollection<TLinkRef> {
//         Q_OBJECT
//     public:
//         using TTypedCollection::TTypedCollection;
//     };
//
// An item class needs a constructor that can be called without arguments.

#include <QList>
#include <QObject>

#include <functional>

class TCollection;

class TCollectionItem : public QObject
{
    Q_OBJECT
public:
    explicit TCollectionItem(QObject *parent = nullptr);

    TCollection *Collection() const;
    int Index() const;

    // Copies the published properties of an item of the same class (not its position).
    virtual void Assign(const TCollectionItem &source);
};

class TCollection : public QObject
{
    Q_OBJECT
public:
    using TItemFactory = std::function<TCollectionItem *()>;

    TCollection(const QMetaObject &itemClass, TItemFactory factory, QObject *parent = nullptr);
    ~TCollection() override;

    const QMetaObject &ItemClass() const { return *FItemClass; }
    int Count() const { return FItems.size(); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    TCollectionItem *AddItem();
    TCollectionItem *InsertItem(int index);
    // Asserts and returns nullptr when the index is out of range.
    TCollectionItem *Item(int index) const;
    int IndexOf(const TCollectionItem *item) const;
    // The item at index takes the properties of source.
    void AssignItem(int index, const TCollectionItem &source);
    void Delete(int index);
    // Deletes every item drop says so of, in one pass; the others keep their order. Returns
    // how many went. The items are out of the collection when they are deleted. Deleting many
    // items one by one costs their number squared.
    int DeleteWhere(const std::function<bool(const TCollectionItem &)> &drop);
    void Clear();
    // Gives up every item, in order: they lose their parent and belong to the caller, who
    // hands them to AppendItem of a collection of the same item class or deletes them. Moving
    // items this way copies nothing (an import moves a million of them).
    QList<TCollectionItem *> TakeItems();
    // Appends an item given up by TakeItems; the collection owns it.
    void AppendItem(TCollectionItem *item);
    void Exchange(int index1, int index2);
    void Move(int from, int to);

    // Replaces the content by copies of the other collection's items.
    virtual void Assign(const TCollection &source);

    // Batches change notifications: Changed is emitted once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

signals:
    void Changed();

protected:
    // Called after every change outside a BeginUpdate/EndUpdate batch.
    virtual void Update();

private:
    void NotifyChanged();
    // Takes every item off this object's children (the list FItems stays as it is).
    void DetachItems();

    const QMetaObject *FItemClass;
    TItemFactory FFactory;
    QList<TCollectionItem *> FItems; // owned
    int FUpdateCount = 0;
    bool FChangedInBatch = false;
};

// Typed Add/GetItem/SetItem over a collection of TItem. TBase lets a collection class with
// extra behaviour of its own sit in between.
template <class TItem, class TBase = TCollection>
class TTypedCollection : public TBase
{
public:
    explicit TTypedCollection(QObject *parent = nullptr)
        : TBase(TItem::staticMetaObject, [] { return new TItem(); }, parent)
    {
    }

    TItem *Add() { return static_cast<TItem *>(this->AddItem()); }
    TItem *Insert(int index) { return static_cast<TItem *>(this->InsertItem(index)); }
    TItem *GetItem(int index) const { return static_cast<TItem *>(this->Item(index)); }
    void SetItem(int index, const TItem &value) { this->AssignItem(index, value); }
    TItem *operator[](int index) const { return GetItem(index); }

    // Range-for over the items.
    class const_iterator
    {
    public:
        const_iterator(const TTypedCollection *owner, int index) : FOwner(owner), FIndex(index) {}
        TItem *operator*() const { return FOwner->GetItem(FIndex); }
        const_iterator &operator++() { ++FIndex; return *this; }
        bool operator!=(const const_iterator &other) const { return FIndex != other.FIndex; }

    private:
        const TTypedCollection *FOwner;
        int FIndex;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, this->Count()); }
};
