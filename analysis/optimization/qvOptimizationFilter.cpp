// The filter of the optimisation list: the strip of group summaries, the filter commands and
// the test of a finding or a competitor's page against the groups.

#include "qvFilterBlockDialog.h"
#include "qvFilterBlockView.h"
#include "qvOptimization.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvRankThread.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qvOptimization {

namespace {

QString OptimizationFilterText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvOptimization"), QString::fromLatin1(key)); }

constexpr int kJoinBoxWidth = 64;

} // namespace

// Builds the toolbar and the scrolling strip that RebuildFilterStrip fills later. The filter
// actions must have been created before, as they are added and connected here.
void TfrmOptimization::CreateFilterStrip()
{
    dockFilter = new QWidget(this);
    dockFilter->setFixedHeight(110);
    auto *bar = new QToolBar(dockFilter);
    bar->addWidget(new QLabel(OptimizationFilterText("dockFilter") + QStringLiteral(": "), bar));
    bar->addAction(acApplyFilter);
    bar->addAction(acNewFilter);
    bar->addAction(acLoadFilter);
    bar->addAction(acSaveFilter);
    Scroller = new QScrollArea(dockFilter);
    Scroller->setWidgetResizable(true);
    auto *strip = new QWidget;
    FStripLayout = new QHBoxLayout(strip);
    FStripLayout->setContentsMargins(4, 2, 4, 2);
    lblNewFilter = new QLabel(OptimizationFilterText("lblNewFilter"), strip);
    FStripLayout->addWidget(lblNewFilter);
    // This stretch must remain the last entry of the strip: RebuildFilterStrip inserts at count()
    // - 1, which is the place just before it.
    FStripLayout->addStretch();
    Scroller->setWidget(strip);
    auto *layout = new QVBoxLayout(dockFilter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(Scroller, 1);
    connect(acViewFilter, &QAction::toggled, dockFilter, &QWidget::setVisible);

    connect(acSaveFilter, &QAction::triggered, this, [this] {
        const QString fileName = QFileDialog::getSaveFileName(
            this, acSaveFilter->text(), FFilterFolder.isEmpty() ? g_DocumentsPath : FFilterFolder, OptimizationFilterText("FilterFiles"));
        if (fileName.isEmpty())
            return;
        // Remembered for both dialogs as soon as a file is chosen, even if writing it then fails.
        FFilterFolder = QFileInfo(fileName).absolutePath();
        // Only a name without a suffix gets one: "mine" becomes "mine.filter", while "mine.txt" is
        // kept.
        SaveFilter(QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".filter") : fileName);
    });
    connect(acLoadFilter, &QAction::triggered, this, [this] {
        const QString fileName = QFileDialog::getOpenFileName(
            this, acLoadFilter->text(), FFilterFolder.isEmpty() ? g_DocumentsPath : FFilterFolder, OptimizationFilterText("FilterFiles"));
        if (fileName.isEmpty())
            return;
        FFilterFolder = QFileInfo(fileName).absolutePath();
        LoadFilter(fileName);
    });
}

// The captions come from the overall tree's header in column order, so the dialog offers the same
// columns the user sees there.
TFilterDataArray TfrmOptimization::FilterData() const
{
    QStringList captions;
    for (int i = 0; i < vtAnalysis->columnCount(); ++i)
        captions << vtAnalysis->headerItem()->text(i);
    return FilterColumns(captions);
}

// True means the finding is to be left out, hence the negated Passes. While filtering is off, or
// for nullptr, nothing is left out.
bool TfrmOptimization::IsFiltered(const TsviValueItem *AItem)
{
    if (!FFiltered || !AItem)
        return false;
    return !qvFilterBlock::Passes(*FFilterBlocks, [AItem](const TFilterElement &element) { return TestFinding(*AItem, element); });
}

// Same rule for a competitor's page; only the test of a single condition differs.
bool TfrmOptimization::IsFiltered(const TTop10Item *AItem)
{
    if (!FFiltered || !AItem)
        return false;
    return !qvFilterBlock::Passes(*FFilterBlocks, [AItem](const TFilterElement &element) { return TestTop10(*AItem, element); });
}

// Throws away all summaries and join boxes and builds them anew from FFilterBlocks. It has to run
// after each change to the number or order of the groups, because the join boxes keep the index
// they were built with.
void TfrmOptimization::RebuildFilterStrip()
{
    Scroller->setUpdatesEnabled(false);
    lblNewFilter->setVisible(FFilterBlocks->IsEmpty());
    qDeleteAll(FStripWidgets);
    FStripWidgets.clear();
    for (int i = 0; i < FFilterBlocks->Count(); ++i) {
        auto *view = new qvFilterBlock::TFilterBlockView(Scroller->widget());
        view->SetFilterBlock(FFilterBlocks->GetItem(i));
        connect(view, &qvFilterBlock::TFilterBlockView::OnEditClick, this,
                [this](qvFilterBlock::TFilterBlockView *v) { EditBlock(FFilterBlocks->IndexOf(v->FilterBlock())); });
        connect(view, &qvFilterBlock::TFilterBlockView::OnRemoveClick, this, [this](qvFilterBlock::TFilterBlockView *v) {
            // The summary goes with the strip: leave its button's click first.
            const int index = FFilterBlocks->IndexOf(v->FilterBlock());
            // The index is captured instead of the view, which may no longer exist when the queued
            // call runs. RemoveBlock checks the range again.
            QMetaObject::invokeMethod(this, [this, index] { RemoveBlock(index); }, Qt::QueuedConnection);
        });
        // With only the label and the stretch present, count() is 2 and the view goes to position
        // 1; the next widget goes to position 2, so the order of the groups is kept.
        FStripLayout->insertWidget(FStripLayout->count() - 1, view);
        FStripWidgets.append(view);
        // The join belongs to the group before it and links it to the next, so three groups get
        // two boxes and the last group gets none.
        if (i + 1 < FFilterBlocks->Count()) {
            auto *join = new QComboBox(Scroller->widget());
            join->setFixedWidth(kJoinBoxWidth);
            join->addItems({qvFilterBlock::OrText(), qvFilterBlock::AndText()});
            join->setCurrentIndex(FFilterBlocks->GetItem(i)->GetBoolAnd() ? 1 : 0);
            // The signal activated is sent only for a choice by the user, so setting the index
            // above does not trigger a reload. Entry 1 is "and", matching the order in which the
            // texts were added.
            connect(join, &QComboBox::activated, this, [this, i](int item) { SetBlockJoin(i, item == 1); });
            FStripLayout->insertWidget(FStripLayout->count() - 1, join, 0, Qt::AlignVCenter);
            FStripWidgets.append(join);
        }
    }
    // Filtering cannot stay on without groups, so the flag, the action and the status bar are
    // reset together. Callers that need the earlier state must read FFiltered before calling.
    if (FFilterBlocks->IsEmpty() && FFiltered) {
        FFiltered = false;
        acApplyFilter->setChecked(false);
        qv::SetStatusFiltered(false);
    }
    Scroller->setUpdatesEnabled(true);
}

void TfrmOptimization::ReloadAfterFilterChange()
{
    // While filtering is off the groups have no effect on the lists, so a costly rebuild is
    // spared.
    if (!FFiltered)
        return;
    LoadTable();
    GenerateShownReport();
    LoadHistory();
}

void TfrmOptimization::acNewFilterExecute()
{
    // The dialog edits the block in place, so it is added first and removed again if the user
    // cancels.
    TFilterBlock *block = FFilterBlocks->Add();
    if (qvFilterBlock::EditFilterBlock(FilterData(), *block, true, this))
        RebuildFilterStrip();
    else
        FFilterBlocks->Delete(FFilterBlocks->IndexOf(block));
}

void TfrmOptimization::EditBlock(int index)
{
    if (index < 0 || index >= FFilterBlocks->Count())
        return;
    if (!qvFilterBlock::EditFilterBlock(FilterData(), *FFilterBlocks->GetItem(index), false, this))
        return;
    RebuildFilterStrip();
    ReloadAfterFilterChange();
}

void TfrmOptimization::RemoveBlock(int index)
{
    if (index < 0 || index >= FFilterBlocks->Count())
        return;
    // Taken before the rebuild, which clears FFiltered when the last group goes.
    // ReloadAfterFilterChange would then return early and leave the filtered list standing.
    const bool wasFiltered = FFiltered;
    FFilterBlocks->Delete(index);
    RebuildFilterStrip();
    // Without groups the list shows everything again.
    if (wasFiltered) {
        LoadTable();
        GenerateShownReport();
        LoadHistory();
    }
}

void TfrmOptimization::SetBlockJoin(int index, bool boolAnd)
{
    if (index < 0 || index >= FFilterBlocks->Count())
        return;
    FFilterBlocks->GetItem(index)->SetBoolAnd(boolAnd);
    ReloadAfterFilterChange();
}

void TfrmOptimization::acApplyFilterExecute()
{
    // Turns filtering on only if there are groups; with none it stays off. The action's check mark
    // is then set from the result, since the click may already have changed it.
    FFiltered = !FFiltered && !FFilterBlocks->IsEmpty();
    acApplyFilter->setChecked(FFiltered);
    qv::SetStatusFiltered(FFiltered);
    LoadTable();
    GenerateShownReport();
    LoadHistory();
}

bool TfrmOptimization::SaveFilter(const QString &fileName)
{
    try {
        qvFilterBlock::SaveToFile(*FFilterBlocks, fileName);
        return true;
    } catch (const std::exception &e) {
        // The failure is shown here, so the caller needs only the return value and must not warn
        // again.
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool TfrmOptimization::LoadFilter(const QString &fileName)
{
    bool loaded = true;
    try {
        qvFilterBlock::LoadFromFile(*FFilterBlocks, fileName);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        // A failed load does not end the method: the strip is still rebuilt, so that it shows
        // whatever groups FFilterBlocks holds after the attempt.
        loaded = false;
    }
    RebuildFilterStrip();
    if (FFiltered)
        LoadTable();
    // The report follows the loaded filter even while filtering is off.
    GenerateShownReport();
    LoadHistory();
    return loaded;
}

} // namespace qvOptimization
