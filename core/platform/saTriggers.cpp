/*
 * Decides on which days a trigger record fires, expands those days into local run times and words
 * the trigger for display. TriggerRunTimes walks the calendar day by day, asks TriggerRunsOn
 * whether a day counts and then adds the start time and its repetitions. The getters turn fields
 * that form no real date or time into null values; a null begin date or start time means no runs,
 * a null end date means no limit. Nothing is cached, so a changed record takes effect at the next
 * call.
 */
#include "saTriggers.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <QStringList>

namespace qv {

namespace {

const QString kSaTriggersUnit = QStringLiteral("saTask");
QString SaTriggersText(const char *key, const QStringList &args = {}) { return FormatText(qvText(kSaTriggersUnit, QString::fromLatin1(key)), args); }

// Far enough for the rarest trigger (29 February in a leap year every 4 weeks...).
constexpr int kMaxDaysAhead = 366 * 30;

// The zeros of a default record end up here as a null date, so a record without a begin date
// matches no day in TriggerRunsOn.
QDate DateOf(uint16_t y, uint16_t m, uint16_t d)
{
    const QDate date(y, m, d);
    return date.isValid() ? date : QDate();
}

bool Bit(uint32_t mask, int index) { return (mask >> index) & 1u; }

// 0 Sunday .. 6 Saturday, as the record's week mask counts.
int WeekdayIndex(const QDate &day) { return day.dayOfWeek() % 7; }

bool MonthlyDowMatches(const TTaskTriggerRecord &r, const QDate &day)
{
    if (!Bit(r.rgfMonths, day.month() - 1) || !Bit(r.rgfDaysOfTheWeek, WeekdayIndex(day)))
        return false;
    // Days 1 to 7 are week 1, days 8 to 14 week 2: the 15th gives 14 / 7 + 1 = 3, the third such
    // weekday of its month.
    const int week = (day.day() - 1) / 7 + 1;
    // Last means that the same weekday does not come again in this month. In a 30-day month this
    // holds for days 24 to 30, be it the fourth or the fifth occurrence.
    if (r.wWhichWeek == 5)
        return day.addDays(7).month() != day.month();
    return week == r.wWhichWeek;
}

// The local date-time of a wall-clock time; a time inside a spring-forward gap moves to the
// first valid minute after it.
QDateTime LocalAt(const QDate &day, const QTime &time)
{
    QDateTime dt(day, time, Qt::LocalTime);
    if (dt.isValid())
        return dt;
    // With a gap from 02:00 to 03:00, a start at 02:30 steps on to 03:00. The comparison with the
    // wanted time rejects candidates that wrapped past midnight, which would otherwise land early
    // on the same day.
    for (int minutes = 1; minutes <= 180; ++minutes) {
        dt = QDateTime(day, time.addSecs(60 * minutes), Qt::LocalTime);
        if (dt.isValid() && dt.time() > time)
            return dt;
    }
    return QDateTime(day, time, Qt::UTC).toLocalTime();
}

QString TimeText(const QTime &t) { return t.toString(QStringLiteral("HH:mm")); }
QString DateText(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString WeekdayList(uint16_t mask)
{
    static const char *keys[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList days;
    // The remainder maps 7 to bit 0, so Sunday closes the list: mask 3, Sunday and Monday, is
    // listed as Monday, Sunday.
    for (int i = 1; i <= 7; ++i) // Monday first
        if (Bit(mask, i % 7))
            days << SaTriggersText(keys[i % 7]);
    return days.join(QStringLiteral(", "));
}

QString MonthList(uint16_t mask)
{
    if ((mask & 0xFFF) == 0xFFF)
        return SaTriggersText("EveryMonth");
    static const char *keys[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList months;
    for (int i = 0; i < 12; ++i)
        if (Bit(mask, i))
            months << SaTriggersText(keys[i]);
    return months.join(QStringLiteral(", "));
}

} // namespace

QDate TriggerBeginDate(const TTaskTriggerRecord &r) { return DateOf(r.wBeginYear, r.wBeginMonth, r.wBeginDay); }
QDate TriggerEndDate(const TTaskTriggerRecord &r) { return DateOf(r.wEndYear, r.wEndMonth, r.wEndDay); }

QTime TriggerStartTime(const TTaskTriggerRecord &r)
{
    const QTime t(r.wStartHour, r.wStartMinute);
    return t.isValid() ? t : QTime();
}

void SetTriggerBeginDate(TTaskTriggerRecord &r, const QDate &date)
{
    r.wBeginYear = uint16_t(date.year());
    r.wBeginMonth = uint16_t(date.month());
    r.wBeginDay = uint16_t(date.day());
}

// Sets the date fields alone; TriggerRunsOn ignores them until TRIGGER_FLAG_HAS_END_DATE is set
// too.
void SetTriggerEndDate(TTaskTriggerRecord &r, const QDate &date)
{
    r.wEndYear = uint16_t(date.year());
    r.wEndMonth = uint16_t(date.month());
    r.wEndDay = uint16_t(date.day());
}

// Seconds are dropped. A null time has hour and minute -1, stored as 65535, which TriggerStartTime
// reads back as null.
void SetTriggerStartTime(TTaskTriggerRecord &r, const QTime &time)
{
    r.wStartHour = uint16_t(time.hour());
    r.wStartMinute = uint16_t(time.minute());
}

bool TriggerRunsOn(const TTaskTriggerRecord &r, const QDate &day)
{
    const QDate begin = TriggerBeginDate(r);
    if (!begin.isValid() || day < begin || (r.rgFlags & TRIGGER_FLAG_DISABLED))
        return false;
    // The end day itself still runs.
    if ((r.rgFlags & TRIGGER_FLAG_HAS_END_DATE) && TriggerEndDate(r).isValid() && day > TriggerEndDate(r))
        return false;
    switch (r.TriggerType) {
    case TTriggerType::ttOnce:
        return day == begin;
    case TTriggerType::ttDaily:
        // Counted from the begin date: begun on the 1st with interval 3, it runs on the 1st, 4th
        // and 7th. An interval of 0 counts as 1, which also avoids a division by zero.
        return begin.daysTo(day) % qMax<int>(1, r.DaysInterval) == 0;
    case TTriggerType::ttWeekly: {
        // Weeks count from the Monday of the begin date's week.
        const QDate firstMonday = begin.addDays(1 - begin.dayOfWeek());
        // Begun on a Wednesday with interval 2, the days up to that Sunday are week 0 and run; the
        // seven days from the next Monday are week 1 and are skipped.
        const qint64 week = firstMonday.daysTo(day) / 7;
        return week % qMax<int>(1, r.WeeksInterval) == 0 && Bit(r.rgfDaysOfTheWeek, WeekdayIndex(day));
    }
    case TTriggerType::ttMonthlyDate:
        // A day the month does not have is skipped, not moved: with only day 31 set, April has no
        // run.
        return Bit(r.rgfMonths, day.month() - 1) && Bit(r.rgfDays, day.day() - 1);
    case TTriggerType::ttMonthlyDow:
        return MonthlyDowMatches(r, day);
    case TTriggerType::ttOnIdle:
    case TTriggerType::ttAtStartup:
    case TTriggerType::ttAtLogon:
        return false;
    }
    return false;
}

QList<QDateTime> TriggerRunTimes(const TTaskTriggerRecord &r, const QDateTime &from,
                                 const QDateTime &to, int maxCount)
{
    QList<QDateTime> times;
    const QTime start = TriggerStartTime(r);
    if (!start.isValid() || maxCount <= 0 || !from.isValid())
        return times;
    const bool repeats = r.MinutesInterval > 0 && r.MinutesDuration > r.MinutesInterval;
    // A repetition begun the evening before can reach into the first day: 23:00 every 60 minutes
    // for 180 also runs at 00:00 and 01:00. Hence the walk starts one day early.
    QDate day = from.toLocalTime().date().addDays(repeats ? -1 : 0);
    // The day limit ends the search for a trigger that never matches, such as one with an empty
    // month mask, when no end is given.
    for (int i = 0; i <= kMaxDaysAhead && times.size() < maxCount; ++i, day = day.addDays(1)) {
        if (to.isValid() && LocalAt(day, QTime(0, 0)) > to)
            break;
        if (!TriggerRunsOn(r, day))
            continue;
        // Repetition: every interval from the start time while within the duration.
        const QDateTime first = LocalAt(day, start);
        const qint64 span = repeats ? r.MinutesDuration : 1;
        const qint64 step = repeats ? r.MinutesInterval : 1;
        // The end of the duration is exclusive: interval 60 and duration 180 give runs at 0, 60
        // and 120 minutes. Without repetition the span of 1 yields the start time alone.
        for (qint64 m = 0; m < span && times.size() < maxCount; m += step) {
            const QDateTime at = first.addSecs(m * 60);
            if (to.isValid() && at > to)
                return times;
            // Earlier runs are passed over without using up maxCount.
            if (at >= from)
                times << at;
        }
    }
    return times;
}

QString TriggerText(const TTaskTriggerRecord &r)
{
    const QString at = TimeText(TriggerStartTime(r));
    const QString starting = DateText(TriggerBeginDate(r));
    QString text;
    switch (r.TriggerType) {
    case TTriggerType::ttOnce:
        return SaTriggersText("Once", {at, starting});
    case TTriggerType::ttDaily:
        text = r.DaysInterval <= 1 ? SaTriggersText("Daily", {at}) : SaTriggersText("EveryNDays", {at, QString::number(r.DaysInterval)});
        break;
    case TTriggerType::ttWeekly:
        text = r.WeeksInterval <= 1 ? SaTriggersText("Weekly", {at, WeekdayList(r.rgfDaysOfTheWeek)})
                                    : SaTriggersText("EveryNWeeks", {at, WeekdayList(r.rgfDaysOfTheWeek), QString::number(r.WeeksInterval)});
        break;
    case TTriggerType::ttMonthlyDate: {
        QStringList days;
        for (int d = 0; d < 31; ++d)
            if (Bit(r.rgfDays, d))
                days << QString::number(d + 1);
        text = SaTriggersText("MonthlyDate", {at, days.join(QStringLiteral(", ")), MonthList(r.rgfMonths)});
        break;
    }
    case TTriggerType::ttMonthlyDow: {
        // The record counts weeks from 1, so slot 0 is only filler; the bound keeps a damaged
        // value inside the array.
        static const char *weeks[] = {"First", "First", "Second", "Third", "Fourth", "Last"};
        text = SaTriggersText("MonthlyDow", {at, SaTriggersText(weeks[qBound<int>(0, r.wWhichWeek, 5)]), WeekdayList(r.rgfDaysOfTheWeek),
                                MonthList(r.rgfMonths)});
        break;
    }
    case TTriggerType::ttOnIdle:
        return SaTriggersText("OnIdle");
    case TTriggerType::ttAtStartup:
        return SaTriggersText("AtStartup");
    case TTriggerType::ttAtLogon:
        return SaTriggersText("AtLogon");
    }
    // Only the recurring types get here. The single run already names its date, and the event
    // triggers have none to show.
    return text + SaTriggersText("Starting", {starting});
}

} // namespace qv
