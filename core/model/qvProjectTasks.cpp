/*
 * Computes progress over the catalogue's task groups and copies task states between items.
 * Percentages are worked out afresh from the done flags on each call, so ticking a task needs no
 * further update here.
 */
#include "model/qvProjectTasks.h"

void TSEOCheckListItem::Assign(const TCollectionItem &source)
{
    // A source of another class is ignored without an error.
    if (const auto *from = qobject_cast<const TSEOCheckListItem *>(&source)) {
        FCheckType = from->FCheckType;
        FIsDone = from->FIsDone;
        FDoneTime = from->FDoneTime;
    }
}

TSEOComponent::TSEOComponent(QObject *parent) : TCollectionItem(parent), FSEOCheckList(new TSEOCheckList(this)) {}

double TSEOComponent::GetReadyPercent() const
{
    if (FSEOCheckList->IsEmpty())
        return 0;
    int done = 0;
    for (const TSEOCheckListItem *item : *FSEOCheckList)
        done += item->GetIsDone() ? 1 : 0;
    return 100.0 * done / FSEOCheckList->Count();
}

double TSEOComponents::GetReadyPercent() const
{
    if (IsEmpty())
        return 0;
    double sum = 0;
    for (const TSEOComponent *group : *this)
        sum += group->GetReadyPercent();
    // Groups with 1 of 1 and 0 of 3 tasks done give 50, not 25. A group without tasks counts as 0
    // and lowers the mean.
    return sum / Count();
}

TSEOCheckListItem *TSEOComponents::FindCheckItemByType(TSEOCheckType type) const
{
    for (const TSEOComponent *group : *this)
        for (TSEOCheckListItem *item : *group->SEOCheckList())
            if (item->GetCheckType() == type)
                return item;
    return nullptr;
}

void TSEOComponents::SaveToCheckList(TSEOCheckList *checkList) const
{
    checkList->BeginUpdate();
    // The target must not be one of the groups' own lists, which this would empty before it is
    // copied.
    checkList->Clear();
    for (const TSEOComponent *group : *this)
        for (const TSEOCheckListItem *item : *group->SEOCheckList())
            checkList->Add()->Assign(*item);
    checkList->EndUpdate();
}
