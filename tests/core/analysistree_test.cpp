// The analysis tree: fixed shape after initialisation, group values, clamping and the rating.

#include "model/qvClassesAnalysis.h"

#include <gtest/gtest.h>

namespace {

// Keeps the list order, so comparing the result checks the sequence as well as the members. Only
// direct items are listed, and findings below a check do not appear.
QList<int> IdsOf(const TsviValueItems &items)
{
    QList<int> ids;
    for (const TsviValueItem *item : items)
        ids.append(item->GetID());
    return ids;
}

// A one-group tree whose checks hold the given (value, weight) pairs.
void FillChecks(TSiteAnalysisItem &analysis, const QList<std::pair<int, int>> &checks)
{
    // The group gets no identifier and Initialize is not run, so the tree holds these checks and
    // nothing else.
    TsviValueItem *group = analysis.GetItems()->Add();
    for (const auto &[value, weight] : checks) {
        TsviValueItem *check = group->GetSubItems()->Add();
        check->SetValue(value);
        check->SetWeight(weight);
        // UpdateRating passes over checks that never ran. The completed status is what lets these
        // count, as no result is marked ready here.
        check->SetStatus(visCompleted);
    }
}

} // namespace

TEST(AnalysisTree, InitializeBuildsTheFixedShape)
{
    TSiteAnalysisItem analysis;
    analysis.Initialize();
    // Group identifiers are multiples of 256 with gaps: 768 and 1280 do not occur, so a group's
    // position cannot be worked out from its identifier.
    EXPECT_EQ(IdsOf(*analysis.GetItems()), QList<int>({256, 512, 1024, 1536, 1792, 2048}));
    // The sizes add up to 62 checks, the total the docked view reports in its status text.
    const QList<int> sizes = {8, 4, 1, 5, 42, 2};
    for (int g = 0; g < sizes.size(); ++g)
        EXPECT_EQ(analysis.GetItems()->GetItem(g)->GetSubItems()->Count(), sizes[g]) << "group " << g;
    // The order is fixed by the tree's definition and not by number: 516 comes last.
    EXPECT_EQ(IdsOf(*analysis.GetItems()->GetItem(1)->GetSubItems()), QList<int>({517, 518, 519, 516}));
    // A tree without a date gets one from Initialize; the next test shows that a date already set
    // stays.
    EXPECT_GT(analysis.GetDate(), 40000.0);
    EXPECT_EQ(analysis.FindItem(1875)->GetValue(), 0);
    // The group index is the check's sub-group inside its group, not the position of the group:
    // 1792 stands at position 4 of the top list, yet this check reads 5.
    EXPECT_EQ(analysis.FindItem(1875)->GetGroupIndex(), 5);
    EXPECT_EQ(analysis.FindItem(1875)->ParentItem(), analysis.FindItem(1792));
    EXPECT_EQ(analysis.FindItem(1875)->Level(), 1);
}

// Files of other versions: a misplaced check moves to its place with its results, strangers go.
TEST(AnalysisTree, InitializeMovesMisplacedAndDropsUnknownItems)
{
    TSiteAnalysisItem analysis;
    analysis.SetDate(45000.25);
    TsviValueItem *group = analysis.GetItems()->Add();
    group->SetID(256);
    TsviValueItem *misplaced = group->GetSubItems()->Add();
    // 1794 belongs under 1792, so Initialize has to carry it out of group 256 together with its
    // value, data and findings.
    misplaced->SetID(1794);
    misplaced->SetValue(77);
    misplaced->SetData(QStringLiteral("kept"));
    misplaced->GetSubItems()->Add()->SetID(1795); // a finding that shares a check's identifier
    group->GetSubItems()->Add()->SetID(4711);
    TsviValueItem *stranger = analysis.GetItems()->Add();
    stranger->SetID(9999);
    // A known check below an unknown group. After Initialize, 258 must stand exactly once in group
    // 256, and the stranger itself must be gone.
    stranger->GetSubItems()->Add()->SetID(258);

    analysis.Initialize();

    EXPECT_EQ(analysis.GetDate(), 45000.25);
    EXPECT_EQ(IdsOf(*analysis.GetItems()), QList<int>({256, 512, 1024, 1536, 1792, 2048}));
    EXPECT_EQ(analysis.FindItem(4711), nullptr);
    EXPECT_EQ(analysis.FindItem(9999), nullptr);
    EXPECT_EQ(IdsOf(*analysis.FindItem(256)->GetSubItems()),
              QList<int>({257, 258, 259, 260, 261, 262, 263, 264}));
    // Looked up afresh, since Initialize rearranges the tree and removes items from it.
    TsviValueItem *moved = analysis.FindItem(1794);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->ParentItem(), analysis.FindItem(1792));
    EXPECT_EQ(moved->Index(), 9) << "after the six checks of sub-group 1 and three of sub-group 2";
    EXPECT_EQ(moved->GetGroupIndex(), 3);
    EXPECT_EQ(moved->GetValue(), 77);
    EXPECT_EQ(moved->GetData(), QStringLiteral("kept"));
    EXPECT_EQ(IdsOf(*moved->GetSubItems()), QList<int>({1795})) << "findings move with their check";
    // Two items now carry 1795, the finding under 1794 and the check. FindItem must return the
    // check.
    ASSERT_NE(analysis.FindItem(1795), nullptr);
    EXPECT_EQ(analysis.FindItem(1795)->ParentItem(), analysis.FindItem(1792)) << "the check itself is added";
}

TEST(AnalysisTree, GroupValueIsTheMeanRoundedHalfToEven)
{
    struct Case { QList<int> values; int mean; };
    // Means before rounding are 50.5, 51.5 and 20.33, giving 50, 52 and 20. Without sub-items
    // there is nothing to average, and the group answers with its own 33.
    for (const Case &c : {Case{{50, 51}, 50}, Case{{51, 52}, 52}, Case{{10, 20, 31}, 20}, Case{{}, 33}}) {
        TsviValueItem group;
        group.SetValue(33);
        for (int v : c.values)
            group.GetSubItems()->Add()->SetValue(v);
        EXPECT_EQ(group.GetValue(), c.mean) << c.values.size() << " checks";
    }
    TsviValueItem inGroup;
    // This item has sub-items too, but it sits inside a group, so its findings do not replace its
    // value. The group in turn averages the 10 and never sees the 90.
    TsviValueItem *withFindings = inGroup.GetSubItems()->Add();
    withFindings->SetValue(10);
    withFindings->GetSubItems()->Add()->SetValue(90);
    EXPECT_EQ(withFindings->GetValue(), 10) << "a check reads its own value, not its findings' mean";
    EXPECT_EQ(withFindings->SubItemsMean(), 90);
    EXPECT_EQ(inGroup.GetValue(), 10);
    TsviValueItem check;
    // Values are held within 0 to 100: 150 becomes 100 and -3 becomes 0.
    check.SetValue(150);
    EXPECT_EQ(check.GetValue(), 100);
    check.SetValue(-3);
    EXPECT_EQ(check.GetValue(), 0);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
}

TEST(AnalysisTree, RatingIsTheWeightedMeanOfAllChecks)
{
    TSiteAnalysisItem weighted;
    // (100 * 300 + 0 * 100) / 400 = 75, where a plain mean would give 50.
    FillChecks(weighted, {{100, 300}, {0, 100}});
    weighted.UpdateRating();
    EXPECT_DOUBLE_EQ(weighted.GetRating(), 75.0);

    TSiteAnalysisItem weightless;
    // The weights add up to 0, so there is no mean to form. The rating must become 0 and not keep
    // the 12 set before.
    FillChecks(weightless, {{100, 0}, {50, 0}});
    weightless.SetRating(12);
    weightless.UpdateRating();
    EXPECT_EQ(weightless.GetRating(), 0.0);
}

// Catches a check that never ran rated with what a rebuild put there (the submission check's
// engines value it before any run): a stopped analysis then showed "1.08 %". A check rates
// once it holds a result or its run ended, failed ones too; excluded checks count with full
// marks but give no rating on their own.
TEST(AnalysisTree, OnlyChecksThatRanAreRated)
{
    struct Check { int value; TsviValueItemStatus status; bool ready; bool included; };
    struct Case { const char *name; QList<Check> checks; bool rated; double rating; };
    // The value is not 0, so counting this check by mistake would shift the expected rating.
    const Check neverRan{67, visPending, false, true};
    const Check stopped{67, visAborted, false, true};
    const Check excluded{100, visCompleted, true, false};
    // Weights are left alike, so ratings are plain means of the checks that count: (100 + 0) / 2 =
    // 50 with the failed one, (60 + 100) / 2 = 80 with the earlier result, (100 + 50) / 2 = 75
    // with the excluded one.
    const Case cases[] = {
        {"nothing ran", {neverRan, {0, visPending, false, true}}, false, 0},
        {"stopped before the checks", {stopped, {0, visAborted, false, true}, {0, visActive, false, true}}, false, 0},
        {"only excluded checks", {excluded, stopped}, false, 0},
        {"one ran", {{80, visCompleted, true, true}, neverRan, stopped}, true, 80},
        {"a failed check counts", {{100, visCompleted, true, true}, {0, visFailed, false, true}}, true, 50},
        {"an earlier result stopped this time", {{60, visAborted, true, true}, {100, visCompleted, true, true}}, true, 80},
        {"excluded with full marks", {excluded, {50, visCompleted, true, true}, neverRan}, true, 75},
    };
    for (const Case &c : cases) {
        TSiteAnalysisItem analysis;
        TsviValueItem *group = analysis.GetItems()->Add();
        for (const Check &shape : c.checks) {
            TsviValueItem *check = group->GetSubItems()->Add();
            check->SetValue(shape.value);
            check->SetStatus(shape.status);
            check->SetReady(shape.ready);
            check->SetIncludeInReport(shape.included);
        }
        // A leftover rating, which UpdateRating has to clear when no check can be rated.
        analysis.SetRating(1.08);
        analysis.UpdateRating();
        EXPECT_EQ(analysis.HasRating(), c.rated) << c.name;
        EXPECT_DOUBLE_EQ(analysis.GetRating(), c.rating) << c.name;
    }
}

TEST(AnalysisTree, AllCheckedAndStatusFollowTheChecks)
{
    TSiteAnalysisItem analysis;
    FillChecks(analysis, {{10, 100}});
    TsviValueItem *check = analysis.GetItems()->GetItem(0)->GetSubItems()->GetItem(0);
    check->SetChecked(false);
    check->SetOptimizationStatus(osNotoptimized);
    analysis.SetStatus(visCompleted);
    analysis.UpdateRating();
    EXPECT_FALSE(analysis.AllChecked());
    EXPECT_EQ(analysis.GetStatus(), visCompleted);

    // The check stays unticked, but an excluded one no longer stands against AllChecked.
    check->SetOptimizationStatus(osExcluded);
    check->SetStatus(visAborted);
    check->Disabled = true;
    analysis.UpdateRating();
    EXPECT_TRUE(analysis.AllChecked());
    EXPECT_EQ(analysis.GetStatus(), visCompleted) << "a disabled check must not reopen the analysis";
    // UpdateRating also settles the analysis status. Once the aborted check is enabled again, the
    // completed analysis falls back to pending, although the check is still unticked and excluded.
    check->Disabled = false;
    analysis.UpdateRating();
    EXPECT_EQ(analysis.GetStatus(), visPending);
}

TEST(AnalysisTree, CopyTakesShapeAndWeightsOnly)
{
    TsviValueItem source;
    source.SetID(256);
    source.SetWeight(300);
    source.SetTitle(QStringLiteral("Title"));
    TsviValueItem *sub = source.GetSubItems()->Add();
    sub->SetID(257);
    sub->SetImportance(3);
    sub->SetValue(90);
    TsviValueItem copy;
    // Assign takes identifiers, weights and importances, sub-items included, and leaves titles and
    // results behind: the value 90 arrives as 0.
    copy.Assign(source);
    EXPECT_EQ(copy.GetID(), 256);
    EXPECT_EQ(copy.GetWeight(), 300);
    EXPECT_TRUE(copy.GetTitle().isEmpty());
    ASSERT_EQ(copy.GetSubItems()->Count(), 1);
    EXPECT_EQ(copy.GetSubItems()->GetItem(0)->GetImportance(), 3);
    EXPECT_EQ(copy.GetSubItems()->GetItem(0)->GetValue(), 0);

    TSiteAnalysisItem defaults;
    defaults.Initialize();
    defaults.FindItem(257)->SetWeight(250);
    TsviValueItem fresh;
    fresh.SetID(257);
    // The parameters come from the tree's item with the same identifier, so an item outside the
    // tree can receive them.
    defaults.SetParamsTo(&fresh);
    EXPECT_EQ(fresh.GetWeight(), 250);
}
