#pragma once
// The website analysis view as the library's other views reach it, through the view lookup
// of the shell kit (qv::FindViewAs<IWebsiteAnalysis>(qv::kViewAnalysis)): its run, with the
// crawl of the last analysis and the run's browser.

namespace qvAnalysis {

class TAnalysisRun;

class IWebsiteAnalysis {
public:
    virtual ~IWebsiteAnalysis() = default;
    virtual TAnalysisRun &AnalysisRun() = 0;
};

} // namespace qvAnalysis
