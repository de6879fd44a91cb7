// Scoring one check of a page record: the excluded check, the copy guard, the rule and the
// band of its value.

#include "qvAnalyzer2Checks.h"

#include "qvAnalyzer2Rules.h"

#include "app/qvInteraction.h"
#include "engines/qvSiteCheckerTypes.h"
#include "model/qvClassesAnalysis.h"

namespace qvAnalyzer {

using qvSiteCheckerTypes::TXMLUrlItem;

void AnalyzeItem(TsviValueItem *AItem, const std::function<void()> &checkCancel)
{
    if (!AItem)
        return;
    // Set once: each check of each page comes here.
    const QString unchanged = AnalyzerText("IDS_179");
    if (AItem->GetOptimizationStatus() == osExcluded) {
        AItem->SetRecommendation(unchanged);
        AItem->SetValue(100);
        AItem->SetStatus(visCompleted);
        AItem->SetReady(true);
        return;
    }
    try {
        AItem->SetStatus(visActive);
        if (checkCancel)
            checkCancel();
        auto *page = static_cast<TXMLUrlItem *>(AItem->XMLItem);
        const TRuleEntry *entry = FindRule(AItem->GetID());
        if (entry && page) {
            if (entry->NeedsCopy && page->CachedFile.isEmpty())
                throw qv::EAbort();
            const TRuleInput input{*page, page->PrimaryKeyword, page->GetAllOptimKeywords()};
            const TRuleResult result = entry->Rule(input);
            AItem->SetValue(result.Value);
            if (!result.KeepData)
                AItem->SetData(result.Data);
            AItem->SetRecommendation(result.Recommendation.isEmpty() ? unchanged : result.Recommendation);
        } else {
            AItem->SetRecommendation(unchanged);
        }
        AItem->SetStatus(visCompleted);
        AItem->SetReady(true);
        AItem->SetOptimizationStatus(AItem->GetValue() >= 75 ? osOptimized : osNotoptimized);
    } catch (...) {
        // A stop, a page without local copy or a failing rule: this check shows nothing new,
        // the others go on.
        AItem->SetRecommendation(unchanged);
        AItem->SetData(QString());
    }
}

} // namespace qvAnalyzer
