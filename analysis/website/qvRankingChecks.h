#pragma once
// The checks of group 0x600 "Ranking analysis": where the project's site stands in the result
// pages of search engines, read in the run's browser. 0x601 asks the primary engine for the
// primary keyword (and, with automatic competitors, makes the first ten results the pages the
// start page checks compare with); 0x602 to 0x605 ask one engine each for the first five
// project keywords, each keyword a finding whose mean becomes the check's own value. Every
// position found or missed goes into the ranking table, one row per day, keyword and engine.
// Between result pages a check waits g_MinDelayQuery plus a random share of g_MaxDelayQuery,
// at the run's pause point all the while.
//
// Each check catches every failure of its own work, Stop included: the message goes to the
// run's FLastError and the check keeps what it had set (Stop ends the run at its next step).
//
// The engine of 0x602 to 0x605 is the project's own engine of that family ("Google", "Yahoo",
// "Bing", "Ask.com" or "Ask", with or without a country: "Google (US)"), its primary engine
// first, then the engines it ranks in, so that the results are those of the project's country.
// A project without one takes the family's engine of the project's country, else the engine
// of that very name, else the first one named "<name> (...)".

#include "shared/qvAnalysisChecks.h"

#include <QString>
#include <QStringList>

class TEngineInfo;
class TEnginesCollection;
class TQVProject;

namespace qvAnalysis {

inline constexpr int kCheckTopRanking = 0x601;
inline constexpr int kCheckGoogle = 0x602;
inline constexpr int kCheckYahoo = 0x603;
inline constexpr int kCheckBing = 0x604;
inline constexpr int kCheckAsk = 0x605;

// The stored position of a miss.
inline constexpr int kPositionNotFound = 65535;

// Writes today's row of the keyword in the engine: the 1-based position and the address, or
// kPositionNotFound and an empty address. Failures are ignored.
void UpdateRankingData(TAnalysisRun &run, int position, const QString &url, const QString &engine,
                       const QString &keyword);

// The result addresses of the keyword in the engine, up to `limit`, page after page until the
// engine has no further page or a page comes back empty.
QStringList ReadSearchResults(TAnalysisRun &run, const TEngineInfo &engine, const QString &keyword, int limit,
                              const QString &progressTitle = QString());

// The engine check checkId (0x602 to 0x605) asks for the project, as told above; none when the
// engines hold none of its family.
TEngineInfo *EngineOfCheck(int checkId, const TQVProject &project, const TEnginesCollection *engines);

void CheckTopRanking(TAnalysisRun &run, TsviValueItem &item);
void CheckEngineRankings(TAnalysisRun &run, TsviValueItem &item);

void AddRankingChecks(TAnalysisCheckTable &table);

} // namespace qvAnalysis
