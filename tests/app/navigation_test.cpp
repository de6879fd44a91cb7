// Navigation logic of the main window: the pair-to-window table, the history and the
// progress panel's numbers.

#include "qvNavHistory.h"
#include "qvNavigation.h"
#include "qvStatusPanels.h"
#include "app/qvViewRegistry.h"

#include <gtest/gtest.h>

using qv::TNavHistory;

static void VisitViews(TNavHistory &history, int count)
{
    for (int i = 0; i < count; ++i)
        history.Visit(QStringLiteral("view %1").arg(i), qv::PackSection(6, i));
}

// Catches a history that grows without bound or a Back menu that lists the shown entry.
TEST(NavHistory, KeepsTwentyNewestAndBackMenuListsTheRest)
{
    TNavHistory history;
    VisitViews(history, 25);
    ASSERT_EQ(history.Entries().size(), 20);
    EXPECT_EQ(history.Entries().first().caption, "view 24");
    EXPECT_EQ(history.Entries().last().caption, "view 5");
    EXPECT_EQ(history.BackMenu().size(), 19);
    EXPECT_EQ(history.BackMenu().first().caption, "view 23");
    EXPECT_TRUE(history.CanGoBack());
    EXPECT_FALSE(history.CanGoForward());
}

// Catches repeated clicks filling the history, or A, B, A being collapsed.
TEST(NavHistory, SameViewTwiceInARowIsOneEntry)
{
    TNavHistory history;
    history.Visit("A", 1);
    history.Visit("A", 1);
    EXPECT_EQ(history.Entries().size(), 1);
    history.Visit("B", 2);
    history.Visit("A", 1);
    EXPECT_EQ(history.Entries().size(), 3);
}

// Catches forward entries surviving a fresh navigation click after going back.
TEST(NavHistory, ClickAfterTwoBackStepsDropsForwardEntries)
{
    TNavHistory history;
    VisitViews(history, 5); // newest first: 4 3 2 1 0
    history.SetIndex(history.BackTarget());
    history.SetIndex(history.BackTarget());
    ASSERT_EQ(history.Entries().at(history.Index()).caption, "view 2");
    EXPECT_EQ(history.ForwardMenu().size(), 2);
    EXPECT_EQ(history.ForwardMenu().first().caption, "view 3"); // nearest first
    history.DropForward();
    EXPECT_EQ(history.Entries().size(), 3);
    EXPECT_EQ(history.Entries().first().caption, "view 2");
    EXPECT_FALSE(history.CanGoForward());
}

// Catches Back running past the oldest entry, or a menu pick found on the wrong side.
TEST(NavHistory, TargetsStayInsideTheList)
{
    TNavHistory history;
    history.Visit("A", 1);
    history.Visit("B", 2);
    history.Visit("A", 1); // A B A, index 0
    EXPECT_EQ(history.BackTarget(1), 2);  // the older A, not the shown one
    history.SetIndex(2);
    EXPECT_EQ(history.BackTarget(), 2);   // bounded by the last entry
    EXPECT_EQ(history.ForwardTarget(1), 0);
    EXPECT_EQ(history.ForwardTarget(99), 1); // not in the menu: one step
    history.SetIndex(0);
    EXPECT_EQ(history.ForwardTarget(), 0);
}

// Catches a wrong window for a pair: the site checker serves four tools, submission two.
TEST(Navigation, PairsMapToTheirWindows)
{
    struct Case { int section, view; const char *window; };
    const Case cases[] = {
        {0, 0, qv::kViewProjects}, {0, 1, qv::kViewTemplates}, {0, 2, ""},
        {1, 2, qv::kViewRating}, {2, 3, qv::kViewAnalyzer}, {3, 1, qv::kViewKeywordManager},
        {6, 0, qv::kViewSiteChecker}, {6, 1, qv::kViewSiteChecker}, {6, 7, qv::kViewSiteChecker},
        {6, 8, qv::kViewSiteChecker}, {6, 9, qv::kViewMetaTagGenerator},
        {6, 10, qv::kViewSubmission}, {6, 11, qv::kViewSubmission}, {6, 14, ""},
        {7, 5, qv::kViewGeneralReport}, {8, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qv::WindowIdOf(c.section, c.view), QString::fromLatin1(c.window))
            << "pair " << c.section << "," << c.view;
}

// Catches halves rounded away from zero (the program rounds them to even).
TEST(ProgressPanel, PercentRoundsHalvesToEven)
{
    struct Case { int progress, max; const char *text; int fill150; };
    const Case cases[] = {
        {50, 200, "25 %", 38},  // 37.5 px -> 38
        {1, 8, "12 %", 19},     // 12.5 % -> 12, 18.75 px -> 19
        {3, 8, "38 %", 56},     // 37.5 % -> 38, 56.25 px -> 56
        {1, 200, "0 %", 1},     // 0.5 % -> 0, 0.75 px -> 1
        {3, 200, "2 %", 2},     // 1.5 % -> 2, 2.25 px -> 2
    };
    for (const Case &c : cases) {
        EXPECT_EQ(qv::ProgressText(c.progress, c.max), QString::fromLatin1(c.text)) << c.progress << "/" << c.max;
        EXPECT_EQ(qv::ProgressFillWidth(150, c.progress, c.max), c.fill150) << c.progress << "/" << c.max;
    }
    EXPECT_FALSE(qv::ProgressVisible(0, 200));
    EXPECT_FALSE(qv::ProgressVisible(5, 0));
}
