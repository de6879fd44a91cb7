// The duplicate finder's commands, panes and toolbars.

#include "qvDuplicateFinder.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "host/qvShellHost.h"
#include "qvDuplicateFinderViewBrowser.h"
#include "qvDuplicateFinderViewGrid.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace qvDuplicateFinder {

using namespace qvSiteMapTypes;
using qv::qvText;

namespace {

const QString kDuplicateFinderUnit = QStringLiteral("qvDuplicateFinder");
constexpr int kHelpTopic = 64;

// Each caption of the window comes from here by its key, looked up under this unit's name, so a
// text needs a key and no wording in the code.
QString DuplicateFinderText(const char *key)
{
    return qvText(kDuplicateFinderUnit, QString::fromLatin1(key));
}

// The grid's corner cell shows which header is which page of a pair.
class TCornerText : public QObject
{
public:
    // The corner button is the parent, so the filter lives exactly as long as the button it
    // paints.
    TCornerText(QAbstractButton *corner, QString text) : QObject(corner), FText(std::move(text)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every event but the paint goes on to the button; the paint ends here with true, or the
        // button would draw its own face over the text.
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        QStyleOptionHeader option;
        option.initFrom(button);
        option.rect = button->rect();
        // Four pixels less than the cell: centred, the text keeps two free on each side, and a
        // longer one ends in an ellipsis.
        option.text = button->fontMetrics().elidedText(FText, Qt::ElideRight, option.rect.width() - 4);
        option.textAlignment = Qt::AlignCenter;
        QPainter painter(button);
        button->style()->drawControl(QStyle::CE_Header, &option, &painter, button);
        return true;
    }

private:
    QString FText;
};

} // namespace

// The order counts: the report page takes its place after the commands, BuildLayout needs both of
// them, and the results are cleared and the commands updated only when the grid and the panes
// exist.
TfrmDuplicateFinder::TfrmDuplicateFinder(QWidget *parent)
    : TQVCustomForm(parent), FManager(new TLinkCheckManager(this)), FGrid(new TDuplicateGridModel(this)),
      FStep(new QTimer(this))
{
    setWindowTitle(DuplicateFinderText("Caption"));
    SetHelpContext(kHelpTopic);
    // With no interval the timer fires once the event loop has dealt with what waits. Being
    // single-shot, it compares one pair and stops, so every further pair needs a new start.
    FStep->setSingleShot(true);
    FStep->setInterval(0);
    connect(FStep, &QTimer::timeout, this, &TfrmDuplicateFinder::CompareNextPair);
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, DuplicateFinderText(key), slot); };
    std::tie(acStartScan, acCustomScan) = qvCrawler::MakeScanActions(this, DuplicateFinderText("acStartScan"), DuplicateFinderText("acCustomScan"),
                                                                     [this](bool custom) { StartScan(custom); });
    // The address is asked for when the command runs, not when the menu opens; with no page to
    // name, the command does nothing.
    acLinkNavigate = action("acLinkNavigate", [this] {
        if (const QString address = MenuPageAddress(); !address.isEmpty())
            qv::OpenURL(address);
    });
    acLinkCopy = action("acLinkCopy", [this] {
        if (const QString address = MenuPageAddress(); !address.isEmpty())
            QApplication::clipboard()->setText(address);
    });
    acViewOriginal = action("acViewOriginal", [this] { ShowPanes(); });
    acViewCopy = action("acViewCopy", [this] { ShowPanes(); });
    acViewOriginal->setCheckable(true);
    acViewCopy->setCheckable(true);
    FReport = new qv::TReportPage(
        this, {.Unit = kDuplicateFinderUnit, .Prefix = QLatin1String(kReportPrefix), .ExportName = DuplicateFinderText("IDS_4"),
               .Browser = qv::TReportPageSetup::TBrowser::Text});
    FReport->SetGenerator([this] { GenerateDuplicatesReport(); });
    FReport->SetOnGenerated([this] { UpdateActions(); });
    ReportCommands() = FReport->ReportCommands();
    acExportCSV = FReport->AddExport("acExportCSV", "SaveCSV", QStringLiteral("csv"),
                                     [this](const QString &file) { ExportGrid2CSV(file); });
    acExportExcel = FReport->AddExport("acExportExcel", "SaveXLS", QStringLiteral("xlsx"),
                                       [this](const QString &file) { ExportGrid2Excel(file); });
    BuildLayout();
    ConnectEngine();
    // Checked only now: ShowPanes, the slot of both commands, uses the panes and the grid that
    // BuildLayout makes.
    acViewOriginal->setChecked(true);
    acViewCopy->setChecked(true);
    ClearResults();
    UpdateActions();
}

// The manager is a child, which QObject's destructor deletes only after this class's members are
// gone. Its events are therefore detached here, while what they reach still stands, and the timer
// is stopped so that no further pair is started.
TfrmDuplicateFinder::~TfrmDuplicateFinder()
{
    FStep->stop();
    qvCrawler::DetachCrawlEvents(*FManager);
}

void TfrmDuplicateFinder::BuildLayout()
{
    FCommands = FReport->MakeCommandBar({acStartScan, acCustomScan, acViewOriginal, acViewCopy});

    PageControl = new QTabWidget(this);
    auto *analysis = new QSplitter(Qt::Vertical);
    vtGrid = new QTableView(analysis);
    vtGrid->setModel(FGrid);
    // The headers go in before any of their settings: putting in a new header replaces the view's
    // default one, and modes or sizes set on that would go with it.
    vtGrid->setHorizontalHeader(new TPathHeader(Qt::Horizontal, vtGrid));
    vtGrid->setVerticalHeader(new TPathHeader(Qt::Vertical, vtGrid));
    vtGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    vtGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    vtGrid->verticalHeader()->setDefaultSectionSize(vtGrid->fontMetrics().height() + 4);
    vtGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    vtGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    vtGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtGrid->setItemDelegate(new TGridDelegate(vtGrid));
    vtGrid->verticalHeader()->setMaximumWidth(200);
    // QTableView has no accessor for its corner button, so it is looked up among the children;
    // were none found, the corner would simply stay without a text.
    if (auto *corner = vtGrid->findChild<QAbstractButton *>())
        corner->installEventFilter(new TCornerText(corner, DuplicateFinderText("IDS_12")));
    // Connected after setModel, because a view gets a new selection model with each model: a later
    // setModel would leave this connection on the old one.
    connect(vtGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        vtGrid->viewport()->update(); // the marks of the current row and column move
        // A cell on the diagonal pairs a page with itself, so the panes keep the pair they show.
        if (current.isValid() && current.row() != current.column())
            ShowPair(current.row(), current.column());
    });
    auto *linkMenu = new QMenu(this);
    linkMenu->addActions({acLinkNavigate, acLinkCopy});
    linkMenu->setToolTipsVisible(true); // the hints name the page
    for (QHeaderView *header : {vtGrid->horizontalHeader(), vtGrid->verticalHeader()}) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        // The grid is square, so a section number is the page number in either header, and one
        // handler serves both. The page is noted before the menu opens, since exec returns only
        // after a command has been chosen and MenuPageAddress reads it.
        connect(header, &QWidget::customContextMenuRequested, this, [this, header, linkMenu](const QPoint &at) {
            const int page = header->logicalIndexAt(at);
            // A click beyond the last section gives -1; no menu opens and the page noted before
            // stays.
            if (page < 0 || page >= FGrid->PageCount())
                return;
            FMenuPage = page;
            acLinkNavigate->setToolTip(FGrid->Page(page).Address);
            acLinkCopy->setToolTip(FGrid->Page(page).Address);
            linkMenu->exec(header->mapToGlobal(at));
        });
    }
    FPanes = new QSplitter(analysis);
    // Takes the member by reference and fills it, while the tab widget is returned for the caller
    // to keep. The tab starts without a title; ShowPair writes it at index 0, the only tab.
    const auto pane = [this](TPinnedBrowser *&browser) {
        auto *tabs = new QTabWidget(FPanes);
        browser = new TPinnedBrowser(tabs);
        tabs->addTab(browser, QString());
        return tabs;
    };
    FOriginalPane = pane(wbOriginal);
    FCopyPane = pane(wbCopy);
    analysis->setSizes({1, 1}); // the grid and the pages share the height
    PageControl->addTab(analysis, DuplicateFinderText("tsAnalysis"));
    FReport->LayOutView(FCommands, PageControl, DuplicateFinderText("tsReport"), [this] {
        UpdateActions();
        ShowStatus();
    });
}

// A page noted earlier may lie outside the present grid, such as page 12 when only 10 are left;
// the current row then stands in. Without a current cell that row is -1 and the result is empty,
// which both link commands take as nothing to do.
QString TfrmDuplicateFinder::MenuPageAddress() const
{
    int page = FMenuPage;
    if (page < 0 || page >= FGrid->PageCount())
        page = vtGrid->currentIndex().row();
    return page >= 0 && page < FGrid->PageCount() ? FGrid->Page(page).Address : QString();
}

// With both panes off their splitter is hidden too, so the grid gets the whole height instead of
// leaving an empty strip below it.
void TfrmDuplicateFinder::ShowPanes()
{
    FOriginalPane->setVisible(acViewOriginal->isChecked());
    FCopyPane->setVisible(acViewCopy->isChecked());
    FPanes->setVisible(acViewOriginal->isChecked() || acViewCopy->isChecked());
    // ShowPair loads nothing into a pane that is switched off, so one switched on again may still
    // hold the page of an earlier cell. Showing the current pair once more brings it up to date.
    if (const QModelIndex current = vtGrid->currentIndex(); current.isValid() && current.row() != current.column())
        ShowPair(current.row(), current.column());
}

// The row gives the original and the column the similar page: cell (2, 5) shows page 2 beside page
// 5. Both titles change even where a pane is hidden.
void TfrmDuplicateFinder::ShowPair(int row, int column)
{
    const QString original = FGrid->Page(row).Address, similar = FGrid->Page(column).Address;
    // The place for the address is a literal "%s", which QString::arg does not know. The
    // replacement does not look at what it has put in, so percent signs in an address, as in
    // "%20", stay as they are.
    FOriginalPane->setTabText(0, QString(DuplicateFinderText("IDS_13")).replace(QLatin1String("%s"), original));
    FCopyPane->setTabText(0, QString(DuplicateFinderText("IDS_14")).replace(QLatin1String("%s"), similar));
    // Only a page that differs from the one shown is loaded. Moving along a row changes the column
    // alone, so the original stays without a reload.
    if (acViewOriginal->isChecked() && wbOriginal->Page() != QUrl(original))
        wbOriginal->ShowPage(original);
    if (acViewCopy->isChecked() && wbCopy->Page() != QUrl(similar))
        wbCopy->ShowPage(similar);
}

} // namespace qvDuplicateFinder
