#pragma once
// The SEO analyzer's runs, without its window: the page analysis of a site or of one address
// (page engine, scored as each page completes), the comparison of two documents and the
// top-10 comparison of a keyword's ranking pages, with the state the window shows and the
// saved state "analysis.dat" of the project's own site. The window (or a test) owns one run,
// binds its controls through TViewHooks and shows the page engine's tree (vtLinkChecker).
//
// Threading: main thread only. The engines fetch on their workers and report through their
// engine's queued calls; the comparison runs wait for each page with the event loop running.
//
// Deliberate deviations from the classic run:
// - CheckCancel runs pending events (user input aside) at most every 10 ms instead of before
//   every check: a page is scored in well under a millisecond, and input handled in the middle
//   of a page's checks could free the record being scored;
// - the scan's end removes a failed page without in-links only when its node has no child
//   nodes: in the tree shaped by address path, deleting it would take pages below it along;
// - the progress of a page analysis follows the engine's growing page count and may move back.

#include "engines/qvSiteCheckerTypesManager.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;
class TEngineInfo;
class TQVProject;

namespace qvAnalyzer {

using qvSiteCheckerTypes::TSiteCheckManager;
using qvSiteCheckerTypes::TXMLUrlItem;
using qvSiteCheckerTypes::TXMLUrlItems;
using qvSiteMapTypes::TCrawlTreeModel;
using qvSiteMapTypes::TTreeNode;

// What the run asks of its window; every hook may be left empty.
struct TViewHooks {
    std::function<TTreeNode *()> SelectedNode;
    std::function<void(TTreeNode *)> SelectNode;
    // Stores the keyword panel into the selected page record when the user edited it.
    std::function<void()> StorePageKeywords;
    std::function<void()> RefreshActions;
    // The details pane of the selected node and the status line.
    std::function<void()> RefreshDetails;
    // Refills the address boxes of the Compare and Top 10 pages.
    std::function<void()> PopulateURLs;
    // Sorts the page tree by its current sort column and direction.
    std::function<void()> SortTree;
    std::function<void()> ShowWebsitePage;
    std::function<void()> GenerateCompareReport;
    // The top-10 grid: emptied to its first column, one column per compared address, its rows.
    std::function<void()> ClearTop10Grid;
    std::function<void(int index, const QString &address)> AddTop10Column;
    std::function<void(int rows)> SetTop10RowCount;
    // Closing the project: browsers, grids and address boxes emptied.
    std::function<void()> ClearViews;
};

// Runs a hook the window may have left empty.
template <class F>
void Call(const F &hook)
{
    if (hook)
        hook();
}

// The keywords-used text of a page: its alternative keywords joined by ", ".
QString KeywordsUsedText(const QStringList &keywords);

class TAnalyzerRun : public QObject
{
    Q_OBJECT
public:
    // window: owner of the progress windows, whose cancel message (WM_JOB_CANCEL) stops the
    // run; may be none.
    explicit TAnalyzerRun(QWidget *window = nullptr);
    ~TAnalyzerRun() override;

    void SetViewHooks(TViewHooks hooks) { FHooks = std::move(hooks); }

    // The three engines (owned): pages with tree and events; the two compared documents; the
    // top-10 pages.
    TSiteCheckManager *SiteCheckManager;
    TSiteCheckManager *SiteCheckManagerExt;
    TSiteCheckManager *SiteCheckManagerTop10;
    // The page tree the page engine fills (owned).
    TCrawlTreeModel *vtLinkChecker;

    // Run state.
    bool FAborted = false;       // a stop was asked for; cleared when a run starts
    bool FRunning = false;       // a page-engine run is under way
    int FCurrentURL = 0;         // pages processed in the current page run
    double FTop10Date = 0;       // day number of the last top-10 comparison's end, 0 for none
    QString FCurrentFileName;    // the project file the run was last set up for
    // The node selected when the page run began (by its record, which outlives tree changes).
    TTreeNode *LastSelected() const;

    // Actions.
    void acAnalyzeExecute();
    void acNewAnalysisExecute();
    // Runs Re-Scan Website after the custom scan dialog was confirmed.
    void acStartCustomScanExecute();
    // Fetches the selected page again.
    void acReanalyzeExecute();
    void acStopExecute();
    // Analyses one address for one primary keyword (the keyword manager's command).
    void AnalyseURL(const QString &AURL, const QString &AKeyword);
    // Compares two documents; secondURL becomes the verified address. False, after a warning,
    // when the second address does not verify (the earlier comparison then stays).
    bool acCompareDocsExecute(const QString &firstURL, QString &secondURL, const QString &keyword);
    // The user's page and the pages ranking for the keyword: the project's competitors, or the
    // first result page of the engine (must be given then).
    void AnalyseTop10(bool AUseProjectCompetitors, const QString &userURL, const QString &keyword,
                      const TEngineInfo *engine = nullptr);
    // The addresses of the last top-10 comparison, the user's first.
    const QStringList &Top10URLs() const { return FTop10URLs; }

    // Runs events now and then; raises qv::EAbort once a stop was asked or the program ends.
    void CheckCancel();
    void ConfigureSiteCheckManager();
    // Scores every check of a completed or NOINDEX page and rates it.
    void ScorePage(TXMLUrlItem *record);

    // Project binding.
    QString GetDataFolder() const;
    void InitProject();
    void LoadPageTree();
    void AssignProjectToRootPage();
    void FormShow();
    // Stores the keyword panel and saves the project's own pages as the view is left; false
    // when that save failed (the user was warned), so that the pages must stay in memory.
    bool FormHide();
    void CloseProject();
    // "analysis.dat" of the open project, written only for the project's own address.
    void SaveAnalysisData();
    // The same; a failed save is shown as a warning and gives false.
    bool SaveAnalysisDataOrWarn();
    // The page engine's addresses in record order (the web robot view's list).
    QStringList PageAddresses() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SiteCheckScanStarted();
    void SiteCheckScanCompleted();
    void SiteCheckURLProcessed(const QString &url);
    void SiteCheckUpdateTreeNode(TTreeNode *node);
    void RemoveFailedPages();
    void BeginPageRun();
    // The page run's progress window, shown once the first page's links are on their way, or
    // after a short wait when that page is slow: building the window holds the main thread
    // for about as long as a page takes, and the pages found waited for it.
    void ShowProgressSoon();
    void ShowPendingProgress();
    void ScoreChecks(TXMLUrlItem *record, bool initialize);
    TXMLUrlItem *AddRecord(TSiteCheckManager &manager, const QString &url, const QString &keyword);
    void WMJobCancel();
    void KeepReadPartOfDamagedState(const QString &fileName);
    // The pages are the project's own site: crawled from its address, or read from its state.
    bool HoldsProjectPages() const;

    QPointer<QWidget> FWindow;
    TViewHooks FHooks;
    QPointer<QObject> FLastSelected; // the record of the node selected when the page run began
    QStringList FTop10URLs;
    qint64 FLastPump = 0;
    bool FPumping = false; // CheckCancel is running events
    bool FProgressPending = false; // the progress window is still to be shown
    // The pages were read from the project's "analysis.dat" and no crawl or single address has
    // replaced them since. A loaded state takes its base address from the scan settings, which
    // may name no site or another one, and its edits must still be saved.
    bool FHoldsSavedState = false;
    QString FProgressCaption;
};

} // namespace qvAnalyzer
