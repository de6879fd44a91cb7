#pragma once
// What starts scheduled work items on Linux: one activation hook (a systemd user timer, or a
// crontab line where systemd is absent) starts "<program> -runtasks" every minute, and the
// runner launches every work item whose run time fell since its last check as its own process
// (the program with "-ranking" or "-submit" and the project file: an unattended run).

#include "saTask.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace qv {

// The switch the hook starts the program with.
inline const QString kRunDueTasksSwitch = QStringLiteral("-runtasks");

class ITaskActivationHook {
public:
    virtual ~ITaskActivationHook() = default;
    // Makes the hook start `program` with `arguments` every minute; true when it is in place.
    virtual bool Install(const QString &program, const QStringList &arguments) = 0;
    virtual bool Remove() = 0;
    virtual bool IsInstalled() const = 0;
};

// The hook the scheduler installs when it opens; none (the default, and in tests) installs nothing.
void SetTaskActivationHook(std::shared_ptr<ITaskActivationHook> hook);
std::shared_ptr<ITaskActivationHook> TaskActivationHook();
// Installs the hook for this program when it is not in place yet; true without a hook.
bool EnsureActivationHook();

// Runs an outside command with an argument list (never a shell) and optional input;
// returns its exit code, -1 when it could not start. Tests replace it.
using CommandRunner = std::function<int(const QString &program, const QStringList &args,
                                        const QByteArray &input, QByteArray *output)>;
CommandRunner DefaultCommandRunner();

// The systemd user timer: "<name>.service" and "<name>.timer" under `unitFolder`.
class TSystemdTimerHook : public ITaskActivationHook {
public:
    TSystemdTimerHook(QString unitFolder, CommandRunner run);
    bool Install(const QString &program, const QStringList &arguments) override;
    bool Remove() override;
    bool IsInstalled() const override;
    static QString ServiceUnit(const QString &program, const QStringList &arguments);
    static QString TimerUnit();

private:
    QString m_folder;
    CommandRunner m_run;
};

// One line of the user's crontab, marked so it is found again.
class TCrontabHook : public ITaskActivationHook {
public:
    explicit TCrontabHook(CommandRunner run);
    bool Install(const QString &program, const QStringList &arguments) override;
    bool Remove() override;
    bool IsInstalled() const override;
    static QString CronLine(const QString &program, const QStringList &arguments);

private:
    QString CurrentTable() const;
    bool WriteTable(const QString &table);
    CommandRunner m_run;
};

// The systemd timer where a systemd user instance runs, else the crontab line.
std::shared_ptr<ITaskActivationHook> NewDefaultActivationHook();

// Starts a process for a due work item; true when it started.
using TaskLauncher = std::function<bool(const QString &program, const QStringList &arguments,
                                        const QString &workingDirectory)>;

struct TDueRun {
    QString taskName;
    QString program;
    QStringList arguments;
    QDateTime scheduledAt;
};

// Launches every work item with a run time in (since, now] once (missed runs collapse into
// one), records the run and returns what it started.
QList<TDueRun> RunDueTasks(TTaskScheduler &scheduler, const QDateTime &since, const QDateTime &now,
                           const TaskLauncher &launch);

// The hook's entry: the runs since the last check stored in the task folder ("last-check"),
// then the check time is moved to now. A first check looks one minute back.
QList<TDueRun> RunDueTasksNow(TTaskScheduler &scheduler, const TaskLauncher &launch);

} // namespace qv
