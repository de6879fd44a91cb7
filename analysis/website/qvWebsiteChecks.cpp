#include "qvWebsiteChecks.h"

namespace qvAnalysis {

TAnalysisCheckTable WebsiteAnalysisChecks()
{
    TAnalysisCheckTable table;
    return table;
}

} // namespace qvAnalysis
