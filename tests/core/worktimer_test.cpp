// Delayed work: pooled timers, repetition on request, errors that never escape the timer.

#include "app/qvInteraction.h"
#include "app/qvUtilsWorkTimer.h"

#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using Pool = TWorkTimer::TExecutionWorkList;

namespace {

bool WaitUntil(const std::function<bool()> &done) { return QTest::qWaitFor(done, 60000); }

} // namespace

// Catches a pool that never reuses a finished timer, or hands a busy one out twice.
TEST(WorkTimer, FinishedTimerIsReusedBusyOnesAreNot)
{
    int runs = 0;
    auto *first = Pool::AddWork([&](bool &) { ++runs; }, 1);
    auto *second = Pool::AddWork([&](bool &) { ++runs; }, 1);
    EXPECT_NE(first, second);
    ASSERT_TRUE(WaitUntil([&] { return runs == 2; }));
    EXPECT_TRUE(first->IsIdle());
    const int pooled = Pool::Count();
    auto *third = Pool::AddWork([&](bool &) { ++runs; }, 1);
    EXPECT_EQ(third, first);
    EXPECT_EQ(Pool::Count(), pooled);
    ASSERT_TRUE(WaitUntil([&] { return runs == 3; }));
}

TEST(WorkTimer, RepeatFlagRunsAgainThenGoesIdle)
{
    int runs = 0;
    auto *timer = Pool::AddWork([&](bool &repeat) { repeat = ++runs < 4; }, 1);
    ASSERT_TRUE(WaitUntil([&] { return timer->IsIdle(); }));
    QTest::qWait(20);
    EXPECT_EQ(runs, 4);
}

// A failing work must neither reach the event loop nor keep its timer busy; its error is
// shown, a cancellation is not.
TEST(WorkTimer, FailingWorkStopsUnlessItAskedToRepeat)
{
    QStringList shown;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            shown.append(text);
                            return true;
                        },
                        {}});
    struct Case { bool repeatBeforeThrow; int expectedRuns; };
    for (const Case c : {Case{false, 1}, Case{true, 2}}) {
        int runs = 0;
        ScheduleWork(
            [&](bool &repeat) {
                ++runs;
                repeat = c.repeatBeforeThrow && runs == 1;
                throw std::runtime_error("boom");
            },
            1);
        EXPECT_TRUE(WaitUntil([&] { return runs >= c.expectedRuns; }));
        QTest::qWait(20);
        EXPECT_EQ(runs, c.expectedRuns) << "repeat before throw: " << c.repeatBeforeThrow;
    }
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.value(0), QStringLiteral("boom"));
    bool ran = false;
    ScheduleWork([&](bool &) { ran = true; throw qv::EAbort(); }, 1);
    EXPECT_TRUE(WaitUntil([&] { return ran; }));
    QTest::qWait(10);
    EXPECT_EQ(shown.size(), 3) << "a cancellation must stay silent";
    qv::SetInteraction({});
}
