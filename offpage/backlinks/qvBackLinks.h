#pragma once
// TfrmBackLinks, the "Backlinks Analyzer": the open project's list of pages that link, or are
// expected to link, to its site. Entries come from the link-metrics service, by hand and from
// imports; each can be checked by the window's own crawl engine in back-link mode, which finds
// the page's links into the site, their anchor texts and rel attributes, its robots text,
// status and link metrics; the window adds the server's address and country and keeps the two
// rank caches. The list is the engine's stream, saved with the project as "backlinks.dat".
//
// View 0 is the summary page, view 1 the list page with its grid and report pages.
//
// Deliberate deviations: the project's address and the engine's are compared in canonical
// form before the list is saved (a project address written without its final "/" lost every
// retrieved back link at close); the server's address is the page's own host as fetched
// (not the host without "www."), resolved by the check's worker; find with nothing selected
// also looks at the first (or, upwards, the last) row.

#include "qvBackLinkFilter.h"
#include "qvBackLinkModel.h"
#include "qvBackLinkRankCache.h"
#include "qvBackLinkStatistics.h"

#include "engines/qvLinkCheckManager.h"

#include "app/qvBaseForm.h"
#include "app/qvHeaderSort.h"
#include "app/qvViewCommands.h"

#include "reports/qvReportPage.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QChartView;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;

namespace qvBackLinks {

class TFilterCondition;
class TFixedColumns;

class TfrmBackLinks : public TQVCustomForm, public qv::IProjectDataView
{
    Q_OBJECT
public:
    explicit TfrmBackLinks(QWidget *parent = nullptr);
    ~TfrmBackLinks() override;

    int GetActiveView() const override;
    void SetActiveView(int AValue) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;
    // Writes the list to "backlinks.dat" when it belongs to the open project's address.
    void SaveProject() override;

    void UpdateActions();
    // The grid anew from the list (the filter decides which entries get rows).
    void LoadTable();
    void UpdateStatusBar();
    // The summary page's figures, charts and geography anew from the whole list (whatever the
    // filter shows), and the five figures of the project's summary.
    void RefreshProject();
    // qvBackLinksSummary.cpp: the summary page.
    void ProcessStatistics();
    void ProcessCountries();
    // Repaint the two pyramids (the toolbar rank, the domain authority).
    void PaintChart();
    void PaintChart2();
    // A click on a column of the geography list: the same column again reverses the order.
    void SortGeo(int column);
    const TBackLinkStatistics &Statistics() const { return FStatistics; }

    // qvBackLinksReport.cpp: the report page.
    // A fresh report shown when the report page is the current one.
    void GenerateBacklinksReport();
    // A fresh report file: the summary over the whole list, the table of the grid's rows.
    QString GenerateBacklinksReport2();
    void GeneratePDF(const QString &fileName);
    QString BuildBacklinksTable() const;
    void LoadHistory();
    qv::TReportPage *Report() const { return FReport; }
    // qvBackLinksFilter.cpp: the filter panel.
    // The filter predicate of the engine's tree loading: true leaves the item out; untouched
    // while no filter is applied.
    void ManagerFilter(QObject *sender, qvSiteMapTypes::TXMLUrlItem *item, bool &filter);
    // A new row at the end: the grid's captions, the first column and its operators selected.
    TFilterCondition *AddFilterCondition();
    // The operators of a column, each with its code as item data; the first selected.
    static void FillOperators(QComboBox *box, int column);
    void FilterColumnChange(TFilterCondition *sender);
    // Empties the row's value; frees the row unless it is the only one.
    void FilterConditionRemove(TFilterCondition *sender);
    void cbLogicChange();
    void acApplyFilterExecute();
    void acCancelFilterExecute();
    void acSaveFilterExecute();
    void acLoadFilterExecute();
    // The file steps of save and load; both raise on failure.
    void SaveFilter(const QString &fileName);
    void LoadFilter(const QString &fileName);
    // The conditions as the panel shows them.
    TBackLinkFilter CurrentFilter() const;
    const QList<TFilterCondition *> &Filters() const { return FFilters; }
    bool FilterLogicOR() const { return FFilterLogicOR; }

    // Commands (each also behind its action).
    void acGetLinksExecute();
    // Asks the link-metrics service; the number of rows it returned.
    int RetrieveLinks(const QString &url, QString &detail);
    void acAddURLExecute();
    // Adds the address unless listed and checks it at once.
    void AddBackLink(const QString &url);
    void acEditURLExecute();
    void acDeleteURLExecute();
    void acDeleteInvalidExecute();
    void acAnalyzeAllExecute();
    void acAnalyzeSelectedExecute();
    void acLinkPropsExecute();
    void acLinkFindExecute();
    void acImportLinksExecute();
    void acImportGoogleExecute();
    // Adds the webmaster-tools lines as entries; "Analyze All" afterwards when asked.
    void ImportWebmasterToolsLines(const QStringList &lines, bool analyze);
    // The find dialog's search: selects the match, or tells the user there is none.
    bool FindBackLink(const QString &text, bool forward, bool matchCase);
    void SortByColumn(int column);
    void SetColumnVisible(int column, bool visible);
    void SetColumnFixed(int column, bool fixed);
    void ArrangeFixedColumns();

    QAction *Action(const QString &name) const { return FActions.value(name); }
    QList<qvSiteMapTypes::TXMLUrlItem *> SelectedItems() const;
    bool IsColumnFixed(int column) const;
    QString FileName() const { return FFileName; }
    bool Filtered() const { return FFiltered; }

    // Window state, in the order of the classic form.
    bool FLoading = false;
    bool FAborted = false;
    std::unique_ptr<qvSiteMapTypes::TLinkCheckManager> LinkCheckManager;
    int FCurrentURL = 0;
    int FURLsCount = 0;

    TBackLinkRankCaches RankCaches; // cdPageRank, cdAlexaRank

    QStackedWidget *pcView = nullptr; // 0 tsSummary, 1 tsBacklinks
    QTabWidget *PageControl = nullptr; // 0 ts1 (grid), 1 ts2 (report)
    QToolBar *ToolBar1 = nullptr;      // summary
    QToolBar *ToolBar3 = nullptr;      // grid
    QToolBar *ToolBarReport = nullptr; // report
    QTreeView *vtTransfer = nullptr;
    TBackLinkTreeModel *Model = nullptr;
    QMenu *mnuVisibleColumns = nullptr;
    QMenu *mnuFixedColumns = nullptr;
    QTreeWidget *lvStatistics = nullptr;
    QTreeWidget *lvGeo = nullptr;
    QChartView *Chart1 = nullptr; // geography
    QChartView *Chart2 = nullptr; // follow / no-follow
    QWidget *PaintBox = nullptr;
    QWidget *PaintBox2 = nullptr;
    QWidget *dockDiagramm = nullptr;
    QWidget *dockDiagrammDomAuth = nullptr;
    QWidget *dockGeo = nullptr;
    QWidget *dockNoFollow = nullptr;
    QWidget *pnlFilter = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QPushButton *btnAddFilter = nullptr;
    QComboBox *cbLogic = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // qvBackLinks.cpp: the window.
    void FormCreate();
    void CreateActions();
    QAction *MakeAction(const char *name, const std::function<void()> &run);
    QWidget *CreateSummaryPage();
    void CreateSummaryActions();
    void CreateReportPage();
    QWidget *CreateListPage();
    void CreateToolBars();
    void BindManager();
    void pcViewChange();
    void UpdateViewCaption();
    void SetProjectModified();
    // Pumps events, waits briefly for more; ends the command silently when cancelled.
    void ProcessPendingMessages();

    // qvBackLinksCommands.cpp: checks and the engine's events.
    void QueueForCheck(qvSiteMapTypes::TXMLUrlItem *item);
    void StartAutomaticCheck(const QString &url);
    void CheckOneByOne(const QList<qvSiteMapTypes::TXMLUrlItem *> &items);
    void ManagerScanStarted();
    void ManagerScanCompleted();
    void ManagerURLProcessed(const QString &url);
    void ManagerUpdateTreeNode(TTreeNode *node);
    bool EditAddress(TTreeNode *node, const QString &text);
    void DeleteNodes(const QList<TTreeNode *> &nodes);

    // qvBackLinksFilter.cpp
    QWidget *CreateFilterPanel();
    void FilterChanged();
    QString FilterDialogFolder() const;

    // qvBackLinksGrid.cpp: the grid.
    void CreateGrid(QWidget *parent);
    QList<TTreeNode *> SelectedNodes() const;
    void ShowGridMenu(const QPoint &at, QTreeView *view);
    void BuildColumnMenus();

    QHash<QString, QAction *> FActions;
    QString FFileName;    // the open project's "backlinks.dat"; empty without one
    bool FFiltered = false;
    QList<TFilterCondition *> FFilters; // the rows in panel order, children of ScrollBox1's widget
    bool FFilterLogicOR = false;
    QString FFilterFolder; // the folder last used by the filter dialogs
    bool FCheckRunning = false; // between ManagerScanStarted and ManagerScanCompleted
    TFixedColumns *FFixedColumns = nullptr; // child of vtTransfer
    qv::THeaderSort FSort;
    TBackLinkStatistics FStatistics;
    qv::TReportPage *FReport = nullptr; // the tab ts2
    int FGeoSortColumn = 1; // the geography list's last clicked column
    bool FGeoAscending = true;
};

} // namespace qvBackLinks
