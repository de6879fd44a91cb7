#pragma once
// Commands the frame (main window, unattended run) calls on feature views without knowing
// their classes. A view offers a command by also deriving from its interface; the frame
// finds it with dynamic_cast on the docked view. Each command runs to its end before it
// returns and raises on failure.

#include <QString>

class TQVProject;

namespace qv {

// The ranking view: runs the ranking check of the open project.
class IRankingCommands {
public:
    virtual ~IRankingCommands() = default;
    virtual void acStartQueryExecute() = 0;
};

// The submission view: submits the site; unattended also when no engine is checked.
class ISubmissionCommands {
public:
    virtual ~ISubmissionCommands() = default;
    virtual void acSubmitExecute() = 0;
};

// The website analysis view: analyses the open project's site and saves the project.
class IAnalysisCommands {
public:
    virtual ~IAnalysisCommands() = default;
    virtual void acStartAnalysisExecute() = 0;
};

// Views whose content follows the options (website analysis, optimisation).
class IRefreshableView {
public:
    virtual ~IRefreshableView() = default;
    virtual void Refresh() = 0;
};

// Views that keep project data in files of their own (back links, sitemap) and save them
// after the project was saved.
class IProjectDataView {
public:
    virtual ~IProjectDataView() = default;
    virtual void SaveProject() = 0;
};

// The project list view.
class IProjectsView {
public:
    virtual ~IProjectsView() = default;
    // Takes over a project the new project wizard filled as the open project, files it
    // under AFileName (made unique in the selected folder), locks, saves and lists it.
    virtual void AddNewProject(TQVProject *AProject, const QString &AFileName) = 0;
    virtual void RefreshSummary() = 0;
    // Rereads the projects folder.
    virtual void RefreshList() = 0;
};

} // namespace qv
