/*
 * Drives a crawl of a website and shows the pages found, each with its outgoing links as child
 * rows, plus a report built from the same tree. StartScan passes the shared scan settings to the
 * manager, which fills the tree and calls back as pages finish; UpdateTreeNode then gives a page
 * one child per link. Child nodes hold their page's record and not the link itself, so a link is
 * found by the child's position under its parent. UpdateActions derives the state of the commands
 * from the manager, the tree and the project, and is called after each change to them.
 */
#include "qvWebsiteScanner.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"
#include "qvWebsiteScannerReport.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvTreeReport.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/rprtr.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatHttp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPalette>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <optional>

namespace qvWebsiteScanner {

using namespace qvSiteMapTypes;
using qv::DM;
using qv::qvText;

namespace {

const QString kWebsiteScannerUnit = QStringLiteral("qvWebsiteScanner");
const QString kSection = QStringLiteral("Tools\\Scanner");
constexpr int kStatusPanel = 1;
// Zero-based position in the list given to SetColumns, where the "linked from" caption comes
// seventh. Moving a column there means changing this number, CompareRecords and CellData too.
constexpr int kLinkedFromColumn = 6;

QString WebsiteScannerText(const char *key)
{
    return qvText(kWebsiteScannerUnit, QString::fromLatin1(key));
}

// The out-link a child node stands for: its row under its page.
std::optional<TLinkValue> OutLinkOf(const TTreeNode *child)
{
    // Top-level nodes have no position under a page, and nodes without a record have no link list,
    // so both give nothing.
    if (!child->Record || !child->Parent)
        return std::nullopt;
    const auto &siblings = child->Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == child) {
            // The third child maps to link 2. If the list has become shorter than the row of
            // children, the surplus rows yield nothing instead of reading past the end. The link
            // is returned as a copy, and the search is linear in the number of siblings for each
            // cell asked for.
            const TLinkList &links = child->Record->OutLinkStore().List();
            return int(i) < links.Count() ? std::optional(links.At(int(i))) : std::nullopt;
        }
    return std::nullopt;
}

// Negative puts a before b, zero means equal and positive puts a after b. The column numbers are
// those of the tree; columns without a case of their own sort by address.
qint64 CompareRecords(int column, TXMLUrlItem *a, TXMLUrlItem *b)
{
    switch (column) {
    case 1: return int(a->Status) - int(b->Status);
    case 2: return a->ShownTitle().localeAwareCompare(b->ShownTitle());
    case 3: return a->ContentType->localeAwareCompare(b->ContentType);
    case 4: return a->DocSize < b->DocSize ? -1 : a->DocSize > b->DocSize;
    // The operands are swapped compared with the size case: with a at 20 and b at 10, b is
    // smaller, so the result is -1 and the later date comes first.
    case 5: return b->Lastmod < a->Lastmod ? -1 : b->Lastmod > a->Lastmod; // newest first
    default: return a->Loc.localeAwareCompare(b->Loc);
    }
}

// A link can be referenced several times on a page; one reference with nofollow is enough to mark
// the whole link.
bool IsNofollow(const TLinkValue &link)
{
    for (const TLinkRefValue &ref : link.Refs)
        if (ref.Attr.contains(QLatin1String("nofollow"), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

TfrmWebsiteScanner::TfrmWebsiteScanner(QWidget *parent)
    : TQVCustomForm(parent), FManager(new TLinkCheckManager(this)), FTree(new TCrawlTreeModel(this))
{
    setWindowTitle(WebsiteScannerText("Caption"));
    // The last column names the page a link row stands under. The tree shows that by nesting and
    // hides it; the report and the exports, which list every row flat, keep it.
    FTree->SetColumns({WebsiteScannerText("colURL"), WebsiteScannerText("colStatus"), WebsiteScannerText("colTitle"), WebsiteScannerText("colType"), WebsiteScannerText("colSize"), WebsiteScannerText("colModified"),
                       WebsiteScannerText("colLinkedFrom")},
                      [this](const TTreeNode *node, int column, int role) { return CellData(node, column, role); });
    std::tie(acStartScan, acCustomScan) = qvCrawler::MakeScanActions(this, WebsiteScannerText("acStartScan"), WebsiteScannerText("acCustomScan"),
                                                                     [this](bool custom) { StartScan(custom); });
    acStopCheck = qv::MakeCommand(this, WebsiteScannerText("acStopCheck"), [this] {
        FManager->Stop();
        UpdateActions();
    });
    vtLinkChecker = new qvCrawler::TCrawlListView(FTree, CompareRecords);
    vtLinkChecker->setColumnHidden(kLinkedFromColumn, true);
    std::tie(acLinkProps, acLinkNavigate, acLinkCopy, acLinkFind, acEditWith) =
        vtLinkChecker->AddPageCommands(this, kWebsiteScannerUnit, [this] { return FProject; });
    acLinkNavigate->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));

    // The browser lays a report out in its own process: a report of thousands of rows never
    // holds up the window (a plain HTML view took minutes over one of 2.7 MB). A click on an
    // entry shows it, and the history stays on screen.
    FReport = new qv::TReportPage(this, {.Unit = kWebsiteScannerUnit,
                                         .Prefix = QLatin1String(kReportPrefix),
                                         .ExportName = WebsiteScannerText("IDS_6"),
                                         .Browser = qv::TReportPageSetup::TBrowser::Web,
                                         .OpenOnClick = true,
                                         .HistoryCommands = true});
    FReport->SetGenerator([this] { GenerateBacklinksReport(); });
    FReport->SetOnGenerated([this] { UpdateActions(); });
    FReport->SetHistoryShown(true);
    ReportCommands() = FReport->ReportCommands();
    acExportPDF = FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"),
                                     [this](const QString &file) { GeneratePDF(file); });
    std::tie(acExportCSV, acExportExcel, acExportWord) = FReport->AddTreeExports(*FTree, WebsiteScannerText("IDS_6"));
    FCommands = FReport->MakeCommandBar(
        {acStartScan, acCustomScan, acStopCheck, acLinkProps, acLinkNavigate, acLinkCopy, acLinkFind});

    PageControl = new QTabWidget(this);
    connect(vtLinkChecker, &QTreeView::doubleClicked, acLinkProps, &QAction::trigger);
    connect(vtLinkChecker->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    PageControl->addTab(vtLinkChecker, WebsiteScannerText("tsAnalysis"));
    FReport->LayOutView(FCommands, PageControl, WebsiteScannerText("tsReport"), [this] { UpdateActions(); });

    FManager->SetVirtualTree(FTree);
    FManager->ShowExternalLinks = false;
    FManager->HTMLPagesOnly = true;
    FManager->OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) { UpdateTreeNode(node); };
    qvCrawler::ShowCrawlProgress(
        *FManager, this, QString(), [this] { UpdateActions(); }, [this] { ScanCompleted(); }, [this] { ShowStatus(); });
    // Comes last because it touches the actions, the tab control and the report page, which must
    // all exist by now.
    UpdateActions();
}

TfrmWebsiteScanner::~TfrmWebsiteScanner()
{
    // The manager's handlers capture this window. They are cut off first so that no crawl event
    // can call into a window that is being destroyed.
    qvCrawler::DetachCrawlEvents(*FManager);
}

void TfrmWebsiteScanner::LoadSettings()
{
    const TRegistryIniFile registry;
    vtLinkChecker->LoadColumnWidths(registry, kSection);
    // The section and the "pnlHistory" key must match those in SaveSettings, or the saved state is
    // not found again.
    FReport->LoadHistorySetting(registry, kSection, QStringLiteral("pnlHistory"), true);
}

void TfrmWebsiteScanner::SaveSettings()
{
    TRegistryIniFile registry;
    vtLinkChecker->SaveColumnWidths(registry, kSection);
    FReport->SaveHistorySettings(registry, kSection, QStringLiteral("pnlHistory"));
    registry.UpdateFile();
}

bool TfrmWebsiteScanner::Attach(int AView)
{
    // Starting values for the view. StartScan sets the two external link flags again from the scan
    // settings, so false here holds only until a scan starts.
    FManager->SetBaseURL(qvCustomScan::ScanSettings().ScanURL);
    FManager->ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME};
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FReport->ViewAttached();
    ShowStatus();
    return TQVCustomForm::Attach(AView);
}

bool TfrmWebsiteScanner::Deattach()
{
    // The result of stopping the crawl is passed on, so the caller learns whether the view could
    // be left.
    return qvCrawler::StopCrawlAndWait(*FManager);
}

void TfrmWebsiteScanner::CloseProject()
{
    // The nodes refer to crawl records, so the tree is emptied before the manager's list. The
    // project pointer is cleared before UpdateActions, which would otherwise still read the
    // address of the closed project.
    FTree->Clear();
    FManager->ClearList();
    FProject = nullptr;
    FReport->SetProject(nullptr);
    UpdateActions();
}

void TfrmWebsiteScanner::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    FReport->SetProject(AProject);
    // Only an empty scan address is filled from the project; one already entered is kept.
    if (AProject && qvCustomScan::ScanSettings().ScanURL.isEmpty())
        qvCustomScan::ScanSettings().ScanURL = AProject->GetURL();
    UpdateActions();
}

void TfrmWebsiteScanner::UpdateActions()
{
    const bool nodes = FTree->TopLevelCount() > 0;
    // With a project its own address decides, otherwise the one in the scan settings. A custom
    // scan needs no address at this point, so its command depends only on whether a scan is
    // running.
    acStartScan->setEnabled(!FManager->Scanning &&
                            !(FProject ? FProject->GetURL() : qvCustomScan::ScanSettings().ScanURL).isEmpty());
    acCustomScan->setEnabled(!FManager->Scanning);
    acStopCheck->setEnabled(FManager->Scanning);
    for (QAction *a : {acExportPDF, acExportCSV, acExportExcel, acExportWord})
        a->setEnabled(nodes);
    vtLinkChecker->UpdatePageCommands(FProject);
    // Tab 0 is the analysis tree and tab 1 the report, so HTML export needs the report in front
    // and a file shown in it.
    acExportHTML->setEnabled(PageControl->currentIndex() == 1 && !FReport->ShownFile().isEmpty());
}

void TfrmWebsiteScanner::StartScan(bool fromCustomScan)
{
    // Refreshes the enabled state first, because the next test uses it as the condition for a
    // plain scan. A custom scan may pass with that command disabled, but not while another scan is
    // running.
    UpdateActions();
    if (!acStartScan->isEnabled() && !(fromCustomScan && !FManager->Scanning))
        return;
    if (!FProject) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), WebsiteScannerText("IDS_NoProject"));
        UpdateActions();
        return;
    }
    // A custom scan keeps the settings as they are; a plain scan first overwrites them with the
    // project's. This has to precede the address check and ApplyScanSettings, which come after the
    // settings are final.
    if (!fromCustomScan)
        qvCrawler::CopyProjectScanSettings(FProject);
    if (!qvCrawler::ScanAddressFits()) {
        UpdateActions();
        return;
    }
    vtLinkChecker->ResetSort();
    qvCrawler::ApplyScanSettings(*FManager);
    // Set after ApplyScanSettings so that these values are the ones in force. Both flags follow
    // one setting: external links are either checked and shown or neither.
    FManager->CheckExternalLinks = qvCustomScan::ScanSettings().ExternalLinks;
    FManager->ShowExternalLinks = qvCustomScan::ScanSettings().ExternalLinks;
    FManager->ClearList();
    FManager->Start();
    UpdateActions();
}

QVariant TfrmWebsiteScanner::CellData(const TTreeNode *node, int column, int role) const
{
    const TXMLUrlItem *record = node->Record;
    // Nodes without a record are plain captions, with text in the first column only.
    if (!record)
        return role == Qt::DisplayRole && column == 0 ? QVariant(node->Caption) : QVariant();
    // A parent with a record marks a link row. Its record is the page's own, so the page columns
    // below must not be reached for it, or each link would repeat the page's title, type and size.
    const bool child = node->Parent && node->Parent->Record;
    if (child) {
        const std::optional<TLinkValue> link = OutLinkOf(node);
        if (!link)
            return {};
        if (role == Qt::DisplayRole) {
            // The record belongs to the page the link stands on, so its address is the answer
            // here. Page rows leave this column empty through the default case further down.
            if (column == kLinkedFromColumn)
                return record->Loc;
            return column == 0 ? QVariant(link->URL)
                               : column == 1 && IsNofollow(*link) ? QVariant(QStringLiteral("<nofollow>")) : QVariant();
        }
        if (role == Qt::ForegroundRole && IsNofollow(*link))
            return QColor(Qt::red);
        return {};
    }
    if (role == Qt::DecorationRole && column == 0)
        return qvCrawler::PageIcon(*record);
    if (role == Qt::ForegroundRole) {
        const QPalette palette = vtLinkChecker->palette();
        switch (record->Status) {
        case tsPending: return palette.color(QPalette::WindowText);
        case tsActive: return palette.color(QPalette::Highlight);
        case tsAborted: return QColor(Qt::lightGray);
        case tsFailed: return QColor(Qt::red);
        case tsSkipExternal: return QColor(Qt::gray);
        case tsCompleted:
        // A finished page still turns red when its HTTP status is not a success: having been
        // fetched does not mean that it was found.
        case tsSkipNOINDEX: return IsHttpStatusOK(record->StatusCode) ? palette.color(QPalette::Link) : QColor(Qt::red);
        }
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0: return record->Loc;
    case 1: return LinkStatusText(record->Status, record->StatusCode, record->StatusDesc);
    case 2: return record->ShownTitle();
    case 3: return record->ContentType.Text();
    case 4: return record->DocSize > 0 ? QString::number(record->DocSize) : QString();
    case 5:
        // Values of 1 or less are treated as no date and leave the cell empty, as a size of 0 does
        // in the case above.
        return record->Lastmod > 1 ? QLocale().toString(qv::DayNumberToDateTime(record->Lastmod), QLocale::ShortFormat)
                                   : QString();
    default: return {};
    }
}

void TfrmWebsiteScanner::UpdateTreeNode(TTreeNode *node)
{
    try {
        TXMLUrlItem *record = node ? node->Record.data() : nullptr;
        // The manager may report a node in other states too; links are listed only once the page
        // is completed.
        if (!record || record->Status != tsCompleted)
            return;
        // Old children go first so that a page reported twice does not list its links twice.
        // Taking them from the back avoids shifting the rest, and the loop relies on DeleteNode
        // removing the node from Children.
        while (!node->Children.empty())
            FTree->DeleteNode(node->Children.back());
        const int links = record->OutLinkStore().Count();
        // One child per link, in list order, since OutLinkOf finds the link by position. A page
        // with 3 links gets 3 children that all hold the same record.
        for (int i = 0; i < links; ++i)
            FTree->AddChild(node, false)->Record = record;
        FTree->Flush();
    } catch (...) {
        // A page's children are a view of its record: a failure here loses nothing.
    }
}

void TfrmWebsiteScanner::ScanCompleted()
{
    // Lets events still in the queue run first, so the commands and the count below reflect the
    // final state.
    QCoreApplication::processEvents();
    UpdateActions();
    ShowStatus();
}

void TfrmWebsiteScanner::ShowStatus()
{
    // The placeholder is replaced as plain text, so a translation may put it anywhere in the
    // sentence.
    qv::SetStatusText(kStatusPanel, WebsiteScannerText("IDS_52").replace(QLatin1String("%d"), QString::number(FManager->AnalyzedURLs())));
}

bool TfrmWebsiteScanner::event(QEvent *e)
{
    // A cancel request that has been handled ends here; everything else goes on to the base class.
    return qvCrawler::StopOnJobCancel(e, [this] { return FManager; }) || TQVCustomForm::event(e);
}

QString TfrmWebsiteScanner::BuildLinksTable() const
{
    return qv::BuildLinksReport(*FTree, {.Title = WebsiteScannerText("IDS_6"),
                                         .TotalURLs = WebsiteScannerText("TotalURLs"),
                                         .Results = WebsiteScannerText("IDS_26"),
                                         .BaseURL = FManager->GetBaseURL(),
                                         .RecordCount = FManager->GetXMLUrlItems()->Count()});
}

void TfrmWebsiteScanner::GenerateBacklinksReport()
{
    // Without scanned pages there is nothing to report: turning to the report tab of a fresh
    // view would otherwise file an empty report in the history.
    if (FTree->TopLevelCount() == 0)
        return;
    const QString folder = ReportFolder();
    QDir().mkpath(folder);
    if (FProject && DM)
        DM->PrepareReportFiles(folder);
    const QString file = ReportFileName(folder, QDateTime::currentDateTime());
    try {
        // The table is built inside the try block, so a standard exception from building or
        // writing it ends up as a message on the report page, and ShowReport is not called for
        // that file.
        qv::FillDefaultReport(file, WebsiteScannerText("IDS_6"), [this] { return BuildLinksTable(); });
    } catch (const std::exception &e) {
        FReport->ShowError(QString::fromUtf8(e.what()));
        return;
    }
    FReport->ShowReport(file);
}

void TfrmWebsiteScanner::GeneratePDF(const QString &AFileName)
{
    GenerateBacklinksReport();
    if (DM)
        DM->HTML2PDF(ReportFileName(ReportFolder(), QDateTime::currentDateTime()), AFileName, false, 0.58);
}

void TfrmWebsiteScanner::LoadHistory()
{
    FReport->LoadHistory();
}

void TfrmWebsiteScanner::SortByColumn(int column)
{
    vtLinkChecker->SortBy(column);
}

bool TfrmWebsiteScanner::FindLink(const QString &text, bool forward, bool matchCase)
{
    return qvCrawler::FindPageInTree(vtLinkChecker, *FTree, text, forward, matchCase, WebsiteScannerText("IDS_TextNotFound"));
}

} // namespace qvWebsiteScanner
