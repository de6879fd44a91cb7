// The commands of the optimisation list on a finding (status, fix, addresses), the details
// panel and the actions' enabled states.

#include "qvOptimization.h"

#include "qvNoFixEditor.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "engines/qvCrawlTreeModel.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportPage.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvOptimization {

namespace {

QString OptimizationCommandsText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvOptimization"), QString::fromLatin1(key)); }

// The text can be selected with the mouse so that the user can copy findings and recommendations
// out of the panel.
QLabel *WrappedLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds the right-hand column: the details panel above, the rating history below, at a stretch of
// 3 to 1. acViewDetails and acViewRatingHistory must exist before this runs, because their toggles
// are connected here.
void TfrmOptimization::CreateDetails()
{
    dockDetails = new QWidget(this);
    dockDetails->setFixedWidth(300);
    pnlDetails = new QWidget(dockDetails);
    auto *scroll = new QScrollArea(pnlDetails);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *form = new QVBoxLayout(content);
    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    lblElement = WrappedLabel(content);
    QFont bold = lblElement->font();
    bold.setBold(true);
    lblElement->setFont(bold);
    lblDescription = WrappedLabel(content);
    lblImportance = WrappedLabel(content);
    texts->addWidget(lblElement);
    texts->addWidget(lblDescription);
    texts->addWidget(lblImportance);
    imgStatus = new QLabel(content);
    top->addLayout(texts, 1);
    top->addWidget(imgStatus, 0, Qt::AlignTop | Qt::AlignRight);
    form->addLayout(top);
    auto *resultsCaption = new QLabel(OptimizationCommandsText("lblResults"), content);
    resultsCaption->setFont(bold);
    form->addWidget(resultsCaption);
    lblDetails = WrappedLabel(content);
    form->addWidget(lblDetails);
    auto *recommendationsCaption = new QLabel(OptimizationCommandsText("lblRecommendationsCaption"), content);
    recommendationsCaption->setFont(bold);
    form->addWidget(recommendationsCaption);
    lblRecomendations = WrappedLabel(content);
    form->addWidget(lblRecomendations);
    lblReadMore = new QLabel(content);
    lblReadMore->setTextFormat(Qt::RichText);
    // The label does not open links itself, so each click arrives here, and only an address that
    // IsWebURL accepts is passed on to be opened.
    connect(lblReadMore, &QLabel::linkActivated, this, [](const QString &link) {
        if (IsWebURL(link))
            qv::OpenURL(link);
    });
    form->addWidget(lblReadMore);
    form->addStretch();
    scroll->setWidget(content);
    auto *detailsLayout = new QVBoxLayout(pnlDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(OptimizationCommandsText("pnlDetails"), pnlDetails);
    caption->setFont(bold);
    detailsLayout->addWidget(caption);
    detailsLayout->addWidget(scroll);

    dockRatingHistory = new QWidget(dockDetails);
    auto *historyLayout = new QVBoxLayout(dockRatingHistory);
    auto *historyCaption = new QLabel(OptimizationCommandsText("dockRatingHistory"), dockRatingHistory);
    historyCaption->setFont(bold);
    historyLayout->addWidget(historyCaption);
    // Has to come before the next line, which puts the Chart created by this call into the layout.
    CreateRatingChart();
    historyLayout->addWidget(Chart, 1);

    auto *layout = new QVBoxLayout(dockDetails);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlDetails, 3);
    layout->addWidget(dockRatingHistory, 1);
    // The column stays visible as long as one of its two panels is switched on. Turning the
    // details off while the history is checked hides only pnlDetails; turning both off hides
    // dockDetails as well.
    connect(acViewDetails, &QAction::toggled, this, [this](bool on) {
        pnlDetails->setVisible(on);
        dockDetails->setVisible(on || acViewRatingHistory->isChecked());
    });
    connect(acViewRatingHistory, &QAction::toggled, this, [this](bool on) {
        dockRatingHistory->setVisible(on);
        dockDetails->setVisible(on || acViewDetails->isChecked());
    });
    ShowDetails(nullptr, false);
}

// Fills the panel from a finding, or empties it for nullptr. With isGroup set, the results and
// recommendation come from fixed texts instead of the item's own data; title, description,
// importance and status picture are the item's in both cases.
void TfrmOptimization::ShowDetails(TsviValueItem *item, bool isGroup)
{
    if (!item) {
        for (QLabel *label : {lblElement, lblDescription, lblImportance, lblDetails, lblRecomendations})
            label->clear();
        imgStatus->clear();
        lblReadMore->hide();
        return;
    }
    lblElement->setText(item->GetTitle());
    lblDescription->setText(item->GetDescription());
    lblImportance->setText(ImportanceText(item->GetImportance()));
    // Without the data module there is no status picture, and an empty pixmap clears the previous
    // one.
    imgStatus->setPixmap(qv::DM ? QPixmap::fromImage(qv::DM->GetPNGStatus(item->GetOptimizationStatus())) : QPixmap());
    lblDetails->setText(isGroup ? OptimizationCommandsText("IDS_7") : item->GetData());
    lblRecomendations->setText(isGroup ? OptimizationCommandsText("IDS_8") : item->GetRecommendation());
    const QString link = ReadMoreLink(*item, g_Language);
    // Both parts are escaped because the label renders rich text: a quote or ampersand in the link
    // would otherwise break the anchor. With an empty link the label is hidden, so the anchor is
    // not seen.
    lblReadMore->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), OptimizationCommandsText("lblReadMore").toHtmlEscaped()));
    lblReadMore->setVisible(!link.isEmpty());
}

// FLastTree has to be set before UpdateActions, which reads it through ProblemsFocused to decide
// which tree the commands apply to.
void TfrmOptimization::SelectionChanged(QTreeWidget *tree)
{
    FLastTree = tree;
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    TsviValueItem *item = selected.isEmpty() ? nullptr : ItemOf(selected.first());
    // Only a top-level node of the overall tree counts as a group. Findings in the open problems
    // list are shown with their own data whatever their level.
    ShowDetails(item, item && tree == vtAnalysis && item->Level() == 0);
    UpdateActions();
}

// Tab 0 offers both the problems tree and the open problems list, so the tab alone does not tell
// which one is meant; the tree last worked in decides.
bool TfrmOptimization::ProblemsFocused() const
{
    return PageControl->currentIndex() == 0 && FLastTree == vtProblems;
}

// Three results are possible: a finding with tree and node set, a finding with both null (a cell
// of the problems tree), or nullptr when nothing is selected. Callers use a null tree to recognise
// the problems tree, so both outputs are cleared first.
TsviValueItem *TfrmOptimization::CommandTarget(QTreeWidget **tree, QTreeWidgetItem **node) const
{
    *tree = nullptr;
    *node = nullptr;
    if (ProblemsFocused())
        return CellFinding(vtProblems->currentIndex());
    QTreeWidget *active = PageControl->currentIndex() == 0 ? vtAnalysisSimple : vtAnalysis;
    const QList<QTreeWidgetItem *> selected = active->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    *tree = active;
    *node = selected.first();
    return ItemOf(*node);
}

// Applies the status to the target, then brings every place that shows the finding up to date.
// Does nothing without a target or an open project.
void TfrmOptimization::SetTargetStatus(TOptimizationStatus status)
{
    QTreeWidget *tree = nullptr;
    QTreeWidgetItem *node = nullptr;
    TsviValueItem *item = CommandTarget(&tree, &node);
    if (!item || !FProject)
        return;
    ApplyStatus(*FProject, *item, status);
    if (!tree) {
        ShowDetails(item, false);
    } else if (tree == vtAnalysisSimple) {
        // Deleting the row also takes it out of the list, as the finding is no longer an open
        // problem. Only the node goes: item is still used below, but node must not be touched
        // again.
        delete node;
    } else {
        ShowAnalysisNode(node);
        // For a group the rows of its checks are redrawn too, so that they show the status they
        // have after ApplyStatus. For a single check the level test ends the loop at once.
        for (int i = 0; i < node->childCount() && item->Level() == 0; ++i)
            ShowAnalysisNode(node->child(i));
        ShowDetails(item, item->Level() == 0);
    }
    // Keeps the overall tree in step when the command came from tab 0. If it came from the overall
    // tree, the row has already been redrawn above.
    if (QTreeWidgetItem *listed = FNodes.value(item); listed && tree != vtAnalysis)
        ShowAnalysisNode(listed);
    UpdateStatusCounts();
    FProject->SetModified(true);
    UpdateActions();
}

void TfrmOptimization::acSetOptimizedExecute() { SetTargetStatus(osOptimized); }
void TfrmOptimization::acExcludeExecute() { SetTargetStatus(osExcluded); }

void TfrmOptimization::acResetExecute()
{
    // Reset works only on the overall tree's tab, the same condition under which UpdateActions
    // enables acReset.
    if (PageControl->currentIndex() == 1)
        SetTargetStatus(osUnknown);
}

void TfrmOptimization::acFixExecute()
{
    QTreeWidget *tree = nullptr;
    QTreeWidgetItem *node = nullptr;
    TsviValueItem *item = CommandTarget(&tree, &node);
    // A group has nothing to fix itself, only its checks do; UpdateActions disables acFix by the
    // same rule.
    if (!item || (tree == vtAnalysis && item->Level() == 0))
        return;
    if (item->GetStatus() != visCompleted) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), OptimizationCommandsText("IDS_5"));
        return;
    }
    // When the dialog returns false, nothing is redrawn and the project is not marked as modified.
    if (!EditOptimizationItem(item) || !FProject)
        return;
    // Unlike a status command, a fix may leave the finding not optimized. In that case the row
    // stays in the open problems list and is only redrawn.
    if (tree == vtAnalysisSimple && item->GetOptimizationStatus() != osNotoptimized) {
        delete node; // no longer an open problem
    } else if (tree) {
        ShowAnalysisNode(node);
    }
    if (QTreeWidgetItem *listed = FNodes.value(item); listed && tree != vtAnalysis)
        ShowAnalysisNode(listed);
    ShowDetails(item, false);
    UpdateStatusCounts();
    FProject->SetModified(true);
    UpdateActions();
}

void TfrmOptimization::acOpenURLExecute()
{
    if (ProblemsFocused()) {
        QModelIndex index = vtProblems->currentIndex().siblingAtColumn(0);
        QString address;
        // Walks from the row up to the root and puts each part in front, adding a slash to parts
        // that have children. For "a.html" under "blog" under "site" the address grows from
        // "a.html" to "blog/a.html" to "site/blog/a.html". With no current cell the loop does not
        // run and nothing is opened.
        for (; index.isValid(); index = index.parent()) {
            QString part = ProblemsCellText(index);
            if (FProblems->rowCount(index) > 0 && !part.endsWith(u'/'))
                part += u'/';
            address.prepend(part);
        }
        if (!address.isEmpty())
            qv::OpenURL(address);
        return;
    }
    if (PageControl->currentIndex() == 1 && FLastTree == vtAnalysis) {
        const QList<QTreeWidgetItem *> selected = vtAnalysis->selectedItems();
        // In the overall tree the title serves as the address, so titles that are not web
        // addresses are ignored.
        if (TsviValueItem *item = selected.isEmpty() ? nullptr : ItemOf(selected.first()); item && IsWebURL(item->GetTitle()))
            qv::OpenURL(item->GetTitle());
    }
}

void TfrmOptimization::acLinkCopyExecute()
{
    const qvSiteMapTypes::TTreeNode *node = FProblems->NodeAt(vtProblems->currentIndex());
    // A node of the crawl tree can lack a page record; the clipboard then keeps its content.
    if (node && node->Record)
        QApplication::clipboard()->setText(node->Record->Loc);
}

void TfrmOptimization::acLinkNavigateExecute()
{
    QList<const qvSiteMapTypes::TTreeNode *> pages;
    QModelIndexList indexes = vtProblems->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        indexes.append(vtProblems->currentIndex());
    // The selection holds one index per cell, so a row selected across three columns arrives three
    // times. The contains test makes each page open once.
    for (const QModelIndex &index : indexes)
        if (const qvSiteMapTypes::TTreeNode *node = FProblems->NodeAt(index); node && node->Record && !pages.contains(node))
            pages.append(node);
    for (const qvSiteMapTypes::TTreeNode *page : pages)
        qv::OpenURL(page->Record->Loc);
}

void TfrmOptimization::UpdateActions()
{
    const int tab = PageControl ? PageControl->currentIndex() : 1;
    bool hasTarget = false;
    bool fixable = false;
    if (tab == 0) {
        if (ProblemsFocused()) {
            hasTarget = CellFinding(vtProblems->currentIndex()) != nullptr;
        } else {
            hasTarget = FLastTree == vtAnalysisSimple && !vtAnalysisSimple->selectedItems().isEmpty();
        }
        // On tab 0 whatever can be a target can also be fixed; on tab 1 a selected group accepts a
        // status but no fix.
        fixable = hasTarget;
    } else if (tab == 1) {
        const QList<QTreeWidgetItem *> selected = vtAnalysis->selectedItems();
        hasTarget = !selected.isEmpty();
        const TsviValueItem *item = hasTarget ? ItemOf(selected.first()) : nullptr;
        fixable = item && item->Level() > 0;
    }
    acFix->setEnabled(fixable);
    acSetOptimized->setEnabled(hasTarget);
    acExclude->setEnabled(hasTarget);
    acReset->setEnabled(tab == 1 && hasTarget);
    acViewDetails->setEnabled(tab != 2);
    if (FReport) {
        // On tab 0 the export writes the open problems list, so an empty list disables it. The
        // other tabs export the overall tree.
        const bool treeExports = tab != 0 || vtAnalysisSimple->topLevelItemCount() > 0;
        for (QAction *exportTree : {acExportCSV, acExportExcel, acExportWord})
            exportTree->setEnabled(treeExports);
        for (QAction *exportReport : {FReport->acExportHTML, acExportPDF})
            exportReport->setEnabled(tab == 2);
    }
    QTreeWidget *tree = nullptr;
    QTreeWidgetItem *node = nullptr;
    // The report tab has no finding to act on, so no target is looked up there.
    const TsviValueItem *target = tab == 2 ? nullptr : CommandTarget(&tree, &node);
    acOpenURL->setVisible(ProblemsFocused() || (target && IsWebURL(target->GetTitle())));
}

// Counts the second level of the overall tree only: two groups with 3 and 4 checks give 7 entries,
// and the groups themselves are not counted. The numbers therefore follow what the tree lists at
// the moment, so call this after the tree has changed.
void TfrmOptimization::UpdateStatusCounts()
{
    QList<TsviValueItem *> checks;
    for (int g = 0; g < vtAnalysis->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = vtAnalysis->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c)
            checks.append(ItemOf(group->child(c)));
    }
    if (FProject)
        qv::SetStatusText(1, StatusCountsText(CountStatuses(checks)));
}

} // namespace qvOptimization
