#pragma once
// The pauses of engine-friendly querying and the random draws behind them and behind the
// proxy shuffle: one policy for the whole program. Tests shorten the pauses (Scale) and seed
// the draws; nothing else changes them.

#include <QRandomGenerator>

#include <functional>

namespace qvRankings {

class TEnginePauses {
public:
    TEnginePauses();

    // A pause of min + r milliseconds, r uniform in 0 .. (max - min + 1000) - 1, so that it lies
    // between min and max + 999 ms. A maximum below the minimum gives the minimum.
    int Draw(int minMs, int maxMs);
    // Uniform in 0 .. count - 1 (0 for a count below 2).
    int Bounded(int count);
    void Seed(quint32 seed) { FRandom.seed(seed); }

    // Waits `ms` milliseconds times Scale while the event loop runs (input is handled at least
    // every 100 ms); ends early once `stop` returns true. Never raises.
    void Wait(int ms, const std::function<bool()> &stop);

    // Share of each drawn pause that is actually waited: 1 in the program, 0 in most tests.
    double Scale = 1.0;

private:
    QRandomGenerator FRandom;
};

// The policy every run uses (main thread only).
TEnginePauses &EnginePauses();

} // namespace qvRankings
