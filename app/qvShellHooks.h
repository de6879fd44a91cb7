#pragma once
// Dialogs and tools that the main window's commands open but other units build. Each unit
// installs its entry when it is linked in; a command whose entry is empty stays disabled.

#include <QString>
#include <QStringList>

#include <functional>

class TQVProject;

namespace qv {

struct NewProjectResult {
    bool confirmed = false;
    bool startAnalysis = false;
    QString fileName;
};

struct ShellHooks {
    std::function<bool()> showOptions;                                        // true when confirmed
    std::function<bool(TQVProject *, const QString &fileName)> projectProperties;
    std::function<NewProjectResult(TQVProject *)> newProjectWizard;
    std::function<QStringList()> importProjects;                              // files to convert
    std::function<void()> htmlEditor;
    std::function<void()> engineWizard;
    std::function<void()> exportEngines;
    std::function<void()> testConnection;
    std::function<bool()> bulkProjects;                                       // true when projects were made
};

// The program-wide entries.
ShellHooks &Hooks();

} // namespace qv
