#pragma once
// The project's rank history as a ranking run fills it: every run is a new dated entry of
// TQVProject::RankHistoryItems (the 30 newest are kept; the ranking table keeps its rows) and
// the project's current query items (TQVProject::QueryItems) are those of the newest entry.

#include <QList>
#include <QStringList>

class TEngineInfo;
class TEngineQueryItems;
class TQVProject;

namespace qvRanking {

// A new history entry holding one pending query per keyword and engine, keyword by keyword in
// the given order, the engines in theirs. The entry's queries.
TEngineQueryItems *AddRankingRun(TQVProject &project, const QStringList &keywords, const QList<TEngineInfo *> &engines);

// "#<position>. \"<keyword>\" <engine>" for the ten best queries with a top position,
// best first.
QStringList TopRanks(const TEngineQueryItems &items);
// The project summary's TopRanks from the current query items.
void UpdateTopRanks(TQVProject &project);

// Why a check failed as a whole: when no query completed and one failed, the first failure as
// "\"<keyword>\" <engine>: <error text>"; empty otherwise. An unattended run raises with it,
// so that its log says why the check gave nothing.
QString FailedCheckReason(const TEngineQueryItems &items);

} // namespace qvRanking
