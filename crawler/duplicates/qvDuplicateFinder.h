#pragma once
// TfrmDuplicateFinder, "Duplicate Content Finder": crawls the project's site, compares the body
// text of every pair of HTML pages and shows the similarities as a square grid, the two pages
// of the chosen cell side by side, a dated HTML report of the pairs of 50 % or more with its
// history, and the grid as CSV or workbook.
//
// The comparison runs in the main thread one pair per zero-timer step, so that Pause and
// Cancel of the progress dialog arrive between two pairs.

#include "engines/qvLinkCheckManager.h"
#include "qvDuplicateFinderData.h"

#include "app/qvBaseForm.h"
#include "reports/qvReportPage.h"

#include <memory>

class QAction;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QTimer;
class QToolBar;

namespace qvDuplicateFinder {

class TDuplicateGridModel;
class TPinnedBrowser;

inline constexpr char kReportPrefix[] = "duplicates_";

class TfrmDuplicateFinder : public TQVCustomForm, public qv::TReportCommands
{
    Q_OBJECT
public:
    explicit TfrmDuplicateFinder(QWidget *parent = nullptr);
    ~TfrmDuplicateFinder() override;

    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;
    void LoadSettings() override;
    void SaveSettings() override;

    void UpdateActions();
    void StartScan(bool fromCustomScan);
    void GenerateDuplicatesReport();
    void LoadHistory();
    QString BuildBacklinksTable() const;
    QString ReportFolder() const { return FReport->Folder(); }
    void ExportGrid2CSV(const QString &fileName);
    void ExportGrid2Excel(const QString &fileName);
    // The status line as the main window shows it.
    QString StatusText() const;
    // True from the end of the crawl until the last pair is compared (or the run stops).
    bool Comparing() const { return FComparing; }
    bool Paused() const { return FPaused; }
    // The page whose address "Open URL" and "Copy URL" use (the header cell last
    // right-clicked, else the current row's page).
    void SetMenuPage(int page) { FMenuPage = page; }

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager() const { return FManager; }
    TDuplicateGridModel *Grid() const { return FGrid; }
    QTableView *GridView() const { return vtGrid; }
    TPinnedBrowser *OriginalBrowser() const { return wbOriginal; }
    TPinnedBrowser *SimilarBrowser() const { return wbCopy; }
    QTabWidget *OriginalPane() const { return FOriginalPane; }
    QTabWidget *SimilarPane() const { return FCopyPane; }
    QListWidget *History() const { return FReport->History(); }
    QTextBrowser *ReportBrowser() const { return FReport->TextBrowser(); }

    QAction *acStartScan, *acCustomScan, *acLinkNavigate, *acLinkCopy, *acViewOriginal, *acViewCopy, *acExportCSV,
        *acExportExcel;

protected:
    bool event(QEvent *e) override;

private:
    void BuildLayout();
    void ConnectEngine();
    void ClearResults();
    void ScanStarted();
    void URLProcessed(const QString &url);
    void ScanCompleted();
    void StartComparison();
    void CompareNextPair();
    void FinishComparison();
    void SetPausedFromDialog(bool paused);
    void Cancel();
    void ShowPair(int row, int column);
    void ShowPanes();
    QString MenuPageAddress() const;
    void ShowStatus();

    qvSiteMapTypes::TLinkCheckManager *FManager; // owned (child)
    TDuplicateGridModel *FGrid;                  // owned (child)
    TQVProject *FProject = nullptr;              // the main window's
    std::unique_ptr<TSimilarityRun> FRun;
    QTimer *FStep; // single shot: one pair per turn of the event loop
    int FCurrentURL = 0;
    int FMenuPage = -1;
    int FShownRow = -1; // the row the progress dialog shows
    bool FPaused = false, FAborted = false, FComparing = false;
    QTabWidget *PageControl, *FOriginalPane, *FCopyPane; // the page panes: one tab each
    QTableView *vtGrid;
    QSplitter *FPanes;
    TPinnedBrowser *wbOriginal, *wbCopy;
    qv::TReportPage *FReport;
    QToolBar *FCommands;
};

} // namespace qvDuplicateFinder
