// The link rank calculator's settings, crawl, list, link panes and report.

#include "qvPageRankCalculator.h"
#include "engines/qvCrawlViewTools.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvTreeReport.h"

#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <cmath>

namespace qvPageRankCalculator {

using namespace qvSiteMapTypes;
using qv::DM;
using qv::qvText;

namespace {

const QString kPageRankCalculatorViewUnit = QStringLiteral("qvPageRankCalculator");
// The backslash is escaped, so the section is Tools\PageRank; loading and saving both use it.
const QString kSection = QStringLiteral("Tools\\PageRank");
constexpr int kStatusPanel = 1;

QString PageRankCalculatorViewText(const char *key)
{
    return qvText(kPageRankCalculatorViewUnit, QString::fromLatin1(key));
}

// A broken page has no rank to show.
QString Rank(const TXMLUrlItem &record)
{
    return IsBrokenRecord(record) ? QString() : QString::number(record.PageRank, 'f', 2);
}

// The link panes show a record's state without the NOINDEX mark.
QString PaneStatusText(const TXMLUrlItem &record)
{
    const TThreadStatus status = record.Status == tsSkipNOINDEX ? tsCompleted : record.Status;
    return LinkStatusText(status, record.StatusCode, record.StatusDesc);
}

// Fills the %d marks from left to right, each value taking the first one left: "%d of %d" with 3
// and 7 becomes "3 of 7". The pattern needs a mark for each value.
QString Formatted(QString pattern, std::initializer_list<int> values)
{
    for (int value : values)
        pattern.replace(pattern.indexOf(QLatin1String("%d")), 2, QString::number(value));
    return pattern;
}

} // namespace

// Each crawl setting passes its present value as the default, so a key that was never stored
// leaves the manager as it is.
void TfrmPageRankCalc::LoadSettings()
{
    const TRegistryIniFile registry;
    FManager->MaxThreadsCount = registry.ReadInteger(kSection, QStringLiteral("MaxThreadsCount"), FManager->MaxThreadsCount);
    FManager->MaxScanLevel = registry.ReadInteger(kSection, QStringLiteral("MaxScanLevel"), FManager->MaxScanLevel);
    FManager->MaxPagesCount = registry.ReadInteger(kSection, QStringLiteral("MaxPagesCount"), FManager->MaxPagesCount);
    FManager->DefaultPageName = registry.ReadString(kSection, QStringLiteral("DefaultPageName"), FManager->DefaultPageName);
    FManager->FolderToSkip = registry.ReadString(kSection, QStringLiteral("FolderToSkip"), FManager->FolderToSkip);
    FManager->TextToSkip = registry.ReadString(kSection, QStringLiteral("TextToSkip"), FManager->TextToSkip);
    vtLinkChecker->LoadColumnWidths(registry, kSection);
    FReport->LoadHistorySetting(registry, kSection, QStringLiteral("pnlHistorySubmission"), false);
    // Without stored widths the panes share the space equally: a width of 801 gives 400 to each.
    // The floor of 1 keeps the defaults above zero when the splitter has no width yet.
    const int half = std::max(FLinkPanes->width() / 2, 1);
    FLinkPanes->setSizes({registry.ReadInteger(kSection, QStringLiteral("dockInboundLinks"), half),
                          registry.ReadInteger(kSection, QStringLiteral("dockOutboundLinks"), half)});
    acInboundLinks->setChecked(registry.ReadBool(kSection, QStringLiteral("acInboundLinks"), true));
    acOuboundLinks->setChecked(registry.ReadBool(kSection, QStringLiteral("acOuboundLinks"), true));
    // Set directly as well, because setChecked sends no signal when the state does not change and
    // the pane could then disagree with its command.
    lvInbound->setVisible(acInboundLinks->isChecked());
    lvOutbound->setVisible(acOuboundLinks->isChecked());
}

// Writes the same keys LoadSettings reads; a setting added to one needs its counterpart in the
// other.
void TfrmPageRankCalc::SaveSettings()
{
    TRegistryIniFile registry;
    registry.WriteInteger(kSection, QStringLiteral("MaxThreadsCount"), FManager->MaxThreadsCount);
    registry.WriteInteger(kSection, QStringLiteral("MaxScanLevel"), FManager->MaxScanLevel);
    registry.WriteInteger(kSection, QStringLiteral("MaxPagesCount"), FManager->MaxPagesCount);
    registry.WriteString(kSection, QStringLiteral("DefaultPageName"), FManager->DefaultPageName);
    registry.WriteString(kSection, QStringLiteral("FolderToSkip"), FManager->FolderToSkip);
    registry.WriteString(kSection, QStringLiteral("TextToSkip"), FManager->TextToSkip);
    vtLinkChecker->SaveColumnWidths(registry, kSection);
    FReport->SaveHistorySettings(registry, kSection, QStringLiteral("pnlHistorySubmission"));
    // The present pane widths, which LoadSettings hands back to the splitter as its sizes.
    registry.WriteInteger(kSection, QStringLiteral("dockInboundLinks"), lvInbound->width());
    registry.WriteInteger(kSection, QStringLiteral("dockOutboundLinks"), lvOutbound->width());
    registry.WriteBool(kSection, QStringLiteral("acInboundLinks"), acInboundLinks->isChecked());
    registry.WriteBool(kSection, QStringLiteral("acOuboundLinks"), acOuboundLinks->isChecked());
    registry.UpdateFile();
}

// The manager can be reached from outside through LinkCheckManager, so the two rules the ranking
// relies on are set again each time the view is shown.
bool TfrmPageRankCalc::Attach(int AView)
{
    FManager->HTMLPagesOnly = true;
    FManager->SkipNoFollow = true;
    FReport->ViewAttached();
    ShowStatus();
    return TQVCustomForm::Attach(AView);
}

// A crawl must not go on behind a view that is being left; the caller gets the outcome of stopping
// it.
bool TfrmPageRankCalc::Deattach()
{
    return qvCrawler::StopCrawlAndWait(*FManager);
}

// The tree goes first because its nodes point to the manager's records, which CellData reads while
// painting. FProject is reset before UpdateActions so that the page commands are judged without a
// project.
void TfrmPageRankCalc::CloseProject()
{
    FTree->Clear();
    FManager->ClearList();
    lvInbound->clear();
    lvOutbound->clear();
    FReport->SetProject(nullptr);
    FProject = nullptr;
    UpdateActions();
}

void TfrmPageRankCalc::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    FReport->SetProject(AProject);
    UpdateActions();
}

// Derives every command's state afresh from the crawl, the list, the focused pane and the open
// tab, so it can be called at any time and has to be called after any of these changes.
void TfrmPageRankCalc::UpdateActions()
{
    const bool nodes = FTree->TopLevelCount() > 0;
    acStartScan->setEnabled(!FManager->Scanning);
    acCustomScan->setEnabled(!FManager->Scanning);
    for (QAction *a : {acExportPDF, acExportCSV, acExportExcel, acExportWord})
        a->setEnabled(nodes);
    vtLinkChecker->UpdatePageCommands(FProject);
    const QTreeWidget *pane = FocusedPane();
    acOpenURL->setEnabled(pane && pane->currentItem());
    acCopyURL->setEnabled(pane && pane->currentItem());
    // The analysis tab was added first and has index 0, so index 1 is the report; exporting also
    // needs a report file on show.
    acExportHTML->setEnabled(PageControl->currentIndex() == 1 && !FReport->ShownFile().isEmpty());
}

// A refused start returns before anything is cleared, so the results of the last crawl stay on
// screen.
void TfrmPageRankCalc::StartScan(bool fromCustomScan)
{
    if (!qvCrawler::BeginScan(FProject, *FManager, fromCustomScan, PageRankCalculatorViewText("IDS_NoProject")))
        return;
    vtLinkChecker->ResetSort();
    qvCrawler::ApplyScanSettings(*FManager);
    // Must follow ApplyScanSettings, which receives the whole manager: set earlier, these switches
    // could be overwritten and external links would enter the crawl.
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FManager->ReportLinks = qvCrawler::LinkTagsOfNames(g_LinksToScan);
    // The panes show links of records about to be dropped, so they are emptied together with the
    // list before the new crawl begins.
    lvInbound->clear();
    lvOutbound->clear();
    FManager->ClearList();
    FManager->Start();
    // Comes after Start because the scan commands depend on the manager's Scanning flag.
    UpdateActions();
}

// Reads straight from the record on each request, so a changed record needs only a repaint or a
// node notice to show. A node without a record shows just its caption in the first column.
QVariant TfrmPageRankCalc::CellData(const TTreeNode *node, int column, int role) const
{
    TXMLUrlItem *record = node->Record;
    if (!record)
        return role == Qt::DisplayRole && column == 0 ? QVariant(node->Caption) : QVariant();
    if (role == Qt::DecorationRole && column == 0)
        return qvCrawler::PageIcon(*record);
    // Columns 3 to 5 hold the rank and the two link counts, which line up on the right.
    if (role == Qt::TextAlignmentRole && column >= 3)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0: return record->Loc;
    case 1: return LinkStatusText(record->Status, record->StatusCode, record->StatusDesc);
    case 2: return record->ShownTitle();
    case 3: return Rank(*record);
    // A blank cell differs from 0: the count, even a zero, appears only once the record passes the
    // test. The outbound column has a test of its own.
    case 4: return record->DocSize > 0 ? QString::number(record->InLinkStore().Count()) : QString();
    case 5: return record->Lastmod > 1 ? QString::number(record->OutLinkStore().Count()) : QString();
    default: return {};
    }
}

// With several pages selected only the first one's links are shown; with none, both panes are
// emptied.
void TfrmPageRankCalc::FillLinkPanes()
{
    const QList<TXMLUrlItem *> records = SelectedRecords();
    QStringList inbound, outbound;
    if (!records.isEmpty()) {
        for (const TLinkValue &link : records.first()->InLinkStore().List().Items())
            inbound << link.URL;
        for (const TLinkValue &link : records.first()->OutLinkStore().List().Items())
            outbound << link.URL.trimmed();
    }
    FillLinkPane(lvInbound, inbound);
    FillLinkPane(lvOutbound, outbound);
    // The status line counts the rows of both panes, so it is refreshed after they are filled.
    ShowStatus();
}

// Looks each address up in the crawl's records. One that the crawl does not know still gets a row,
// with the address alone and the other columns blank.
void TfrmPageRankCalc::FillLinkPane(QTreeWidget *pane, const QStringList &addresses)
{
    pane->clear();
    for (const QString &address : addresses) {
        auto *row = new QTreeWidgetItem(pane, {address});
        if (const TXMLUrlItem *record = FManager->FindItemByURL(address)) {
            row->setIcon(0, qvCrawler::PageIcon(*record));
            row->setText(1, PaneStatusText(*record));
            row->setText(2, record->ShownTitle());
            row->setText(3, Rank(*record));
            row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// Only one widget can hold the focus, so the order of the tests does not matter. The result is
// null while the focus is elsewhere, for example in the page list, and callers must check for
// that.
QTreeWidget *TfrmPageRankCalc::FocusedPane() const
{
    if (lvOutbound->hasFocus())
        return lvOutbound;
    return lvInbound->hasFocus() ? lvInbound : nullptr;
}

// A page's rank depends on the links of other pages, so ranks are computed once, after the crawl,
// and not page by page.
void TfrmPageRankCalc::ScanCompleted()
{
    FManager->CalculatePageRanks(kDamping);
    // The ranks changed inside the records without any notice from the model, so the visible rows
    // are repainted by hand; processEvents then lets that happen before the remaining steps.
    vtLinkChecker->viewport()->update();
    QCoreApplication::processEvents();
    UpdateActions();
    ShowStatus();
}

// The values fill the pattern in this order: analysed addresses, inbound rows, outbound rows. A
// translated text has to keep that order.
QString TfrmPageRankCalc::StatusText() const
{
    return Formatted(PageRankCalculatorViewText("IDS_68"), {FManager->AnalyzedURLs(), lvInbound->topLevelItemCount(), lvOutbound->topLevelItemCount()});
}

void TfrmPageRankCalc::ShowStatus()
{
    qv::SetStatusText(kStatusPanel, StatusText());
}

// The cancel check sees each event first. When it returns true the event counts as handled and the
// base class does not get it.
bool TfrmPageRankCalc::event(QEvent *e)
{
    return qvCrawler::StopOnJobCancel(e, [this] { return FManager; }) || TQVCustomForm::event(e);
}

// Takes the rows from the tree but the record count from the manager, so both must belong to the
// same crawl.
QString TfrmPageRankCalc::BuildBacklinksTable() const
{
    return qv::BuildLinksReport(*FTree, {.Title = PageRankCalculatorViewText("IDS_6"),
                                         .TotalURLs = PageRankCalculatorViewText("TotalURLs"),
                                         .Results = PageRankCalculatorViewText("IDS_25"),
                                         .BaseURL = FManager->GetBaseURL(),
                                         .RecordCount = FManager->GetXMLUrlItems()->Count(),
                                         .BreakAddresses = false});
}

void TfrmPageRankCalc::GeneratePageRankReport()
{
    // Without a crawl there is nothing to report: turning to the report tab of a fresh view
    // would otherwise file an empty report in the history.
    if (FManager->GetXMLUrlItems()->Count() == 0)
        return;
    // The table is built inside the callback, from the crawl as it stands when the report page
    // asks for it.
    FReport->GenerateDated(PageRankCalculatorViewText("IDS_6"), [this] { return BuildBacklinksTable(); });
}

// Makes a fresh report first so that the PDF matches the current crawl. Without records that step
// does nothing, and a report already on show is converted instead; with no report file or no data
// module, no PDF is made.
void TfrmPageRankCalc::GeneratePDF(const QString &AFileName)
{
    GeneratePageRankReport();
    if (DM && !ReportFile().isEmpty())
        DM->HTML2PDF(ReportFile(), AFileName, false, -1);
}

void TfrmPageRankCalc::LoadHistory()
{
    FReport->LoadHistory();
}

// Columns are numbered as in CellData, so 3 sorts by rank and 0 by address.
void TfrmPageRankCalc::SortByColumn(int column)
{
    vtLinkChecker->SortBy(column);
}

bool TfrmPageRankCalc::FindLink(const QString &text, bool forward, bool matchCase)
{
    return qvCrawler::FindPageInTree(vtLinkChecker, *FTree, text, forward, matchCase, PageRankCalculatorViewText("IDS_TextNotFound"));
}

} // namespace qvPageRankCalculator
