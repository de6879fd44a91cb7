// The program's task scheduler: work item records, run times with a fixed clock, trigger
// texts, the activation hook and the runner that starts due items.

#include "platform/saActivationHook.h"
#include "platform/saTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

using namespace qv;

namespace {

// Local time follows Berlin for the daylight-saving cases; restored afterwards.
class BerlinTime {
public:
    BerlinTime() : m_old(qgetenv("TZ")) { Set("Europe/Berlin"); }
    ~BerlinTime() { m_old.isEmpty() ? (qunsetenv("TZ"), tzset()) : Set(m_old); }

private:
    static void Set(const QByteArray &tz) { qputenv("TZ", tz); tzset(); }
    QByteArray m_old;
};

TTaskTriggerRecord Trigger(TTriggerType type, QDate begin, QTime start)
{
    TTaskTriggerRecord r;
    r.TriggerType = type;
    SetTriggerBeginDate(r, begin);
    SetTriggerStartTime(r, start);
    return r;
}

QDateTime Local(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

QStringList Texts(const QList<QDateTime> &times)
{
    QStringList out;
    for (const QDateTime &t : times)
        out << t.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return out;
}

} // namespace

TEST(TaskTriggers, MonthEndsAndLeapYears)
{
    TTaskTriggerRecord r = Trigger(TTriggerType::ttMonthlyDate, QDate(2023, 1, 1), QTime(6, 0));
    r.rgfDays = 1u << 30;  // day 31
    r.rgfMonths = 0xFFF;
    EXPECT_EQ(Texts(TriggerRunTimes(r, Local(2023, 1, 1), QDateTime(), 4)),
              QStringList({"2023-01-31 06:00", "2023-03-31 06:00", "2023-05-31 06:00", "2023-07-31 06:00"}))
        << "months without a 31st are skipped";

    r.rgfDays = 1u << 28; // day 29
    r.rgfMonths = 1u << 1; // February
    EXPECT_EQ(Texts(TriggerRunTimes(r, Local(2023, 1, 1), QDateTime(), 2)),
              QStringList({"2024-02-29 06:00", "2028-02-29 06:00"}));

    TTaskTriggerRecord last = Trigger(TTriggerType::ttMonthlyDow, QDate(2026, 1, 1), QTime(7, 15));
    last.wWhichWeek = 5;
    last.rgfDaysOfTheWeek = 1u << 5; // Friday
    last.rgfMonths = 0xFFF;
    EXPECT_EQ(Texts(TriggerRunTimes(last, Local(2026, 1, 1), QDateTime(), 3)),
              QStringList({"2026-01-30 07:15", "2026-02-27 07:15", "2026-03-27 07:15"}));
}

TEST(TaskTriggers, WeeklyDailyEndDateAndRepetition)
{
    TTaskTriggerRecord weekly = Trigger(TTriggerType::ttWeekly, QDate(2026, 12, 2), QTime(9, 0)); // a Wednesday
    weekly.WeeksInterval = 2;
    weekly.rgfDaysOfTheWeek = (1u << 1) | (1u << 3); // Monday, Wednesday
    EXPECT_EQ(Texts(TriggerRunTimes(weekly, Local(2026, 12, 1), QDateTime(), 4)),
              QStringList({"2026-12-02 09:00", "2026-12-14 09:00", "2026-12-16 09:00", "2026-12-28 09:00"}));

    TTaskTriggerRecord daily = Trigger(TTriggerType::ttDaily, QDate(2026, 12, 30), QTime(23, 0));
    daily.DaysInterval = 1;
    daily.rgFlags = TRIGGER_FLAG_HAS_END_DATE;
    SetTriggerEndDate(daily, QDate(2027, 1, 1));
    EXPECT_EQ(TriggerRunTimes(daily, Local(2026, 12, 1), QDateTime(), 10).size(), 3) << "end date inclusive";
    daily.rgFlags |= TRIGGER_FLAG_DISABLED;
    EXPECT_TRUE(TriggerRunTimes(daily, Local(2026, 12, 1), QDateTime(), 10).isEmpty());

    TTaskTriggerRecord hourly = Trigger(TTriggerType::ttOnce, QDate(2026, 5, 1), QTime(8, 0));
    hourly.MinutesInterval = 60;
    hourly.MinutesDuration = 180;
    EXPECT_EQ(Texts(TriggerRunTimes(hourly, Local(2026, 5, 1, 8, 30), QDateTime(), 10)),
              QStringList({"2026-05-01 09:00", "2026-05-01 10:00"}));

    TTaskTriggerRecord invalid = Trigger(TTriggerType::ttDaily, QDate(), QTime(1, 0));
    invalid.wBeginMonth = 0;
    EXPECT_FALSE(TriggerBeginDate(invalid).isValid()) << "month 0 reads as no date";
    EXPECT_TRUE(TriggerRunTimes(invalid, Local(2026, 1, 1), QDateTime(), 1).isEmpty());
}

// Catches run times that shift by an hour across a change, or vanish in the spring gap.
TEST(TaskTriggers, DaylightSavingChangesKeepTheWallClock)
{
    BerlinTime berlin;
    TTaskTriggerRecord r = Trigger(TTriggerType::ttDaily, QDate(2026, 3, 27), QTime(2, 30));
    r.DaysInterval = 1;
    EXPECT_EQ(Texts(TriggerRunTimes(r, Local(2026, 3, 28), QDateTime(), 3)),
              QStringList({"2026-03-28 02:30", "2026-03-29 03:00", "2026-03-30 02:30"}));

    TTaskTriggerRecord autumn = Trigger(TTriggerType::ttDaily, QDate(2026, 10, 24), QTime(9, 0));
    autumn.DaysInterval = 1;
    const QList<QDateTime> times = TriggerRunTimes(autumn, Local(2026, 10, 24), QDateTime(), 2);
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[0].secsTo(times[1]), 25 * 3600) << "the day of the change has 25 hours";
    EXPECT_EQ(times[1].time(), QTime(9, 0));
}

TEST(TaskTriggers, Texts)
{
    TTaskTriggerRecord daily = Trigger(TTriggerType::ttDaily, QDate(2026, 12, 13), QTime(9, 5));
    daily.DaysInterval = 1;
    EXPECT_EQ(TriggerText(daily), QStringLiteral("At 09:05 every day, starting 13/12/2026"));
    TTaskTriggerRecord weekly = Trigger(TTriggerType::ttWeekly, QDate(2026, 12, 13), QTime(18, 0));
    weekly.WeeksInterval = 1;
    weekly.rgfDaysOfTheWeek = 1u | (1u << 1); // Sunday, Monday
    EXPECT_EQ(TriggerText(weekly), QStringLiteral("At 18:00 every Mon, Sun of every week, starting 13/12/2026"));
    EXPECT_EQ(TriggerText(Trigger(TTriggerType::ttAtLogon, QDate(), QTime())), QStringLiteral("Run at logon"));
}

class TaskScheduler : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QStringLiteral("/tasks"); }
    std::unique_ptr<TTaskScheduler> Open()
    {
        auto s = std::make_unique<TTaskScheduler>(folder());
        s->Open();
        s->Refresh();
        return s;
    }
    // A saved daily work item at 09:00 from 2026-12-13.
    void SaveDaily(TTaskScheduler &s, const QString &name, const QString &parameters)
    {
        TTaskItem *item = s.CreateNewItem(name);
        item->SetApplicationName(QStringLiteral("/opt/quorvane11/quorvane11"));
        item->SetParameters(parameters);
        TTrigger &t = item->Triggers().Add();
        t.FTaskTrigger = Trigger(TTriggerType::ttDaily, QDate(2026, 12, 13), QTime(9, 0));
        t.FTaskTrigger.DaysInterval = 1;
        item->Deactivate(true);
    }
};

TEST_F(TaskScheduler, NewItemsNamesAndDuplicates)
{
    auto s = Open();
    TTaskItem *item = s->CreateNewItem(QStringLiteral("QV11ABCDEF01.job"));
    EXPECT_EQ(item->TaskFileName(), QStringLiteral("QV11ABCDEF01.job")) << "no second .job";
    EXPECT_EQ(item->Flags(), TTaskFlags({TTaskFlag::tfDontStartIfOnBatteries, TTaskFlag::tfKillIfGoingOnBatteries}));
    EXPECT_TRUE(item->IsDirty());
    TTrigger &t = item->Triggers().Add();
    EXPECT_EQ(t.TriggerType(), TTriggerType::ttOnce);
    EXPECT_FALSE(t.BeginDate().isValid());
    item->SetPriority(TTaskPriority::tpIdle);
    EXPECT_EQ(item->StoredPriorityClass(), 64u);
    item->Save();
    EXPECT_FALSE(item->IsDirty());
    EXPECT_EQ(TTaskItem(s.get(), QStringLiteral("x.JOB")).Name(), QStringLiteral("x"));

    auto other = std::make_unique<TTaskScheduler>(folder()); // not listed there yet
    other->Open();
    EXPECT_THROW(other->CreateNewItem(QStringLiteral("QV11ABCDEF01")), ETaskError);
    other->FDuplicate = TTaskDuplicate::tdActivateFirst;
    EXPECT_TRUE(other->CreateNewItem(QStringLiteral("QV11ABCDEF01"))->IsActivated());
    EXPECT_THROW(other->GetItem(5), ESchedulerError);
}

// Catches a lookup that compares case-sensitively over a list sorted case-insensitively.
TEST_F(TaskScheduler, LookupUsesTheSortComparison)
{
    auto s = Open();
    for (const char *name : {"b", "A", "c", "Z", "m"})
        SaveDaily(*s, QString::fromLatin1(name), QString());
    s = Open();
    ASSERT_EQ(s->Count(), 5);
    for (const char *name : {"A", "b", "c", "m", "Z"})
        EXPECT_NE(s->ActivateTask(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(s->ActivateTask(QStringLiteral("missing")), nullptr);
    s->DeleteTask(QStringLiteral("m"));
    EXPECT_EQ(s->ActivateTask(QStringLiteral("m")), nullptr);
    EXPECT_THROW(s->DeleteTask(QStringLiteral("m")), ETaskError) << "deleting a missing item raises";
}

TEST_F(TaskScheduler, ItemSurvivesARestartWithNextRunAndTriggerStrings)
{
    {
        auto s = Open();
        SaveDaily(*s, QStringLiteral("QV11DEADBEEF"), QStringLiteral("-ranking \"/home/u/My Site.sit\""));
    }
    auto s = Open();
    s->SetClock([] { return Local(2026, 12, 14, 10, 0); });
    TTaskItem *item = s->ActivateTask(QStringLiteral("QV11DEADBEEF"));
    ASSERT_NE(item, nullptr);
    EXPECT_THROW(item->Parameters(), ETaskError) << "not activated yet";
    item->Activate();
    EXPECT_EQ(item->Parameters(), QStringLiteral("-ranking \"/home/u/My Site.sit\""));
    EXPECT_EQ(item->NextRunTime(), Local(2026, 12, 15, 9, 0));
    EXPECT_EQ(item->Status(), TTaskStatus::tsHasNotRun);
    EXPECT_EQ(item->TriggerString(), QStringLiteral("At 09:00 every day, starting 13/12/2026"));
    item->Triggers().Add().FTaskTrigger = Trigger(TTriggerType::ttAtStartup, QDate(), QTime());
    item->Triggers().Add().FTaskTrigger = Trigger(TTriggerType::ttAtLogon, QDate(), QTime());
    EXPECT_TRUE(item->IsDirty());
    const QStringList lines = item->Triggers().GetTriggerStrings();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("3. Run at logon"));
    EXPECT_EQ(item->TriggerString(), QStringLiteral("Multiple schedule times"));
    item->SetAccountInformation(QStringLiteral("robot"), QStringLiteral("s3cret"));
    item->Save();
    QFile record(item->CurFile());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_FALSE(record.readAll().contains("s3cret")) << "no password is ever stored";
}

namespace {

class FakeHook : public ITaskActivationHook {
public:
    QString program;
    QStringList arguments;
    bool Install(const QString &p, const QStringList &a) override
    {
        program = p;
        arguments = a;
        return true;
    }
    bool Remove() override { program.clear(); return true; }
    bool IsInstalled() const override { return !program.isEmpty(); }
};

} // namespace

TEST_F(TaskScheduler, HookStartsDueRunsOnceWithTheirArguments)
{
    auto hook = std::make_shared<FakeHook>();
    SetTaskActivationHook(hook);
    ASSERT_TRUE(EnsureActivationHook());
    EXPECT_EQ(hook->arguments, QStringList({QStringLiteral("-runtasks")}));
    SetTaskActivationHook(nullptr);

    {
        auto s = Open();
        SaveDaily(*s, QStringLiteral("QV11DEADBEEF"), QStringLiteral("-ranking \"/home/u/My Site.sit\""));
    }
    QList<QStringList> launched;
    auto launch = [&](const QString &program, const QStringList &args, const QString &) {
        launched << (QStringList{program} + args);
        return true;
    };
    QDateTime clock = Local(2026, 12, 14, 8, 59);
    auto s = Open();
    s->SetClock([&] { return clock; });
    EXPECT_TRUE(RunDueTasksNow(*s, launch).isEmpty());
    clock = Local(2026, 12, 14, 9, 0).addSecs(20);
    ASSERT_EQ(RunDueTasksNow(*s, launch).size(), 1);
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0], QStringList({"/opt/quorvane11/quorvane11", "-ranking", "/home/u/My Site.sit"}));
    clock = clock.addSecs(60);
    EXPECT_TRUE(RunDueTasksNow(*s, launch).isEmpty()) << "a run starts once";
    clock = Local(2026, 12, 17, 12, 0); // the computer was off for days: one catch-up run
    EXPECT_EQ(RunDueTasksNow(*s, launch).size(), 1);
    s->ActivateTask(QStringLiteral("QV11DEADBEEF"))->Activate();
    EXPECT_EQ(s->ActivateTask(QStringLiteral("QV11DEADBEEF"))->MostRecentRunTime(), clock);
}

TEST(TaskActivationHooks, UnitsAndCronLineQuoteArguments)
{
    const QString service = TSystemdTimerHook::ServiceUnit(QStringLiteral("/opt/q 11/quorvane11"), {QStringLiteral("-runtasks")});
    EXPECT_TRUE(service.contains(QStringLiteral("ExecStart=\"/opt/q 11/quorvane11\" \"-runtasks\""))) << service.toStdString();
    EXPECT_TRUE(TSystemdTimerHook::TimerUnit().contains(QStringLiteral("OnCalendar=*-*-* *:*:00")));
    EXPECT_EQ(TCrontabHook::CronLine(QStringLiteral("/opt/it's/q%"), {QStringLiteral("-runtasks")}),
              QStringLiteral("* * * * * '/opt/it'\\''s/q\\%' '-runtasks' # quorvane11-tasks"));

    // The crontab hook keeps the user's other lines and replaces its own.
    QString table = QStringLiteral("0 1 * * * backup\n");
    auto runner = [&](const QString &, const QStringList &args, const QByteArray &input, QByteArray *output) {
        if (args == QStringList{QStringLiteral("-l")} && output)
            *output = table.toUtf8();
        else if (args == QStringList{QStringLiteral("-")})
            table = QString::fromUtf8(input);
        return 0;
    };
    TCrontabHook cron(runner);
    ASSERT_TRUE(cron.Install(QStringLiteral("/a"), {QStringLiteral("-runtasks")}));
    ASSERT_TRUE(cron.Install(QStringLiteral("/b"), {QStringLiteral("-runtasks")}));
    EXPECT_EQ(table, QStringLiteral("0 1 * * * backup\n* * * * * '/b' '-runtasks' # quorvane11-tasks\n"));
    EXPECT_TRUE(cron.IsInstalled());
    cron.Remove();
    EXPECT_EQ(table, QStringLiteral("0 1 * * * backup\n"));

    QTemporaryDir dir;
    QStringList calls;
    TSystemdTimerHook systemd(dir.path(), [&](const QString &p, const QStringList &a, const QByteArray &, QByteArray *) {
        calls << (p + QLatin1Char(' ') + a.join(QLatin1Char(' ')));
        return 0;
    });
    ASSERT_TRUE(systemd.Install(QStringLiteral("/a"), {QStringLiteral("-runtasks")}));
    EXPECT_TRUE(systemd.IsInstalled());
    EXPECT_EQ(calls, QStringList({"systemctl --user daemon-reload", "systemctl --user enable --now quorvane11-tasks.timer"}));
}
