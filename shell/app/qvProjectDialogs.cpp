/*
 * Connects the shell to the project dialogs and to scheduled runs: two callbacks go into the
 * shared hooks object, and a separate function starts the due tasks as detached processes and
 * returns an exit code.
 */
#include "qvProjectDialogs.h"

#include "platform/saActivationHook.h"
#include "qvNewProjectWizard.h"
#include "qvProjectProperties.h"
#include "qvShellHooks.h"

#include <QProcess>

namespace qv {

void InstallProjectDialogs()
{
    ShellHooks &hooks = Hooks();
    hooks.projectProperties = [](TQVProject *project, const QString &fileName) {
        return ShowProjectProperties(project, fileName);
    };
    hooks.newProjectWizard = [](TQVProject *project) {
        NewProjectResult result;
        result.confirmed = ShowNewProjectWizard(project, result.startAnalysis, result.fileName);
        return result;
    };
    // Scheduled runs are started by the user's systemd timer or crontab line.
    SetTaskActivationHook(NewDefaultActivationHook());
}

int RunDueTasksMain()
{
    try {
        TTaskScheduler scheduler;
        scheduler.Open();
        RunDueTasksNow(scheduler, [](const QString &program, const QStringList &args, const QString &folder) {
            return QProcess::startDetached(program, args, folder);
        });
        // Zero says only that nothing threw; startDetached() does not wait, so a started program
        // may still be running.
        return 0;
    } catch (const std::exception &) {
        return 1;
    }
}

} // namespace qv
