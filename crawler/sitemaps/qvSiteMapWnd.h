#pragma once
// TfrmSiteMap, "Site Map Generator": crawls the project's site into a checked list of pages,
// lets the user add, import, edit and choose pages, and turns the checked ones into an HTML
// site map and an XML sitemap, each shown in a browser page of its own. The list is kept per
// project in "sitemap.dat".

#include "engines/qvCrawlListView.h"
#include "engines/qvCrawlTreeModel.h"
#include "engines/qvLinkCheckManager.h"
#include "qvSiteMapList.h"

#include "app/qvBaseForm.h"
#include "app/qvViewCommands.h"

class QAction;
class QActionGroup;
class QTabWidget;
class QToolBar;
class QTreeView;
class TWebBrowser2;

namespace qvSiteMapWnd {

inline constexpr int kHelpContext = 40;
// The page list is stored with the project under this name.
inline constexpr char kListFile[] = "sitemap.dat";

class TfrmSiteMap : public TQVCustomForm, public qv::IProjectDataView
{
    Q_OBJECT
public:
    enum TPage { pgList, pgHtml, pgXml };

    explicit TfrmSiteMap(QWidget *parent = nullptr);
    ~TfrmSiteMap() override;

    void LoadSettings() override;
    void SaveSettings() override;
    bool Attach(int AView) override;
    bool Deattach() override;
    void CloseProject() override;
    void InitProject(TQVProject *AProject) override;
    void SaveProject() override;

    void UpdateActions();
    void StartScan(bool fromCustomScan);
    void SortByColumn(int column);
    // The status line as the main window shows it.
    QString StatusText() const;

    // The commands' work without their dialogs. AddURL: false when the address is no web
    // address or the list holds it already.
    bool AddURL(const QString &address);
    int AddURLs(const QStringList &addresses);
    // False (after telling the user) when the file cannot be read.
    bool ImportXMLFile(const QString &fileName);
    bool ImportTXTFile(const QString &fileName);
    void DeleteSelected();
    void SetAllChecks(Qt::CheckState state);
    void InvertChecks();

    // Output.
    qvSiteMapList::TOutputOrder OutputOrder() const;
    QList<const qvSiteMapTypes::TXMLUrlItem *> OutputRecords() const;
    // Builds the output of the active page (both when the list page is active).
    void Generate();
    void GenerateHtml();
    void GenerateXml();
    // Copies the active page's output over fileName (a sitemap with parts is written anew, its
    // parts beside it); false (after telling the user) on failure.
    bool SaveOutputAs(const QString &fileName);
    // Where the parts of a sitemap index are published: the site's root.
    QString SiteFolderURL() const;
    QString HtmlFile() const { return FSiteMapFile; }
    QString XmlFile() const { return FGoogleMapFile; }

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager() const { return FManager; }
    qvSiteMapTypes::TCrawlTreeModel *Tree() const { return FTree; }
    QTreeView *TreeView() const { return vtTransfer; }
    QTabWidget *Pages() const { return PageControl; }
    TWebBrowser2 *HtmlBrowser() const { return wbHtml; }
    TWebBrowser2 *XmlBrowser() const { return wbXml; }
    QString ListFile() const { return FFileName; }

    QAction *acStart, *acCustomScan, *acStop, *acAddURL, *acAddFiles, *acImportXML, *acImportTXT, *acDelete,
        *acEditURLItem, *acOpenURL, *acCopyURL, *acCheckAll, *acUncheckAll, *acInvert, *acDefaultSort, *acSortAsc,
        *acSortDesc, *acGenerateSitemap, *acSaveAsHTML, *acPreviewHTML, *acCustomizeSiteMap, *acDefSettings;
    QAction *acEditWith; // the "Open with..." submenu

protected:
    bool event(QEvent *e) override;

private:
    void CreateActions();
    void CreateLayout();
    QWidget *CreateBrowserPage(TWebBrowser2 *&browser, bool htmlPage);
    QVariant CellData(const qvSiteMapTypes::TTreeNode *node, int column, int role) const;
    // The list's order by column (the header's sort).
    static qint64 CompareRecords(int column, qvSiteMapTypes::TXMLUrlItem *a, qvSiteMapTypes::TXMLUrlItem *b);
    QList<qvSiteMapTypes::TXMLUrlItem *> SelectedRecords() const { return vtTransfer->SelectedRecords(); }
    void NodeUpdated(qvSiteMapTypes::TTreeNode *node);
    // The view's steps once a crawl has ended.
    void ScanCompleted();
    void ShowStatus();
    void MarkProjectModified();
    // Fetches the pages added by hand or by import, once each.
    void FetchAdded();
    void ShowInBrowser(TWebBrowser2 *browser, const QString &file);
    void AskAddURL();
    void AskAddFiles();
    void AskImport(bool xml);
    void AskSaveAs();
    void PreviewHtml();
    void Customize();
    void DefaultSettings();

    qvSiteMapTypes::TLinkCheckManager *FManager; // owned (child)
    qvSiteMapTypes::TCrawlTreeModel *FTree;      // owned (child)
    TQVProject *FProject = nullptr;              // the main window's
    QString FFileName;
    QString FSiteMapFile, FGoogleMapFile;
    QStringList FGoogleMapParts; // the numbered files of a sitemap too large for one
    bool FLoading = false;
    QTabWidget *PageControl;
    qvCrawler::TCrawlListView *vtTransfer;
    TWebBrowser2 *wbHtml = nullptr, *wbXml = nullptr;
    QActionGroup *FSortGroup;
    QToolBar *FCommands;
};

} // namespace qvSiteMapWnd
