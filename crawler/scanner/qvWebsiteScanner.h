#pragma once
// TfrmWebsiteScanner, "Site Scanner": crawls the project's site (or any address through the
// custom scan) with the general crawl engine, lists every page with its status, title, type,
// size and date, each page expandable to the links it contains, and turns the results into a
// dated HTML report of the project, a PDF, a CSV file, a workbook or an RTF document.

#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"

#include "app/qvBaseForm.h"

#include <QDateTime>

class QAction;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QTreeView;

namespace qvWebsiteScanner {

class TfrmWebsiteScanner : public TQVCustomForm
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
    QString ReportFolder() const;
    // A header click: by that column, ascending unless it already sorts ascending.
    void SortByColumn(int column);
    // Selects the next page (or the previous one) after the selected one whose address holds
    // text; false, after telling the user, when there is none.
    bool FindLink(const QString &text, bool forward, bool matchCase);

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager() const { return FManager; }
    qvSiteMapTypes::TCrawlTreeModel *Tree() const { return FTree; }
    QTreeView *TreeView() const { return vtLinkChecker; }
    QListWidget *History() const { return lvHistory; }
    QTextBrowser *ReportBrowser() const { return wbSubmission; }

    QAction *acStartScan, *acCustomScan, *acStopCheck, *acLinkProps, *acLinkNavigate, *acLinkCopy, *acLinkFind, *acNewReport,
        *acOpenHistory, *acDeleteHistory, *acViewHistory, *acExportPDF, *acExportCSV, *acExportExcel, *acExportWord;
    QAction *acEditWith; // the "Open with..." submenu
    QAction *acPrint, *acPrintPreview, *acExportHTML, *acTemplate;

protected:
    bool event(QEvent *e) override;

private:
    QVariant CellData(const qvSiteMapTypes::TTreeNode *node, int column, int role) const;
    void UpdateTreeNode(qvSiteMapTypes::TTreeNode *node);
    QList<qvSiteMapTypes::TXMLUrlItem *> SelectedRecords() const;
    void ScanStarted();
    void URLProcessed(const QString &url);
    void ScanCompleted();
    void ShowStatus();
    void Export(const char *dialogKey, const QString &defaultExt, const std::function<void(const QString &)> &write);
    void DeleteHistory();
    void ShowFindDialog();
    void PrintReport(bool preview);

    qvSiteMapTypes::TLinkCheckManager *FManager; // owned (child)
    qvSiteMapTypes::TCrawlTreeModel *FTree;      // owned (child)
    TQVProject *FProject = nullptr;              // the main window's
    int FCurrentURL = 0;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
    QTabWidget *PageControl;
    QTreeView *vtLinkChecker;
    QTextBrowser *wbSubmission;
    QListWidget *lvHistory;
    QToolBar *FCommands, *FReportTools;
};

} // namespace qvWebsiteScanner
