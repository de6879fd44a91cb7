/*
 * Collects the check algorithms into one local table, each group's Add function putting in its own
 * entries, and returns the finished table by value.
 */
#include "qvWebsiteChecks.h"

#include "qvHomePageChecks.h"
#include "qvPageSpeedChecks.h"
#include "qvRankingChecks.h"
#include "qvSiteRankChecks.h"
#include "qvTechnicalChecks.h"

namespace qvAnalysis {

TAnalysisCheckTable WebsiteAnalysisChecks()
{
    TAnalysisCheckTable table;
    AddTechnicalChecks(table);
    AddSiteRankChecks(table);
    AddRankingChecks(table);
    AddPageSpeedChecks(table);
    AddHomePageChecks(table);
    return table;
}

} // namespace qvAnalysis
