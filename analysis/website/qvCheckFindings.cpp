/*
 * Builds and clears the findings below a check and derives ratings from them. A check clears the
 * old findings first, adds new ones, gives them values, and only then takes their mean.
 */
#include "qvCheckFindings.h"

#include "shared/qvAnalysisCatalogue.h"

#include "app/qvUtilsSystem.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"

namespace qvAnalysis {

QString CheckText(const char *key, const QStringList &arguments)
{
    return qv::FormatText(AnalysisText(key), arguments);
}

void ClearFindings(TsviValueItem &check)
{
    check.GetSubItems()->Clear();
}

TsviValueItem *AddFinding(TsviValueItem &check, const QString &title)
{
    TsviValueItem *finding = check.GetSubItems()->Add();
    finding->SetTitle(title);
    finding->SetChecked(true);
    finding->SetReady(true);
    finding->SetStatus(visCompleted);
    // The check's own importance is the fallback; the rating defaults replace it when they are
    // loaded and hold an item with the check's identifier.
    int importance = check.GetImportance();
    if (qv::DM && qv::DM->DefaultRatingItem)
        if (const TsviValueItem *defaults = qv::DM->DefaultRatingItem->FindItem(check.GetID()))
            importance = defaults->GetImportance();
    finding->SetImportance(importance);
    return finding;
}

void SetBandStatus(TsviValueItem &finding)
{
    finding.SetOptimizationStatus(finding.GetValue() < 75 ? osNotoptimized : osOptimized);
}

void TakeFindingsMean(TsviValueItem &check)
{
    if (check.HasSubItems())
        check.SetValue(check.SubItemsMean());
}

} // namespace qvAnalysis
