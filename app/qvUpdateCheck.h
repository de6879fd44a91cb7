#pragma once
// When the automatic update check is due: the update mode asks for checks (2 means never)
// and at least `interval` days have passed since the last check (day numbers, counted in
// 64 bits so that a damaged setting cannot overflow).

#include <QDate>

#include <cstdint>

namespace qv {

inline constexpr int kUpdateModeNever = 2;

// Days since 30 December 1899 (the day numbers settings and files carry).
inline int DayNumber(const QDate &date) { return int(QDate(1899, 12, 30).daysTo(date)); }

inline bool IsUpdateCheckDue(int today, int lastCheck, int interval, int updateMode)
{
    if (updateMode == kUpdateModeNever)
        return false;
    return std::int64_t(today) - std::int64_t(lastCheck) >= std::int64_t(interval);
}

} // namespace qv
