#pragma once
// The optimisation view as the website analysis reaches it through the view lookup of the
// shell kit (qv::FindViewAs<IOptimizationPages>(qv::kViewOptimization)): the analysis
// summary's "View Complete Report" turns it to its report page.

namespace qvAnalysis {

class IOptimizationPages {
public:
    virtual ~IOptimizationPages() = default;
    // Shows the report page with a newly generated report; a failure is shown on the page.
    virtual void ShowReportPage() = 0;
};

} // namespace qvAnalysis
