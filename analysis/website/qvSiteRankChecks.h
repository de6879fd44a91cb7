#pragma once
// The checks of group 0x200 "Site Rank" and 0x401 "Submission recommendations". The domain's
// link metrics come from the link-metrics service; the traffic rank and the site's first
// capture in the web archive are read from their pages in the run's browser (the hosts are the
// settings g_TrafficRankServer and g_WebArchiveServer); 0x401 looks the site up at every
// submission engine the project still waits for. The figures also go into the project's
// summary. The catalogue disables all of them for a local project.

#include "shared/qvAnalysisChecks.h"

namespace qvAnalysis {

inline constexpr int kCheckSiteAge = 0x204;
inline constexpr int kCheckDomainMozRank = 0x205;
inline constexpr int kCheckDomainAuthority = 0x206;
inline constexpr int kCheckTrafficRank = 0x207;

// The traffic rank's score: 1 scores 100, none (0 or less) 0, else 100 / sqrt(log10(rank))
// rounded, at most 100.
int TrafficRankValue(int rank);

void CheckDomainMozRank(TAnalysisRun &run, TsviValueItem &item);
void CheckDomainAuthority(TAnalysisRun &run, TsviValueItem &item);
// Raises when the traffic rank page stays empty.
void CheckTrafficRank(TAnalysisRun &run, TsviValueItem &item);
// Looks the archive up once per project: a date found stays in the summary.
void CheckSiteAge(TAnalysisRun &run, TsviValueItem &item);
void CheckSubmission(TAnalysisRun &run, TsviValueItem &item);

void AddSiteRankChecks(TAnalysisCheckTable &table);

} // namespace qvAnalysis
