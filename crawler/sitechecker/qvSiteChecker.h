#pragma once
// TfrmSiteChecker, "Site Checker": four page tools in one docked view, each crawling the site
// with its own crawl manager (Link Validator, HTML Validator, Load Time Checker, Code
// Shrinker). The main window's navigation picks the tool through the view number (0, 1, 7, 8).
// Each tool has a results page (its tree and, for three tools, a read-only source pane) and a
// report page (the report browser beside its history list).

#include "engines/qvLinkCheckManager.h"
#include "qvSiteCheckerModel.h"

#include "app/qvBaseForm.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QWebEngineView;
class QsciScintilla;

namespace qvSiteChecker {

// One tool's widgets and crawl.
struct TSiteToolPage {
    TSiteTool Tool = stLinkValidator;
    std::unique_ptr<TLinkCheckManager> Manager; // owned, no Qt parent
    TSiteTreeModel *Model = nullptr;             // child of the window
    TSiteTreeSorter *Sorter = nullptr;           // child of the window
    QTabWidget *Pages = nullptr;                 // 0 results, 1 report
    QTreeView *Tree = nullptr;
    QsciScintilla *Source = nullptr;             // none for the Load Time Checker
    QString SourceURL;                           // the page the source pane shows
    QWidget *ReportHost = nullptr;
    QWebEngineView *Browser = nullptr;           // made when the report page is first shown
    QString ShownReport;                         // the file the browser shows
    QWidget *HistoryPanel = nullptr;
    QTreeWidget *History = nullptr;
    bool Unsaved = false;                        // results not yet saved as a report
};

class TfrmSiteChecker : public TQVCustomForm
{
    Q_OBJECT
public:
    explicit TfrmSiteChecker(QWidget *parent = nullptr);
    ~TfrmSiteChecker() override;

    int GetActiveView() const override;
    void SetActiveView(int AValue) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;

    // The tool shown (the tab of the view number).
    TSiteToolPage &ActivePage() { return FPages[FTab]; }
    TSiteToolPage &Page(TSiteTool tool) { return FPages[tool]; }
    QTreeView *GetActiveTree() { return ActivePage().Tree; }
    TLinkCheckManager *GetCheckManager() { return ActivePage().Manager.get(); }
    // The tool's report browser while its report page is shown, else nullptr.
    QWebEngineView *GetActiveWB();
    bool GetRemoteFile(const QString &ALocalFile, const QString &ARemoteFile, bool ASilent);

    void UpdateActions();
    // Starts the visible tool on the scan settings (acStartScan and acCustomScan end here).
    void sbGoClick();
    // Searches the visible tree for an address containing the text.
    void FindURL(const QString &text, bool matchCase, bool down);
    void EditHTML();
    // The report of the visible tool for the current minute; returns its file.
    QString GenerateReport();
    void LoadHistory();
    QString GetReportFileName();
    void ShowHistoryReport(qint64 minutes);
    // Exports of the visible tool.
    bool ExportCSV(const QString &fileName);
    void GeneratePDF(const QString &fileName);
    // Code Shrinker copies.
    bool SaveCompressed(const TXMLUrlItem *record, const QString &target);
    void SaveAllCompressed(const QString &folder);
    void UploadCompressed(bool all);
    // The Code Shrinker's records to upload (all, or the selected one) that belong to the
    // project's site and have a compressed copy; the addresses of those without one go to
    // withoutCopy.
    QList<const TXMLUrlItem *> UploadablePages(const TQVProject &project, bool all, QStringList &withoutCopy);
    // The "View HTML" action of the tool's source pane; nullptr for a tool without one.
    QAction *SourcePaneAction(TSiteTool tool) const;

    QAction *acStartScan, *acCustomScan, *acStopCheck, *acLinkProps, *acLinkNavigate, *acLinkCopy,
        *acLinkFind, *acLinkEdit, *acViewHTMLLinks, *acViewHTML, *acViewCompressed, *acShrinkerSave,
        *acShrinkerSaveAll, *acShrinkerView, *acShrinkerUpload, *acShrinkerUploadAll, *acNewReport,
        *acOpenHistory, *acDeleteHistory, *acViewHistory, *acPrint, *acPrintPreview, *acReportEdit,
        *acReportOpen, *acExportHTML, *acExportPDF, *acExportCSV, *acExportExcel, *acExportWord, *acTemplate;
    QMenu *tbEditWith = nullptr;
    QStackedWidget *PageControl = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    void FormCreate();
    void CreateActions();
    // The triggers of the per-page, Code Shrinker and report commands.
    void ConnectCommands();
    QWidget *CreateToolPage(TSiteToolPage &page);
    QWidget *CreateReportPage(TSiteToolPage &page);
    void ConfigureManagers();
    void ApplyCrawlSettings(TSiteToolPage &page);
    void LayoutRefresh();
    void InnerPageChange(TSiteToolPage &page);
    void RefreshStatus();
    TSiteToolPage *PageOf(QObject *manager);

    void ScanStarted(QObject *sender);
    void ScanCompleted(QObject *sender);
    void URLProcessed(QObject *sender, const QString &url);
    void UpdateTreeNode(TSiteToolPage &page, TTreeNode *node);
    void LoadSource(TSiteToolPage &page, TTreeNode *node, bool force);
    bool OfferLastResults(TSiteToolPage &page);

    TTreeNode *FirstSelected(TSiteToolPage &page);
    QList<TTreeNode *> SelectedNodes(TSiteToolPage &page);
    void ShowLinkMenu(const QPoint &at);
    void FillOpenWith();
    void OpenWith(const QString &program);
    QString FetchForEditing(const TXMLUrlItem &record);
    void acLinkPropsExecute();
    void acLinkFindExecute();
    void ValidatorDoubleClick(const QModelIndex &index);

    void ShowReport(TSiteToolPage &page, const QString &fileName);
    void DeleteHistory();
    void PrintReport(bool preview);
    void ExportHTMLExecute();
    void ExportOffice(bool word);
    void SelectTemplate();

    std::array<TSiteToolPage, kToolCount> FPages;
    int FTab = 0;
    int FProcessed = 0;
    QPointer<TQVProject> FProject;
    QString FFindText;
    bool FGenerating = false; // a report is being made: showing its page makes no second one
};

// Whether pageURL lies on the site of projectURL: the same host and scheme, below the folder of
// the project's address (for a local site, below its folder).
bool IsProjectPage(const QString &projectURL, const QString &pageURL);

} // namespace qvSiteChecker
