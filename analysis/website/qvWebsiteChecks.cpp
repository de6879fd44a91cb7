#include "qvWebsiteChecks.h"

#include "qvTechnicalChecks.h"

namespace qvAnalysis {

TAnalysisCheckTable WebsiteAnalysisChecks()
{
    TAnalysisCheckTable table;
    AddTechnicalChecks(table);
    return table;
}

} // namespace qvAnalysis
