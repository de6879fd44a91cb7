#pragma once
// The checks of group 0x700 "SEO analysis of the home page" for the check table.

#include "shared/qvAnalysisChecks.h"

namespace qvAnalysis {

// Adds the title, meta tag and heading checks, the keyword usage checks and the structure and
// content checks.
void AddHomePageChecks(TAnalysisCheckTable &table);

} // namespace qvAnalysis
