#pragma once
// TfrmPageRankCalc, "Relative PageRank Calculator": crawls the project's internal HTML pages
// (nofollow links not followed), computes each page's relative link rank from the internal
// links once the crawl completes, and lists the pages with their rank and the links into and
// out of the selected page; the list becomes a dated HTML report, a PDF, CSV, workbook or RTF.

#include "engines/qvCrawlListView.h"
#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"

#include "app/qvBaseForm.h"
#include "reports/qvReportPage.h"

class QAction;
class QListWidget;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class TWebBrowser2;

namespace qvPageRankCalculator {

inline constexpr char kReportPrefix[] = "pagerank_";
inline constexpr double kDamping = 0.85;

class TfrmPageRankCalc : public TQVCustomForm, public qv::TReportCommands
{
    Q_OBJECT
public:
    explicit TfrmPageRankCalc(QWidget *parent = nullptr);
    ~TfrmPageRankCalc() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    void UpdateActions();
    void StartScan(bool fromCustomScan);
    void GeneratePageRankReport();
    void GeneratePDF(const QString &AFileName);
    void LoadHistory();
    QString BuildBacklinksTable() const;
    QString ReportFolder() const { return FReport->Folder(); }
    void SortByColumn(int column);
    bool FindLink(const QString &text, bool forward, bool matchCase);
    // The status line as the main window shows it.
    QString StatusText() const;

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager() const { return FManager; }
    qvSiteMapTypes::TCrawlTreeModel *Tree() const { return FTree; }
    QTreeView *TreeView() const { return vtLinkChecker; }
    QTreeWidget *InboundLinks() const { return lvInbound; }
    QTreeWidget *OutboundLinks() const { return lvOutbound; }
    QListWidget *History() const { return FReport->History(); }
    // Null until a report is first shown: the browser starts Chromium.
    TWebBrowser2 *ReportBrowser() const { return FReport->WebBrowser(); }
    // The report file shown, empty when none.
    QString ReportFile() const { return FReport->ShownFile(); }

    QAction *acStartScan, *acCustomScan, *acLinkProps, *acLinkNavigate, *acLinkCopy, *acLInkFind, *acOpenURL, *acCopyURL,
        *acInboundLinks, *acOuboundLinks, *acExportPDF, *acExportCSV, *acExportExcel, *acExportWord;
    QAction *acEditWith; // the "Open with..." submenu

protected:
    bool event(QEvent *e) override;

private:
    QVariant CellData(const qvSiteMapTypes::TTreeNode *node, int column, int role) const;
    QList<qvSiteMapTypes::TXMLUrlItem *> SelectedRecords() const { return vtLinkChecker->SelectedRecords(); }
    void FillLinkPanes();
    void FillLinkPane(QTreeWidget *pane, const QStringList &addresses);
    QTreeWidget *FocusedPane() const;
    // The view's steps once a crawl has ended.
    void ScanCompleted();
    void ShowStatus();

    qvSiteMapTypes::TLinkCheckManager *FManager; // owned (child)
    qvSiteMapTypes::TCrawlTreeModel *FTree;      // owned (child)
    TQVProject *FProject = nullptr;              // the main window's
    QTabWidget *PageControl;
    qvCrawler::TCrawlListView *vtLinkChecker;
    QSplitter *FLinkPanes;
    QTreeWidget *lvInbound, *lvOutbound;
    qv::TReportPage *FReport;
    QToolBar *FCommands;
};

} // namespace qvPageRankCalculator
