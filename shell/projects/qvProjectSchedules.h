#pragma once
// Scheduled runs of a project follow its file: a rename or move points them at the new path,
// deleting the project removes them. Work items name the project file in their parameters
// ("-ranking" or "-submit", a blank and the file in double quotes).

#include <QString>

namespace qv {

class TTaskScheduler;
class TTaskItem;

// The two scheduled runs of one project while its properties are edited: opened (or created)
// when the dialog fills, edited in memory, saved on OK and discarded on Cancel. A saved run
// always carries the program and its arguments; a run left without triggers is removed.
class TProjectSchedules {
public:
    enum Kind { Ranking = 0, Submission = 1 };
    TProjectSchedules(TTaskScheduler &scheduler, const QString &projectID, const QString &projectFile,
                      const QString &program, const QString &creator);
    ~TProjectSchedules();

    // Failures leave that run out (the label then tells why).
    void Open();
    TTaskItem *Item(Kind kind) const { return m_items[kind]; }
    QString TaskName(Kind kind) const;
    // The run's trigger text, "Task not scheduled", or the reason it could not be opened.
    QString Label(Kind kind) const;
    // False when a run was set or changed but nothing on this system starts scheduled runs
    // (neither a systemd user instance nor cron could take the timer): it will not run by
    // itself. A run saved as it was opened says nothing again.
    bool Save();
    void Discard();

private:
    TTaskScheduler &m_scheduler;
    QString m_projectID, m_projectFile, m_program, m_creator;
    TTaskItem *m_items[2] = {nullptr, nullptr}; // owned by the scheduler
    QString m_errors[2];
    QString m_openedLabels[2]; // the trigger texts as opened
};

// The parameters of a scheduled run of `projectFile` with `runSwitch` ("-ranking", "-submit").
QString ScheduledRunParameters(const QString &runSwitch, const QString &projectFile);
// The project file named in a work item's parameters; empty when there is none.
QString ScheduledRunProject(const QString &parameters);

// Points every work item of `oldPath` (a project file, or a folder and everything below it)
// at `newPath`; returns how many changed.
int RetargetScheduledRuns(TTaskScheduler &scheduler, const QString &oldPath, const QString &newPath);
// Deletes every work item of `path` (a project file, or a folder and everything below it).
int RemoveScheduledRuns(TTaskScheduler &scheduler, const QString &path);

} // namespace qv
