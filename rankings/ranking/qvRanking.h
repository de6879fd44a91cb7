#pragma once
// TfrmRanking, "Ranking": the docked view of the ranking check. Three pages with hidden tabs:
// "Query Search Engines" (the project's addresses, its keywords and the engines to query),
// "Rank Status" (the queries of the shown check, the checks history, the position table and
// chart of one site, engine and keyword) and "Report" (the HTML ranking report and its
// history). The view owns one ranking run for its lifetime; the main window runs its Start
// Query for an unattended "-ranking" run, and the report window reads the shown queries.
//
// Unattended the view is never shown, so what showing it loads is loaded on Attach as well.

#include "ranking/qvRankingRun.h"

#include "app/qvBaseForm.h"
#include "app/qvReportSources.h"
#include "app/qvViewCommands.h"
#include "reports/qvReportPage.h"

#include <QStringList>

class QAction;
class QChartView;
class QComboBox;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEngineInfo;
class TEngineQueryItem;
class TEngineQueryItems;
class TURLRankingItems;

namespace qvRanking {

struct TFiledRuns;

class TfrmRanking : public TQVCustomForm,
                    public qv::TReportCommands,
                    public qv::IRankingCommands,
                    public qv::IRankingQuery,
                    public qv::IRankingReports
{
    Q_OBJECT
public:
    enum TPage { pgQuery = 0, pgRankStatus = 1, pgReport = 2 };

    explicit TfrmRanking(QWidget *parent = nullptr);
    ~TfrmRanking() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    // Runs the ranking check of the open project and returns when it has ended. Unattended, a
    // check whose queries all failed raises with the first failure.
    void acStartQueryExecute() override;
    TEngineQueryItems *QueryItems() override { return FQueryItems; }
    void MakeRunReportOwn(const QString &file) override;

    void UpdateActions();
    // What showing the view loads: the lists, the engines, the checks and report history.
    void LoadLists();
    // The filter lists of the Rank Status page.
    void FillFilterLists();
    // The position table and chart of the chosen site, engine and keyword.
    void UpdateMainView();
    // The status text of the page shown (status bar panel 1).
    QString StatusText() const;
    void ShowPage(int page);

    // The address and keyword lists; the *Quiet forms never ask.
    bool AddURL(const QString &text);
    void DeleteSelectedURLs();
    int AddURLLines(const QStringList &lines);
    bool AddKeyword(const QString &text, bool quiet = false);
    void LoadKeywordLines(const QStringList &lines);
    QStringList CheckedKeywords() const;
    QList<TEngineInfo *> CheckedEngines() const;
    // Tag 0 checks, 1 unchecks, 2 inverts every engine row.
    void SetEngineChecks(int tag);

    void ShowHistoryEntry(int row);
    void DeleteSelectedHistory();
    bool FindURL(const QString &text, bool forward, bool matchCase);

    // The report of the shown run on the Report page. A run's report is kept as it was written:
    // it is written anew only when rewrite ("Generate", a template choice) or when it is
    // missing, cut or another run's, and then from the run's own results.
    void GenerateRankingReport(bool rewrite = true);
    // Writes that report, the same way, without showing it; its file.
    QString GenerateRankingReport2(bool rewrite = true);
    void GeneratePDF(const QString &fileName);
    void ExportQueryCSV(const QString &fileName);
    // The query tree with each query's positions, one workbook titled "Ranking Report".
    void ExportWorkbook(const QString &fileName);
    double QueryDate() const;

    TRankingRun &Run() { return FRun; }
    QTabWidget *Pages() const { return PageControl; }
    qv::TReportPage *ReportPage() const { return FReport; }

    QListWidget *lvURLs, *lvKeywords, *lvRankHistory;
    QComboBox *cbURL, *cbKeyword, *cbWebDomain, *cbKeywordQuery, *cbEngine;
    QTreeWidget *vtEngines, *vtQuery, *vtTransfer;
    QChartView *Chart;

    QAction *acAddURL, *acDeleteURL, *acClear, *acOpenURLs, *acClipboard, *acSaveURL, *acCopyURL, *acOpenURL,
        *acSelectAll, *acInvertSelect, *acAddKeyword, *acDeleteKeyword, *acKeywClear, *acKeywCilpboard,
        *acLoadKeywordsBox, *acLoadKeywordsFile, *acLoadKeywordsURL, *acSaveKeywords, *acCheckAll, *acUncheckAll,
        *acInvertChecks_K, *acQueryCheckAll, *acQueryUncheckAll, *acQueryInvertCheck, *acStartQuery, *acStopQuery,
        *acViewRankHistory, *acViewChart, *acDisplay, *acDelete, *acOpenURLQueryDetails, *acCopyURLQueryDetails,
        *acOpenURLTable, *acCopyURLTable, *acFindURL, *acExportPDF, *acExportCSV, *acExportExcel, *acExportWord;
    QAction *tbEditWith; // the "Open with..." submenu of the position table

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void BuildQueryPage(QWidget *page);
    void BuildStatusPage(QWidget *page);
    void MakeActions();
    void PageChanged();
    void StoreLists();
    void StoreEngines();
    void LoadEngines();
    void LoadRankHistory();
    void ShowQueries(TEngineQueryItems *items);
    // The report of the run just made: written when the Report page shows, and in place of a
    // report left at its name (by a run of the same minute that was deleted).
    void ReportNewRun();
    // The query dates of the project's rank history, in its order.
    QList<double> RunDates() const;
    // The runs the report files are named by: those of the saved history, then the new ones.
    TFiledRuns FiledRunsNow() const;
    // The shown run's place among the runs of its minute (1 for the first, or for none).
    int ShownRunOfMinute() const;
    // The project was saved: the report files follow its history (runs deleted or dropped).
    void FollowSavedHistory();
    // Writes the report of the run of items, queryDate and place in its minute, the same way as
    // GenerateRankingReport2; its file.
    QString WriteRunReport(const TEngineQueryItems *items, double queryDate, int nth, bool rewrite);
    // "Display" of a report of the Report page's history: the report of a run is shown as the
    // Rank Status history shows it (written again from the run's results when it is cut or
    // another run's).
    void ShowStoredReport(const QString &file);
    // The run of the history whose report file is, as the files are named now, and its place in
    // its minute; -1 for none (a run deleted and not saved yet).
    int RunOfStoredReport(const QString &file, int &nth) const;
    QTreeWidgetItem *QueryNode(TEngineQueryItem *item) const;
    void PaintQueryNode(QTreeWidgetItem *node);
    void AddMatchNode(TEngineQueryItem *item, int position, const QString &url);
    void QueryRowChosen();
    void FillOpenWith();
    bool CanOpenWith() const;
    QString ProjectURL() const;
    QStringList URLList() const;
    QStringList KeywordList() const;
    bool AskYesNo(const QString &text) const;
    void Say(const QString &text) const;

    TQVProject *FProject = nullptr; // the main window's
    TEngineQueryItems *FQueryItems = nullptr; // the shown check's, owned by the project
    double FQueryDate = 0;
    // The query dates of the rank history as the project file holds it, which the report files
    // are named by; a deleted run keeps its report until the project is saved.
    QList<double> FSavedRuns;
    QMetaObject::Connection FProjectSaved;
    bool FLoading = false;
    TRankingRun FRun;
    QTabWidget *PageControl;
    QSplitter *FStatusSplit, *FHistorySplit;
    QToolBar *FQueryBar, *FStatusBar;
    QAction *FQueryBarShown, *FStatusBarShown; // their places on the view's command bar
    QMenu *FOpenWith;
    qv::TReportPage *FReport;
};

} // namespace qvRanking
