#include "search/qvEnginePauses.h"

#include "browser/qvBrowserChromium.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <random>

namespace qvRankings {

namespace {
constexpr int kInputCheckMs = 100;   // the longest stretch without handling input
constexpr int kUpperSlackMs = 1000;  // pauses may pass their maximum by just under a second
} // namespace

TEnginePauses::TEnginePauses() : FRandom(QRandomGenerator::securelySeeded()) {}

int TEnginePauses::Draw(int minMs, int maxMs)
{
    const qint64 span = qint64(maxMs) - minMs + kUpperSlackMs;
    // The span was negative for a maximum below the minimum, and the pause came out shorter
    // than the minimum.
    if (maxMs < minMs || span <= 0)
        return minMs;
    return int(minMs + std::uniform_int_distribution<qint64>(0, span - 1)(FRandom));
}

int TEnginePauses::Bounded(int count)
{
    return count < 2 ? 0 : int(FRandom.bounded(quint32(count)));
}

void TEnginePauses::Wait(int ms, const std::function<bool()> &stop)
{
    const qint64 total = qint64(std::llround(std::max(0, ms) * std::max(0.0, Scale)));
    QElapsedTimer clock;
    clock.start();
    try {
        while (!(stop && stop())) {
            const qint64 left = total - clock.elapsed();
            if (left <= 0)
                break;
            PumpEventsFor(int(std::min<qint64>(left, kInputCheckMs)));
        }
    } catch (...) {
        // whatever ends a pause early is the caller's to notice
    }
}

TEnginePauses &EnginePauses()
{
    static TEnginePauses pauses;
    return pauses;
}

} // namespace qvRankings
