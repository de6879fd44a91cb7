// Spacing of link-metrics queries across workers, on a simulated clock.

#include "engines/qvSiteMapWorker.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qvSiteMapTypes;

namespace {

struct SimulatedClock {
    qint64 now = 0;
    TMetricsPacer Pacer()
    {
        return TMetricsPacer([this] { return now; }, [this](qint64 ms) { now += ms; });
    }
};

} // namespace

// Catches queries closer than 10 s, and a wait longer than 50 s when many queue up.
TEST(MetricsPacing, QueriesAreTenSecondsApartAndWaitsEndAtFifty)
{
    SimulatedClock clock;
    TMetricsPacer pacer = clock.Pacer();
    const auto never = [] { return false; };
    EXPECT_EQ(pacer.WaitForTurn(never), 0); // the first query goes at once
    clock.now = 3000;
    EXPECT_EQ(pacer.WaitForTurn(never), 10000);
    EXPECT_EQ(clock.now, 10000);
    clock.now = 25000; // long after the last query: no wait
    EXPECT_EQ(pacer.WaitForTurn(never), 25000);
}

// Catches workers that ask together and are not spaced apart, and a turn that waits beyond
// 50 s behind a long queue.
TEST(MetricsPacing, WorkersAskingTogetherQueueUpToTheLongestWait)
{
    qint64 now = 0;
    qint64 waitedUntil = 0;
    TMetricsPacer pacer([&] { return now; }, [&](qint64 ms) { now += ms; waitedUntil = now; });
    // Seven workers ask at the same moment, one after another.
    for (int i = 0; i < 7; ++i) {
        now = 0;
        const qint64 turn = pacer.WaitForTurn([] { return false; });
        EXPECT_EQ(turn, std::min<qint64>(10000 * i, 50000)) << "worker " << i;
    }
    EXPECT_EQ(waitedUntil, 50000);
}

// Catches a wait that the program's end cannot cut short.
TEST(MetricsPacing, AbortEndsTheWait)
{
    SimulatedClock clock;
    TMetricsPacer pacer = clock.Pacer();
    pacer.WaitForTurn([] { return false; });
    int checks = 0;
    EXPECT_EQ(pacer.WaitForTurn([&] { return ++checks > 3; }), -1);
    EXPECT_LT(clock.now, 10000);
}
