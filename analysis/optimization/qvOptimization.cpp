/*
 * Runs the optimisation view: three tabs for the problems, the overall checks and the report, with
 * one details panel shared by the first two. InitProject only stores the project. The lists are
 * built when the view becomes visible, or by Attach if it already is, and are released again when
 * it hides, so FTablesBuilt tells showEvent whether there is work to do. TabChanged is the common
 * point that arranges panels and toolbars, and showEvent calls it each time to catch up on what
 * was put off while hidden.
 */
#include "qvOptimization.h"

#include "qvNoFixEditor.h"
#include "shared/qvAnalysisHistory.h"
#include "shared/qvViewMemory.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "data/qvTextTable.h"
#include "engines/qvCrawlTreeModel.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportPage.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvOptimization {

namespace {

const QString kSection = QStringLiteral("Optimization");
const QString kProblemsAddressWidthOwn = QStringLiteral("ColB_0_User");

QString OptimizationText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvOptimization"), QString::fromLatin1(key)); }

void LoadColumnWidths(const TRegistryIniFile &store, QHeaderView *header, const char *pattern)
{
    // %1 in the pattern is the column number, so "ColA_%1" reads ColA_0, ColA_1 and so on. A
    // column without a stored value gets the default width.
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(
            i, qv::StoredColumnWidth(store.ReadInteger(kSection, QString::fromLatin1(pattern).arg(i), qv::kDefaultColumnWidth)));
}

void SaveColumnWidths(TRegistryIniFile &store, const QHeaderView *header, const char *pattern)
{
    for (int i = 0; i < header->count(); ++i)
        store.WriteInteger(kSection, QString::fromLatin1(pattern).arg(i), header->sectionSize(i));
}

} // namespace

TfrmOptimization::TfrmOptimization(QWidget *parent)
    : TQVCustomForm(parent), FFilterBlocks(new TFilterBlocks(this)), FProblems(new qvSiteMapTypes::TCrawlTreeModel(this))
{
    // Holds TabChanged back until the tabs, the report and the details all exist.
    FLoading = true;
    setWindowTitle(OptimizationText("Caption"));
    CreateActions();
    CreateTrees();
    CreateDetails();
    CreateFilterStrip();

    PageControl = new QTabWidget(this);
    auto *problemsSplit = new QSplitter(Qt::Vertical);
    problemsSplit->addWidget(vtProblems);
    pnlSimple = new QTabWidget;
    pnlSimple->addTab(vtAnalysisSimple, OptimizationText("TabSheet5"));
    problemsSplit->addWidget(pnlSimple);
    auto *problemsTab = new QWidget;
    auto *problemsLayout = new QHBoxLayout(problemsTab);
    problemsLayout->setContentsMargins(0, 0, 0, 0);
    problemsLayout->addWidget(problemsSplit, 1);
    auto *overallTab = new QWidget;
    auto *overallLayout = new QHBoxLayout(overallTab);
    overallLayout->setContentsMargins(0, 0, 0, 0);
    overallLayout->addWidget(vtAnalysis, 1);
    PageControl->addTab(problemsTab, OptimizationText("tsProblems"));
    PageControl->addTab(overallTab, OptimizationText("tsOverall"));
    CreateReportTab();
    PageControl->addTab(FReport, OptimizationText("tsReport"));
    // Chosen before the signal is connected, so TabChanged does not hear of it; the call by hand
    // at the end sets up the overall tab.
    PageControl->setCurrentIndex(1);
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmOptimization::TabChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbCommands);
    layout->addWidget(FReport->Tools());
    layout->addWidget(PageControl, 1);
    layout->addWidget(dockFilter);
    FLoading = false;
    TabChanged(PageControl->currentIndex());
    RebuildFilterStrip();
    UpdateActions();
}

TfrmOptimization::~TfrmOptimization() = default;

void TfrmOptimization::CreateActions()
{
    tbCommands = new QToolBar(this);
    // The key names both the caption text and the object. A null handler leaves triggered()
    // unconnected here, as for the plain toggles.
    auto action = [this](QAction *&target, const char *key, void (TfrmOptimization::*run)()) {
        target = new QAction(OptimizationText(key), this);
        target->setObjectName(QString::fromLatin1(key));
        if (run)
            connect(target, &QAction::triggered, this, run);
    };
    action(acFix, "acFix", &TfrmOptimization::acFixExecute);
    action(acSetOptimized, "acSetOptimized", &TfrmOptimization::acSetOptimizedExecute);
    action(acExclude, "acExclude", &TfrmOptimization::acExcludeExecute);
    action(acReset, "acReset", &TfrmOptimization::acResetExecute);
    action(acViewDetails, "acViewDetails", nullptr);
    action(acOpenURL, "acOpenURL", &TfrmOptimization::acOpenURLExecute);
    action(acViewRatingHistory, "acViewRatingHistory", nullptr);
    action(acViewFilter, "acViewFilter", nullptr);
    action(acApplyFilter, "acApplyFilter", &TfrmOptimization::acApplyFilterExecute);
    action(acNewFilter, "acNewFilter", &TfrmOptimization::acNewFilterExecute);
    action(acLoadFilter, "btnLoadFilter", nullptr);
    action(acSaveFilter, "btnSaveFilter", nullptr);
    action(acLinkCopy, "acLinkCopy", &TfrmOptimization::acLinkCopyExecute);
    action(acLinkNavigate, "acLinkNavigate", &TfrmOptimization::acLinkNavigateExecute);
    for (QAction *toggle : {acViewDetails, acViewRatingHistory, acViewFilter, acApplyFilter})
        toggle->setCheckable(true);
    acViewDetails->setChecked(true);
    acLinkCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    acLinkNavigate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Ctrl+C and Ctrl+E then work only while the focus is in a widget that holds the action, or in
    // its children, and stay free for other parts of the window.
    for (QAction *shortcut : {acLinkCopy, acLinkNavigate})
        shortcut->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QAction *command : {acFix, acSetOptimized, acExclude, acReset, acViewDetails, acViewRatingHistory, acViewFilter})
        tbCommands->addAction(command);
}

void TfrmOptimization::TabChanged(int index)
{
    if (FLoading)
        return;
    // The details go with the tab that shows a tree.
    if (index == 0 || index == 1) {
        // Adding the panel to another layout takes it out of the old one, so it moves between the
        // tabs. On the report tab it stays where it was, on a page that is not showing.
        if (auto *layout = qobject_cast<QHBoxLayout *>(PageControl->widget(index)->layout()))
            layout->addWidget(dockDetails);
        dockDetails->setVisible(acViewDetails->isChecked() || acViewRatingHistory->isChecked());
    }
    if (index == 0) {
        PageControl->widget(0)->layout()->activate(); // the tree's width beside the details
        FitProblemsAddressColumn();
    }
    tbCommands->setVisible(index != 2);
    FReport->Tools()->setVisible(index == 2);
    // A hidden view makes no report; showEvent calls TabChanged again, with the view visible by
    // then.
    if (index == 2 && isVisible())
        GenerateShownReport();
    UpdateActions();
}

void TfrmOptimization::LoadSettings()
{
    const TRegistryIniFile store;
    LoadColumnWidths(store, vtAnalysis->header(), "ColA_%1");
    LoadColumnWidths(store, vtProblems->header(), "ColB_%1");
    // A width saved at exit may be the fit's: only the user's own stops the fitting.
    FProblemsAddressWidthOwn = store.ReadBool(kSection, kProblemsAddressWidthOwn, false);
    LoadColumnWidths(store, vtAnalysisSimple->header(), "ColC_%1");
    FReport->LoadHistorySetting(store, kSection, QStringLiteral("pnlHistoryAnalysis"), false);
    acViewRatingHistory->setChecked(store.ReadBool(kSection, QStringLiteral("acViewRatingHistory"), true));
    acViewFilter->setChecked(store.ReadBool(kSection, QStringLiteral("acViewFilter"), true));
    // Heights outside 40 to 600 are ignored, as is the 0 that stands for no stored value; the
    // strip then keeps the height it has.
    const int filterHeight = store.ReadInteger(kSection, QStringLiteral("dockFilter"), 0);
    if (filterHeight >= 40 && filterHeight <= 600)
        dockFilter->setFixedHeight(filterHeight);
}

void TfrmOptimization::SaveSettings()
{
    // Uses the same keys as LoadSettings: a name changed on one side loses the stored value. The
    // states of acViewDetails and acApplyFilter are not kept.
    TRegistryIniFile store;
    SaveColumnWidths(store, vtAnalysis->header(), "ColA_%1");
    SaveColumnWidths(store, vtProblems->header(), "ColB_%1");
    store.WriteBool(kSection, kProblemsAddressWidthOwn, FProblemsAddressWidthOwn);
    SaveColumnWidths(store, vtAnalysisSimple->header(), "ColC_%1");
    store.WriteBool(kSection, QStringLiteral("acViewRatingHistory"), acViewRatingHistory->isChecked());
    store.WriteBool(kSection, QStringLiteral("acViewFilter"), acViewFilter->isChecked());
    FReport->SaveHistorySettings(store, kSection, QStringLiteral("pnlHistoryAnalysis"));
    store.WriteInteger(kSection, QStringLiteral("dockFilter"), dockFilter->height());
    store.UpdateFile();
}

bool TfrmOptimization::Attach(int /*AView*/)
{
    // InitProject must have come before; without a project the user is told and the view is
    // refused.
    if (!FProject) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), OptimizationText("IDS_NoProject"));
        return false;
    }
    // An exception while the lists are built is turned into false, without a message.
    try {
        // Docked again while it shows: the lists are built anew now; else when it shows.
        if (isVisible()) {
            LoadTable();
            SelectFirstCheck();
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TfrmOptimization::SelectFirstCheck()
{
    // With no rows topLevelItem(0) is null, and neither selection nor focus changes.
    if (QTreeWidgetItem *first = vtAnalysis->topLevelItem(0)) {
        vtAnalysis->setCurrentItem(first);
        vtAnalysis->setFocus();
    }
}

bool TfrmOptimization::Deattach()
{
    FCurrentFileName.clear();
    return true;
}

void TfrmOptimization::CloseProject()
{
    // The tables go while FProject is still set; the details and the chart are refreshed after it
    // is null, so they come up without a project.
    ReleaseTables();
    FCurrentFileName.clear();
    FProject = nullptr;
    FReportFileName.clear();
    FReport->SetProject(nullptr);
    ShowDetails(nullptr, false);
    GenerateChart();
}

void TfrmOptimization::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    FReport->SetProject(AProject);
}

void TfrmOptimization::Refresh()
{
    update();
    LoadTable();
    vtAnalysis->viewport()->update();
}

void TfrmOptimization::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    // A view shown again with its tables still there keeps them and the selection; the history and
    // chart below are renewed on each show.
    if (FProject && !FTablesBuilt) {
        LoadTable();
        SelectFirstCheck();
    }
    if (FProject) {
        LoadHistory();
        // The rating history comes from the analysis snapshots.
        qvAnalysis::LoadHistory(FProject, AnalysisWorkFolder(FProject));
        GenerateChart();
    }
    // Runs after the tables and history are in place, because on the report tab it generates the
    // report at once.
    TabChanged(PageControl->currentIndex());
    UpdateStatusCounts();
}

void TfrmOptimization::hideEvent(QHideEvent *event)
{
    TQVCustomForm::hideEvent(event);
    // No tables have been built since the last release, so there is nothing to free.
    if (!FTablesBuilt)
        return;
    // The rows are dropped while the view is out of sight; the next showEvent builds them again
    // and selects the first check.
    ReleaseTables();
    qvAnalysis::ReturnFreedMemorySoon();
}

} // namespace qvOptimization
