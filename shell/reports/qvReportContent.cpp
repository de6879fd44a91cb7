/*
 * Turns a project's analysis items into a tree of plain nodes that a dialog can edit, and writes
 * the edited tree back to the items. The nodes point to the project's own items, so the project
 * must outlive the tree. Building already changes the project: it may load the submission engines,
 * initialises items and sets the groups' Checked flags; the flags for the report and the order
 * change only on storing.
 */
#include "qvReportContent.h"

#include "app/qvReportSources.h"
#include "data/qvDataModule.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"

namespace qv {

namespace {

// The list holds identifiers as decimal text, so 0x600 is left out by "1536" and not by "0x600".
bool Excluded(const TsviValueItem *item, const QStringList &exclusions)
{
    return exclusions.contains(QString::number(item->GetID()));
}

void MoveTo(TsviValueItem *item, int position)
{
    if (TCollection *owner = item->Collection(); owner && item->Index() != position)
        owner->Move(item->Index(), position);
}

} // namespace

QList<TReportContentNode> BuildReportContent(TQVProject *project, IAnalysisCatalogue &catalogue,
                                             const QStringList &exclusions)
{
    QList<TReportContentNode> roots;
    if (!project || !project->AnalysisItem())
        return roots;
    // Some checks depend on the engines of the submission.
    if (!project->GetEngineSubmissionItems()->Loaded && DM)
        DM->LoadEnginesToSubmission(project, project->GetEngineSubmissionItems());
    for (TsviValueItem *group : *project->AnalysisItem()->GetItems()) {
        catalogue.InitializeItem(group);
        if (Excluded(group, exclusions))
            continue;
        TReportContentNode root;
        root.Item = group;
        for (TsviValueItem *check : *group->GetSubItems()) {
            catalogue.InitializeItem(check);
            if (Excluded(check, exclusions))
                continue;
            TReportContentNode node;
            node.Item = check;
            node.Disabled = check->Disabled;
            // A disabled check is shown unticked even if its flag is set, and storing the tree
            // then clears that flag.
            node.State = !check->Disabled && check->GetIncludeInReport() ? Qt::Checked : Qt::Unchecked;
            for (TsviValueItem *sub : *check->GetSubItems())
                node.Children.append({sub, false, false, Qt::Unchecked, {}});
            root.Children.append(node);
        }
        // Only after the loop are all shown checks known; excluded ones have no say in the group's
        // state.
        root.State = GroupState(root.Children);
        group->SetChecked(root.State != Qt::Unchecked);
        roots.append(root);
    }
    return roots;
}

Qt::CheckState GroupState(const QList<TReportContentNode> &checks)
{
    int ticked = 0;
    for (const TReportContentNode &check : checks)
        ticked += check.State == Qt::Checked ? 1 : 0;
    // Tested first, so a group without shown checks is unchecked; below, 0 of 0 would count as
    // all.
    if (ticked == 0)
        return Qt::Unchecked;
    return ticked == checks.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void StoreReportContent(const QList<TReportContentNode> &roots)
{
    for (int i = 0; i < roots.size(); ++i) {
        const TReportContentNode &root = roots[i];
        root.Item->SetIncludeInReport(root.State != Qt::Unchecked);
        // Positions are filled from 0 upwards, which pushes items missing from the tree behind the
        // shown ones.
        MoveTo(root.Item, i);
        for (int j = 0; j < root.Children.size(); ++j) {
            const TReportContentNode &check = root.Children[j];
            check.Item->SetIncludeInReport(check.State == Qt::Checked);
            MoveTo(check.Item, j);
        }
    }
}

// For example 0xFF8040 gives red 64, green 128 and blue 255.
QColor ChartColorToColor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// The inverse of ChartColorToColor; an alpha value is not kept.
int ColorToChartColor(const QColor &color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

} // namespace qv
