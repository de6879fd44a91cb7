/*
 * Fills a new entry of the project's rank history with pending queries and sums up the results of
 * such a list as text. AddRankingRun creates the queries, while TopRanks and FailedCheckReason
 * only read them, so their answers depend on the status and positions the queries have by then.
 */
#include "ranking/qvRankHistory.h"

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"

#include <algorithm>
#include <utility>

namespace qvRanking {

namespace {
constexpr int kTopRanks = 10;
}

TEngineQueryItems *AddRankingRun(TQVProject &project, const QStringList &keywords, const QList<TEngineInfo *> &engines)
{
    TEngineQueryItems *items = project.GetRankHistoryItems()->Add()->GetQueries();
    for (const QString &keyword : keywords)
        for (TEngineInfo *engine : engines) {
            TEngineQueryItem *item = items->Add();
            item->SetKeyword(keyword);
            item->SetEngine(engine->GetText());
            item->SetEngineInfo(engine);
            item->SetCurrentPage(engine->GetStartNextMatches());
            item->SetStatus(tsPending);
        }
    return items;
}

QStringList TopRanks(const TEngineQueryItems &items)
{
    QList<std::pair<int, QString>> ranked;
    // A position of 0 or less means no place to list, so such a query is left out.
    for (const TEngineQueryItem *item : items)
        if (item->GetTopPosition() > 0)
            ranked.append({item->GetTopPosition(),
                           QStringLiteral("\"%1\" %2").arg(item->GetKeyword(), item->GetEngine())});
    // The sort is stable, so queries with equal positions stay in the order of the list.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList lines;
    // The text is inserted last, so a %1 inside a keyword is not taken for a placeholder.
    for (qsizetype i = 0; i < ranked.size() && i < kTopRanks; ++i)
        lines << QStringLiteral("#%1. %2").arg(ranked[i].first).arg(ranked[i].second);
    return lines;
}

void UpdateTopRanks(TQVProject &project)
{
    project.GetSummary()->TopRanks = TopRanks(*project.QueryItems());
}

QString FailedCheckReason(const TEngineQueryItems &items)
{
    const TEngineQueryItem *firstFailure = nullptr;
    // The walk goes on after the first failure, because a completed query further down still makes
    // the answer empty.
    for (const TEngineQueryItem *item : items) {
        if (item->GetStatus() == tsCompleted)
            return {};
        if (!firstFailure && item->GetStatus() == tsFailed)
            firstFailure = item;
    }
    if (!firstFailure)
        return {};
    return QStringLiteral("\"%1\" %2: %3")
        .arg(firstFailure->GetKeyword(), firstFailure->GetEngine(), firstFailure->GetErrorText());
}

} // namespace qvRanking
