#pragma once
// "Website Analysis": the docked view in which the user selects the checks of the website
// analysis, starts and stops it, watches the check tree fill with results and keeps the
// history of snapshots. It hosts the run (shared/qvAnalysisRun.h), builds the tree from the
// catalogue whenever it receives a project, and answers the catalogue questions of the
// reports and the options dialog. The tree keeps every item's Checked flag equal to its node,
// which is what the run reads.

#include "shared/qvAnalysisAccess.h"
#include "shared/qvAnalysisHistory.h"

#include "app/qvBaseForm.h"
#include "app/qvReportSources.h"
#include "app/qvViewCommands.h"

#include <QHash>

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TsviValueItem;

namespace qvAnalysis {

class TAnalysisNode;
class TAnalysisRun;

class TfrmAnalysis : public TQVCustomForm,
                     public qv::IAnalysisCatalogue,
                     public qv::IAnalysisCommands,
                     public qv::IRefreshableView,
                     public IWebsiteAnalysis {
    Q_OBJECT
public:
    explicit TfrmAnalysis(QWidget *parent = nullptr);
    ~TfrmAnalysis() override;

    void LoadSettings() override;
    void SaveSettings() override;
    // Refuses without a project (telling the user so, unless unattended).
    bool Attach(int AView) override;
    // Refuses while a run is under way.
    bool Deattach() override;
    void CloseProject() override;
    // Loads the crawl kept in "technical.dat" and builds the check tree.
    void InitProject(TQVProject *AProject) override;
    // Builds the tree again (its texts follow the current language) and lets the optimisation
    // list reload.
    void Refresh() override;

    void InitializeItem(TsviValueItem *AItem) override;
    QString GetItemAnalysis(TsviValueItem *AItem) override;
    QString GroupIndexToCategory(int AIndex) override;

    void acStartAnalysisExecute() override;
    TAnalysisRun &AnalysisRun() override { return *FRun; }

    void UpdateActions();
    // The node of an item; nullptr when it has none.
    QTreeWidgetItem *NodeOf(const TsviValueItem *item) const;
    // "Check All" and "Uncheck All": disabled checks are never checked, but always unchecked.
    void acCheckAllExecute();
    void acUncheckAllExecute();
    // The settings dialog; when confirmed the exclusion list is saved and the tree rebuilt.
    void acAnalysisSettingsExecute();
    // Sorts by the column, ascending, or descending on a second click on the same column.
    void vtAnalysisHeaderClick(int column);

    // The history pane: the snapshots of the project, newest last.
    void LoadHistory();
    void acOpenHistoryExecute();
    void acDeleteHistoryExecute();
    void acHistoryExecute();

    QToolBar *ToolBar = nullptr;
    QTreeWidget *vtAnalysis = nullptr;
    QMenu *pmTree = nullptr;
    QTabWidget *pnlHistory = nullptr;
    QTreeWidget *lvHistory = nullptr;
    QMenu *pmHistory = nullptr;
    QSplitter *Splitter = nullptr;
    QAction *acStartAnalysis = nullptr;
    QAction *acStartNewAnalysis = nullptr;
    QAction *acStopAnalysis = nullptr;
    QAction *acAutoHistory = nullptr;
    QAction *acAutoReport = nullptr;
    QAction *acAnalysisSettings = nullptr;
    QAction *acCheckAll = nullptr;
    QAction *acUncheckAll = nullptr;
    QAction *acHistory = nullptr;
    QAction *acOpenHistory = nullptr;
    QAction *acDeleteHistory = nullptr;
    QAction *acGoToOptimization = nullptr;
    QAction *acGenerateReports = nullptr;

protected:
    // Builds the tree when it is not built yet, reloads the history; the status bar names the
    // selection of the view that shows.
    void showEvent(QShowEvent *event) override;
    // Frees the tree (not during a run): with many analysed pages its findings are the bulk of
    // the view's memory, and showing the view builds it again.
    void hideEvent(QHideEvent *event) override;

private:
    void CreateActions();
    void CreateHistoryPane();
    // Fills the tree from the project's analysis when the view shows; a hidden view only
    // forgets its nodes.
    void BuildTree();
    void ReleaseTree();
    TAnalysisNode *AddNode(QTreeWidgetItem *parent, TsviValueItem *item);
    void ShowItem(TsviValueItem *item);
    void ShowFindings(TsviValueItem *check);
    void UpdateTreeView(bool finished);
    void UpdateStatusBar();
    void vtAnalysisChecked(QTreeWidgetItem *node, int column);
    void SetAllChecks(bool checked);
    void ShowSummary();
    void LoadTableOfOptimization();
    // Runs a command of the window: a silent abort shows nothing, other failures a warning.
    void RunCommand(const std::function<void()> &command);

    TAnalysisRun *FRun;             // owned (child)
    TQVProject *FProject = nullptr; // the open project; not owned
    QHash<const TsviValueItem *, TAnalysisNode *> FNodes;
    QList<TSnapshotEntry> FHistory; // the entries of lvHistory, in its order
    bool FFilling = false;          // the tree is being filled: no change is the user's
    bool FTreeBuilt = false;        // the tree shows the project's analysis
    int FSortColumn = -1;
    bool FSortAscending = true;
};

} // namespace qvAnalysis
