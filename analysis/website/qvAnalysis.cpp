#include "qvAnalysis.h"

#include "qvWebsiteChecks.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvAnalysisTree.h"

#include "app/qvInteraction.h"
#include "app/qvRunMode.h"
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
#include <QLocale>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvAnalysis {

namespace {

const QString kSection = QStringLiteral("Analysis");

enum TColumn { colElement, colDescription, colDetails, colStatus, colImportance, colRating, colCount };

QString StatusName(TsviValueItemStatus status)
{
    switch (status) {
    case visPending:
        return AnalysisText("IDS_163");
    case visActive:
        return AnalysisText("IDS_164");
    case visCompleted:
        return AnalysisText("IDS_143");
    case visAborted:
        return AnalysisText("IDS_144");
    case visFailed:
        return AnalysisText("IDS_145");
    }
    return {};
}

QString RatingText(const TsviValueItem *item)
{
    return item->GetReady() ? QLocale().toString(double(item->GetValue()), 'f', 2) + QStringLiteral(" %")
                            : AnalysisText("IDS_270");
}

TsviValueItem *ItemOf(const QTreeWidgetItem *node)
{
    return node ? static_cast<TsviValueItem *>(node->data(colElement, Qt::UserRole).value<void *>()) : nullptr;
}

} // namespace

TfrmAnalysis::TfrmAnalysis(QWidget *parent) : TQVCustomForm(parent), FRun(new TAnalysisRun(WebsiteAnalysisChecks(), this))
{
    setWindowTitle(AnalysisText("Caption"));
    CreateActions();
    vtAnalysis = new QTreeWidget(this);
    vtAnalysis->setColumnCount(colCount);
    vtAnalysis->setHeaderLabels({AnalysisText("colElement"), AnalysisText("colDescription"), AnalysisText("colDetails"),
                                 AnalysisText("colStatus"), AnalysisText("colImportance"), AnalysisText("colRating")});
    vtAnalysis->header()->resizeSection(colElement, 320);
    vtAnalysis->header()->resizeSection(colDescription, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(vtAnalysis);
    connect(vtAnalysis, &QTreeWidget::itemChanged, this, &TfrmAnalysis::vtAnalysisChecked);

    connect(FRun, &TAnalysisRun::ItemChanged, this, &TfrmAnalysis::ShowItem);
    connect(FRun, &TAnalysisRun::TreeViewChanged, this, &TfrmAnalysis::UpdateTreeView);
    connect(FRun, &TAnalysisRun::StateChanged, this, &TfrmAnalysis::UpdateActions);
    connect(FRun, &TAnalysisRun::Completed, this, [this] {
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(), FRun->SummaryText());
    });
    UpdateTreeView(true);
    UpdateActions();
}

TfrmAnalysis::~TfrmAnalysis() = default;

void TfrmAnalysis::CreateActions()
{
    ToolBar = new QToolBar(this);
    acStartAnalysis = new QAction(AnalysisText("acStartAnalysis"), this);
    acStartNewAnalysis = new QAction(AnalysisText("acStartNewAnalysis"), this);
    acStopAnalysis = new QAction(AnalysisText("acStopAnalysis"), this);
    acAutoHistory = new QAction(AnalysisText("acAutoHistory"), this);
    acAutoReport = new QAction(AnalysisText("acAutoReport"), this);
    for (QAction *toggle : {acAutoHistory, acAutoReport})
        toggle->setCheckable(true);
    auto *menu = new QMenu(this);
    menu->addAction(acAutoHistory);
    menu->addAction(acAutoReport);
    acStartAnalysis->setMenu(menu);
    ToolBar->addAction(acStartAnalysis);
    if (auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(acStartAnalysis)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addAction(acStartNewAnalysis);
    ToolBar->addAction(acStopAnalysis);
    // In the window the progress window's Cancel stops a run.
    acStopAnalysis->setVisible(qv::IsUnattended());

    connect(acStartAnalysis, &QAction::triggered, this, [this] { RunCommand([this] { FRun->acStartAnalysisExecute(); }); });
    connect(acStartNewAnalysis, &QAction::triggered, this,
            [this] { RunCommand([this] { FRun->acStartNewAnalysisExecute(); }); });
    connect(acStopAnalysis, &QAction::triggered, this, [this] { FRun->acStopAnalysisExecute(); });
    connect(acAutoHistory, &QAction::toggled, this, [this](bool on) { FRun->AutoHistory = on; });
    connect(acAutoReport, &QAction::toggled, this, [this](bool on) { FRun->AutoReport = on; });
}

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
    const TRegistryIniFile store;
    acAutoHistory->setChecked(store.ReadBool(kSection, QStringLiteral("acAutoHistory"), false));
    acAutoReport->setChecked(store.ReadBool(kSection, QStringLiteral("acAutoReport"), false));
}

void TfrmAnalysis::SaveSettings()
{
    TRegistryIniFile store;
    store.WriteBool(kSection, QStringLiteral("acAutoHistory"), acAutoHistory->isChecked());
    store.WriteBool(kSection, QStringLiteral("acAutoReport"), acAutoReport->isChecked());
    store.UpdateFile();
}

bool TfrmAnalysis::Attach(int /*AView*/)
{
    if (FProject)
        return true;
    if (!qv::IsUnattended())
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), AnalysisText("IDS_55"));
    return false;
}

bool TfrmAnalysis::Deattach() { return !FRun->IsRunning() && !FRun->IsBusy(); }

void TfrmAnalysis::CloseProject()
{
    vtAnalysis->clear();
    FNodes.clear();
    FProject = nullptr;
    FRun->SetProject(nullptr);
    UpdateActions();
}

void TfrmAnalysis::InitProject(TQVProject *AProject)
{
    CloseProject();
    if (!AProject)
        return;
    FProject = AProject;
    FRun->SetProject(AProject);
    const QString crawl = FRun->GetDataFolder() + QStringLiteral("technical.dat");
    if (QFile::exists(crawl)) {
        try {
            FRun->LinkCheckManager->LoadFromFile(crawl);
            if (FRun->LinkCheckManager->LastLoad().outcome != TBaseComponentStorage::TLoadOutcome::Complete)
                throw std::runtime_error("damaged");
        } catch (const std::exception &) {
            QFile::remove(crawl);
            FRun->LinkCheckManager->ClearList();
        }
    }
    TEngineSubmissionItems *engines = AProject->GetEngineSubmissionItems();
    if (qv::DM && !engines->Loaded)
        qv::DM->LoadEnginesToSubmission(AProject, engines);
    FRun->FLocalProject = AProject->IsLocal();
    RebuildAnalysisTree(*AProject);
    BuildTree();
}

void TfrmAnalysis::Refresh()
{
    if (FProject && !FRun->IsBusy()) {
        RebuildAnalysisTree(*FProject);
        BuildTree();
    }
}

void TfrmAnalysis::BuildTree()
{
    FFilling = true;
    vtAnalysis->clear();
    FNodes.clear();
    for (TsviValueItem *group : *FProject->AnalysisItem()->GetItems()) {
        if (!HasTreeNode(group))
            continue;
        QTreeWidgetItem *groupNode = AddNode(nullptr, group);
        groupNode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (TsviValueItem *check : *group->GetSubItems()) {
            if (!HasTreeNode(check))
                continue;
            QTreeWidgetItem *node = AddNode(groupNode, check);
            if (check->Disabled) {
                node->setFlags(Qt::ItemIsUserCheckable); // greyed, and it cannot be ticked
                node->setCheckState(colElement, Qt::Unchecked);
            } else {
                node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                node->setCheckState(colElement, check->GetChecked() ? Qt::Checked : Qt::Unchecked);
            }
            ShowFindings(check);
        }
        group->SetChecked(groupNode->checkState(colElement) != Qt::Unchecked);
        groupNode->setExpanded(true);
    }
    FFilling = false;
    UpdateActions();
}

QTreeWidgetItem *TfrmAnalysis::AddNode(QTreeWidgetItem *parent, TsviValueItem *item)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(vtAnalysis);
    node->setData(colElement, Qt::UserRole, QVariant::fromValue(static_cast<void *>(item)));
    FNodes.insert(item, node);
    ShowItem(item);
    return node;
}

void TfrmAnalysis::ShowItem(TsviValueItem *item)
{
    QTreeWidgetItem *node = FNodes.value(item);
    if (!node)
        return;
    const bool filling = FFilling;
    FFilling = true;
    if (item->Level() == 0) {
        node->setText(colElement, item->GetTitle());
        node->setText(colDescription, item->GetDescription());
    } else {
        const QString category = GroupIndexToCategory(item->GetGroupIndex());
        node->setText(colElement, category.isEmpty() ? item->GetTitle() : category + QStringLiteral(": ") + item->GetTitle());
        node->setText(colDescription, item->GetDescription());
        node->setText(colDetails, item->GetData());
        node->setText(colStatus, StatusName(item->GetStatus()));
        node->setText(colImportance, ImportanceName(item->GetImportance()));
        node->setText(colRating, RatingText(item));
        for (int column = colElement; column < colCount; ++column)
            node->setToolTip(column, node->text(column));
        if (item->Level() == 1 && !filling)
            ShowFindings(item);
    }
    FFilling = filling;
}

void TfrmAnalysis::ShowFindings(TsviValueItem *check)
{
    QTreeWidgetItem *node = FNodes.value(check);
    if (!node)
        return;
    for (QTreeWidgetItem *old : node->takeChildren()) {
        FNodes.remove(ItemOf(old));
        delete old;
    }
    for (TsviValueItem *finding : *check->GetSubItems())
        AddNode(node, finding)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void TfrmAnalysis::vtAnalysisChecked(QTreeWidgetItem *node, int column)
{
    if (FFilling || column != colElement)
        return;
    if (TsviValueItem *item = ItemOf(node); item && item->Level() <= 1) {
        item->SetChecked(node->checkState(colElement) != Qt::Unchecked);
        if (FProject)
            FProject->SetModified(true);
    }
    UpdateActions();
}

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
    const bool anySelected = FProject && SelectedChecksCount(*FProject) > 0;
    acStartAnalysis->setEnabled(idle && anySelected);
    acStartNewAnalysis->setEnabled(acStartAnalysis->isEnabled());
    acStopAnalysis->setEnabled(FRun->IsRunning());
    UpdateStatusBar();
}

void TfrmAnalysis::showEvent(QShowEvent *event)
{
    TQVCustomForm::showEvent(event);
    UpdateStatusBar();
    qv::RefreshCaption();
}

void TfrmAnalysis::UpdateStatusBar()
{
    if (!FProject || !isVisible())
        return;
    qv::SetStatusText(1, qv::FormatText(AnalysisText("IDS_421"), {QString::number(SelectedChecksCount(*FProject)),
                                                                  QString::number(ShownChecksCount(*FProject))}));
}

void TfrmAnalysis::InitializeItem(TsviValueItem *AItem) { qvAnalysis::InitializeItem(AItem, FProject); }

QString TfrmAnalysis::GroupIndexToCategory(int AIndex) { return qvAnalysis::GroupIndexToCategory(AIndex); }

QString TfrmAnalysis::GetItemAnalysis(TsviValueItem *AItem) { return AItem ? ItemAnalysisHTML(AItem) : QString(); }

void TfrmAnalysis::acStartAnalysisExecute() { FRun->acStartAnalysisExecute(); }

} // namespace qvAnalysis
