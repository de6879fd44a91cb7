// The general report builder's tree of saved reports and list of selected ones: filling them,
// adding, removing and moving entries, drag and drop, and the commands' enabled state.

#include "qvGeneralReport.h"

#include "qvGeneralReport_p.h"

#include "browser/WebBrowser2.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStyle>
#include <QToolButton>

namespace qv {

namespace {

// Column 0 of each tree node carries a report type and a number under these roles. The number
// tells the nodes apart: 0 for a type node, -1 for the placeholder, 1 or more for a saved report.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

} // namespace

// Rebuilds the whole tree from the report folder. LoadTypeNodes adds to FTotalReports, so the
// counter starts at 0 here and the status text follows the last type.
void TfrmGeneralReport::LoadHistory()
{
    FTotalReports = 0;
    // clear() deletes the nodes, so a pointer kept from an earlier mouse press must not outlive
    // it.
    FDraggingNode = nullptr;
    tvHistory->clear();
    for (int type = 1; type <= kReportTypeCount; ++type) {
        auto *root = new QTreeWidgetItem(tvHistory, {GetReportTypeName(type)});
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        root->setData(0, kTypeRole, type);
        // Number 0 makes CanAdd refuse a type node, since it accepts only numbers from 1 up.
        root->setData(0, kNumberRole, 0);
        LoadTypeNodes(root);
    }
    tvHistory->scrollToTop();
    UpdateStatusText();
    UpdateActions();
}

void TfrmGeneralReport::LoadTypeNodes(QTreeWidgetItem *root)
{
    const int type = root->data(0, kTypeRole).toInt();
    const QList<int> numbers = LoadTypeHistory(GetReportFolder(CurrentProject()), GetReportFilePrefix(type));
    if (numbers.isEmpty()) {
        // Also where only files with names of other programs are found: none can be listed.
        auto *placeholder = new QTreeWidgetItem(root, {T("IDS_74")});
        placeholder->setData(0, kTypeRole, type);
        placeholder->setData(0, kNumberRole, -1);
        return;
    }
    for (int number : numbers) {
        auto *node = new QTreeWidgetItem(root, {ReportDateText(number)});
        node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        node->setData(0, kTypeRole, type);
        node->setData(0, kNumberRole, number);
        ++FTotalReports;
    }
    root->setExpanded(true);
}

TReportEntry TfrmGeneralReport::EntryOf(const QTreeWidgetItem *node) const
{
    // A null node gives the default entry, whose number -1 CanAdd refuses.
    if (!node)
        return {};
    return {node->data(0, kTypeRole).toInt(), node->data(0, kNumberRole).toInt()};
}

QTreeWidgetItem *TfrmGeneralReport::SelectedNode() const
{
    const QList<QTreeWidgetItem *> selected = tvHistory->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool TfrmGeneralReport::CanAddReport(const QTreeWidgetItem *node) const
{
    return node && FSelection.CanAdd(EntryOf(node));
}

void TfrmGeneralReport::AddReportItem(const QTreeWidgetItem *node, int before)
{
    if (!FSelection.Add(EntryOf(node), before))
        return;
    ListChanged();
}

void TfrmGeneralReport::RemoveReportItem(int index)
{
    FSelection.Remove(index);
    ListChanged();
}

void TfrmGeneralReport::MoveReportItem(int index, int before)
{
    FSelection.Move(index, before);
    ListChanged();
}

// FSelection is the master and lvReport is redrawn from it in full, so the methods that change the
// entries call this afterwards. The list is filled before UpdateActions, which also looks at its
// selected rows.
void TfrmGeneralReport::ListChanged()
{
    FillReportList();
    UpdateStatusText();
    UpdateActions();
}

void TfrmGeneralReport::FillReportList()
{
    // UpdateActions returns at once while FUpdating is set, so selection signals raised during the
    // refill cannot make it act on a half-filled list.
    FUpdating = true;
    lvReport->clear();
    for (const TReportEntry &entry : FSelection.Entries()) {
        auto *item = new QTreeWidgetItem(lvReport, {GetReportTypeName(entry.Type), ReportDateText(entry.Number)});
        item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    }
    // topLevelItem(-1) returns nullptr, so without a selected entry no row is highlighted.
    if (QTreeWidgetItem *selected = lvReport->topLevelItem(FSelection.Selected())) {
        lvReport->setCurrentItem(selected);
        selected->setSelected(true);
    }
    FUpdating = false;
}

void TfrmGeneralReport::UpdateStatusText() { SetStatusText(1, ReportStatusText(FTotalReports, FSelection.Count())); }

void TfrmGeneralReport::tvHistoryEnter() { SetActiveSide(false); }
void TfrmGeneralReport::lvReportEnter() { SetActiveSide(true); }

void TfrmGeneralReport::SetActiveSide(bool list)
{
    FListSide = list;
    UpdateActions();
}

// Gathers the window's state, lets BuilderActions decide, and applies the answer to the actions,
// the highlights and the arrow button. It also changes state: on the tree side the list's
// selection is dropped.
void TfrmGeneralReport::UpdateActions()
{
    if (FUpdating || !lvReport)
        return;
    const QTreeWidgetItem *node = SelectedNode();
    TBuilderState state;
    state.Entries = FSelection.Count();
    state.SelectedEntry = FSelection.Selected();
    state.NodeSelected = node != nullptr;
    state.NodeHasParent = node && node->parent();
    state.BrowserLocation = wbReport->url().toString();
    state.ListSide = FListSide;
    const TBuilderActions a = BuilderActions(state);
    const std::pair<const char *, bool> enabled[] = {
        {"acNewReport", a.Generate},        {"acOpenHistory", a.Display},     {"acDeleteHistory", a.Delete},
        {"acAddNode", a.AddNode},           {"acRemoveItem", a.RemoveItem},   {"acMoveUp", a.MoveUp},
        {"acMoveDown", a.MoveDown},         {"acPrint", a.Print},             {"acPrintPreview", a.PrintPreview},
        {"acExportHTML", a.ExportHTML},     {"acExportPDF", a.ExportPDF},
    };
    for (const auto &[name, on] : enabled)
        Action(QString::fromLatin1(name))->setEnabled(on);
    tbReportExport->setEnabled(a.ExportHTML || a.ExportPDF);

    lvReport->SetShowSelection(a.ListKeepsSelection);
    tvHistory->SetShowSelection(!a.ListKeepsSelection);
    // Model and view are both tested, since either may still hold a selection. The guard keeps
    // signals from clear() from running UpdateActions inside itself.
    if (!a.ListKeepsSelection && (FSelection.Selected() >= 0 || !lvReport->selectedItems().isEmpty())) {
        FSelection.Select(-1);
        FUpdating = true;
        lvReport->selectionModel()->clear();
        FUpdating = false;
    }
    FArrowRemoves = a.ArrowRemoves;
    Button1->setText(a.ArrowText);
    Button1->setEnabled(a.ArrowEnabled);
}

// --- drag and drop

void TfrmGeneralReport::tvHistoryMouseDown(QTreeWidgetItem *node)
{
    // The placeholder (the only node without a picture) is never dragged.
    FDraggingNode = node && !node->icon(0).isNull() ? node : nullptr;
}

void TfrmGeneralReport::lvReportMouseDown(QTreeWidgetItem *entry)
{
    // The row equals the entry's index in FSelection, because FillReportList adds the rows in that
    // order; -1 stands for a press outside the entries.
    FDraggingItem = entry ? lvReport->indexOfTopLevelItem(entry) : -1;
}

bool TfrmGeneralReport::lvReportDragOver(const QString &source) const
{
    if (source == QLatin1String("tree"))
        return CanAddReport(FDraggingNode);
    return source == QLatin1String("list") && FDraggingItem >= 0;
}

void TfrmGeneralReport::lvReportDragDrop(const QString &source, QTreeWidgetItem *target)
{
    // A drop outside the rows gives -1, which means the end of the list. With three entries,
    // dragging row 0 onto row 2 calls Move(0, 2) and leaves the entry at row 1, just before the
    // target.
    const int before = target ? lvReport->indexOfTopLevelItem(target) : -1;
    if (source == QLatin1String("tree"))
        AddReportItem(FDraggingNode, before);
    else if (before != FDraggingItem)
        MoveReportItem(FDraggingItem, before);
}

bool TfrmGeneralReport::tvHistoryDragOver(const QString &source) const
{
    return source == QLatin1String("list") && FDraggingItem >= 0;
}

// The source needs no test, because tvHistoryDragOver accepts only drags from the list. Only the
// selection loses the entry; the saved report stays.
void TfrmGeneralReport::tvHistoryDragDrop(const QString &) { RemoveReportItem(FDraggingItem); }

// --- list commands

void TfrmGeneralReport::acAddNodeExecute()
{
    // BuilderActions enables acAddNode for any node with a parent, even the placeholder or a
    // report already listed, so the node is tested again here. The new entry goes before the
    // selected one, or to the end when none is selected.
    QTreeWidgetItem *node = SelectedNode();
    if (CanAddReport(node))
        AddReportItem(node, FSelection.Selected());
}

void TfrmGeneralReport::acRemoveItemExecute()
{
    if (FSelection.Selected() >= 0)
        RemoveReportItem(FSelection.Selected());
}

void TfrmGeneralReport::acMoveUpExecute()
{
    FSelection.MoveUp();
    ListChanged();
}

void TfrmGeneralReport::acMoveDownExecute()
{
    FSelection.MoveDown();
    ListChanged();
}

} // namespace qv
