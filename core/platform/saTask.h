#pragma once
// The program's own task scheduler: scheduled work items are "<name>.job" records in the task
// folder, read and written only by this program; one activation hook (a systemd user timer, or
// a crontab line) starts the runner that launches the due items as unattended runs
// (saActivationHook.h). The object layer keeps the shape of a classic scheduler interface:
// a scheduler with a sorted list of items, items with their properties and triggers.
// No account password is ever stored: runs start as the user who owns the timer.

#include "saTriggers.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qv {

class ESchedulerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit ESchedulerError(const QString &m) : std::runtime_error(m.toStdString()) {}
};
class ETaskError : public ESchedulerError { using ESchedulerError::ESchedulerError; };
class ETriggerError : public ESchedulerError { using ESchedulerError::ESchedulerError; };
class ETaskDialogError : public ESchedulerError { using ESchedulerError::ESchedulerError; };

enum class TTaskFlag {
    tfInteractive, tfDeleteWhenDone, tfDisabled, tfHidden, tfRunOnlyIfLoggedOn, tfStartOnlyIfIdle,
    tfSystemRequired, tfKillOnIdleEnd, tfRestartOnIdleResume, tfDontStartIfOnBatteries,
    tfKillIfGoingOnBatteries, tfRunIfConnectedToInternet,
};
using TTaskFlags = QSet<TTaskFlag>;
// The stored flag word of a set and back (0x1, 0x2, 0x4, 0x200, 0x2000, 0x10, ...).
uint32_t TaskFlagsToBits(const TTaskFlags &flags);
TTaskFlags TaskFlagsFromBits(uint32_t bits);

enum class TTaskPriority { tpIdle, tpNormal, tpHigh, tpRealTime };
uint32_t TaskPriorityToClass(TTaskPriority p);
TTaskPriority TaskPriorityFromClass(uint32_t priorityClass);

enum class TTaskStatus { tsReady, tsRunning, tsDisabled, tsHasNotRun, tsNoMoreRuns, tsNotScheduled, tsTerminated, tsNoValidTriggers };
enum class TTaskDuplicate { tdError, tdActivateFirst };

struct TIdleTime {
    uint16_t wIdleMinutes = 0;
    uint16_t wDeadlineMinutes = 0;
};

// The stored record of one work item.
struct TWorkItemRecord {
    QString ApplicationName, Parameters, WorkingDirectory, Comment, Creator, AccountName;
    uint32_t Flags = 0;
    uint32_t PriorityClass = 32;
    uint32_t MaxRunTime = 72 * 3600 * 1000;
    TIdleTime IdleTime;
    QDateTime MostRecentRunTime; // invalid: never ran
    int ExitCode = 0;
    bool Running = false;
    QList<TTaskTriggerRecord> Triggers;
    QByteArray Data; // the caller's private data

    QByteArray ToJson() const;
    // Raises ESchedulerError for a damaged record.
    static TWorkItemRecord FromJson(const QByteArray &json, const QString &fileName);
};

// "x" -> "x.job"; a name whose extension already is ".job" (any case) stays as it is.
QString JobFileName(const QString &taskName);
// "x.JOB" -> "x".
QString TaskNameOf(const QString &jobFileName);
// The one comparison of task names: sorting and lookup both ignore letter case.
int CompareTaskNames(const QString &a, const QString &b);

class TTaskScheduler;
class TTaskItem;

class TTrigger {
public:
    TTaskTriggerRecord FTaskTrigger;
    QDate BeginDate() const { return TriggerBeginDate(FTaskTrigger); }
    QDate EndDate() const { return TriggerEndDate(FTaskTrigger); }
    QTime StartTime() const { return TriggerStartTime(FTaskTrigger); }
    bool Enabled() const { return !(FTaskTrigger.rgFlags & TRIGGER_FLAG_DISABLED); }
    bool HasEndDate() const { return FTaskTrigger.rgFlags & TRIGGER_FLAG_HAS_END_DATE; }
    TTriggerType TriggerType() const { return FTaskTrigger.TriggerType; }
    QString AsString() const { return TriggerText(FTaskTrigger); }
};

class TTriggers {
public:
    explicit TTriggers(TTaskItem *owner) : FTaskItem(owner) {}
    int Count() const { return int(m_items.size()); }
    TTrigger &Add();
    void Delete(int index);
    void Clear();
    TTrigger &GetItem(int index);
    // Lines: "<Task not scheduled>", the text of the one trigger, or "%d. %s" for several.
    QStringList GetTriggerStrings() const;

    void InitTriggers(const QList<TTaskTriggerRecord> &records);
    QList<TTaskTriggerRecord> Records() const;

private:
    void CheckIndex(int index) const;
    TTaskItem *FTaskItem; // owner
    std::vector<std::unique_ptr<TTrigger>> m_items;
};

class TTaskItem {
public:
    TTaskItem(TTaskScheduler *manager, const QString &taskName);

    QString Name() const { return TaskNameOf(FTaskName); }
    QString TaskFileName() const { return FTaskName; }
    bool IsActivated() const { return m_record.has_value(); }

    void Activate();
    // Saves when asked and the item has unsaved changes, then releases it.
    void Deactivate(bool saveChanges);
    void Save();
    void Save(const QString &newName);

    QString ApplicationName() const;
    void SetApplicationName(const QString &v);
    QString Parameters() const;
    void SetParameters(const QString &v);
    QString WorkingDirectory() const;
    void SetWorkingDirectory(const QString &v);
    QString Comment() const;
    void SetComment(const QString &v);
    QString Creator() const;
    void SetCreator(const QString &v);
    QString AccountName() const;
    TTaskFlags Flags() const;
    void SetFlags(const TTaskFlags &v);
    TTaskPriority Priority() const;
    void SetPriority(TTaskPriority v);
    uint32_t StoredPriorityClass() const;
    uint32_t MaxRunTime() const;
    void SetMaxRunTime(uint32_t ms);
    TIdleTime IdleTime() const;
    void SetIdleTime(const TIdleTime &v);
    int ExitCode() const;
    QDateTime MostRecentRunTime() const;
    QDateTime NextRunTime() const;
    TTaskStatus Status() const;
    bool IsDirty() const;
    QString CurFile() const;
    TTriggers &Triggers();
    QString TriggerString();
    QList<QDateTime> GetRunTimes(const QDateTime &begin, const QDateTime &end, int maxCount) const;

    // Only the account is kept; the password is never stored (the timer runs as its owner).
    void SetAccountInformation(const QString &account, const QString &password);
    // Notes a run started now (the runner of the activation hook).
    void RecordRun(const QDateTime &at);
    QByteArray GetBinaryData() const;
    void SetBinaryData(const QByteArray &data);

private:
    friend class TTaskScheduler;
    friend class TTriggers;
    TWorkItemRecord &Record();
    const TWorkItemRecord &Record() const;
    void Touch() { m_dirty = true; }

    TTaskScheduler *FTaskManager; // owner
    QString FTaskName;            // always with ".job"
    std::optional<TWorkItemRecord> m_record; // the loaded record while activated
    bool m_dirty = false;
    TTriggers FTriggers{this};
};

class TTaskScheduler {
public:
    using Clock = std::function<QDateTime()>;
    // `folder` holds the records; empty = TaskFolder().
    explicit TTaskScheduler(const QString &folder = QString());
    ~TTaskScheduler();

    static QString TaskFolder();

    bool Active() const { return m_open; }
    void SetActive(bool active) { active ? Open() : Close(); }
    bool FAutoRefresh = false;
    TTaskDuplicate FDuplicate = TTaskDuplicate::tdError;
    std::function<void(TTaskItem *task, bool &canAdd)> FOnBeforeTaskAdded;

    void Open();
    void Close();
    bool StartScheduler();
    void Refresh();
    // The listed item of that name (not activated), or none when no such work item exists.
    TTaskItem *ActivateTask(const QString &taskName);
    TTaskItem *CreateNewItem(const QString &taskName);
    void DeleteTask(const QString &taskName);
    // Drops the listed item of that name without touching its record (a new item never saved).
    void Forget(const QString &taskName);
    void Clear();
    TTaskItem *GetItem(int index);
    int Count() const { return int(m_items.size()); }
    QString TargetComputer() const { return QString(); } // only this computer
    void SetTargetComputer(const QString &name);

    QString Folder() const { return m_folder; }
    // The clock next-run times are computed from (tests fix it).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime Now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

private:
    friend class TTaskItem;
    void CheckOpen() const;
    // Binary search with the sort's comparison: found, and where the name belongs.
    bool Find(const QString &jobName, int &index) const;
    bool RecordExists(const QString &jobName) const;
    QString PathOf(const QString &jobName) const { return m_folder + jobName; }

    QString m_folder;
    bool m_open = false;
    Clock m_clock;
    std::vector<std::unique_ptr<TTaskItem>> m_items; // sorted by CompareTaskNames
};

} // namespace qv
