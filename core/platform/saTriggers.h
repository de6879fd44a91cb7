#pragma once
// Schedule triggers of the program's scheduled work items: the trigger record (the fields of
// a classic task trigger), when a trigger fires, and its text for the user. Times are local
// wall-clock times: a daily run at 02:30 stays at 02:30 across daylight-saving changes; on the
// day whose 02:30 does not exist it runs at the first valid minute after the gap.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <cstdint>

namespace qv {

enum class TTriggerType { ttOnce, ttDaily, ttWeekly, ttMonthlyDate, ttMonthlyDow, ttOnIdle, ttAtStartup, ttAtLogon };

// Trigger flags of the record.
inline constexpr uint32_t TRIGGER_FLAG_HAS_END_DATE = 1;
inline constexpr uint32_t TRIGGER_FLAG_KILL_AT_DURATION_END = 2;
inline constexpr uint32_t TRIGGER_FLAG_DISABLED = 4;

// Days of the week mask: bit 0 Sunday .. bit 6 Saturday. Months mask: bit 0 January .. bit 11.
// Monthly days mask: bit 0 day 1 .. bit 30 day 31. Which week: 1..4, 5 = last.
struct TTaskTriggerRecord {
    uint16_t wBeginYear = 0, wBeginMonth = 0, wBeginDay = 0;
    uint16_t wEndYear = 0, wEndMonth = 0, wEndDay = 0;
    uint16_t wStartHour = 0, wStartMinute = 0;
    uint32_t MinutesDuration = 0;
    uint32_t MinutesInterval = 0;
    uint32_t rgFlags = 0;
    TTriggerType TriggerType = TTriggerType::ttOnce;
    // the type's details
    uint16_t DaysInterval = 0;   // daily
    uint16_t WeeksInterval = 0;  // weekly
    uint16_t rgfDaysOfTheWeek = 0; // weekly, monthly by weekday
    uint32_t rgfDays = 0;        // monthly by date
    uint16_t rgfMonths = 0;      // monthly
    uint16_t wWhichWeek = 0;     // monthly by weekday

    bool operator==(const TTaskTriggerRecord &) const = default;
};

// Record dates and time; a null QDate or QTime when the fields do not form a valid one.
QDate TriggerBeginDate(const TTaskTriggerRecord &r);
QDate TriggerEndDate(const TTaskTriggerRecord &r);
QTime TriggerStartTime(const TTaskTriggerRecord &r);
void SetTriggerBeginDate(TTaskTriggerRecord &r, const QDate &date);
void SetTriggerEndDate(TTaskTriggerRecord &r, const QDate &date);
void SetTriggerStartTime(TTaskTriggerRecord &r, const QTime &time);

// Whether the trigger runs on `day` (ignoring its start time and repetition).
bool TriggerRunsOn(const TTaskTriggerRecord &r, const QDate &day);

// Run times of the trigger from `from` (inclusive) to `to` (inclusive; invalid = no end),
// at most `maxCount`, in order. Idle, start-up and logon triggers have no run times.
QList<QDateTime> TriggerRunTimes(const TTaskTriggerRecord &r, const QDateTime &from,
                                 const QDateTime &to, int maxCount);

// The trigger's text: "At 09:00 every day, starting 13/12/2026" and the like.
QString TriggerText(const TTaskTriggerRecord &r);

} // namespace qv
