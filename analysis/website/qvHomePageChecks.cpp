/*
 * Fills the check table from three lists: first start page, then keyword, then page content
 * checks.
 */
#include "qvHomePageChecks.h"

#include "qvKeywordChecks.h"
#include "qvPageContentChecks.h"
#include "qvStartPageChecks.h"

namespace qvAnalysis {

void AddHomePageChecks(TAnalysisCheckTable &table)
{
    AddPageChecks(table, StartPageChecks());
    AddPageChecks(table, KeywordChecks());
    AddPageChecks(table, PageContentChecks());
}

} // namespace qvAnalysis
