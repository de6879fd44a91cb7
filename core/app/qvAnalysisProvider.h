#pragma once
// What the website analysis library offers the levels below it once it is linked in: the
// catalogue of its checks (titles, descriptions, categories) and a view that runs an analysis.
// Its registration entry installs the provider; until then there is none, and the windows that
// would use it show what they have (the options' check list) or offer nothing (the new project
// wizard's "Start website analysis").

#include <functional>

namespace qv {

class IAnalysisCatalogue;

struct TAnalysisProvider {
    std::function<IAnalysisCatalogue *()> catalogue; // nullptr while there is none
    bool runsAnalysis = false;                       // the website analysis view can start a run
};

// Replaces the provider; an empty one stands for none.
void InstallAnalysisProvider(TAnalysisProvider provider);
// The check catalogue, or nullptr.
IAnalysisCatalogue *AnalysisCatalogue();
// Whether a website analysis can be started.
bool CanRunWebsiteAnalysis();

} // namespace qv
