/*
 * Keeps the scored tree of an analysis in shape and works out its values and rating. The tree has
 * groups at the top, checks below them and findings below the checks, with sub-lists made only
 * when asked for. Initialize indexes the tree once, adds or moves what the fixed table asks for,
 * marks it through Found and then deletes whatever stayed unmarked. UpdateRating works from the
 * checks' own stored values, not from the group means that GetValue gives.
 */
#include "model/qvClassesAnalysis.h"

#include "persist/zbProperties.h"
#include "model/qvClassesTypes.h"

#include <QHash>
#include <QPointer>

#include <cmath>

// Taking the floor first makes negative values work too: -2.5 has floor -3 and fraction 0.5, and
// as -3 is odd the result is -2. The value must fit an int.
int RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return int(floor) + 1;
    return int(floor);
}

TsviValueItem *TsviValueItems::OwnerItem() const { return qobject_cast<TsviValueItem *>(parent()); }

// Looks two levels deep only, so called on the top list it reaches groups and checks but not the
// findings below a check. HasSubItems is asked first because GetSubItems would create an empty
// list for each item passed.
TsviValueItem *TsviValueItems::FindByID(int id) const
{
    for (TsviValueItem *item : *this) {
        if (item->GetID() == id)
            return item;
        if (item->HasSubItems())
            for (TsviValueItem *sub : *item->GetSubItems())
                if (sub->GetID() == id)
                    return sub;
    }
    return nullptr;
}

TsviValueItem::TsviValueItem(QObject *parent) : TCollectionItem(parent) {}

// The list gets this item as its QObject parent, which frees it and is also what OwnerItem reads
// to answer ParentItem.
TsviValueItems *TsviValueItem::GetSubItems() const
{
    if (!FSubItems)
        FSubItems = new TsviValueItems(const_cast<TsviValueItem *>(this));
    return FSubItems;
}

// Items in this list also get this item as their ParentItem, since OwnerItem looks only at the
// list's parent, not at which of the two lists it is.
TsviValueItems *TsviValueItem::GetTop10Items() const
{
    if (!FTop10Items)
        FTop10Items = new TsviValueItems(const_cast<TsviValueItem *>(this));
    return FTop10Items;
}

bool TsviValueItem::HasSubItems() const { return FSubItems && !FSubItems->IsEmpty(); }

int TsviValueItem::GetValue() const
{
    // An item without an owning item counts as a group, even one that stands in no list at all.
    return ParentItem() ? FValue : SubItemsMean();
}

// Not recursive: it reads StoredValue, so a sub-item's own findings have no influence. Sub-items
// of 70 and 75 give 72.5, which becomes 72.
int TsviValueItem::SubItemsMean() const
{
    if (!HasSubItems())
        return FValue;
    double sum = 0;
    for (const TsviValueItem *sub : *FSubItems)
        sum += sub->StoredValue();
    return RoundHalfEven(sum / FSubItems->Count());
}

void TsviValueItem::SetValue(int value) { FValue = std::clamp(value, 0, 100); }

bool TsviValueItem::HasRun() const { return FReady || FStatus == visCompleted || FStatus == visFailed; }

TsviValueItem *TsviValueItem::ParentItem() const
{
    const auto *list = qobject_cast<const TsviValueItems *>(Collection());
    return list ? list->OwnerItem() : nullptr;
}

// A group is at 0, a check at 1 and a finding at 2.
int TsviValueItem::Level() const
{
    int level = 0;
    for (const TsviValueItem *up = ParentItem(); up; up = up->ParentItem())
        ++level;
    return level;
}

void TsviValueItem::Assign(const TCollectionItem &source)
{
    const auto *from = qobject_cast<const TsviValueItem *>(&source);
    if (!from)
        return;
    FID = from->FID;
    FWeight = from->FWeight;
    FImportance = from->FImportance;
    // With no sub-items on either side there is nothing to copy or clear, and returning here
    // avoids making an empty list. If only this item has some, they are cleared below.
    if (!from->HasSubItems() && !HasSubItems())
        return;
    TsviValueItems *subs = GetSubItems();
    subs->BeginUpdate();
    subs->Clear();
    if (from->HasSubItems())
        for (const TsviValueItem *sub : *from->FSubItems)
            subs->Add()->Assign(*sub);
    subs->EndUpdate();
}

// The top list's parent is the analysis, not a TsviValueItem, so OwnerItem gives nullptr and its
// items count as groups.
TSiteAnalysisItem::TSiteAnalysisItem(QObject *owner)
    : TBaseComponentStorage(owner), FItems(new TsviValueItems(this))
{
}

const QList<TSiteAnalysisItem::TFixedGroup> &TSiteAnalysisItem::FixedTree()
{
    // Flattens the parts into pairs in the order written: {1, {1793, 1856}} becomes (1793, 1),
    // (1856, 1).
    auto checks = [](std::initializer_list<std::pair<int, std::initializer_list<int>>> parts) {
        QList<std::pair<int, int>> list;
        for (const auto &[groupIndex, ids] : parts)
            for (int id : ids)
                list.append({id, groupIndex});
        return list;
    };
    // The order of the checks matters, as Initialize arranges them by it: 516 comes after 519.
    // Each identifier may stand here only once, because the index does not learn of items added
    // while Initialize runs.
    static const QList<TFixedGroup> tree = {
        {0x100, checks({{0, {257, 258, 259, 260, 261, 262, 263, 264}}})},
        {0x200, checks({{0, {517, 518, 519, 516}}})},
        {0x400, checks({{0, {1025}}})},
        {0x600, checks({{0, {1537, 1538, 1539, 1540, 1541}}})},
        {0x700, checks({{1, {1793, 1856, 1857, 1858, 1859, 1860}},
                        {2, {1815, 1816, 1829}},
                        {3, {1794, 1831, 1861, 1862, 1832, 1863}},
                        {4, {1814, 1817, 1824, 1826, 1827, 1798, 1813, 1833, 1840, 1801}},
                        {5, {1795, 1846, 1847, 1808, 1877, 1809, 1876, 1796, 1799, 1800, 1843,
                             1864, 1865, 1872, 1873, 1874, 1875}}})},
        {0x800, checks({{0, {2148, 2248}}})},
    };
    return tree;
}

// Moves an item found elsewhere in the tree to the end of `target`. Collections own their items,
// so the move is a full copy followed by deleting the original.
static TsviValueItem *MoveItemTo(TsviValueItem *item, TsviValueItems *target)
{
    TsviValueItem *moved = target->Add();
    // Assign would carry over only identifier, weights and sub-item shape, losing the results, so
    // the properties are copied instead.
    zb::AssignProperties(*item, *moved);
    // The pointer passed in is dead after this; callers go on with the returned item.
    item->Collection()->Delete(item->Index());
    return moved;
}

// The first item of each identifier of the fixed tree, in the order FindByID looks, from one
// walk: asking the tree for each identifier walked a large file sixty times. An item deleted
// since (a check moved with its findings) is looked up again.
class TFixedItemsIndex
{
public:
    explicit TFixedItemsIndex(const TsviValueItems &items)
    {
        // The wanted identifiers go in first, so that Note can pass over all others.
        for (const TSiteAnalysisItem::TFixedGroup &fixed : TSiteAnalysisItem::FixedTree()) {
            FFirst.insert(fixed.ID, {});
            for (const auto &check : fixed.Checks)
                FFirst.insert(check.first, {});
        }
        for (TsviValueItem *item : items) {
            Note(item);
            if (item->HasSubItems())
                for (TsviValueItem *sub : *item->GetSubItems())
                    Note(sub);
        }
    }
    TsviValueItem *Find(const TsviValueItems &items, int id) const
    {
        // An identifier never seen gives nullptr without a walk; one seen whose QPointer has since
        // become null needs the walk below.
        const TFirst first = FFirst.value(id);
        if (first.item || !first.seen)
            return first.item;
        return items.FindByID(id);
    }

private:
    struct TFirst {
        QPointer<TsviValueItem> item;
        bool seen = false;
    };

    // The first item of an identifier wins. A later duplicate is not indexed, so Initialize does
    // not mark it through this index.
    void Note(TsviValueItem *item)
    {
        const auto wanted = FFirst.find(item->GetID());
        if (wanted != FFirst.end() && !wanted->seen)
            *wanted = {item, true};
    }

    QHash<int, TFirst> FFirst;
};

void TSiteAnalysisItem::Initialize()
{
    // A date below 1 counts as not set; a stored one is kept.
    if (FDate < 1.0)
        FDate = NowAsDayNumber();
    const TFixedItemsIndex index(*FItems);
    for (const TFixedGroup &fixed : FixedTree()) {
        int position = 0;
        TsviValueItem *group = index.Find(*FItems, fixed.ID);
        if (!group) {
            group = FItems->Add();
            group->SetID(fixed.ID);
        }
        group->Found = true;
        TsviValueItems *checks = group->GetSubItems();
        for (const auto &[id, groupIndex] : fixed.Checks) {
            TsviValueItem *check = index.Find(*FItems, id);
            if (!check) {
                check = checks->Add();
                check->SetID(id);
            } else if (check->Collection() != checks) {
                check = MoveItemTo(check, checks);
            }
            check->Found = true;
            check->SetGroupIndex(groupIndex);
            // Slots before position are already in order, so unknown items drift to the end. A
            // group 0x200 holding 516, 517 becomes 517, 516, then 517, 518, 516, and finally 517,
            // 518, 519, 516.
            if (position < checks->Count())
                checks->Move(check->Index(), position);
            ++position;
        }
    }
    // In one pass each: a file of many unknown items took minutes when they went one by one.
    const auto unknown = [](const TCollectionItem &item) { return !static_cast<const TsviValueItem &>(item).Found; };
    // Deleting must wait until all checks are placed, or a known check under an unknown group
    // would go with it.
    FItems->DeleteWhere(unknown);
    // The sweep stops at the checks: findings are not marked Found, so going deeper would delete
    // them.
    for (TsviValueItem *group : *FItems)
        group->GetSubItems()->DeleteWhere(unknown);
}

QObject *TSiteAnalysisItem::CreateChildComponent(const QString &)
{
    return nullptr; // an analysis writes no child records, so one in its file is read past
}

void TSiteAnalysisItem::UpdateRating()
{
    FAllChecked = true;
    double weightSum = 0;
    double weightedSum = 0;
    for (const TsviValueItem *group : *FItems) {
        for (const TsviValueItem *check : *group->GetSubItems()) {
            if (!check->Disabled && (check->GetStatus() == visPending || check->GetStatus() == visAborted))
                FStatus = visPending;
            // One unticked check that is in the report and not excluded is enough to clear the
            // flag; an empty tree leaves it true.
            if (!check->GetChecked() && check->GetIncludeInReport()
                && check->GetOptimizationStatus() != osExcluded)
                FAllChecked = false;
            // Unticked checks weigh in with the result of their last run.
            if (!check->HasRun())
                continue;
            // Values 80 and 50 with weights 100 and 50 give 10500 / 150 = 70.
            weightSum += check->GetWeight();
            weightedSum += double(check->StoredValue()) * check->GetWeight();
        }
    }
    // The weight test prevents a division by zero. A check left out of the report still weighs in,
    // but cannot bring about a rating alone.
    FRating = weightSum > 0 && HasRating() ? weightedSum / weightSum : 0;
}

bool TSiteAnalysisItem::HasRating() const
{
    for (const TsviValueItem *group : *FItems)
        for (const TsviValueItem *check : *group->GetSubItems())
            if (check->GetIncludeInReport() && check->HasRun())
                return true;
    return false;
}

void TSiteAnalysisItem::SetParamsTo(TsviValueItem *item) const
{
    // Without an item of that identifier, the weight and importance stay as they are.
    if (const TsviValueItem *own = FindItem(item->GetID())) {
        item->SetWeight(own->GetWeight());
        item->SetImportance(own->GetImportance());
    }
}

void TSummary::Assign(const TSummary &source)
{
    const QMetaObject *meta = metaObject();
    // Starting at propertyOffset leaves out QObject's objectName. Lists are told by type, so a
    // QStringList property added later is skipped too, while one of another type is copied with no
    // change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType() != QMetaType::fromType<QStringList>())
            property.write(this, property.read(&source));
    }
}
