// The pauses of engine-friendly querying: their range, a maximum below the minimum, and
// waits that end when asked.

#include "search/qvEnginePauses.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>

using qvRankings::TEnginePauses;

// Catches pauses outside min .. max + 999 ms, a range that never reaches its ends, and a
// negative span that gave pauses below the minimum.
TEST(EnginePauses, DrawsLieBetweenMinimumAndJustUnderASecondPastTheMaximum)
{
    TEnginePauses pauses;
    pauses.Seed(7);
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
        const int pause = pauses.Draw(10000, 60000);
        lowest = std::min(lowest, pause);
        highest = std::max(highest, pause);
    }
    EXPECT_GE(lowest, 10000);
    EXPECT_LT(lowest, 10100);
    EXPECT_LE(highest, 60999);
    EXPECT_GT(highest, 60900);

    const struct {
        int min, max, low, high;
    } cases[] = {{0, 0, 0, 999}, {5000, 5000, 5000, 5999}, {10000, 5000, 10000, 10000}, {-10, -2000, -10, -10}};
    for (const auto &c : cases)
        for (int i = 0; i < 200; ++i) {
            const int pause = pauses.Draw(c.min, c.max);
            ASSERT_GE(pause, c.low) << c.min << ".." << c.max;
            ASSERT_LE(pause, c.high) << c.min << ".." << c.max;
        }
}

// Catches a seed that does not make the draws repeatable (the tests of the proxy shuffle
// rely on it) and a bounded draw outside its range.
TEST(EnginePauses, SeededDrawsRepeat)
{
    TEnginePauses a, b;
    a.Seed(42);
    b.Seed(42);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(a.Draw(0, 60000), b.Draw(0, 60000));
        const int j = a.Bounded(3);
        ASSERT_EQ(j, b.Bounded(3));
        ASSERT_TRUE(j >= 0 && j < 3);
    }
    EXPECT_EQ(a.Bounded(1), 0);
    EXPECT_EQ(a.Bounded(0), 0);
}

// Catches a wait that ignores its stop condition or its scale.
TEST(EnginePauses, WaitEndsEarlyWhenStoppedAndFollowsTheScale)
{
    TEnginePauses pauses;
    QElapsedTimer clock;
    clock.start();
    int asked = 0;
    pauses.Wait(30000, [&] { return ++asked > 2; });
    EXPECT_LT(clock.elapsed(), 2000);
    clock.restart();
    pauses.Scale = 0.01;
    pauses.Wait(20000, {});
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 5000);
}
