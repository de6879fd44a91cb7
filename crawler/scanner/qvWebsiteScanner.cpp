#include "qvWebsiteScanner.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "engines/qvSiteMapURLEditor.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"
#include "qvWebsiteScannerReport.h"
#include "reports/qvOpenWithMenu.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvTreeReport.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "data/rprtr.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QFile>
#include <QHeaderView>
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
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace qvWebsiteScanner {

using namespace qvSiteMapTypes;
using qv::DM;
using qv::OpenURL;
using qv::PlayEventSound;
using qv::qvText;

namespace {

const QString kUnit = QStringLiteral("qvWebsiteScanner");
const QString kSection = QStringLiteral("Tools\\Scanner");
constexpr int kColumns = 6;
constexpr int kStatusPanel = 1;
constexpr int kScanCompletedSound = 2;

QString T(const char *key)
{
    return qvText(kUnit, QString::fromLatin1(key));
}

// The out-link a child node stands for: its row under its page.
std::optional<TLinkValue> OutLinkOf(const TTreeNode *child)
{
    if (!child->Record || !child->Parent)
        return std::nullopt;
    const auto &siblings = child->Parent->Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == child) {
            const TLinkList &links = child->Record->OutLinkStore().List();
            return int(i) < links.Count() ? std::optional(links.At(int(i))) : std::nullopt;
        }
    return std::nullopt;
}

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
    setWindowTitle(T("Caption"));
    FTree->SetColumns({T("colURL"), T("colStatus"), T("colTitle"), T("colType"), T("colSize"), T("colModified")},
                      [this](const TTreeNode *node, int column, int role) { return CellData(node, column, role); });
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
    acStopCheck = action("acStopCheck", [this] {
        FManager->Stop();
        UpdateActions();
    });
    acLinkProps = action("acLinkProps", [this] { qvSiteMapURLEditor::EditURLProperties(SelectedRecords(), false, false); });
    acLinkNavigate = action("acLinkNavigate", [this] {
        for (TXMLUrlItem *record : SelectedRecords())
            OpenURL(record->Loc);
    });
    acLinkNavigate->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    acLinkCopy = action("acLinkCopy", [this] {
        if (const auto records = SelectedRecords(); !records.isEmpty())
            QApplication::clipboard()->setText(records.first()->Loc);
    });
    acLinkFind = action("acLinkFind", [this] { ShowFindDialog(); });
    acLinkFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    acNewReport = action("acNewReport", [this] {
        GenerateBacklinksReport();
        LoadHistory();
        UpdateActions();
    });
    acOpenHistory = action("acOpenHistory", [this] {
        if (QListWidgetItem *item = lvHistory->currentItem())
            wbSubmission->setSource(
                QUrl::fromLocalFile(ReportFileOfMinutes(ReportFolder(), item->data(Qt::UserRole).toLongLong())));
    });
    acDeleteHistory = action("acDeleteHistory", [this] { DeleteHistory(); });
    acViewHistory = new QAction(T("acViewHistory"), this);
    acViewHistory->setCheckable(true);
    acViewHistory->setChecked(true);
    acPrint = action("acPrint", [this] { PrintReport(false); });
    acPrintPreview = action("acPrintPreview", [this] { PrintReport(true); });
    acExportHTML = action("acExportHTML", [this] {
        Export("SaveHTML", QStringLiteral("html"), [this](const QString &file) {
            if (!qv::SaveReportWithFiles(wbSubmission->source().toLocalFile(), file))
                qv::AskUser(qv::TAskKind::Warning, windowTitle(), file);
        });
    });
    acExportPDF = action("acExportPDF", [this] {
        Export("SavePDF", QStringLiteral("pdf"), [this](const QString &file) { GeneratePDF(file); });
    });
    acExportCSV = action("acExportCSV", [this] {
        Export("SaveCSV", QStringLiteral("csv"), [this](const QString &file) { qv::ExportTreeToCSV(*FTree, file, -1); });
    });
    acExportExcel = action("acExportExcel", [this] {
        Export("SaveXLS", QStringLiteral("xlsx"),
               [this](const QString &file) { qv::ExportTreeToWorkbook(*FTree, file, T("IDS_6"), -1); });
    });
    acExportWord = action("acExportWord", [this] {
        Export("SaveDOC", QStringLiteral("rtf"),
               [this](const QString &file) { qv::ExportTreeToWorkbookFormat(*FTree, file, T("IDS_6"), -1); });
    });

    auto *exportMenu = new QMenu(this);
    exportMenu->addActions({acExportHTML, acExportPDF, acExportCSV, acExportExcel, acExportWord});
    const auto exportButton = [&](QToolBar *bar) {
        auto *button = new QToolButton(bar);
        button->setText(T("acExport"));
        button->setMenu(exportMenu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    FCommands = new QToolBar(this);
    FCommands->addActions({acStartScan, acCustomScan, acStopCheck, acLinkProps, acLinkNavigate, acLinkCopy, acLinkFind});
    exportButton(FCommands);
    FReportTools = new QToolBar(this);
    FReportTools->addActions({acNewReport, acViewHistory, acOpenHistory, acDeleteHistory, acPrint, acPrintPreview});
    exportButton(FReportTools);
    acTemplate = qv::AddTemplateButton(FReportTools, T("acTemplate"), [this] { GenerateBacklinksReport(); });

    PageControl = new QTabWidget(this);
    vtLinkChecker = new QTreeView;
    vtLinkChecker->setModel(FTree);
    vtLinkChecker->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtLinkChecker->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtLinkChecker->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *openWith = new QMenu(T("tbEditWith"), this);
    connect(openWith, &QMenu::aboutToShow, this, [this, openWith] {
        const auto records = SelectedRecords();
        qv::FillOpenWithMenu(openWith, FProject, records.isEmpty() ? QString() : records.first()->Loc);
    });
    acEditWith = openWith->menuAction();
    vtLinkChecker->addActions({acLinkProps, acLinkNavigate, acEditWith, acLinkCopy, acLinkFind});
    connect(vtLinkChecker, &QTreeView::doubleClicked, acLinkProps, &QAction::trigger);
    vtLinkChecker->header()->setSectionsClickable(true);
    vtLinkChecker->header()->setSortIndicatorShown(true);
    vtLinkChecker->header()->setSortIndicator(-1, Qt::AscendingOrder); // unsorted until a header click
    connect(vtLinkChecker->header(), &QHeaderView::sectionClicked, this, &TfrmWebsiteScanner::SortByColumn);
    connect(vtLinkChecker->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    PageControl->addTab(vtLinkChecker, T("tsAnalysis"));
    auto *report = new QSplitter;
    wbSubmission = new QTextBrowser(report);
    wbSubmission->setOpenLinks(false);
    lvHistory = new QListWidget(report);
    lvHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvHistory->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvHistory->addActions({acOpenHistory, acDeleteHistory});
    connect(lvHistory, &QListWidget::itemClicked, acOpenHistory, &QAction::trigger);
    connect(acViewHistory, &QAction::toggled, lvHistory, &QWidget::setVisible);
    PageControl->addTab(report, T("tsReport"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        FCommands->setVisible(index == 0);
        FReportTools->setVisible(index == 1);
        if (index == 1 && isVisible()) {
            GenerateBacklinksReport();
            if (FProject)
                LoadHistory();
        }
        UpdateActions();
    });
    FReportTools->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCommands);
    layout->addWidget(FReportTools);
    layout->addWidget(PageControl);

    FManager->SetVirtualTree(FTree);
    FManager->ShowExternalLinks = false;
    FManager->HTMLPagesOnly = true;
    FManager->OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) { UpdateTreeNode(node); };
    FManager->OnScanStarted = [this](QObject *) { ScanStarted(); };
    FManager->OnScanCompleted = [this](QObject *) { ScanCompleted(); };
    FManager->OnURLProcessed = [this](QObject *, const QString &url) { URLProcessed(url); };
    UpdateActions();
}

TfrmWebsiteScanner::~TfrmWebsiteScanner()
{
    FManager->OnScanStarted = nullptr;
    FManager->OnScanCompleted = nullptr;
    FManager->OnURLProcessed = nullptr;
    FManager->OnUpdateTreeNode = nullptr;
}

void TfrmWebsiteScanner::LoadSettings()
{
    const TRegistryIniFile registry;
    for (int c = 0; c < kColumns; ++c)
        vtLinkChecker->setColumnWidth(
            c, registry.ReadInteger(kSection, QStringLiteral("Col_%1").arg(c), vtLinkChecker->columnWidth(c)));
    acViewHistory->setChecked(registry.ReadBool(kSection, QStringLiteral("acViewHistory"), true));
    lvHistory->setVisible(acViewHistory->isChecked());
}

void TfrmWebsiteScanner::SaveSettings()
{
    TRegistryIniFile registry;
    for (int c = 0; c < kColumns; ++c)
        registry.WriteInteger(kSection, QStringLiteral("Col_%1").arg(c), vtLinkChecker->columnWidth(c));
    registry.WriteInteger(kSection, QStringLiteral("pnlHistory"), lvHistory->width());
    registry.WriteBool(kSection, QStringLiteral("acViewHistory"), acViewHistory->isChecked());
    registry.UpdateFile();
}

bool TfrmWebsiteScanner::Attach(int AView)
{
    FManager->SetBaseURL(qvCustomScan::ScanSettings().ScanURL);
    FManager->ReportLinks = TLinkTags{ltA, ltAREA, ltFRAME, ltIFRAME};
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    if (FProject)
        LoadHistory();
    PageControl->setCurrentIndex(0);
    ShowStatus();
    return TQVCustomForm::Attach(AView);
}

bool TfrmWebsiteScanner::Deattach()
{
    return qvCrawler::StopCrawlAndWait(*FManager);
}

void TfrmWebsiteScanner::CloseProject()
{
    FTree->Clear();
    FManager->ClearList();
    FProject = nullptr;
    lvHistory->clear();
    UpdateActions();
}

void TfrmWebsiteScanner::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    if (AProject && qvCustomScan::ScanSettings().ScanURL.isEmpty())
        qvCustomScan::ScanSettings().ScanURL = AProject->GetURL();
    UpdateActions();
}

void TfrmWebsiteScanner::UpdateActions()
{
    const bool nodes = FTree->TopLevelCount() > 0;
    const bool selected = !SelectedRecords().isEmpty();
    acStartScan->setEnabled(!FManager->Scanning &&
                            !(FProject ? FProject->GetURL() : qvCustomScan::ScanSettings().ScanURL).isEmpty());
    acCustomScan->setEnabled(!FManager->Scanning);
    acStopCheck->setEnabled(FManager->Scanning);
    for (QAction *a : {acLinkFind, acExportPDF, acExportCSV, acExportExcel, acExportWord})
        a->setEnabled(nodes);
    for (QAction *a : {acLinkNavigate, acLinkCopy, acLinkProps})
        a->setEnabled(selected);
    acExportHTML->setEnabled(PageControl->currentIndex() == 1 && wbSubmission->source().isLocalFile());
    // The site's own files: a project with access to them, and a page of its host.
    acEditWith->setEnabled(selected && FProject && !FProject->GetNoAccess() &&
                           SameHost(SelectedRecords().first()->Loc, FProject->GetURL()));
}

void TfrmWebsiteScanner::StartScan(bool fromCustomScan)
{
    UpdateActions();
    if (!acStartScan->isEnabled() && !(fromCustomScan && !FManager->Scanning))
        return;
    if (!FProject) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), T("IDS_NoProject"));
        UpdateActions();
        return;
    }
    if (!fromCustomScan)
        qvCrawler::CopyProjectScanSettings(FProject);
    vtLinkChecker->header()->setSortIndicator(-1, Qt::AscendingOrder);
    FSortColumn = -1;
    qvCrawler::ApplyScanSettings(*FManager);
    FManager->CheckExternalLinks = qvCustomScan::ScanSettings().ExternalLinks;
    FManager->ShowExternalLinks = qvCustomScan::ScanSettings().ExternalLinks;
    FManager->ClearList();
    FManager->Start();
    UpdateActions();
}

QVariant TfrmWebsiteScanner::CellData(const TTreeNode *node, int column, int role) const
{
    const TXMLUrlItem *record = node->Record;
    if (!record)
        return role == Qt::DisplayRole && column == 0 ? QVariant(node->Caption) : QVariant();
    const bool child = node->Parent && node->Parent->Record;
    if (child) {
        const std::optional<TLinkValue> link = OutLinkOf(node);
        if (!link)
            return {};
        if (role == Qt::DisplayRole)
            return column == 0 ? QVariant(link->URL)
                               : column == 1 && IsNofollow(*link) ? QVariant(QStringLiteral("<nofollow>")) : QVariant();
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
        case tsSkipNOINDEX: return IsHttpStatusOK(record->StatusCode) ? palette.color(QPalette::Link) : QColor(Qt::red);
        }
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case 0: return record->Loc;
    case 1: return LinkStatusText(record->Status, record->StatusCode, record->StatusDesc);
    case 2: return record->Title;
    case 3: return record->ContentType;
    case 4: return record->DocSize > 0 ? QString::number(record->DocSize) : QString();
    case 5:
        return record->Lastmod > 1 ? QLocale().toString(qv::DayNumberToDateTime(record->Lastmod), QLocale::ShortFormat)
                                   : QString();
    default: return {};
    }
}

void TfrmWebsiteScanner::UpdateTreeNode(TTreeNode *node)
{
    try {
        TXMLUrlItem *record = node ? node->Record.data() : nullptr;
        if (!record || record->Status != tsCompleted)
            return;
        while (!node->Children.empty())
            FTree->DeleteNode(node->Children.back().get());
        const int links = record->OutLinkStore().Count();
        for (int i = 0; i < links; ++i)
            FTree->AddChild(node, false)->Record = record;
        FTree->Flush();
    } catch (...) {
        // A page's children are a view of its record: a failure here loses nothing.
    }
}

QList<TXMLUrlItem *> TfrmWebsiteScanner::SelectedRecords() const
{
    QList<TXMLUrlItem *> records;
    for (const QModelIndex &index : vtLinkChecker->selectionModel()->selectedRows())
        if (const TTreeNode *node = FTree->NodeAt(index); node && node->Record)
            records << node->Record.data();
    return records;
}

void TfrmWebsiteScanner::ScanStarted()
{
    FCurrentURL = 0;
    UpdateActions();
    QCoreApplication::processEvents();
    qv::ShowFetchProgress(this, windowTitle(), QString());
}

void TfrmWebsiteScanner::URLProcessed(const QString &url)
{
    ++FCurrentURL;
    qv::UpdateFetchProgress(url, FCurrentURL, FManager->GetXMLUrlItems()->Count());
}

void TfrmWebsiteScanner::ScanCompleted()
{
    setEnabled(true);
    PlayEventSound(kScanCompletedSound);
    qv::HideFetchProgress();
    QCoreApplication::processEvents();
    UpdateActions();
    ShowStatus();
}

void TfrmWebsiteScanner::ShowStatus()
{
    qv::SetStatusText(kStatusPanel, T("IDS_52").replace(QLatin1String("%d"), QString::number(FManager->AnalyzedURLs())));
}

bool TfrmWebsiteScanner::event(QEvent *e)
{
    return qvCrawler::StopOnJobCancel(e, [this] { return FManager; }) || TQVCustomForm::event(e);
}

QString TfrmWebsiteScanner::ReportFolder() const
{
    return qv::ReportFolderOf(FProject);
}

QString TfrmWebsiteScanner::BuildLinksTable() const
{
    try {
        const QString reports = QStringLiteral("qvReports");
        qv::TReportFacts facts;
        facts.Title = T("IDS_6");
        facts.Summary = qvText(reports, QStringLiteral("IDS_47"));
        facts.CreatedOn = qvText(reports, QStringLiteral("IDS_50"));
        facts.ProjectURL = qvText(reports, QStringLiteral("IDS_9"));
        facts.TotalURLs = T("TotalURLs");
        facts.Results = T("IDS_26");
        facts.BaseURL = FManager->GetBaseURL();
        facts.RecordCount = FManager->GetXMLUrlItems()->Count();
        facts.Now = QDateTime::currentDateTime();
        return qv::BuildLinksTable(*FTree, facts);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

void TfrmWebsiteScanner::GenerateBacklinksReport()
{
    const QString folder = ReportFolder();
    QDir().mkpath(folder);
    if (FProject && DM)
        DM->PrepareReportFiles(folder);
    const QString file = ReportFileName(folder, QDateTime::currentDateTime());
    if (!QFile::exists(file) || FTree->TopLevelCount() > 0) {
        try {
            qv::FillDefaultReport(file, T("IDS_6"), [this] { return BuildLinksTable(); });
        } catch (const std::exception &e) {
            wbSubmission->setHtml(QString(e.what()).toHtmlEscaped());
            return;
        }
    }
    wbSubmission->setSource(QUrl::fromLocalFile(file));
}

void TfrmWebsiteScanner::GeneratePDF(const QString &AFileName)
{
    GenerateBacklinksReport();
    if (DM)
        DM->HTML2PDF(ReportFileName(ReportFolder(), QDateTime::currentDateTime()), AFileName, false, 0.58);
}

void TfrmWebsiteScanner::LoadHistory()
{
    qv::FillReportHistory(lvHistory, ReportFolder(), QLatin1String(kReportPrefix));
}

void TfrmWebsiteScanner::DeleteHistory()
{
    qv::DeleteSelectedReports(lvHistory, ReportFolder(), QLatin1String(kReportPrefix), windowTitle());
}

void TfrmWebsiteScanner::Export(const char *dialogKey, const QString &defaultExt,
                                const std::function<void(const QString &)> &write)
{
    qv::RunReportSaveDialog(this, dialogKey, defaultExt, T("IDS_6"), write);
}

void TfrmWebsiteScanner::PrintReport(bool preview)
{
    qv::PrintReportBrowser(wbSubmission, preview, this);
}

void TfrmWebsiteScanner::SortByColumn(int column)
{
    FSortOrder = column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    FSortColumn = column;
    const auto compare = [column](const TXMLUrlItem *a, const TXMLUrlItem *b) -> int {
        switch (column) {
        case 1: return int(a->Status) - int(b->Status);
        case 2: return a->Title.localeAwareCompare(b->Title);
        case 3: return a->ContentType.localeAwareCompare(b->ContentType);
        case 4: return a->DocSize < b->DocSize ? -1 : a->DocSize > b->DocSize;
        case 5: return b->Lastmod < a->Lastmod ? -1 : b->Lastmod > a->Lastmod; // newest first
        default: return a->Loc.localeAwareCompare(b->Loc);
        }
    };
    const bool ascending = FSortOrder == Qt::AscendingOrder;
    FTree->SortTopLevel([&](const TTreeNode *a, const TTreeNode *b) {
        if (!a->Record || !b->Record)
            return false;
        const int order = compare(a->Record, b->Record);
        return ascending ? order < 0 : order > 0;
    });
    vtLinkChecker->header()->setSortIndicator(column, FSortOrder);
}

bool TfrmWebsiteScanner::FindLink(const QString &text, bool forward, bool matchCase)
{
    return qvCrawler::FindPageInTree(vtLinkChecker, *FTree, text, forward, matchCase, T("IDS_TextNotFound"));
}

void TfrmWebsiteScanner::ShowFindDialog()
{
    qv::RunFindDialog(this, {T("acLinkFind"), T("chkMatchCase"), T("chkUp")},
                             [this](const QString &text, bool forward, bool matchCase) { FindLink(text, forward, matchCase); });
}

} // namespace qvWebsiteScanner
