#pragma once
// Commands the frame (main window, unattended run) and other views call on feature views
// without knowing their classes. A view offers a command by also deriving from its interface;
// the frame finds it with dynamic_cast on the docked view, another view through the view host
// (qv::OpenViewAs in the shell kit's host/qvShellHost.h), which builds the view when needed.
// Each command runs to its end before it returns and raises on failure unless it says
// otherwise.

#include <QString>

class TQVProject;
class TsviValueItem;

namespace qv {

// The ranking view: runs the ranking check of the open project.
class IRankingCommands {
public:
    virtual ~IRankingCommands() = default;
    virtual void acStartQueryExecute() = 0;
};

// The submission view: submits the site; unattended also when no engine is checked. The fix
// editor of the optimisation list first shows the view on its automatic page (the main
// window's action "acSubmissionAuto"), then selects what a finding asks for.
class ISubmissionCommands {
public:
    virtual ~ISubmissionCommands() = default;
    virtual void acSubmitExecute() = 0;
    // Shows the engines the project's submission records recommend, checked.
    virtual void SelectRecommended() = 0;
    // Takes up the engine a finding names (its engine data): selects that engine alone among
    // the engines of its kind and submits to it at once, or opens its manual submission page.
    // Never raises.
    virtual void SelectEngineForSubmission(TsviValueItem *AItem) = 0;
};

// The SEO analyzer view: the keyword manager shows it (the main window's action
// "acSEOAnalyzer") and has it analyse one page for one primary keyword.
class IAnalyzerCommands {
public:
    virtual ~IAnalyzerCommands() = default;
    virtual void AnalyseURL(const QString &AURL, const QString &AKeyword) = 0;
};

// The website analysis view: analyses the open project's site and saves the project.
class IAnalysisCommands {
public:
    virtual ~IAnalysisCommands() = default;
    virtual void acStartAnalysisExecute() = 0;
};

// The optimisation view: the website analysis has it write a new analysis report after a run
// (its "Auto-create New Report" option, and every unattended run) and list it in its history.
class IOptimizationCommands {
public:
    virtual ~IOptimizationCommands() = default;
    virtual void GenerateAnalysisReport() = 0;
    virtual void LoadHistory() = 0;
};

// The optimisation view's list: the website analysis has it rebuild its trees from the open
// project when the analysis is docked or refreshed.
class IOptimizationTable {
public:
    virtual ~IOptimizationTable() = default;
    virtual void LoadTable() = 0;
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

// Views that a failed save may leave holding work only in memory once they are hidden (the SEO
// analyzer's pages). The main window has them save it before the program quits, while its
// window still shows, so that a failure again is told before the work goes.
class IUnsavedWorkView {
public:
    virtual ~IUnsavedWorkView() = default;
    // Saves what a hidden view kept after a failed save, telling the user when this fails too.
    virtual void SaveUnsavedWork() = 0;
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
