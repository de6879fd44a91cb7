#pragma once
// "Tools: SEO Analyzer": the docked view of the SEO analyzer in four pages the navigation
// selects (0 Website, 1 Report, 2 Compare, 3 Top 10 Compare). The Website page shows the page
// tree of the analyzer's crawl with the details of the selected page (its report, its source,
// its preview) and the page's keywords; the Report page the dated analysis reports with their
// history; the Compare page two compared documents; the Top 10 Compare page the grid of the
// user's page against the pages ranking for a keyword. The runs are TAnalyzerRun's
// (qvAnalyzer2Run.h), the report texts qvAnalyzer2Reports.h's.

#include "qvAnalyzer2Reports.h"
#include "qvAnalyzer2Run.h"
#include "qvAnalyzer2Tree.h"

#include "app/qvBaseForm.h"
#include "app/qvHeaderSort.h"
#include "app/qvReportSources.h"
#include "app/qvViewCommands.h"

#include <QPointer>

class QAction;
class QComboBox;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QsciScintilla;

namespace qvAnalyzer {

class TReportBrowser;

class TfrmAnalyzer2 : public TQVCustomForm,
                      public qv::IAnalyzerCommands,
                      public qv::IAnalyzerPages,
                      public qv::IUnsavedWorkView {
    Q_OBJECT
public:
    explicit TfrmAnalyzer2(QWidget *parent = nullptr);
    ~TfrmAnalyzer2() override;

    int GetActiveView() const override;
    void SetActiveView(int AValue) override;
    void LoadSettings() override;
    void SaveSettings() override;
    // Refuses without a project, telling the user so.
    bool Attach(int AView) override;
    // Refuses while a page run is under way.
    bool Deattach() override;
    // Saves the pages while the view shows, or when the hidden view kept them after a failed save.
    void CloseProject() override;
    // Reads the project's pages at once while the view shows; a hidden view reads them when it
    // shows, or when the reports ask for them.
    void InitProject(TQVProject *AProject) override;

    // IAnalyzerCommands
    void AnalyseURL(const QString &AURL, const QString &AKeyword) override;
    // IAnalyzerPages
    int PageCount() const override;
    qv::TAnalyzerPageFacts Page(int AIndex) const override;
    // IUnsavedWorkView
    void SaveUnsavedWork() override;

    TAnalyzerRun &Run() { return *FRun; }
    void UpdateActions();
    void UpdateStatusLine();

    // Page tree.
    TTreeNode *SelectedNode() const;
    void SelectNode(TTreeNode *node);
    void vtLinkCheckerHeaderClick(int column);
    const qv::THeaderSort &Sort() const { return FSort; }
    // Searches the tree from the selected node for an address holding text.
    void FindURL(const QString &text, bool matchCase, bool down);
    void FindDialogClose();
    void acOpenURLExecute();
    void acCopyURLExecute();
    void acEditExecute();
    // The program to open the selected page with (the "Open with..." submenu is filled with them).
    void FillOpenWithMenu();

    // Keyword panel.
    bool KeywordsEdited() const { return FKeywordsEdited; }
    void ShowPageKeywords(TTreeNode *node);
    void StorePageKeywords(TTreeNode *node);
    void CleanKeywordLines();
    void btnResetClick();
    void acResetKeywordsExecute();
    void btnLoadKeywordClick();
    void btnSaveKeywordsClick();

    // Details pane of the selected node.
    void LoadNodeData(TTreeNode *node);

    // Compare and Top 10 Compare bars.
    void PopulateURLs();
    void PopulateEngines();
    void acCompareDocsExecute();
    void acSERPExecute();
    void acCompetitorsExecute();
    // The top-10 grid's cells, as the report lists them.
    TTop10Grid Top10Grid() const;

    // Reports.
    QString GeneratePageReport();
    QString GeneratePageTOC();
    QString GenerateAnalysisReport();
    QString GenerateCompareReport();
    QString GeneratePageTop10Compare();
    void GeneratePDF(const QString &fileName);
    bool SaveTreeAsCSV(const QString &fileName);
    void LoadHistory();
    void acNewReportExecute();
    void acTemplateExecute();
    void acOpenHistoryExecute();
    void acDeleteHistoryExecute();
    // The proposed name of an export of the active page.
    QString ExportName(const QString &extension) const;
    // The browser of the active page.
    TReportBrowser *ActiveBrowser() const;
    TXMLUrlItem *FXMLItem = nullptr; // the page the page report shows

    QStackedWidget *pcMain = nullptr;
    QStackedWidget *ToolBars = nullptr;
    QTreeView *vtLinkChecker = nullptr;
    TPageTreeSorter *Sorter = nullptr;
    QTabWidget *pnlDetails = nullptr;
    QSplitter *WebsiteSplitter = nullptr;
    TReportBrowser *WebBrowserTOC = nullptr;
    TReportBrowser *WebBrowser = nullptr;
    TReportBrowser *WebBrowserPreview = nullptr;
    QsciScintilla *meFile = nullptr;
    QComboBox *cbPrimaryKeyword = nullptr;
    QPlainTextEdit *memKeywords = nullptr;
    QPushButton *btnReset = nullptr;
    QPushButton *btnLOadKeyword = nullptr;
    QPushButton *btnSaveKeywords = nullptr;
    TReportBrowser *wbAnalysis = nullptr;
    QWidget *pnlHistory = nullptr;
    QListWidget *lvAnalysis = nullptr;
    TReportBrowser *wbCompare = nullptr;
    QComboBox *cbURL1 = nullptr;
    QComboBox *cbURL2 = nullptr;
    QComboBox *edtKeywords = nullptr;
    QTreeWidget *vtTop10 = nullptr;
    QComboBox *cbURL = nullptr;
    QComboBox *cbEngines = nullptr;
    QComboBox *cbKeyword = nullptr;
    TReportBrowser *wbTop10Compare = nullptr;
    QMenu *pmTree = nullptr;
    QMenu *miOpenWith = nullptr;
    QMenu *pmHistory = nullptr;
    QMenu *pmTop10 = nullptr;

    QAction *acAnalyze, *acStop, *acOpenURL, *acEdit, *acReanalyze, *acNewAnalysis, *acStartCustomScan,
        *acResetKeywords, *acCompareDocs, *acHideDecsription, *acAnalyseTop10, *acSERP, *acCompetitors, *acLinkCopy,
        *acLinkNavigate, *acCopyURL, *acFindURL, *acNewReport, *acPrint, *acPrintPreview, *acOpenHistory,
        *acDeleteHistory, *acViewHistory, *acExportHTML, *acExportPDF, *acExportCSV, *acExportWord, *acExportExcel,
        *acTemplate, *acLinkProps;

protected:
    void showEvent(QShowEvent *event) override;
    // Saves the pages, and frees them a moment later unless the view shows again (not during a
    // run): with many analysed pages they are the bulk of the program's memory, and showing the
    // view reads them again. Freeing them takes a while, which the next view should not wait for.
    void hideEvent(QHideEvent *event) override;

private:
    // Reads the open project's pages when the view got them while hidden.
    void ReadPendingPages() const;
    void ReleasePages();
    // Frees the pages of the hidden view and gives the memory back to the system.
    void ReleaseHiddenPages();
    void CreateActions();
    void ConnectExports();
    void acAnalyzeRun();
    QWidget *CreateWebsitePage();
    QWidget *CreateReportPage();
    QWidget *CreateComparePage();
    QWidget *CreateTop10Page();
    void CreateToolBars();
    void BindRun();
    void pcMainChange();
    void FocusChanged(const QModelIndex &current, const QModelIndex &previous);
    void LoadAnalysisData(TXMLUrlItem *record);
    void LoadPageSource(TXMLUrlItem *record);
    void SortTree();
    void ClearViews();
    void FillTop10Rows(int rows);
    void Export(const char *dialogKey, const QString &extension, const std::function<void(const QString &)> &write);
    void ShowTop10HeaderMenu(const QPoint &at);
    // The page address of a top-10 grid column (its caption is the part that tells it apart).
    QString Top10Address(int column) const;
    // Runs a command: a silent abort shows nothing, other failures a warning.
    void RunCommand(const std::function<void()> &command);
    TTreeNode *LastSelectedNode() const;

    TAnalyzerRun *FRun; // owned (child)
    qv::THeaderSort FSort;
    QPointer<QObject> FLastSelected; // the record whose keywords the panel shows
    bool FKeywordsEdited = false;
    bool FLoadingKeywords = false;
    bool FLoading = true;
    int FTop10Column = 0; // the grid column whose header menu is open
    mutable bool FPagesPending = false; // the open project's pages are still to be read
    bool FPagesUnsaved = false;         // the hidden view keeps pages a save refused
    QTimer *FReleaseTimer; // owned (child): frees the pages of the hidden view
};

} // namespace qvAnalyzer
