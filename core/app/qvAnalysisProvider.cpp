/*
 * Keeps one process-wide provider, which installing replaces whole and both queries read.
 */
#include "app/qvAnalysisProvider.h"

namespace qv {

namespace {

TAnalysisProvider &Provider()
{
    static TAnalysisProvider provider;
    return provider;
}

} // namespace

void InstallAnalysisProvider(TAnalysisProvider provider) { Provider() = std::move(provider); }

// Calling an empty std::function would throw, hence the test.
IAnalysisCatalogue *AnalysisCatalogue() { return Provider().catalogue ? Provider().catalogue() : nullptr; }

bool CanRunWebsiteAnalysis() { return Provider().runsAnalysis; }

} // namespace qv
