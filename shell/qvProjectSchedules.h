#pragma once
// Scheduled runs of a project follow its file: a rename or move points them at the new path,
// deleting the project removes them. Work items name the project file in their parameters
// ("-ranking" or "-submit", a blank and the file in double quotes).

#include <QString>

namespace qv {

class TTaskScheduler;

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
