#include "qvWebsiteChecks.h"

#include "qvHomePageChecks.h"

namespace qvAnalysis {

TAnalysisCheckTable WebsiteAnalysisChecks()
{
    TAnalysisCheckTable table;
    AddHomePageChecks(table);
    return table;
}

} // namespace qvAnalysis
