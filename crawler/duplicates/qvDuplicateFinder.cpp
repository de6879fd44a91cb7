// The duplicate finder's commands, panes and toolbars.

#include "qvDuplicateFinder.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "qvDuplicateFinderViewBrowser.h"
#include "qvDuplicateFinderViewGrid.h"
#include "reports/qvReportViewTools.h"
#include "templates/qvSelectTemplate.h"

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
#include <QVBoxLayout>

namespace qvDuplicateFinder {

using namespace qvSiteMapTypes;
using qv::qvText;

namespace {

const QString kUnit = QStringLiteral("qvDuplicateFinder");
constexpr int kHelpTopic = 64;

QString T(const char *key)
{
    return qvText(kUnit, QString::fromLatin1(key));
}

// The grid's corner cell shows which header is which page of a pair.
class TCornerText : public QObject
{
public:
    TCornerText(QAbstractButton *corner, QString text) : QObject(corner), FText(std::move(text)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        QStyleOptionHeader option;
        option.initFrom(button);
        option.rect = button->rect();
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

TfrmDuplicateFinder::TfrmDuplicateFinder(QWidget *parent)
    : TQVCustomForm(parent), FManager(new TLinkCheckManager(this)), FGrid(new TDuplicateGridModel(this)),
      FStep(new QTimer(this))
{
    setWindowTitle(T("Caption"));
    SetHelpContext(kHelpTopic);
    FStep->setSingleShot(true);
    FStep->setInterval(0);
    connect(FStep, &QTimer::timeout, this, &TfrmDuplicateFinder::CompareNextPair);
    const auto action = [this](const char *key, auto slot) {
        auto *a = new QAction(T(key), this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    acStartScan = action("acStartScan", [this] { StartScan(false); });
    acCustomScan = action("acCustomScan", [this] {
        if (qvCustomScan::RunCustomScanDialog())
            StartScan(true);
    });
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
    acViewHistory = action("acViewHistory", [this](bool on) { lvHistory->setVisible(on); });
    for (QAction *a : {acViewOriginal, acViewCopy, acViewHistory})
        a->setCheckable(true);
    acNewReport = action("acNewReport", [this] {
        GenerateDuplicatesReport();
        LoadHistory();
        UpdateActions();
    });
    acTemplate = action("acTemplate", [this] {
        if (qv::ChooseProjectReportTemplate())
            GenerateDuplicatesReport();
    });
    acPrint = action("acPrint", [this] { qv::PrintReportBrowser(wbReport, false, this); });
    acPrintPreview = action("acPrintPreview", [this] { qv::PrintReportBrowser(wbReport, true, this); });
    acOpenHistory = action("acOpenHistory", [this] {
        if (QListWidgetItem *item = lvHistory->currentItem())
            wbReport->setSource(QUrl::fromLocalFile(qv::PrefixedReportFile(
                ReportFolder(), QLatin1String(kReportPrefix), item->data(Qt::UserRole).toLongLong())));
    });
    acDeleteHistory = action("acDeleteHistory", [this] {
        qv::DeleteSelectedReports(lvHistory, ReportFolder(), QLatin1String(kReportPrefix), windowTitle());
    });
    acExportHTML = action("acExportHTML", [this] {
        Export("SaveHTML", QStringLiteral("html"), [this](const QString &file) {
            if (!qv::SaveReportWithFiles(wbReport->source().toLocalFile(), file))
                qv::AskUser(qv::TAskKind::Warning, windowTitle(), file);
        });
    });
    acExportCSV = action("acExportCSV", [this] {
        Export("SaveCSV", QStringLiteral("csv"), [this](const QString &file) { ExportGrid2CSV(file); });
    });
    acExportExcel = action("acExportExcel", [this] {
        Export("SaveXLS", QStringLiteral("xlsx"), [this](const QString &file) { ExportGrid2Excel(file); });
    });
    BuildLayout();
    ConnectEngine();
    acViewOriginal->setChecked(true);
    acViewCopy->setChecked(true);
    lvHistory->setVisible(false);
    ClearResults();
    UpdateActions();
}

TfrmDuplicateFinder::~TfrmDuplicateFinder()
{
    FStep->stop();
    FManager->OnScanStarted = nullptr;
    FManager->OnScanCompleted = nullptr;
    FManager->OnURLProcessed = nullptr;
}

void TfrmDuplicateFinder::BuildLayout()
{
    auto *exportMenu = new QMenu(this);
    exportMenu->addActions({acExportHTML, acExportCSV, acExportExcel});
    const auto menuButton = [](QToolBar *bar, const QString &text, QMenu *menu, QAction *action = nullptr) {
        auto *button = new QToolButton(bar);
        if (action)
            button->setDefaultAction(action);
        button->setText(text);
        button->setMenu(menu);
        button->setPopupMode(action ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    FCommands = new QToolBar(this);
    FCommands->addActions({acStartScan, acCustomScan, acViewOriginal, acViewCopy});
    menuButton(FCommands, T("acExport"), exportMenu);
    FReportTools = new QToolBar(this);
    FReportTools->addActions({acNewReport, acViewHistory, acOpenHistory, acDeleteHistory, acPrint, acPrintPreview});
    menuButton(FReportTools, T("acExport"), exportMenu);
    // The button chooses a template; its menu lists them (the main window fills it).
    auto *templates = new QMenu(this);
    connect(templates, &QMenu::aboutToShow, this, [templates] {
        templates->clear();
        qv::FillReportTemplateMenu(templates);
    });
    connect(templates, &QMenu::triggered, this, [this] { GenerateDuplicatesReport(); });
    menuButton(FReportTools, T("acTemplate"), templates, acTemplate);

    PageControl = new QTabWidget(this);
    auto *analysis = new QSplitter(Qt::Vertical);
    vtGrid = new QTableView(analysis);
    vtGrid->setModel(FGrid);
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
    if (auto *corner = vtGrid->findChild<QAbstractButton *>())
        corner->installEventFilter(new TCornerText(corner, T("IDS_12")));
    connect(vtGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        vtGrid->viewport()->update(); // the marks of the current row and column move
        if (current.isValid() && current.row() != current.column())
            ShowPair(current.row(), current.column());
    });
    auto *linkMenu = new QMenu(this);
    linkMenu->addActions({acLinkNavigate, acLinkCopy});
    linkMenu->setToolTipsVisible(true); // the hints name the page
    for (QHeaderView *header : {vtGrid->horizontalHeader(), vtGrid->verticalHeader()}) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this, header, linkMenu](const QPoint &at) {
            const int page = header->logicalIndexAt(at);
            if (page < 0 || page >= FGrid->PageCount())
                return;
            FMenuPage = page;
            acLinkNavigate->setToolTip(FGrid->Page(page).Address);
            acLinkCopy->setToolTip(FGrid->Page(page).Address);
            linkMenu->exec(header->mapToGlobal(at));
        });
    }
    FPanes = new QSplitter(analysis);
    const auto pane = [this](TPinnedBrowser *&browser) {
        auto *tabs = new QTabWidget(FPanes);
        browser = new TPinnedBrowser(tabs);
        tabs->addTab(browser, QString());
        return tabs;
    };
    FOriginalPane = pane(wbOriginal);
    FCopyPane = pane(wbCopy);
    analysis->setSizes({1, 1}); // the grid and the pages share the height
    PageControl->addTab(analysis, T("tsAnalysis"));
    auto *report = new QSplitter;
    wbReport = new QTextBrowser(report);
    wbReport->setOpenLinks(false);
    lvHistory = new QListWidget(report);
    lvHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(lvHistory, &QListWidget::itemDoubleClicked, acOpenHistory, &QAction::trigger);
    PageControl->addTab(report, T("tsReport"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        FCommands->setVisible(index == 0);
        FReportTools->setVisible(index == 1);
        if (index == 1 && isVisible()) {
            GenerateDuplicatesReport();
            if (FProject)
                LoadHistory();
        }
        UpdateActions();
        ShowStatus();
    });
    FReportTools->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCommands);
    layout->addWidget(FReportTools);
    layout->addWidget(PageControl);
}

QString TfrmDuplicateFinder::MenuPageAddress() const
{
    int page = FMenuPage;
    if (page < 0 || page >= FGrid->PageCount())
        page = vtGrid->currentIndex().row();
    return page >= 0 && page < FGrid->PageCount() ? FGrid->Page(page).Address : QString();
}

void TfrmDuplicateFinder::ShowPanes()
{
    FOriginalPane->setVisible(acViewOriginal->isChecked());
    FCopyPane->setVisible(acViewCopy->isChecked());
    FPanes->setVisible(acViewOriginal->isChecked() || acViewCopy->isChecked());
    if (const QModelIndex current = vtGrid->currentIndex(); current.isValid() && current.row() != current.column())
        ShowPair(current.row(), current.column());
}

void TfrmDuplicateFinder::ShowPair(int row, int column)
{
    const QString original = FGrid->Page(row).Address, similar = FGrid->Page(column).Address;
    FOriginalPane->setTabText(0, QString(T("IDS_13")).replace(QLatin1String("%s"), original));
    FCopyPane->setTabText(0, QString(T("IDS_14")).replace(QLatin1String("%s"), similar));
    if (acViewOriginal->isChecked() && wbOriginal->Page() != QUrl(original))
        wbOriginal->ShowPage(original);
    if (acViewCopy->isChecked() && wbCopy->Page() != QUrl(similar))
        wbCopy->ShowPage(similar);
}

void TfrmDuplicateFinder::Export(const char *dialogKey, const QString &defaultExt,
                                 const std::function<void(const QString &)> &write)
{
    qv::RunReportSaveDialog(this, dialogKey, defaultExt, T("IDS_4"), write);
}

} // namespace qvDuplicateFinder
