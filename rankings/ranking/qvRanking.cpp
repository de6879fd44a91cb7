// The ranking view's frame: pages, commands, docking, settings and the ranking check.

#include "qvRanking.h"

#include "ranking/qvRankHistory.h"
#include "ranking/qvRankStatus.h"
#include "ranking/qvRankingEntries.h"
#include "ranking/qvRankingLists.h"
#include "ranking/qvRankingReport.h"

#include "host/qvShellHost.h"
#include "reports/qvReportViewTools.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "data/qvAttachProject.h"
#include "data/qvDataModule.h"
#include "data/qvRankingTable.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace qvRanking {

namespace {

const QString kRankingUnit = QStringLiteral("qvRanking");
// LoadSettings and SaveSettings both use this section, so a new name would lose the stored widths
// and switches.
const QString kSection = QStringLiteral("Ranking");
constexpr int kStatusPanel = 1;

QString RankingText(const char *key) { return qv::qvText(kRankingUnit, QString::fromLatin1(key)); }

// A row of the workbook's position rows, written as the Rank Status page writes them.
void AppendPositionRow(QStandardItemModel &rows, const TRunPosition &position)
{
    // ExportWorkbook copies the headers from vtTransfer column by column, so the cells must keep
    // the order of that tree: address, position, previous, change, best, worst.
    QList<QStandardItem *> cells{new QStandardItem(position.URL)};
    for (int value : {position.Position, position.Previous})
        cells << new QStandardItem(QString::number(value));
    cells << new QStandardItem(RankChangeText(position.Change));
    for (int value : {position.Best, position.Worst})
        cells << new QStandardItem(QString::number(value));
    rows.appendRow(cells);
}

} // namespace

// The order of the steps matters: the command bars take actions made by MakeActions and exports
// added to FReport, so both come before the bars. FRun reports its progress through the signals
// connected near the end, and the window only repaints what they name.
TfrmRanking::TfrmRanking(QWidget *parent) : TQVCustomForm(parent), FRun(this)
{
    setWindowTitle(RankingText("Caption"));
    SetHelpContext(50);
    MakeActions();

    FReport = new qv::TReportPage(this, {.Unit = kRankingUnit, .Prefix = QLatin1String(kRankingReportPrefix),
                                         .ExportName = RankingText("IDS_45")});
    FReport->SetGenerator([this] { GenerateRankingReport(); });
    // Showing the page calls the generator with false, while an explicit request calls it without
    // an argument.
    FReport->SetOnPageShown([this] { GenerateRankingReport(false); });
    FReport->SetOnGenerated([this] { UpdateActions(); });
    FReport->SetOnEntryShown([this](const QString &file) { ShowStoredReport(file); });
    ReportCommands() = FReport->ReportCommands();
    acExportPDF = FReport->AddExport("acExportPDF", "SavePDF", QStringLiteral("pdf"),
                                     [this](const QString &file) { GeneratePDF(file); });
    acExportCSV = FReport->AddExport("acExportCSV", "SaveCSV", QStringLiteral("csv"),
                                     [this](const QString &file) { ExportQueryCSV(file); });
    acExportExcel = FReport->AddExport("acExportExcel", "SaveXLS", QStringLiteral("xlsx"),
                                       [this](const QString &file) { ExportWorkbook(file); });
    // This export writes only the query tree, in rtf format, while the Excel export adds the
    // positions for each query.
    acExportWord = FReport->AddExport("acExportWord", "SaveDOC", QStringLiteral("rtf"), [this](const QString &file) {
        qv::ExportTreeToWorkbookFormat(*vtQuery->model(), file, RankingText("IDS_45"), -1);
    });

    PageControl = new QTabWidget(this);
    auto *query = new QWidget;
    BuildQueryPage(query);
    auto *status = new QWidget;
    BuildStatusPage(status);
    // The page constants are used as tab indexes in ShowPage and Attach, so the tabs must be added
    // in the order of those constants.
    PageControl->addTab(query, RankingText("tsQuery"));
    PageControl->addTab(status, RankingText("tsRankStatus"));

    // One command bar for the query and the status page: each shows its own commands.
    FQueryBar = FReport->MakeCommandBar({acStartQuery, acStopQuery, acAddURL, acAddKeyword});
    FStatusBar = new QToolBar;
    FStatusBar->addActions({acStartQuery, acStopQuery, acViewRankHistory, acViewChart, acFindURL});
    FReport->AddExportButton(FStatusBar);
    auto *bars = new QToolBar;
    // A widget inside a toolbar is shown and hidden through the action that addWidget returns, not
    // through the widget itself. PageChanged therefore needs these two actions.
    FQueryBarShown = bars->addWidget(FQueryBar);
    FStatusBarShown = bars->addWidget(FStatusBar);
    FReport->LayOutView(bars, PageControl, RankingText("tsReport"), [this] { PageChanged(); });
    // The tabs stay hidden until Attach opens the result pages.
    PageControl->tabBar()->hide();

    // The run announces its queries once they are built. The tree is filled from them and the
    // history list is loaded again, so that the new entry appears in it.
    connect(&FRun, &TRankingRun::QueryItemsBuilt, this, [this](TEngineQueryItems *items) {
        ShowQueries(items);
        LoadRankHistory();
    });
    connect(&FRun, &TRankingRun::QueryItemChanged, this, [this](TEngineQueryItem *item) {
        // A query may have no node in the tree, and then there is nothing to repaint.
        if (QTreeWidgetItem *node = QueryNode(item))
            PaintQueryNode(node);
    });
    connect(&FRun, &TRankingRun::MatchFound, this, &TfrmRanking::AddMatchNode);
    // The stop command can be seen only in an unattended run. UpdateActions still enables and
    // disables it in either case.
    acStopQuery->setVisible(qv::IsUnattended());
    ShowPage(pgQuery);
    UpdateActions();
}

TfrmRanking::~TfrmRanking() = default;

// Creates the commands of the lists, the engines, the check and the history. Commands that discard
// entries ask first and change nothing on a No. Changes to the address and keyword lists end with
// StoreLists, which brings the project in line with what is shown.
void TfrmRanking::MakeActions()
{
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, RankingText(key), slot); };
    acAddURL = action("acAddURL", [this] { AddURL(cbURL->currentText()); });
    acDeleteURL = action("acDeleteURL", [this] {
        if (AskYesNo(RankingText("IDS_6")))
            DeleteSelectedURLs();
    });
    acClear = action("acClear", [this] {
        if (!AskYesNo(RankingText("IDS_3")))
            return;
        lvURLs->clear();
        // Clearing does not leave the list bare: the project's own address is put back before the
        // list is stored.
        AddEntry(lvURLs, ProjectURL());
        StoreLists();
    });
    acSelectAll = action("acSelectAll", [this] { lvURLs->selectAll(); });
    acInvertSelect = action("acInvertSelect", [this] {
        for (int i = 0; i < lvURLs->count(); ++i)
            lvURLs->item(i)->setSelected(!lvURLs->item(i)->isSelected());
    });
    acAddKeyword = action("acAddKeyword", [this] { AddKeyword(cbKeyword->currentText()); });
    acDeleteKeyword = action("acDeleteKeyword", [this] {
        if (!AskYesNo(RankingText("IDS_6")))
            return;
        // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is
        // needed.
        qDeleteAll(lvKeywords->selectedItems());
        StoreLists();
    });
    acKeywClear = action("acKeywClear", [this] {
        if (!AskYesNo(RankingText("IDS_3")))
            return;
        lvKeywords->clear();
        StoreLists();
    });
    // The tag picks the change: 0 checks all, 1 unchecks all and 2 inverts. With 2, a checked
    // keyword fails the test and is unchecked, and an unchecked one passes and is checked.
    const auto checks = [this](int tag) {
        // FLoading marks the changes below as made by the program. It is lowered before
        // StoreLists, which then stores the final states in one go.
        FLoading = true;
        for (int i = 0; i < lvKeywords->count(); ++i) {
            QListWidgetItem *item = lvKeywords->item(i);
            const bool on = tag == 0 || (tag == 2 && item->checkState() != Qt::Checked);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        FLoading = false;
        StoreLists();
    };
    acCheckAll = action("acCheckAll", [checks] { checks(0); });
    acUncheckAll = action("acUncheckAll", [checks] { checks(1); });
    acInvertChecks_K = action("acInvertChecks_K", [checks] { checks(2); });
    acQueryCheckAll = action("acQueryCheckAll", [this] { SetEngineChecks(0); });
    acQueryUncheckAll = action("acQueryUncheckAll", [this] { SetEngineChecks(1); });
    acQueryInvertCheck = action("acQueryInvertCheck", [this] { SetEngineChecks(2); });
    acStartQuery = action("acStartQuery", [this] {
        // An exception must not leave a slot and pass through Qt's event loop, so the command
        // shows it as a message. Code that calls acStartQueryExecute directly receives the
        // exception itself.
        try {
            acStartQueryExecute();
        } catch (const std::exception &e) {
            Say(QString::fromUtf8(e.what()));
        }
    });
    acStopQuery = action("acStopQuery", [this] {
        FRun.Stop();
        UpdateActions();
    });
    acViewRankHistory = action("acViewRankHistory", [this](bool on) { lvRankHistory->setVisible(on); });
    acViewChart = action("acViewChart", [this](bool on) { Chart->setVisible(on); });
    // Both panels count as shown until LoadSettings reads the stored choice.
    for (QAction *toggle : {acViewRankHistory, acViewChart}) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }
    acDisplay = action("acDisplay", [this] { ShowHistoryEntry(lvRankHistory->currentRow()); });
    acDelete = action("acDelete", [this] {
        if (AskYesNo(RankingText("IDS_7")))
            DeleteSelectedHistory();
    });
}

// Restores the column widths and the panel switches. The value names must match those of
// SaveSettings: Col_1_0, Col_1_1 and so on for the engines, Col_2_0 onward for the queries.
void TfrmRanking::LoadSettings()
{
    const TRegistryIniFile registry;
    const auto widths = [&registry](QTreeWidget *tree, const char *pattern, QList<int> defaults) {
        for (int c = 0; c < tree->columnCount(); ++c) {
            // A column beyond the end of the defaults list gets kDefaultColumnWidth, so adding a
            // column does not require a new entry in the list.
            const int stored = registry.ReadInteger(kSection, QString::fromLatin1(pattern).arg(c),
                                                    defaults.value(c, qv::kDefaultColumnWidth));
            tree->setColumnWidth(c, qv::StoredColumnWidth(stored));
        }
    };
    widths(vtEngines, "Col_1_%1", {220, 120, 120, 80, 250});
    widths(vtQuery, "Col_2_%1", {50, 180, 150, 100, 80, 300});
    FReport->LoadHistorySetting(registry, kSection, QStringLiteral("pnlHistory"), true);
    acViewRankHistory->setChecked(registry.ReadBool(kSection, QStringLiteral("acViewRankHistory"), true));
    acViewChart->setChecked(registry.ReadBool(kSection, QStringLiteral("acViewChart"), true));
    lvRankHistory->setVisible(acViewRankHistory->isChecked());
}

void TfrmRanking::SaveSettings()
{
    TRegistryIniFile registry;
    for (int c = 0; c < vtEngines->columnCount(); ++c)
        registry.WriteInteger(kSection, QStringLiteral("Col_1_%1").arg(c), vtEngines->columnWidth(c));
    for (int c = 0; c < vtQuery->columnCount(); ++c)
        registry.WriteInteger(kSection, QStringLiteral("Col_2_%1").arg(c), vtQuery->columnWidth(c));
    FReport->SaveHistorySettings(registry, kSection, QStringLiteral("pnlHistory"));
    registry.WriteBool(kSection, QStringLiteral("acViewRankHistory"), acViewRankHistory->isChecked());
    registry.WriteBool(kSection, QStringLiteral("acViewChart"), acViewChart->isChecked());
    // The values are written out together here, after the last of them has been set.
    registry.UpdateFile();
}

// Binds the window to the project and opens the page group for the requested view. Without a
// project it returns false before anything in the window has changed. The project must be set by
// InitProject before the lists are loaded, since they are filled from it.
bool TfrmRanking::Attach(int AView)
{
    TQVProject *project = qv::ProjectToAttach(FProject, RankingText("IDS_1"));
    if (!project)
        return false;
    InitProject(project);
    // The query page stands alone; the Rank Status page has the Report page beside it.
    const bool results = AView != pgQuery;
    PageControl->setTabVisible(pgRankStatus, results);
    PageControl->setTabVisible(pgReport, results);
    PageControl->setTabVisible(pgQuery, !results);
    // The query page is the only visible tab in its mode, so the tab bar appears just for the
    // result pages.
    PageControl->tabBar()->setVisible(results);
    // Opened and saved once: a damaged table is set aside now, not in the middle of a check.
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(GetProjectDataFolder(project));
        table.EndUpdateRankingData();
    }
    FReport->ViewAttached();
    LoadLists();
    ShowPage(AView == pgRankStatus ? pgRankStatus : pgQuery);
    FillFilterLists();
    TQVCustomForm::SetActiveView(AView);
    return TQVCustomForm::Attach(AView);
}

// The view refuses to be detached while a check is running, because the run works on this window's
// project.
bool TfrmRanking::Deattach() { return !FRun.IsRunning(); }

// Empties the window and lets go of the project. The run's queries, the report page, the save
// connection and the noted run dates all refer to that project, so they are dropped along with the
// pointer.
void TfrmRanking::CloseProject()
{
    // FLoading is raised while the lists and boxes are emptied, to mark these changes as not made
    // by the user.
    FLoading = true;
    lvURLs->clear();
    lvKeywords->clear();
    vtQuery->clear();
    vtTransfer->clear();
    cbWebDomain->clear();
    cbKeywordQuery->clear();
    cbEngine->clear();
    lvRankHistory->clear();
    FLoading = false;
    // The queries are held by the project's history, so the pointer must not outlast the project.
    // StatusText then shows zeros or nothing.
    FQueryItems = nullptr;
    FQueryDate = 0;
    FReport->SetProject(nullptr);
    disconnect(FProjectSaved);
    FSavedRuns.clear();
    FProject = nullptr;
    UpdateMainView();
    UpdateActions();
}

void TfrmRanking::InitProject(TQVProject *AProject)
{
    // Attach calls this each time. For the same project the noted run dates and the save
    // connection have to stay as they are, or changes made since the last save would no longer be
    // noticed.
    if (FProject == AProject)
        return;
    // The former project's saves must no longer reach this window once another project is shown.
    disconnect(FProjectSaved);
    FProject = AProject;
    // As opened: the report files are named by the history its file holds.
    FSavedRuns = RunDates();
    if (AProject)
        FProjectSaved = connect(AProject, &TQVProject::Saved, this, &TfrmRanking::FollowSavedHistory);
    FReport->SetProject(AProject);
    UpdateActions();
}

void TfrmRanking::showEvent(QShowEvent *e)
{
    TQVCustomForm::showEvent(e);
    setEnabled(true);
    // The lists may have been changed elsewhere while the window was hidden, so they are read
    // again, but not during a check.
    if (FProject && !FRun.IsRunning())
        LoadLists();
}

bool TfrmRanking::event(QEvent *e)
{
    // A cancelled job reaches the window as this event. Events are processed right after the stop
    // so that those already waiting are handled before the event is reported as done.
    if (e->type() == qv::WM_JOB_CANCEL) {
        FRun.Stop();
        QCoreApplication::processEvents();
        return true;
    }
    return TQVCustomForm::event(e);
}

void TfrmRanking::ShowPage(int page)
{
    PageControl->setCurrentIndex(page);
    // setCurrentIndex sends no signal when the page is already the current one, so the bars,
    // caption and status are brought up to date here in any case.
    PageChanged();
}

void TfrmRanking::PageChanged()
{
    const int page = PageControl->currentIndex();
    // On the Report page both conditions are false, so neither of these two bars is visible there.
    FQueryBarShown->setVisible(page == pgQuery);
    FStatusBarShown->setVisible(page == pgRankStatus);
    setWindowTitle(RankingText("IDS_2") + QLatin1Char(' ') + PageControl->tabText(page));
    qv::RefreshCaption();
    qv::SetStatusText(kStatusPanel, StatusText());
    UpdateActions();
}

// Sets the commands from the present state of the lists, trees and run. It has to be called after
// each change to them, and acStartQueryExecute depends on its result: a disabled start command
// means that no check may begin.
void TfrmRanking::UpdateActions()
{
    const bool running = FRun.IsRunning();
    const bool urlSelected = !lvURLs->selectedItems().isEmpty();
    const QStringList urls = URLList(), keywords = KeywordList();
    acAddURL->setEnabled(CanAddURL(urls, cbURL->currentText()));
    acDeleteURL->setEnabled(urlSelected);
    acCopyURL->setEnabled(lvURLs->currentItem());
    acOpenURL->setEnabled(lvURLs->currentItem());
    acClear->setEnabled(!urls.isEmpty());
    acSaveURL->setEnabled(!urls.isEmpty());
    // Lists of addresses can be loaded or pasted only while there is room for at least one more
    // address.
    acOpenURLs->setEnabled(urls.size() < kMaxRankingURLs);
    acClipboard->setEnabled(urls.size() < kMaxRankingURLs);
    acAddKeyword->setEnabled(KeywordRoom(keywords, cbKeyword->currentText()) == TKeywordRoom::Fits);
    acDeleteKeyword->setEnabled(!lvKeywords->selectedItems().isEmpty());
    for (QAction *a : {acKeywClear, acSaveKeywords, acCheckAll, acUncheckAll, acInvertChecks_K})
        a->setEnabled(!keywords.isEmpty());
    // A check needs a project, an engine, an address and a checked keyword, and only one check can
    // run at a time.
    acStartQuery->setEnabled(!running && FProject && !CheckedEngines().isEmpty() && !urls.isEmpty() &&
                             !CheckedKeywords().isEmpty());
    acStopQuery->setEnabled(running);
    const bool rows = vtQuery->topLevelItemCount() > 0;
    for (QAction *a : {acExportPDF, acExportCSV, acExportExcel, acExportWord})
        a->setEnabled(rows);
    // The HTML export also needs the Report page to be in front; the other exports work from the
    // query rows on any page.
    acExportHTML->setEnabled(rows && PageControl->currentIndex() == pgReport);
    const QTreeWidgetItem *match = vtQuery->currentItem();
    // Top-level nodes are queries and their children are the matches. Only a child has a parent,
    // so only a match enables the address commands.
    acOpenURLQueryDetails->setEnabled(match && match->parent());
    acCopyURLQueryDetails->setEnabled(match && match->parent());
    const bool position = vtTransfer->currentItem();
    acOpenURLTable->setEnabled(position);
    acCopyURLTable->setEnabled(position);
    tbEditWith->setEnabled(CanOpenWith());
    acFindURL->setEnabled(vtTransfer->topLevelItemCount() > 0);
    acDisplay->setEnabled(lvRankHistory->currentItem());
    // History entries cannot be deleted during a check, because the run writes its results into
    // one of them.
    acDelete->setEnabled(!lvRankHistory->selectedItems().isEmpty() && !running);
}

QString TfrmRanking::StatusText() const
{
    if (!FProject)
        return {};
    if (PageControl->currentIndex() == pgQuery)
        // The lists as shown: before their first change the project's own address and primary
        // keyword may be listed without being stored yet.
        return qv::FormatText(RankingText("IDS_51"), {QString::number(lvURLs->count()),
                                            QString::number(CheckedEngines().size()),
                                            QString::number(CheckedKeywords().size()),
                                            QString::number(FProject->GetMaxRankPages())});
    // With no queries shown the figures keep their defaults, and the text reports zeros.
    TRankStatusFigures figures;
    if (FQueryItems)
        figures = RankStatusFigures(*FQueryItems);
    return qv::FormatText(RankingText("IDS_52"), {QString::number(figures.URLs), QString::number(figures.Keywords),
                                        QString::number(figures.TopResults)});
}

// Runs one check from start to end. The choices are stored first, then FRun works through the
// queries, and the report, selection and status follow when it returns. In an unattended run a
// check that failed as a whole ends in an exception, so a caller outside the command has to be
// ready for it.
void TfrmRanking::acStartQueryExecute()
{
    // The enabled state may be out of date when this is called without the command, so it is
    // worked out again before it is tested.
    UpdateActions();
    if (!acStartQuery->isEnabled())
        return;
    ShowPage(pgRankStatus);
    // Lets the page change be painted before the check takes over.
    QCoreApplication::processEvents();
    qv::ExecuteMainAction(QStringLiteral("acRankingStatus"));
    StoreEngines();
    StoreLists();
    FillFilterLists();
    const QStringList keywords = CheckedKeywords();
    const QList<TEngineInfo *> engines = CheckedEngines();
    // The pointer is only compared, not followed. If it differs after the run, new queries were
    // built and a report is due; if it is the same, the run stopped before that.
    const TEngineQueryItems *shownBefore = FQueryItems;
    FRun.Start(*FProject, keywords, engines, this);
    // The run has saved the project (its reports followed the history) and closed its table.
    setEnabled(true);
    UpdateActions();
    qv::SetStatusText(kStatusPanel, StatusText());
    if (FQueryItems != shownBefore)
        ReportNewRun();
    if (vtQuery->topLevelItemCount() > 0)
        vtQuery->setCurrentItem(vtQuery->topLevelItem(0));
    UpdateMainView();
    // With a user present the failures can be seen in the query tree, so only an unattended run
    // turns them into an exception.
    if (qv::IsUnattended() && FQueryItems) {
        const QString reason = FailedCheckReason(*FQueryItems);
        if (!reason.isEmpty())
            throw std::runtime_error(reason.toStdString());
    }
}

// Brings the report into line with the run just finished. If the Report page is open it is
// generated at once. Otherwise a file is written only when one already exists under the run's
// name, since it would be taken for this run's report.
void TfrmRanking::ReportNewRun()
{
    if (PageControl->currentIndex() == pgReport) {
        GenerateRankingReport();
        return;
    }
    // A report at the new run's name belongs to no run of the history: a deleted run of this
    // minute left it.
    const QString file = RankingReportFile(FReport->Folder(), FQueryDate, ShownRunOfMinute());
    if (!FQueryItems || !QFileInfo::exists(file))
        return;
    try {
        GenerateRankingReport2();
    } catch (const std::exception &) {
        QFile::remove(file); // never shown as the new run's; showing it writes it again
    }
}

void TfrmRanking::ExportWorkbook(const QString &fileName)
{
    // Each query's rows come with the positions the shown run found for it, as its report
    // gives them; the Rank Status page shows the day's last positions, which may be a later
    // run's.
    QStandardItemModel positions(0, vtTransfer->columnCount());
    // The headers are copied from the tree on the Rank Status page, so the workbook's position
    // rows carry the same titles.
    for (int c = 0; c < vtTransfer->columnCount(); ++c)
        positions.setHeaderData(c, Qt::Horizontal, vtTransfer->headerItem()->text(c));
    qv::TRankingTable table;
    // If the table cannot be opened the user is warned and no workbook is written.
    try {
        if (FProject)
            table.BeginUpdateRankingData(GetProjectDataFolder(FProject));
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return;
    }
    const QStringList addresses = FProject ? FProject->GetUserURLs() : QStringList();
    qv::ExportTreesToWorkbook(*vtQuery->model(), positions, fileName, 0, RankingText("IDS_45"),
                              [&](const QModelIndex &index) {
                                  // The model is reused for each query, so the rows of the one
                                  // before are removed first.
                                  positions.removeRows(0, positions.rowCount());
                                  // The query's pointer is kept in the first column, whichever
                                  // column the index names.
                                  const auto *item = static_cast<const TEngineQueryItem *>(
                                      index.siblingAtColumn(0).data(Qt::UserRole).value<void *>());
                                  // A row without a query gets an empty address list, so the inner
                                  // loop, which follows the pointer, is not entered.
                                  for (const QString &address : item ? addresses : QStringList())
                                      for (const TRunPosition &row : RunPositions(*item, address, table.DataSet(), FQueryDate))
                                          AppendPositionRow(positions, row);
                              });
    // The table was only read, so it is closed without the EndUpdateRankingData that Attach uses
    // to save it.
    table.Close();
}

bool TfrmRanking::AskYesNo(const QString &text) const
{
    return qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), text);
}

void TfrmRanking::Say(const QString &text) const
{
    qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(), text);
}

QString TfrmRanking::ProjectURL() const { return FProject ? FProject->GetURL() : QString(); }

} // namespace qvRanking
