#include "qvHomePageChecks.h"

#include "qvKeywordChecks.h"
#include "qvStartPageChecks.h"

namespace qvAnalysis {

void AddHomePageChecks(TAnalysisCheckTable &table)
{
    AddPageChecks(table, StartPageChecks());
    AddPageChecks(table, KeywordChecks());
}

} // namespace qvAnalysis
