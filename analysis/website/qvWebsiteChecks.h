#pragma once
// The check algorithms of the website analysis, by identifier: the technical, site rank,
// submission, ranking and page speed checks, and the start page checks of group 0x700. Check
// groups that are not built yet have no entry; their checks fail when they run.

#include "shared/qvAnalysisChecks.h"

namespace qvAnalysis {

TAnalysisCheckTable WebsiteAnalysisChecks();

} // namespace qvAnalysis
