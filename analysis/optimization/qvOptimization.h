#pragma once
// "Analysis Report": the docked view that lists the findings of the open project's website
// analysis in three trees (the crawled pages with their problems, the open problems, the whole
// check tree), filters them by the user's filter groups, marks findings optimized, excluded or
// unknown, opens the fix dialog of a finding, and shows a finding's details with the rating
// history chart. Its report tab writes, lists, shows, prints and exports the analysis report.

#include "qvFilterBlock.h"
#include "qvOptimizationList.h"
#include "shared/qvOptimizationPages.h"

#include "app/qvBaseForm.h"
#include "app/qvHeaderSort.h"
#include "app/qvReportSources.h"
#include "app/qvViewCommands.h"

#include <QHash>

class QAction;
class QChartView;
class QLabel;
class QModelIndex;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;

namespace qv {
class TReportPage;
}

namespace qvSiteMapTypes {
class TCrawlTreeModel;
class TLinkCheckManager;
struct TTreeNode;
}

namespace qvOptimization {

class TfrmOptimization : public TQVCustomForm,
                         public qv::IOptimizationReport,
                         public qv::IOptimizationTable,
                         public qv::IOptimizationCommands,
                         public qvAnalysis::IOptimizationPages {
    Q_OBJECT
public:
    explicit TfrmOptimization(QWidget *parent = nullptr);
    ~TfrmOptimization() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    // Repaints, rebuilds the trees and repaints the overall tree.
    void Refresh();
    // Rebuilds the three trees from the open project.
    void LoadTable() override;

    bool IsFiltered(const TsviValueItem *AItem) override;
    bool IsFiltered(const TTop10Item *AItem) override;
    QString ReportFileName() const override { return FReportFileName; }

    // The report of the open project with its chart picture; raises when it cannot be written.
    void GenerateAnalysisReport() override;
    // Lists the project's analysis reports.
    void LoadHistory() override;
    // Redraws the rating chart from the project's rating history.
    void GenerateChart();
    void ShowReportPage() override;
    qv::TReportPage *ReportPage() const { return FReport; }

    void UpdateActions();
    void UpdateStatusCounts();

    // Filter commands.
    void acNewFilterExecute();
    void acApplyFilterExecute();
    void EditBlock(int index);
    void RemoveBlock(int index);
    void SetBlockJoin(int index, bool boolAnd);
    // False (with a warning shown) when the file could not be written or read.
    bool SaveFilter(const QString &fileName);
    bool LoadFilter(const QString &fileName);
    void RebuildFilterStrip();
    TFilterBlocks *FilterBlocks() const { return FFilterBlocks; }
    bool Filtered() const { return FFiltered; }
    // The columns offered to the filter dialog.
    TFilterDataArray FilterData() const;

    // Status commands on the current target.
    void acSetOptimizedExecute();
    void acExcludeExecute();
    void acResetExecute();
    void acFixExecute();
    void acOpenURLExecute();
    void acLinkCopyExecute();
    void acLinkNavigateExecute();

    // The node of a finding in the overall tree; nullptr when it is not listed.
    QTreeWidgetItem *NodeOf(const TsviValueItem *item) const { return FNodes.value(item); }
    TsviValueItem *ItemOf(const QTreeWidgetItem *node) const;
    // The finding of a cell of the problems tree; nullptr when it has none.
    TsviValueItem *CellFinding(const QModelIndex &index) const;
    // The text a cell of the problems tree shows.
    QString ProblemsCellText(const QModelIndex &index) const;
    qvSiteMapTypes::TCrawlTreeModel *ProblemsModel() const { return FProblems; }
    // A header click on the problems tree: the sort column again while ascending turns to
    // descending, any other column sorts ascending.
    void SortProblems(int column);
    // Widens the problems tree's address column to its longest shown address, as long as the
    // user has not given the column a width of their own; only while the tree is on screen
    // (turning to its tab fits it too).
    void FitProblemsAddressColumn();

    QTabWidget *PageControl = nullptr;
    QTreeView *vtProblems = nullptr;
    QTreeWidget *vtAnalysisSimple = nullptr;
    QTreeWidget *vtAnalysis = nullptr;
    QTabWidget *pnlSimple = nullptr;
    QWidget *dockDetails = nullptr;
    QWidget *pnlDetails = nullptr;
    QLabel *lblElement = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblImportance = nullptr;
    QLabel *imgStatus = nullptr;
    QLabel *lblDetails = nullptr;
    QLabel *lblRecomendations = nullptr;
    QLabel *lblReadMore = nullptr;
    QWidget *dockRatingHistory = nullptr;
    QChartView *Chart = nullptr;
    QWidget *dockFilter = nullptr;
    QScrollArea *Scroller = nullptr;
    QLabel *lblNewFilter = nullptr;
    QToolBar *tbCommands = nullptr;

    QAction *acFix = nullptr;
    QAction *acSetOptimized = nullptr;
    QAction *acExclude = nullptr;
    QAction *acReset = nullptr;
    QAction *acViewDetails = nullptr;
    QAction *acOpenURL = nullptr;
    QAction *acViewRatingHistory = nullptr;
    QAction *acViewFilter = nullptr;
    QAction *acApplyFilter = nullptr;
    QAction *acNewFilter = nullptr;
    QAction *acLoadFilter = nullptr;
    QAction *acSaveFilter = nullptr;
    QAction *acLinkCopy = nullptr;
    QAction *acLinkNavigate = nullptr;
    QAction *acReportSettings = nullptr;
    QAction *acExportPDF = nullptr;
    QAction *acExportCSV = nullptr;
    QAction *acExportExcel = nullptr;
    QAction *acExportWord = nullptr;

protected:
    // Builds the lists when they are not built yet (LoadTable of a hidden view only drops them).
    void showEvent(QShowEvent *event) override;
    // Frees the lists: with many analysed pages they are the bulk of the view's memory.
    void hideEvent(QHideEvent *event) override;

private:
    void CreateActions();
    void CreateTrees();
    void CreateDetails();
    void CreateFilterStrip();
    void CreateReportTab();
    void CreateRatingChart();
    // The tree the tree exports write: the open problems on tab 0, else the overall tree.
    QTreeWidget *ExportedTree() const;
    QString ExportName() const;
    void GenerateShownReport();
    void acReportSettingsExecute();
    void TabChanged(int index);

    QTreeWidgetItem *AddAnalysisNode(QTreeWidgetItem *parent, TsviValueItem *item);
    void AddSimpleNode(TsviValueItem *item);
    void ShowAnalysisNode(QTreeWidgetItem *node);
    void LoadProblems();
    void ProblemsCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void FocusProblemsCell(const QModelIndex &index);
    // Orders the problems tree by the last header click (nothing before the first).
    void ApplyProblemsSort();
    void SortByHeader(QTreeWidget *tree, int column);

    void ShowDetails(TsviValueItem *item, bool isGroup);
    void SelectionChanged(QTreeWidget *tree);
    // The finding the status commands work on, and its node in the active tree (none for a
    // cell of the problems tree).
    TsviValueItem *CommandTarget(QTreeWidget **tree, QTreeWidgetItem **node) const;
    void SetTargetStatus(TOptimizationStatus status);
    bool ProblemsFocused() const;
    void ReloadAfterFilterChange();
    void ReleaseTables();
    // The first check of the overall tree becomes the current item and takes the focus.
    void SelectFirstCheck();

    TFilterBlocks *FFilterBlocks;                  // owned (child)
    bool FFiltered = false;
    QString FReportFileName;
    qv::TReportPage *FReport = nullptr;            // the report tab (child)
    QString FCurrentFileName;
    QString FFilterFolder;                         // the folder the filter dialogs used last
    TQVProject *FProject = nullptr;                // the open project; not owned
    qvSiteMapTypes::TCrawlTreeModel *FProblems;    // owned (child)
    QHash<const TsviValueItem *, QTreeWidgetItem *> FNodes;
    QList<QWidget *> FStripWidgets;                // group summaries and join boxes in Scroller
    QHBoxLayout *FStripLayout = nullptr;
    QWidget *FLastTree = nullptr;                  // the tree the user worked in last
    qv::THeaderSort FProblemsSort;                 // the sort each tree was last given
    qv::THeaderSort FAnalysisSort;
    qv::THeaderSort FSimpleSort;
    bool FLoading = false;
    bool FProblemsAddressWidthOwn = false;         // the user gave the address column its width
    bool FFittingProblemsAddress = false;          // the width changing now is the fit's, not the user's
    bool FTablesBuilt = false;                     // the lists show the project's analysis
};

} // namespace qvOptimization
