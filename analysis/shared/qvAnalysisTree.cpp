/*
 * Decides from an item's level, flags and parents whether it has a node and whether it is
 * selected, and rebuilds the tree from the catalogue. Visibility is the base: selection and both
 * counts rest on HasTreeNode, so a hidden check is never selected.
 */
#include "qvAnalysisTree.h"

#include "qvAnalysisCatalogue.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

namespace qvAnalysis {

bool HasTreeNode(const TsviValueItem *item)
{
    if (!item)
        return false;
    // Level 0 is a group, level 1 a check; deeper items climb to their check, which in turn asks
    // its group.
    switch (item->Level()) {
    case 0:
        return item->GetIncludeInReport();
    case 1:
        return item->GetIncludeInReport() && !item->GetTitle().isEmpty() && HasTreeNode(item->ParentItem());
    default:
        return HasTreeNode(item->ParentItem());
    }
}

bool IsCheckSelected(const TsviValueItem *check)
{
    // The level test comes first, so groups and findings are never selected checks, whatever their
    // flags.
    return check && check->Level() == 1 && HasTreeNode(check) && check->GetChecked() && !check->Disabled;
}

bool IsGroupSelected(const TsviValueItem *group)
{
    if (!HasTreeNode(group))
        return false;
    for (const TsviValueItem *check : *group->GetSubItems())
        if (IsCheckSelected(check))
            return true;
    return false;
}

namespace {

template <class Predicate>
int CountChecks(const TQVProject &project, Predicate counts)
{
    int count = 0;
    for (const TsviValueItem *group : *project.AnalysisItem()->GetItems())
        for (const TsviValueItem *check : *group->GetSubItems())
            count += counts(check) ? 1 : 0;
    return count;
}

} // namespace

int ShownChecksCount(const TQVProject &project)
{
    return CountChecks(project, [](const TsviValueItem *check) { return HasTreeNode(check); });
}

int SelectedChecksCount(const TQVProject &project)
{
    return CountChecks(project, [](const TsviValueItem *check) { return IsCheckSelected(check); });
}

void RebuildAnalysisTree(TQVProject &project)
{
    TSiteAnalysisItem *analysis = project.AnalysisItem();
    analysis->Initialize();
    for (TsviValueItem *group : *analysis->GetItems()) {
        InitializeItem(group, &project);
        for (TsviValueItem *check : *group->GetSubItems())
            InitializeItem(check, &project);
        // Comes after the loop over the checks, because IsGroupSelected reads the flags that
        // InitializeItem has just set.
        group->SetChecked(IsGroupSelected(group));
    }
}

} // namespace qvAnalysis
