/*
 * Finds the scheduled work items whose parameters name a given project, or one below a given
 * folder, and rewrites or deletes them. Both public operations go through ForEachRunOf, which
 * activates each item, reads its project and passes the matches to a visitor. The parameters are
 * written and read by a matching pair of functions, so a quoted path comes back unchanged.
 */
#include "qvProjectSchedules.h"

#include "platform/saTask.h"

#include <QDir>
#include <QProcess>

namespace qv {

namespace {

// The path relation: the same file, or a file below the folder.
bool IsSameOrBelow(const QString &path, const QString &fileOrFolder)
{
    const QString a = QDir::cleanPath(path), b = QDir::cleanPath(fileOrFolder);
    // The added slash keeps a neighbour with the same beginning out: "/p/site2" is not below
    // "/p/site".
    return a == b || a.startsWith(b + QLatin1Char('/'));
}

// Visits every work item that names a project at or below `path`.
template <typename Visit>
int ForEachRunOf(TTaskScheduler &scheduler, const QString &path, Visit visit)
{
    scheduler.Refresh();
    // The names are collected before any visit, because a visit may delete its item and shift the
    // indexes.
    QStringList names;
    for (int i = 0; i < scheduler.Count(); ++i)
        names << scheduler.GetItem(i)->Name();
    int count = 0;
    for (const QString &name : names) {
        TTaskItem *item = scheduler.ActivateTask(name);
        if (!item)
            continue;
        try {
            item->Activate();
            const QString project = ScheduledRunProject(item->Parameters());
            const bool matches = !project.isEmpty() && IsSameOrBelow(project, path);
            if (matches) {
                // The visitor must deactivate the item itself; only items that don't match are
                // released here. If it throws, the item is not counted and the loop goes on with
                // the next name.
                visit(item, project);
                ++count;
            } else {
                item->Deactivate(false);
            }
        } catch (const std::exception &) {
            // a damaged record belongs to nobody
        }
    }
    return count;
}

} // namespace

QString ScheduledRunParameters(const QString &runSwitch, const QString &projectFile)
{
    // Inside quotes, a literal quote is written as three (QProcess::splitCommand reads it back).
    return runSwitch + QStringLiteral(" \"") + QString(projectFile).replace(QLatin1String("\""), QLatin1String("\"\"\""))
           + QLatin1Char('"');
}

QString ScheduledRunProject(const QString &parameters)
{
    const QStringList args = QProcess::splitCommand(parameters);
    return args.size() >= 2 ? args[1] : QString();
}

int RetargetScheduledRuns(TTaskScheduler &scheduler, const QString &oldPath, const QString &newPath)
{
    const QString oldClean = QDir::cleanPath(oldPath);
    return ForEachRunOf(scheduler, oldPath, [&](TTaskItem *item, const QString &project) {
        const QString runSwitch = QProcess::splitCommand(item->Parameters()).value(0);
        // Both paths are cleaned, so the length cuts exactly: moving "/p/a" to "/q" turns "/p/a/x"
        // into "/q" + "/x". For the project file itself nothing is left over and the new path
        // stands alone.
        const QString moved = QDir::cleanPath(newPath) + QDir::cleanPath(project).mid(oldClean.size());
        item->SetParameters(ScheduledRunParameters(runSwitch, moved));
        item->Deactivate(true);
    });
}

int RemoveScheduledRuns(TTaskScheduler &scheduler, const QString &path)
{
    return ForEachRunOf(scheduler, path, [&](TTaskItem *item, const QString &) {
        // The name is copied while the item is active, since it is needed after the item is
        // released.
        const QString name = item->Name();
        item->Deactivate(false);
        scheduler.DeleteTask(name);
    });
}

} // namespace qv
