#include "qvProjectDialogs.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "data/qvDataModule.h"
#include "editor/qvHTMLEditor.h"
#include "model/qvClassesTemplates.h"
#include "model/qvRankEngines_v7.h"
#include "platform/saActivationHook.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "qvShellHooks.h"
#include "wizards/qvBulkProjectsWizard.h"
#include "wizards/qvConnectTest.h"
#include "wizards/qvEngineWizard.h"
#include "wizards/qvExportEngines.h"
#include "wizards/qvImportProjects.h"

#include <QProcess>

namespace qv {

namespace {

QStringList TemplateNames(TBaseTemplatesStorage *store)
{
    QStringList names;
    if (store)
        for (int i = 0; i < store->GetTemplates()->Count(); ++i)
            names << store->GetTemplates()->GetItem(i)->GetName();
    return names;
}

// The engine and template boxes of the project form read the data module and the shared
// stores when they open, so they always show what is loaded now.
void InstallProjectFormChoices()
{
    TProjectFormChoices choices;
    choices.engineNames = [] {
        QStringList names;
        if (DM && DM->RankEngines)
            for (const TEngineInfo *engine : *DM->RankEngines->GetEngines())
                names << engine->GetText();
        return names;
    };
    auto store = [](auto member) {
        return [member] { return SharedStores() ? TemplateNames(SharedStores()->*member) : QStringList(); };
    };
    choices.submissionTemplates = store(&TSharedStores::Submission);
    choices.customerTemplates = store(&TSharedStores::Customers);
    choices.reportTemplates = store(&TSharedStores::Reports);
    SetProjectFormChoices(std::move(choices));
}

} // namespace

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
    hooks.bulkProjects = [] {
        try {
            return ShowBulkProjectsWizard();
        } catch (const std::exception &e) {
            // The files saved before the failing one are there: the list shows them.
            AskUser(TAskKind::Error, QString(), QString::fromUtf8(e.what()));
            return true;
        }
    };
    hooks.importProjects = [] {
        QString text;
        return TfrmImportProjects::Execute(text) ? text.split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
    };
    // The Tools menu's editor starts on no file; the site tools open it on their own files.
    hooks.htmlEditor = [] { EditHTMLFile({}, {}, nullptr, {}, {}, 0, 0, 0, false); };
    hooks.engineWizard = [] { ShowEngineWizard(); };
    hooks.exportEngines = [] { ShowExportEngines(); };
    hooks.testConnection = [] { ShowConnectTest(); };
    InstallProjectFormChoices();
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
        return 0;
    } catch (const std::exception &) {
        return 1;
    }
}

} // namespace qv
