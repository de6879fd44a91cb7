// The rank history as runs fill it: the order of a run's queries, the 30 runs kept, and the
// top ranks of the project summary.

#include "ranking/qvRankHistory.h"

#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qvRanking;

namespace {

QStringList Pairs(const TEngineQueryItems &items)
{
    QStringList pairs;
    for (const TEngineQueryItem *item : items)
        pairs << item->GetKeyword() + "@" + item->GetEngine();
    return pairs;
}

} // namespace

// Catches engines iterated outside keywords, and queries that do not start pending with
// their engine's first page counter.
TEST(RankHistory, RunHoldsEveryKeywordWithEveryEngineInOrder)
{
    TQVProject project;
    TEngineInfo e1, e2, e3;
    e1.SetText("E1");
    e2.SetText("E2");
    e3.SetText("E3");
    e3.SetStartNextMatches(1.1);
    TEngineQueryItems *items = AddRankingRun(project, {"k1", "k2"}, {&e1, &e2, &e3});
    EXPECT_EQ(Pairs(*items), QStringList({"k1@E1", "k1@E2", "k1@E3", "k2@E1", "k2@E2", "k2@E3"}));
    EXPECT_EQ(items, project.QueryItems());
    EXPECT_EQ(items->GetItem(5)->GetEngineInfo(), &e3);
    EXPECT_DOUBLE_EQ(items->GetItem(5)->GetCurrentPage(), 1.1);
    EXPECT_EQ(items->GetItem(0)->GetStatus(), tsPending);
}

// Catches a history that grows without end or drops the newest run.
TEST(RankHistory, ThirtyRunsAreKept)
{
    TQVProject project;
    TEngineInfo engine;
    for (int run = 1; run <= 31; ++run)
        AddRankingRun(project, {QStringLiteral("run %1").arg(run)}, {&engine});
    TRankHistoryItems *history = project.GetRankHistoryItems();
    ASSERT_EQ(history->Count(), 30);
    EXPECT_EQ(history->GetItem(0)->GetQueries()->GetItem(0)->GetKeyword(), "run 2");
    EXPECT_EQ(project.QueryItems()->GetItem(0)->GetKeyword(), "run 31");
}

// Catches unranked queries in the list, a wrong order or format, and more than ten lines.
TEST(RankHistory, TopRanksAreTheTenBestQueries)
{
    TQVProject project;
    TEngineInfo engine;
    engine.SetText("Google");
    QStringList keywords;
    for (int i = 1; i <= 12; ++i)
        keywords << QStringLiteral("k%1").arg(i);
    TEngineQueryItems *items = AddRankingRun(project, keywords, {&engine});
    const int positions[] = {5, 0, 3, 12, 1, 40, 7, 0, 9, 2, 11, 6};
    for (int i = 0; i < 12; ++i)
        items->GetItem(i)->SetTopPosition(positions[i]);
    UpdateTopRanks(project);
    EXPECT_EQ(project.GetSummary()->TopRanks,
              QStringList({"#1. \"k5\" Google", "#2. \"k10\" Google", "#3. \"k3\" Google", "#5. \"k1\" Google",
                           "#6. \"k12\" Google", "#7. \"k7\" Google", "#9. \"k9\" Google", "#11. \"k11\" Google",
                           "#12. \"k4\" Google", "#40. \"k6\" Google"}));
}

// Catches a check whose queries all failed passing as a success (an unattended log ending "0"
// without a reason), and one completed query among failures still counted as a failure.
TEST(RankHistory, CheckFailsOnlyWhenNoQueryCompleted)
{
    const auto items = [](std::initializer_list<TThreadStatus> statuses) {
        auto *list = new TEngineQueryItems;
        int n = 0;
        for (TThreadStatus status : statuses) {
            TEngineQueryItem *item = list->Add();
            item->SetKeyword(QStringLiteral("k%1").arg(n));
            item->SetEngine(QStringLiteral("E%1").arg(n++));
            item->SetStatus(status);
            item->SetErrorText(QStringLiteral("refused"));
        }
        return std::unique_ptr<TEngineQueryItems>(list);
    };
    EXPECT_EQ(FailedCheckReason(*items({tsAborted, tsFailed, tsFailed})), "\"k1\" E1: refused");
    EXPECT_EQ(FailedCheckReason(*items({tsFailed, tsCompleted})), QString());
    EXPECT_EQ(FailedCheckReason(*items({tsAborted})), QString());
    EXPECT_EQ(FailedCheckReason(*items({})), QString());
}
