/*
 * Builds the link rank window: a page list fed by a crawl manager, two panes with the links of the
 * selected page, and a report tab. The constructor wires these together with callbacks that
 * capture the form: the crawl updates tree nodes and progress, its completion leads to
 * ScanCompleted, and a new selection refills the panes. The order of construction matters, since
 * the commands must exist before the panes and bars that show them, and UpdateActions needs all of
 * them. The destructor cuts the crawl's callbacks before the form goes away.
 */
#include "qvPageRankCalculator.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <cmath>

namespace qvPageRankCalculator {

using namespace qvSiteMapTypes;
using qv::DM;
using qv::qvText;

namespace {

const QString kPageRankCalculatorUnit = QStringLiteral("qvPageRankCalculator");
constexpr int kColumns = 6;
// In column order: address, status, title, rank, inbound and outbound links. CompareRecords and
// the cell texts count the columns the same way.
constexpr int kColumnWidths[kColumns] = {250, 100, 300, 100, 140, 140};

QString PageRankCalculatorText(const char *key)
{
    return qvText(kPageRankCalculatorUnit, QString::fromLatin1(key));
}

// A negative, zero or positive result orders a before, with or after b. Column 0 falls to the
// default and sorts by address.
qint64 CompareRecords(int column, TXMLUrlItem *a, TXMLUrlItem *b)
{
    switch (column) {
    case 1: return int(a->Status) - int(b->Status);
    case 2: return a->ShownTitle().localeAwareCompare(b->ShownTitle());
    // Scaled before rounding, as a plain conversion to an integer would make ranks less than 1
    // apart equal. Ranks 1.234 and 1.232 give 2; differences below 0.0005 still count as equal.
    case 3: return std::lround((a->PageRank - b->PageRank) * 1000);
    case 4: return a->InLinkStore().Count() - b->InLinkStore().Count();
    case 5: return a->OutLinkStore().Count() - b->OutLinkStore().Count();
    default: return a->Loc.localeAwareCompare(b->Loc);
    }
}

} // namespace

// The manager and the tree are children of the form, so Qt deletes them with it.
TfrmPageRankCalc::TfrmPageRankCalc(QWidget *parent)
    : TQVCustomForm(parent), FManager(new TLinkCheckManager(this)), FTree(new TCrawlTreeModel(this))
{
    setWindowTitle(PageRankCalculatorText("Caption"));
    SetHelpContext(62);
    FTree->SetColumns({PageRankCalculatorText("colURL"), PageRankCalculatorText("colStatus"), PageRankCalculatorText("colTitle"), PageRankCalculatorText("colPageRank"), PageRankCalculatorText("colInbound"), PageRankCalculatorText("colOutbound")},
                      [this](const TTreeNode *node, int column, int role) { return CellData(node, column, role); });
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, PageRankCalculatorText(key), slot); };
    std::tie(acStartScan, acCustomScan) = qvCrawler::MakeScanActions(this, PageRankCalculatorText("acStartScan"), PageRankCalculatorText("acCustomScan"),
                                                                     [this](bool custom) { StartScan(custom); });
    // Stacks the page list above the link panes: children of a splitter take their places in the
    // order they are created, so the list has to come before FLinkPanes.
    auto *analysis = new QSplitter(Qt::Vertical);
    vtLinkChecker = new qvCrawler::TCrawlListView(FTree, CompareRecords, analysis);
    vtLinkChecker->setRootIsDecorated(false);
    std::tie(acLinkProps, acLinkNavigate, acLinkCopy, acLInkFind, acEditWith) =
        vtLinkChecker->AddPageCommands(this, kPageRankCalculatorUnit, [this] { return FProject; });
    // One command serves both panes and acts on the one that has the focus; with no focused pane
    // or no current row it does nothing.
    acOpenURL = action("acOpenURL", [this] {
        if (QTreeWidget *pane = FocusedPane(); pane && pane->currentItem())
            qv::OpenURL(pane->currentItem()->text(0));
    });
    acCopyURL = action("acCopyURL", [this] {
        if (QTreeWidget *pane = FocusedPane(); pane && pane->currentItem())
            QApplication::clipboard()->setText(pane->currentItem()->text(0));
    });
    // The panes do not exist yet at this point. The lambdas read the members only when they run,
    // and the actions are first checked at the end of the constructor, after both panes are made.
    acInboundLinks = action("acInboundLinks", [this](bool on) { lvInbound->setVisible(on); });
    acOuboundLinks = action("acOuboundLinks", [this](bool on) { lvOutbound->setVisible(on); });
    acInboundLinks->setCheckable(true);
    acOuboundLinks->setCheckable(true);

    FReport = new qv::TReportPage(
        this, {.Unit = kPageRankCalculatorUnit, .Prefix = QLatin1String(kReportPrefix), .ExportName = PageRankCalculatorText("IDS_6")});
    FReport->SetGenerator([this] { GeneratePageRankReport(); });
    FReport->SetOnGenerated([this] { UpdateActions(); });
    ReportCommands() = FReport->ReportCommands();
    acExportPDF = FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"),
                                     [this](const QString &file) { GeneratePDF(file); });
    std::tie(acExportCSV, acExportExcel, acExportWord) = FReport->AddTreeExports(*FTree, PageRankCalculatorText("IDS_6"));
    FCommands = FReport->MakeCommandBar({acStartScan, acCustomScan, acLinkProps, acLinkNavigate, acLinkCopy, acLInkFind,
                                         acInboundLinks, acOuboundLinks});

    PageControl = new QTabWidget(this);
    // The panes are refilled first because that clears their current rows, on which UpdateActions
    // bases the open and copy commands.
    connect(vtLinkChecker->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        FillLinkPanes();
        UpdateActions();
    });
    FLinkPanes = new QSplitter(analysis);
    // Both panes share the same two address commands in their context menus, so those must already
    // be created. The address has to stay in column 0, where the commands read it.
    const auto pane = [this](const char *title) {
        auto *list = new QTreeWidget(FLinkPanes);
        list->setHeaderLabels({PageRankCalculatorText("colURL"), PageRankCalculatorText("colStatus"), PageRankCalculatorText("colTitle"), PageRankCalculatorText("colPageRank")});
        list->setRootIsDecorated(false);
        list->setWindowTitle(PageRankCalculatorText(title));
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions({acOpenURL, acCopyURL});
        connect(list, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
        return list;
    };
    lvInbound = pane("lvInbound");
    lvOutbound = pane("lvOutbound");
    PageControl->addTab(analysis, PageRankCalculatorText("tsAnalysis"));
    FReport->LayOutView(FCommands, PageControl, PageRankCalculatorText("tsReport"), [this] { UpdateActions(); });

    // Keeps the ranking to internal HTML pages and followed links. StartScan and Attach set these
    // switches again, so a change made here alone would not last.
    FManager->SetVirtualTree(FTree);
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FManager->HTMLPagesOnly = true;
    FManager->SkipNoFollow = true;
    // The form has a single tree, so the sender and the model passed along can be ignored.
    FManager->OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) { FTree->NodeChanged(node); };
    qvCrawler::ShowCrawlProgress(
        *FManager, this, PageRankCalculatorText("IDS_Scanning"), [this] { UpdateActions(); }, [this] { ScanCompleted(); }, [this] { ShowStatus(); });
    // Starting widths, set while the model already has its columns; LoadSettings may replace them
    // with stored ones.
    for (int c = 0; c < kColumns; ++c)
        vtLinkChecker->setColumnWidth(c, kColumnWidths[c]);
    // Checked before any settings are read, matching the default of true that LoadSettings uses
    // for both panes.
    acInboundLinks->setChecked(true);
    acOuboundLinks->setChecked(true);
    UpdateActions();
}

// The manager is destroyed only by the QObject base, after this class's own part is gone.
// Callbacks still attached then would reach into a destroyed form.
TfrmPageRankCalc::~TfrmPageRankCalc()
{
    qvCrawler::DetachCrawlEvents(*FManager);
}

} // namespace qvPageRankCalculator
