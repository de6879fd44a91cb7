#pragma once
// Starts the program as a returning user does: fresh settings, a project of the given address
// saved in the documents folder as the last one opened, no update check, questions answered No.
// The program is returned once its main window has reopened the project; nullptr when it did
// not start or did not reopen it.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

// The settings of a returning user whose last project is file: no update check, and the project
// reopened at start when openLastProject says so.
inline void RememberLastProject(const QString &file, bool openLastProject)
{
    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
    settings.WriteString(SettingsSection, QStringLiteral("g_LastProject"), file);
    settings.WriteBool(SettingsSection, QStringLiteral("g_OpenLastProject"), openLastProject);
}

// Starts the program on a project file saved before, as a restart does.
inline std::unique_ptr<qv::TProgram> StartWithProjectFile(const QString &file)
{
    ResetProgramSettings();
    QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    RememberLastProject(file, true);
    auto program = std::make_unique<qv::TProgram>();
    if (!program->Start(false))
        return nullptr;
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    TfrmMain *form = program->MainForm();
    form->show();
    const QDeadlineTimer deadline(10000);
    while (form->CurrentFile() != file && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return form->CurrentFile() == file ? std::move(program) : nullptr;
}

// Starts the program on a project saved first in the documents folder as `fill` makes it.
inline std::unique_ptr<qv::TProgram> StartWithSavedProject(const QString &fileName,
                                                           const std::function<void(TQVProject &)> &fill)
{
    QDir projects(DefaultDocumentsPath());
    if (!projects.mkpath(QStringLiteral(".")))
        return nullptr;
    const QString file = projects.filePath(fileName);
    {
        TQVProject project;
        fill(project);
        project.SaveToFile(file);
    }
    return StartWithProjectFile(file);
}

inline std::unique_ptr<qv::TProgram> StartWithLastProject(const QString &fileName, const QString &url)
{
    return StartWithSavedProject(fileName, [&url](TQVProject &project) { project.SetURL(url); });
}
