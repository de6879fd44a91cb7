#pragma once
// TfrmWebsiteScanner, "Site Scanner": crawls the project's site (or any address through the
// custom scan) with the general crawl engine, lists every page with its status, title, type,
// size and date, each page expandable to the links it contains, and turns the results into a
// dated HTML report of the project, a PDF, a CSV file, a workbook or an RTF document.

#include "engines/qvCrawlListView.h"
#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"

#include "app/qvBaseForm.h"
#include "reports/qvReportPage.h"

#include <QDateTime>

class QAction;
class QListWidget;
class QTabWidget;
class QToolBar;
class QTreeView;
class TWebBrowser2;

namespace qvWebsiteScanner {

class TfrmWebsiteScanner : public TQVCustomForm, public qv::TReportCommands
{
    Q_OBJECT
public:
    explicit TfrmWebsiteScanner(QWidget *parent = nullptr);
    ~TfrmWebsiteScanner() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    void UpdateActions();
    // "Start Scan" (fromCustomScan false: the project's crawl settings become the scan settings).
    void StartScan(bool fromCustomScan);
    void GenerateBacklinksReport();
    void GeneratePDF(const QString &AFileName);
    void LoadHistory();
    QString BuildLinksTable() const;
    // The report folder: the project's "Reports" folder, or the global one without a project.
    QString ReportFolder() const { return FReport->Folder(); }
    // A header click: by that column, ascending unless it already sorts ascending.
    void SortByColumn(int column);
    // Selects the next page (or the previous one) after the selected one whose address holds
    // text; false, after telling the user, when there is none.
    bool FindLink(const QString &text, bool forward, bool matchCase);

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager() const { return FManager; }
    qvSiteMapTypes::TCrawlTreeModel *Tree() const { return FTree; }
    QTreeView *TreeView() const { return vtLinkChecker; }
    QListWidget *History() const { return FReport->History(); }
    // The report browser, once a report has been shown.
    TWebBrowser2 *ReportBrowser() const { return FReport->WebBrowser(); }

    QAction *acStartScan, *acCustomScan, *acStopCheck, *acLinkProps, *acLinkNavigate, *acLinkCopy, *acLinkFind,
        *acExportPDF, *acExportCSV, *acExportExcel, *acExportWord;
    QAction *acEditWith; // the "Open with..." submenu

protected:
    bool event(QEvent *e) override;

private:
    QVariant CellData(const qvSiteMapTypes::TTreeNode *node, int column, int role) const;
    void UpdateTreeNode(qvSiteMapTypes::TTreeNode *node);
    // The view's steps once a crawl has ended.
    void ScanCompleted();
    void ShowStatus();

    qvSiteMapTypes::TLinkCheckManager *FManager; // owned (child)
    qvSiteMapTypes::TCrawlTreeModel *FTree;      // owned (child)
    TQVProject *FProject = nullptr;              // the main window's
    QTabWidget *PageControl;
    qvCrawler::TCrawlListView *vtLinkChecker;
    qv::TReportPage *FReport;
    QToolBar *FCommands;
};

} // namespace qvWebsiteScanner
