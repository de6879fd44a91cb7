/*
 * Hosts the website analysis: a tree of groups, checks and findings with tick boxes, the commands
 * around it, and the run that does the work. A project enters through InitProject, which has the
 * analysis items rebuilt and then draws them with BuildTree; FNodes maps each drawn item to its
 * node, so that the run's ItemChanged signal can update a single one. Ticks go the other way, from
 * the node into the item's Checked flag. FFilling separates the two directions: while it is set,
 * changes of the tree are the program's own and are not written back. The tree exists only while
 * it is needed: hiding the view frees it and showing the view builds it again.
 */
#include "qvAnalysis.h"

#include "qvAnalysSummary.h"
#include "qvAnalysisNodes.h"
#include "qvAnalysisSettingsDialog.h"
#include "qvWebsiteChecks.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvAnalysisTree.h"
#include "shared/qvOptimizationPages.h"
#include "shared/qvItemAnalysis.h"
#include "shared/qvViewMemory.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "engines/qvLinkCheckManager.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvAnalysis {

namespace {

const QString kSection = QStringLiteral("Analysis");

// Saves the program-wide exclusion list where the next start reads it.
void SaveExclusions()
{
    const qv::TSharedStores *stores = qv::SharedStores();
    if (!stores)
        return;
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the previous list in place.
    QSaveFile file(DataFolder + QStringLiteral("analysis.exclude"));
    QByteArray text;
    for (const QString &identifier : stores->AnalysisExclusions)
        text += identifier.toUtf8() + '\n';
    // The three steps run in order and stop at the first failure; a short write counts as one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), file.errorString());
}

} // namespace

// The order matters: the menus and the history pane take actions that CreateActions makes, the
// splitter takes the pane that CreateHistoryPane makes, and UpdateActions at the end needs both
// the actions and FRun.
TfrmAnalysis::TfrmAnalysis(QWidget *parent) : TQVCustomForm(parent), FRun(new TAnalysisRun(WebsiteAnalysisChecks(), this))
{
    setWindowTitle(AnalysisText("Caption"));
    CreateActions();
    // Created without a parent; adding it to the splitter below gives it its owner.
    vtAnalysis = new QTreeWidget;
    vtAnalysis->setColumnCount(colCount);
    vtAnalysis->setHeaderLabels({AnalysisText("colElement"), AnalysisText("colDescription"), AnalysisText("colDetails"),
                                 AnalysisText("colStatus"), AnalysisText("colImportance"), AnalysisText("colRating")});
    vtAnalysis->header()->resizeSection(colElement, 320);
    vtAnalysis->header()->resizeSection(colDescription, 320);
    vtAnalysis->header()->setSectionsClickable(true);
    vtAnalysis->setContextMenuPolicy(Qt::CustomContextMenu);
    pmTree = new QMenu(this);
    pmTree->addAction(acCheckAll);
    pmTree->addAction(acUncheckAll);
    // The position arrives in coordinates of the viewport, not of the tree with its header, so the
    // viewport has to map it.
    connect(vtAnalysis, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmTree->popup(vtAnalysis->viewport()->mapToGlobal(at)); });
    connect(vtAnalysis->header(), &QHeaderView::sectionClicked, this, &TfrmAnalysis::vtAnalysisHeaderClick);
    connect(vtAnalysis, &QTreeWidget::itemChanged, this, &TfrmAnalysis::vtAnalysisChecked);

    CreateHistoryPane();
    Splitter = new QSplitter(this);
    Splitter->addWidget(vtAnalysis);
    Splitter->addWidget(pnlHistory);
    Splitter->setStretchFactor(0, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Splitter);

    connect(FRun, &TAnalysisRun::ItemChanged, this, &TfrmAnalysis::ShowItem);
    connect(FRun, &TAnalysisRun::TreeViewChanged, this, &TfrmAnalysis::UpdateTreeView);
    connect(FRun, &TAnalysisRun::StateChanged, this, &TfrmAnalysis::UpdateActions);
    connect(FRun, &TAnalysisRun::HistoryChanged, this, &TfrmAnalysis::LoadHistory);
    // The summary waits until the run has ended: while the run is busy the view cannot be
    // left, and the summary's buttons lead to the optimisation view.
    connect(FRun, &TAnalysisRun::Completed, this, &TfrmAnalysis::ShowSummary, Qt::QueuedConnection);
    // Without a run under way the result columns show and the status column is hidden.
    UpdateTreeView(true);
    UpdateActions();
}

TfrmAnalysis::~TfrmAnalysis() = default;

void TfrmAnalysis::CreateActions()
{
    ToolBar = new QToolBar(this);
    // The name is the key of the action's text, so it must match an entry of the analysis texts.
    const auto action = [this](const char *name) { return new QAction(AnalysisText(name), this); };
    acStartAnalysis = action("acStartAnalysis");
    acStartNewAnalysis = action("acStartNewAnalysis");
    acStopAnalysis = action("acStopAnalysis");
    acAutoHistory = action("acAutoHistory");
    acAutoReport = action("acAutoReport");
    acAnalysisSettings = action("acAnalysisSettings");
    acCheckAll = action("acCheckAll");
    acUncheckAll = action("acUncheckAll");
    acHistory = action("acHistory");
    acOpenHistory = action("acOpenHistory");
    acDeleteHistory = action("acDeleteHistory");
    acGoToOptimization = action("acGoToOptimization");
    acGenerateReports = action("acGenerateReports");
    for (QAction *toggle : {acAutoHistory, acAutoReport, acHistory})
        toggle->setCheckable(true);
    auto *menu = new QMenu(this);
    menu->addAction(acAutoHistory);
    menu->addAction(acAutoReport);
    acStartAnalysis->setMenu(menu);
    ToolBar->addAction(acStartAnalysis);
    // The tool button exists only once the action has been added to the bar. MenuButtonPopup
    // splits it: the button starts the analysis, its arrow opens the menu with the two options.
    if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(acStartAnalysis)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addAction(acStartNewAnalysis);
    ToolBar->addAction(acStopAnalysis);
    // In the window the progress window's Cancel stops a run.
    acStopAnalysis->setVisible(qv::IsUnattended());
    ToolBar->addSeparator();
    ToolBar->addAction(acAnalysisSettings);
    ToolBar->addAction(acCheckAll);
    ToolBar->addAction(acUncheckAll);
    ToolBar->addSeparator();
    ToolBar->addAction(acHistory);
    // After a run the user moves on to the findings; "Generate Reports" does nothing, so no
    // control offers it.
    ToolBar->addSeparator();
    ToolBar->addAction(acGoToOptimization);

    // Both start commands go through RunCommand, so that a failure of the run is reported here and
    // does not leave the slot as an exception.
    connect(acStartAnalysis, &QAction::triggered, this, [this] { RunCommand([this] { FRun->acStartAnalysisExecute(); }); });
    connect(acStartNewAnalysis, &QAction::triggered, this,
            [this] { RunCommand([this] { FRun->acStartNewAnalysisExecute(); }); });
    connect(acStopAnalysis, &QAction::triggered, this, [this] { FRun->acStopAnalysisExecute(); });
    // toggled also fires when LoadSettings sets the box, which is how a stored option reaches the
    // run.
    connect(acAutoHistory, &QAction::toggled, this, [this](bool on) { FRun->AutoHistory = on; });
    connect(acAutoReport, &QAction::toggled, this, [this](bool on) { FRun->AutoReport = on; });
    connect(acAnalysisSettings, &QAction::triggered, this, &TfrmAnalysis::acAnalysisSettingsExecute);
    connect(acCheckAll, &QAction::triggered, this, &TfrmAnalysis::acCheckAllExecute);
    connect(acUncheckAll, &QAction::triggered, this, &TfrmAnalysis::acUncheckAllExecute);
    // triggered fires on the user's click but not on setChecked, so LoadSettings has to show or
    // hide the pane itself.
    connect(acHistory, &QAction::triggered, this, &TfrmAnalysis::acHistoryExecute);
    connect(acOpenHistory, &QAction::triggered, this, &TfrmAnalysis::acOpenHistoryExecute);
    connect(acDeleteHistory, &QAction::triggered, this, &TfrmAnalysis::acDeleteHistoryExecute);
    connect(acGoToOptimization, &QAction::triggered, this, [] { qv::SelectNavItem(1, 1); });
}

// Qt does not support exceptions that leave a slot, so commands that may throw are ended here.
void TfrmAnalysis::RunCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const qv::EAbort &) {
        // stopped, or the user was told already
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
}

void TfrmAnalysis::LoadSettings()
{
    // The section and key names must stay the same as in SaveSettings, or the stored layout is
    // lost.
    const TRegistryIniFile store;
    acAutoHistory->setChecked(store.ReadBool(kSection, QStringLiteral("acAutoHistory"), false));
    acAutoReport->setChecked(store.ReadBool(kSection, QStringLiteral("acAutoReport"), false));
    for (int column = 0; column < colCount; ++column)
        vtAnalysis->header()->resizeSection(
            column, qv::StoredColumnWidth(store.ReadInteger(kSection, QStringLiteral("Col_%1").arg(column), 200)));
    const int paneWidth = store.ReadInteger(kSection, QStringLiteral("pnlHistory"), 220);
    const bool shown = store.ReadBool(kSection, QStringLiteral("acHistory"), false);
    acHistory->setChecked(shown);
    pnlHistory->setVisible(shown);
    // The tree is given at least 200: a width of 1000 with a pane of 220 gives 780 and 220, a
    // width of 300 gives 200 and 220, which the splitter then scales down to the room it has.
    Splitter->setSizes({qMax(200, width() - paneWidth), paneWidth});
}

void TfrmAnalysis::SaveSettings()
{
    TRegistryIniFile store;
    store.WriteBool(kSection, QStringLiteral("acAutoHistory"), acAutoHistory->isChecked());
    store.WriteBool(kSection, QStringLiteral("acAutoReport"), acAutoReport->isChecked());
    for (int column = 0; column < colCount; ++column)
        store.WriteInteger(kSection, QStringLiteral("Col_%1").arg(column), vtAnalysis->header()->sectionSize(column));
    // A hidden pane has no width the user chose, so the width stored earlier is kept.
    if (pnlHistory->isVisible())
        store.WriteInteger(kSection, QStringLiteral("pnlHistory"), pnlHistory->width());
    store.WriteBool(kSection, QStringLiteral("acHistory"), acHistory->isChecked());
    store.UpdateFile();
}

// Does nothing when no optimisation view is found.
void TfrmAnalysis::LoadTableOfOptimization()
{
    if (auto *optimization = qv::FindViewAs<qv::IOptimizationTable>(qv::kViewOptimization))
        optimization->LoadTable();
}

bool TfrmAnalysis::Attach(int /*AView*/)
{
    if (FProject) {
        LoadTableOfOptimization();
        return true;
    }
    if (!qv::IsUnattended())
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), AnalysisText("IDS_55"));
    return false;
}

// Both states count: the view may be left only when the run is neither running nor busy.
bool TfrmAnalysis::Deattach() { return !FRun->IsRunning() && !FRun->IsBusy(); }

void TfrmAnalysis::CloseProject()
{
    // The nodes point to items of the project, so they go before the project is let go. FHistory
    // and the rows of lvHistory are emptied together, since a row is matched to its entry by
    // position.
    ReleaseTree();
    FProject = nullptr;
    FRun->SetProject(nullptr);
    FHistory.clear();
    lvHistory->clear();
    UpdateActions();
}

void TfrmAnalysis::InitProject(TQVProject *AProject)
{
    // Clears FProject, but AProject is a copy of the pointer; that is why
    // acAnalysisSettingsExecute can pass FProject itself to load the same project again.
    CloseProject();
    if (!AProject)
        return;
    FProject = AProject;
    FRun->SetProject(AProject);
    const QString crawl = FRun->GetDataFolder() + QStringLiteral("technical.dat");
    if (QFile::exists(crawl)) {
        try {
            FRun->LinkCheckManager->LoadFromFile(crawl);
            // A load that ends without an exception may still be incomplete; throwing here sends
            // both cases to the one handler below.
            if (FRun->LinkCheckManager->LastLoad().outcome != TBaseComponentStorage::TLoadOutcome::Complete)
                throw std::runtime_error("damaged");
        } catch (const std::exception &) {
            // An unreadable crawl does not keep the project from opening: the file is removed, so
            // the next opening does not meet it again, and whatever part was loaded is dropped.
            QFile::remove(crawl);
            FRun->LinkCheckManager->ClearList();
        }
    }
    TEngineSubmissionItems *engines = AProject->GetEngineSubmissionItems();
    // The engines are loaded once per project; a second call, as after the settings dialog, finds
    // Loaded set.
    if (qv::DM && !engines->Loaded)
        qv::DM->LoadEnginesToSubmission(AProject, engines);
    FRun->FLocalProject = AProject->IsLocal();
    // The items must be complete before BuildTree makes nodes for them.
    RebuildAnalysisTree(*AProject);
    BuildTree();
    if (isVisible()) // the project's snapshots replace those the list showed
        LoadHistory();
}

void TfrmAnalysis::Refresh()
{
    // During a run the tree stays as it is, since the run is still reporting on its items; the
    // optimisation list is reloaded in either case.
    if (FProject && !FRun->IsBusy()) {
        RebuildAnalysisTree(*FProject);
        BuildTree();
    }
    LoadTableOfOptimization();
}

void TfrmAnalysis::ReleaseTree()
{
    // clear() deletes the nodes, so the pointers in FNodes must go with them.
    vtAnalysis->clear();
    FNodes.clear();
    FTreeBuilt = false;
}

void TfrmAnalysis::BuildTree()
{
    ReleaseTree();
    // FTreeBuilt is false at this point, so a hidden view catches up in showEvent.
    if (!FProject || !isVisible()) {
        UpdateActions();
        return;
    }
    // From here on each setCheckState and setFlags raises itemChanged; the flag keeps
    // vtAnalysisChecked from taking these for the user's ticks and marking the project as
    // modified.
    FFilling = true;
    FTreeBuilt = true;
    for (TsviValueItem *group : *FProject->AnalysisItem()->GetItems()) {
        if (!HasTreeNode(group))
            continue;
        TAnalysisNode *groupNode = AddNode(nullptr, group);
        groupNode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        // Every group has its box, also one whose checks are all excluded (it then has none to
        // take its state from).
        groupNode->setCheckState(colElement, Qt::Unchecked);
        for (TsviValueItem *check : *group->GetSubItems()) {
            if (!HasTreeNode(check))
                continue;
            TAnalysisNode *node = AddNode(groupNode, check);
            if (check->Disabled) {
                node->setFlags(Qt::ItemIsUserCheckable); // greyed, and it cannot be ticked
                node->setCheckState(colElement, Qt::Unchecked);
            } else {
                node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                node->setCheckState(colElement, check->GetChecked() ? Qt::Checked : Qt::Unchecked);
            }
            // Called here because ShowItem leaves the findings out while the tree is being filled.
            ShowFindings(check);
        }
        // With ItemIsAutoTristate Qt works out the group's box from its checks, so it is read only
        // after all of them are in. One ticked check of three gives a partial tick, which counts
        // as checked.
        group->SetChecked(groupNode->checkState(colElement) != Qt::Unchecked);
        groupNode->setExpanded(true);
    }
    // The new nodes stand in the order of the items; the column the user last clicked is applied
    // again. FSortColumn is -1 until the first click.
    if (FSortColumn >= 0)
        vtAnalysis->sortItems(FSortColumn, FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    FFilling = false;
    UpdateActions();
}

QTreeWidgetItem *TfrmAnalysis::NodeOf(const TsviValueItem *item) const { return FNodes.value(item); }

TAnalysisNode *TfrmAnalysis::AddNode(QTreeWidgetItem *parent, TsviValueItem *item)
{
    auto *node = parent ? new TAnalysisNode(parent, item) : new TAnalysisNode(vtAnalysis, item);
    // The node must be in FNodes first, because ShowItem looks it up there.
    FNodes.insert(item, node);
    ShowItem(item);
    return node;
}

// Slot of the run's ItemChanged as well as a step of AddNode. Items without a node, as in a freed
// tree, are passed over.
void TfrmAnalysis::ShowItem(TsviValueItem *item)
{
    TAnalysisNode *node = FNodes.value(item);
    if (!node)
        return;
    // Calls nest: a changed check leads to ShowFindings, AddNode and back here for each finding.
    // Putting the former value back, not false, keeps an inner call from ending the outer one's
    // guard.
    const bool filling = FFilling;
    FFilling = true;
    node->ShowItem(item->Level() == 0 ? QString() : GroupIndexToCategory(item->GetGroupIndex()));
    // Only a check has findings to draw again; a group passes Level() 0 and a finding a higher one
    // than 1.
    if (item->Level() == 1 && !filling)
        ShowFindings(item);
    FFilling = filling;
}

void TfrmAnalysis::ShowFindings(TsviValueItem *check)
{
    QTreeWidgetItem *node = FNodes.value(check);
    if (!node)
        return;
    // The old findings are replaced as a whole. Each leaves FNodes before it is deleted, or a
    // later lookup could return a dead node.
    for (QTreeWidgetItem *old : node->takeChildren()) {
        FNodes.remove(ItemOfNode(old));
        delete old;
    }
    // These flags leave out ItemIsUserCheckable, so a finding cannot be ticked.
    for (TsviValueItem *finding : *check->GetSubItems())
        AddNode(node, finding)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

// Carries a tick of the user into the items' Checked flags, which the run reads.
void TfrmAnalysis::vtAnalysisChecked(QTreeWidgetItem *node, int column)
{
    if (FFilling || column != colElement)
        return;
    TsviValueItem *item = ItemOfNode(node);
    if (!item || item->Level() > 1)
        return;
    // The setCheckState below raises itemChanged again; the guard stops this method from calling
    // itself through it.
    FFilling = true;
    if (item->Level() == 0) {
        // A ticked group ticks its checks; those that cannot run stay unticked.
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *child = node->child(i);
            // Qt passes a group's tick on to all its checkable children, greyed ones included, so
            // these are unticked again.
            if (!(child->flags() & Qt::ItemIsEnabled))
                child->setCheckState(colElement, Qt::Unchecked);
            if (TsviValueItem *check = ItemOfNode(child))
                check->SetChecked(child->checkState(colElement) != Qt::Unchecked);
        }
        // Read after the loop, as the box follows from the checks: a group whose checks are all
        // greyed ends up unticked.
        item->SetChecked(node->checkState(colElement) != Qt::Unchecked);
    } else {
        item->SetChecked(node->checkState(colElement) != Qt::Unchecked);
        // One check changes the box of its group, so the group's flag is taken over too.
        if (QTreeWidgetItem *group = node->parent())
            ItemOfNode(group)->SetChecked(group->checkState(colElement) != Qt::Unchecked);
    }
    FFilling = false;
    if (FProject)
        FProject->SetModified(true);
    UpdateActions();
}

// Ticks the nodes under one guard, so the project is marked and the actions are updated once and
// not for every check. The flags are written here by hand, because vtAnalysisChecked is held off.
void TfrmAnalysis::SetAllChecks(bool checked)
{
    FFilling = true;
    for (int g = 0; g < vtAnalysis->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = vtAnalysis->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *node = group->child(c);
            const bool canRun = node->flags() & Qt::ItemIsEnabled;
            node->setCheckState(colElement, checked && canRun ? Qt::Checked : Qt::Unchecked);
            ItemOfNode(node)->SetChecked(node->checkState(colElement) != Qt::Unchecked);
        }
        // The group's box has followed its checks by now and needs no setting of its own.
        ItemOfNode(group)->SetChecked(group->checkState(colElement) != Qt::Unchecked);
    }
    FFilling = false;
    if (FProject)
        FProject->SetModified(true);
    UpdateActions();
}

void TfrmAnalysis::acCheckAllExecute() { SetAllChecks(true); }

void TfrmAnalysis::acUncheckAllExecute() { SetAllChecks(false); }

void TfrmAnalysis::acAnalysisSettingsExecute()
{
    // Cancelling leaves the list and the tree untouched.
    if (!ShowAnalysisSettings(FProject))
        return;
    SaveExclusions();
    if (FProject)
        InitProject(FProject);
}

void TfrmAnalysis::vtAnalysisHeaderClick(int column)
{
    // Must come before FSortColumn is set, as it compares with the previous column. First click on
    // column 2: 2 differs from -1, ascending; second click: same column, so descending; third:
    // ascending again.
    FSortAscending = column != FSortColumn || !FSortAscending;
    FSortColumn = column;
    const Qt::SortOrder order = FSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    vtAnalysis->header()->setSortIndicatorShown(true);
    vtAnalysis->header()->setSortIndicator(column, order);
    vtAnalysis->sortItems(column, order);
}

// Switches between two sets of columns: the status while the analysis is under way, and details,
// importance and rating otherwise.
void TfrmAnalysis::UpdateTreeView(bool finished)
{
    vtAnalysis->setColumnHidden(colDetails, !finished);
    vtAnalysis->setColumnHidden(colImportance, !finished);
    vtAnalysis->setColumnHidden(colRating, !finished);
    vtAnalysis->setColumnHidden(colStatus, finished);
}

void TfrmAnalysis::UpdateActions()
{
    const bool idle = !FRun->IsRunning() && !FRun->IsBusy();
    // A start needs at least one selected check, so this has to be called after every change of
    // ticks.
    const bool anySelected = FProject && SelectedChecksCount(*FProject) > 0;
    acStartAnalysis->setEnabled(idle && anySelected);
    acStartNewAnalysis->setEnabled(acStartAnalysis->isEnabled());
    acStopAnalysis->setEnabled(FRun->IsRunning());
    UpdateStatusBar();
}

void TfrmAnalysis::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // isVisible() is already true in a show event, so BuildTree does fill the tree here.
    if (!FTreeBuilt)
        BuildTree();
    LoadHistory();
    UpdateStatusBar();
    // LoadHistory refreshes the caption too, but returns early without a project.
    qv::RefreshCaption();
}

void TfrmAnalysis::hideEvent(QHideEvent *event)
{
    TQVCustomForm::hideEvent(event);
    // A busy run goes on writing to the nodes, so the tree is kept; it is then freed the next time
    // the view is hidden.
    if (FRun->IsBusy() || !FTreeBuilt)
        return;
    ReleaseTree();
    ReturnFreedMemorySoon();
}

void TfrmAnalysis::UpdateStatusBar()
{
    // A hidden view must not overwrite the text of the one that shows.
    if (!FProject || !isVisible())
        return;
    qv::SetStatusText(1, qv::FormatText(AnalysisText("IDS_421"), {QString::number(SelectedChecksCount(*FProject)),
                                                                  QString::number(ShownChecksCount(*FProject))}));
}

void TfrmAnalysis::ShowSummary()
{
    // The call is queued, so the project may have been closed since the run completed.
    if (!FProject)
        return;
    const int result = ShowAnalysisSummary(FRun->SummaryText(), *FProject->AnalysisItem());
    if (result == srClose)
        return;
    // Both remaining answers lead to the optimisation view; the report page is chosen only after
    // the switch.
    acGoToOptimization->trigger();
    if (result == srViewReport)
        if (auto *optimization = qv::FindViewAs<IOptimizationPages>(qv::kViewOptimization))
            optimization->ShowReportPage();
}

void TfrmAnalysis::InitializeItem(TsviValueItem *AItem) { qvAnalysis::InitializeItem(AItem, FProject); }

// The qualifier is needed: without it the name would mean this method, which would call itself
// without end.
QString TfrmAnalysis::GroupIndexToCategory(int AIndex) { return qvAnalysis::GroupIndexToCategory(AIndex); }

QString TfrmAnalysis::GetItemAnalysis(TsviValueItem *AItem)
{
    return AItem ? ItemAnalysisHTML(*AItem, FProject, g_Language) : QString();
}

// Goes to the run directly, not through RunCommand, so an exception reaches the caller.
void TfrmAnalysis::acStartAnalysisExecute() { FRun->acStartAnalysisExecute(); }

} // namespace qvAnalysis
