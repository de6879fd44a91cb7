// The SEO check list: progress per group and overall, and storing the catalogue's done states.

#include "model/qvProjectTasks.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

namespace {

// Adds one group to the catalogue and fills it in the order given, so a task's place in the braces
// is its place in the group. The returned pointer refers to the catalogue's own group, so the
// catalogue must outlive its use.
TSEOComponent *AddGroup(TSEOComponents &catalogue, QList<std::pair<TSEOCheckType, bool>> tasks)
{
    TSEOComponent *group = catalogue.Add();
    for (const auto &[type, done] : tasks) {
        TSEOCheckListItem *item = group->SEOCheckList()->Add();
        item->SetCheckType(type);
        item->SetIsDone(done);
        // Each task gets a text, so the save test can tell a copied text from one left empty.
        item->DisplayName = QStringLiteral("task");
    }
    return group;
}

} // namespace

// Files store ordinals: a member inserted in the middle would change every later task.
TEST(SEOCheckList, OrdinalsStayFixed)
{
    const QMetaEnum meta = QMetaEnum::fromType<TSEOCheckType>();
    // A member inserted before seoEnd7 moves it off 89, and one appended after it changes only the
    // count.
    EXPECT_EQ(meta.keyCount(), 90);
    EXPECT_EQ(int(seoKeywords4a), 7);
    EXPECT_EQ(int(seoCheck1), 51);
    EXPECT_EQ(int(seoKeine9b), 72);
    EXPECT_EQ(int(seoEnd7), 89);
}

TEST(SEOCheckList, EveryGroupWeighsTheSameInTheOverallProgress)
{
    TSEOComponents catalogue;
    // A catalogue without groups gives 0 rather than a division by zero.
    EXPECT_EQ(catalogue.GetReadyPercent(), 0.0);
    TSEOComponent *threeOfFour = AddGroup(catalogue, {{seoContent, true}, {seoDomain, true},
                                                      {seoDesign, true}, {seoKeywords1, false}});
    EXPECT_DOUBLE_EQ(threeOfFour->GetReadyPercent(), 75.0);
    QList<std::pair<TSEOCheckType, bool>> ten;
    // The cast takes ten consecutive ordinals from seoLinks1 on, so the index expected below
    // depends on the enum's order.
    for (int i = 0; i < 10; ++i)
        ten.append({TSEOCheckType(seoLinks1 + i), false});
    AddGroup(catalogue, ten);
    // The mean of the group figures: (75 + 0) / 2 = 37.5. Counting tasks instead would give 3 of
    // 14, about 21.4.
    EXPECT_DOUBLE_EQ(catalogue.GetReadyPercent(), 37.5);
    EXPECT_EQ(AddGroup(catalogue, {})->GetReadyPercent(), 0.0);
    EXPECT_EQ(catalogue.FindCheckItemByType(seoLinks3)->Index(), 5);
    EXPECT_EQ(catalogue.FindCheckItemByType(seoEnd7), nullptr);
}

TEST(SEOCheckList, SaveToCheckListCopiesDoneStatesInCatalogueOrder)
{
    TSEOComponents catalogue;
    AddGroup(catalogue, {{seoRank1, true}, {seoRank2, false}});
    AddGroup(catalogue, {{seoEnd1, false}, {seoEnd2, true}, {seoEnd3, false}});
    catalogue.FindCheckItemByType(seoEnd2)->SetDoneTime(45000.5);
    TSEOCheckList stored;
    // An entry left from before: the count of 5 below holds only if saving drops it first.
    stored.Add()->SetCheckType(seoContent);
    catalogue.SaveToCheckList(&stored);
    ASSERT_EQ(stored.Count(), 5);
    const QList<TSEOCheckType> order = {seoRank1, seoRank2, seoEnd1, seoEnd2, seoEnd3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stored.GetItem(i)->GetCheckType(), order[i]);
    // Index 3 is the second task of the second group, after the two of the first.
    EXPECT_TRUE(stored.GetItem(3)->GetIsDone());
    EXPECT_EQ(stored.GetItem(3)->GetDoneTime(), 45000.5);
    EXPECT_TRUE(stored.GetItem(3)->DisplayName.isEmpty()) << "catalogue texts are not copied";
}
