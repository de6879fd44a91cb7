#include "qvHomePageChecks.h"

#include "qvStartPageChecks.h"

namespace qvAnalysis {

void AddHomePageChecks(TAnalysisCheckTable &table)
{
    AddPageChecks(table, StartPageChecks());
}

} // namespace qvAnalysis
