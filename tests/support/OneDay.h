#pragma once
// Steps whose stored rows carry the day they ran on (the ranking table's query date): a check
// that compares that day with the clock read after the step fails when midnight falls between.
// The checks take the day of the run from here instead.

#include "OneMinute.h"
#include "data/qvClientDataSet.h"

#include <cmath>

namespace qv::test {

inline int DayNumberOf(const QDateTime &when) { return int(std::trunc(qv::DateTimeToDayNumber(when))); }

// The days a step ran on: the one it began on and the one it ended on.
struct TRunDays {
    int first = 0;
    int last = 0;
    bool Holds(int day) const { return day >= first && day <= last; }
};

inline TRunDays DaysOf(const std::function<void()> &step)
{
    const int first = DayNumberOf(QDateTime::currentDateTime());
    step();
    return {first, DayNumberOf(QDateTime::currentDateTime())};
}

// For steps whose runs must share a day (a second run of the day replaces the first one's
// rows): runs `step` until a run of it begins and ends on one day and returns that day. A step
// first clears what an earlier run of it left.
inline std::optional<TRunDays> InOneDay(const std::function<void()> &step)
{
    const std::optional<QDateTime> began = InOnePeriod(QStringLiteral("yyyyMMdd"), step);
    if (!began)
        return std::nullopt;
    const int day = DayNumberOf(*began);
    return TRunDays{day, day};
}

} // namespace qv::test
