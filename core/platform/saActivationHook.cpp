/*
 * Installs a once-a-minute start of the program through systemd or cron, and on such a start
 * launches the work items that have come due. EnsureActivationHook asks the one process-wide hook
 * whether it is in place and installs it if not; both hook classes reach the system tools through
 * the CommandRunner they were given. On a start, RunDueTasksNow works out the time window from a
 * state file, hands it to RunDueTasks and stores the window's end afterwards.
 */
#include "saActivationHook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace qv {

namespace {

const QString kUnitName = QStringLiteral("quorvane11-tasks");
// The shell sees the marker as a comment, so it can trail the command; Install and Remove find
// their line by this ending.
const QString kCronMarker = QStringLiteral("# quorvane11-tasks");
std::shared_ptr<ITaskActivationHook> g_hook;

// systemd's quoting: every argument in double quotes, backslash and quote escaped, % doubled.
QString SystemdQuote(const QString &arg)
{
    QString q = arg;
    // Backslashes go first, or the ones added before quotes would be doubled too: a"b becomes
    // "a\"b".
    q.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    q.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A POSIX shell word in single quotes; cron also treats % as a line break, so it is escaped.
QString CronQuote(const QString &arg)
{
    QString q = arg;
    // A quote closes the word, adds an escaped quote and reopens it: it's 5% becomes 'it'\''s
    // 5\%'.
    q.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    q.replace(QLatin1Char('%'), QLatin1String("\\%"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

bool WriteFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

} // namespace

void SetTaskActivationHook(std::shared_ptr<ITaskActivationHook> hook) { g_hook = std::move(hook); }
std::shared_ptr<ITaskActivationHook> TaskActivationHook() { return g_hook; }

bool EnsureActivationHook()
{
    if (!g_hook)
        return true;
    if (g_hook->IsInstalled())
        return true;
    return g_hook->Install(QCoreApplication::applicationFilePath(), {kRunDueTasksSwitch});
}

CommandRunner DefaultCommandRunner()
{
    // Gives -1 for a failed start, a timeout or a crash, so callers need only compare with 0. The
    // output is left untouched on the early returns.
    return [](const QString &program, const QStringList &args, const QByteArray &input, QByteArray *output) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(10000))
            return -1;
        p.write(input);
        // Signals the end of input: "crontab -" reads until it, and would otherwise wait until the
        // 30-second limit.
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return -1;
        if (output)
            *output = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
}

// ---- systemd

TSystemdTimerHook::TSystemdTimerHook(QString unitFolder, CommandRunner run)
    : m_folder(std::move(unitFolder)), m_run(std::move(run))
{
}

QString TSystemdTimerHook::ServiceUnit(const QString &program, const QStringList &arguments)
{
    QStringList words{SystemdQuote(program)};
    for (const QString &a : arguments)
        words << SystemdQuote(a);
    // With oneshot the unit counts as starting until the program exits, so a timer tick during a
    // long pass starts no second one.
    return QStringLiteral("[Unit]\nDescription=Quorvane 11 scheduled tasks\n\n"
                          "[Service]\nType=oneshot\nExecStart=%1\n").arg(words.join(QLatin1Char(' ')));
}

QString TSystemdTimerHook::TimerUnit()
{
    // No Unit= line is given, so systemd pairs the timer with the service of the same base name.
    // AccuracySec narrows the default one-minute slack, which could otherwise delay a tick by
    // nearly a whole period.
    return QStringLiteral("[Unit]\nDescription=Quorvane 11 scheduled tasks, every minute\n\n"
                          "[Timer]\nOnCalendar=*-*-* *:*:00\nAccuracySec=1s\nPersistent=true\n\n"
                          "[Install]\nWantedBy=timers.target\n");
}

bool TSystemdTimerHook::Install(const QString &program, const QStringList &arguments)
{
    if (!QDir().mkpath(m_folder)
        || !WriteFile(QDir(m_folder).filePath(kUnitName + QStringLiteral(".service")), ServiceUnit(program, arguments))
        || !WriteFile(QDir(m_folder).filePath(kUnitName + QStringLiteral(".timer")), TimerUnit()))
        return false;
    const QString systemctl = QStringLiteral("systemctl");
    // The reload must follow the files and precede enable, so that systemd knows the new units.
    return m_run(systemctl, {QStringLiteral("--user"), QStringLiteral("daemon-reload")}, {}, nullptr) == 0
           && m_run(systemctl, {QStringLiteral("--user"), QStringLiteral("enable"), QStringLiteral("--now"),
                                kUnitName + QStringLiteral(".timer")}, {}, nullptr) == 0;
}

bool TSystemdTimerHook::Remove()
{
    // Disabled while the unit files still exist, since systemctl reads them to undo the enabling.
    // Its result is ignored; success means that the timer file is gone.
    m_run(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                                        kUnitName + QStringLiteral(".timer")}, {}, nullptr);
    QFile::remove(QDir(m_folder).filePath(kUnitName + QStringLiteral(".service")));
    QFile::remove(QDir(m_folder).filePath(kUnitName + QStringLiteral(".timer")));
    return !IsInstalled();
}

bool TSystemdTimerHook::IsInstalled() const
{
    return QFile::exists(QDir(m_folder).filePath(kUnitName + QStringLiteral(".timer")));
}

// ---- crontab

TCrontabHook::TCrontabHook(CommandRunner run) : m_run(std::move(run)) {}

QString TCrontabHook::CronLine(const QString &program, const QStringList &arguments)
{
    QStringList words{CronQuote(program)};
    for (const QString &a : arguments)
        words << CronQuote(a);
    return QStringLiteral("* * * * * %1 %2").arg(words.join(QLatin1Char(' ')), kCronMarker);
}

QString TCrontabHook::CurrentTable() const
{
    QByteArray output;
    // "crontab -l" fails for a user without a table: that is an empty table.
    if (m_run(QStringLiteral("crontab"), {QStringLiteral("-l")}, {}, &output) != 0)
        return QString();
    return QString::fromUtf8(output);
}

bool TCrontabHook::WriteTable(const QString &table)
{
    // Replaces the whole table, so the text must carry the user's other lines too.
    return m_run(QStringLiteral("crontab"), {QStringLiteral("-")}, table.toUtf8(), nullptr) == 0;
}

bool TCrontabHook::Install(const QString &program, const QStringList &arguments)
{
    QStringList lines = CurrentTable().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Drops an earlier marked line, so that a repeated install does not start the program twice a
    // minute.
    lines.removeIf([](const QString &l) { return l.endsWith(kCronMarker); });
    lines << CronLine(program, arguments);
    return WriteTable(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool TCrontabHook::Remove()
{
    QStringList lines = CurrentTable().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeIf([](const QString &l) { return l.endsWith(kCronMarker); });
    return WriteTable(lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool TCrontabHook::IsInstalled() const { return CurrentTable().contains(kCronMarker); }

std::shared_ptr<ITaskActivationHook> NewDefaultActivationHook()
{
    // The folder exists only when systemd is the running init; having systemctl installed is not
    // enough.
    const bool systemd = QDir(QStringLiteral("/run/systemd/system")).exists()
                         && !QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty();
    if (systemd) {
        const QString units = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                              + QStringLiteral("/systemd/user");
        return std::make_shared<TSystemdTimerHook>(units, DefaultCommandRunner());
    }
    return std::make_shared<TCrontabHook>(DefaultCommandRunner());
}

// ---- runner

QList<TDueRun> RunDueTasks(TTaskScheduler &scheduler, const QDateTime &since, const QDateTime &now,
                           const TaskLauncher &launch)
{
    QList<TDueRun> started;
    scheduler.Refresh();
    for (int i = 0; i < scheduler.Count(); ++i) {
        TTaskItem *item = scheduler.GetItem(i);
        try {
            item->Activate();
            // (since, now]: a run exactly at the last check was started by that check.
            QList<QDateTime> due = item->GetRunTimes(since.addMSecs(1), now, 1000);
            if (!due.isEmpty()) {
                // Honours quotes: -submit "My file" gives two arguments.
                const QStringList args = QProcess::splitCommand(item->Parameters());
                if (launch(item->ApplicationName(), args, item->WorkingDirectory())) {
                    started.append({item->Name(), item->ApplicationName(), args, due.last()});
                    // Saved at once, because Deactivate(false) below drops unsaved changes.
                    item->RecordRun(now);
                    item->Save();
                }
            }
            item->Deactivate(false);
        } catch (const std::exception &) {
            item->Deactivate(false); // a damaged record does not stop the others
        }
    }
    return started;
}

QList<TDueRun> RunDueTasksNow(TTaskScheduler &scheduler, const TaskLauncher &launch)
{
    const QString stateFile = scheduler.Folder() + QStringLiteral("last-check");
    // Read once: it ends this window and starts the next, so the two meet with no gap or overlap.
    const QDateTime now = scheduler.Now();
    QDateTime since;
    QFile state(stateFile);
    if (state.open(QIODevice::ReadOnly))
        since = QDateTime::fromString(QString::fromUtf8(state.readAll()).trimmed(), Qt::ISODate);
    state.close();
    // Covers a missing or unreadable state and a clock that was set back.
    if (!since.isValid() || since > now)
        since = now.addSecs(-60);
    const QList<TDueRun> runs = RunDueTasks(scheduler, since, now, launch);
    // Comes after the pass, so an exception from it leaves the old check time in place.
    WriteFile(stateFile, now.toString(Qt::ISODateWithMs));
    return runs;
}

} // namespace qv
