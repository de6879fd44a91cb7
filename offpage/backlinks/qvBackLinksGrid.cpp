// The back-link grid: its columns (visible, fixed, widths kept in the settings), sorting,
// selection, the find command and which actions the grid's state enables.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"
#include "qvFixedColumns.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportViewTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// Shows the back links in two views over one model: vtTransfer and the overlay of FFixedColumns,
// which holds the fixed columns. Clicks, menus and double clicks in either view reach the same
// methods, and column changes go through FFixedColumns so that both views agree. Changes of the
// selection or of the rows lead to UpdateActions, which enables the commands. Width, visibility
// and fixing are kept per column number in the settings. CreateGrid must have run before the
// settings are loaded.
const QString kSection = QStringLiteral("Tools\\Back Links");
const QString kHistoryWidth = QStringLiteral("pnlHistorySubmission");

// Starting widths in pixels. LoadSettings widens them to fit the caption where needed, and a
// stored width replaces them.
int DefaultWidth(int column)
{
    switch (column) {
    case bcBacklink: return 280;
    case bcStatus: return 150; // "200 OK (NOFOLLOW)" whole
    case bcTargets:
    case bcAnchorTexts: return 180;
    default: return 90;
    }
}

} // namespace

void TfrmBackLinks::CreateGrid(QWidget *parent)
{
    vtTransfer = new QTreeView(parent);
    vtTransfer->setObjectName(QStringLiteral("vtTransfer"));
    // The model must be in place before the widths and the selection handler below: without it the
    // header has no sections and there is no selection model.
    vtTransfer->setModel(Model);
    vtTransfer->setRootIsDecorated(false);
    vtTransfer->setUniformRowHeights(true);
    vtTransfer->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtTransfer->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtTransfer->setAllColumnsShowFocus(true);
    vtTransfer->setEditTriggers(QAbstractItemView::EditKeyPressed);
    vtTransfer->setContextMenuPolicy(Qt::CustomContextMenu);
    vtTransfer->header()->setSectionsClickable(true);
    // Otherwise the last column would follow the window's width, and SaveSettings would store that
    // instead of the width the user chose.
    vtTransfer->header()->setStretchLastSection(false);
    for (int c = 0; c < kColumnCount; ++c)
        vtTransfer->setColumnWidth(c, DefaultWidth(c));
    FFixedColumns = new TFixedColumns(vtTransfer);
    Model->SetOnEditAddress([this](TTreeNode *node, const QString &text) { return EditAddress(node, text); });
    // Fixed columns are drawn by the overlay, so it needs the same handlers; otherwise sorting,
    // menu and double click would fail there.
    for (QTreeView *view : {vtTransfer, FFixedColumns->Overlay()}) {
        connect(view->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) { ShowGridMenu(at, view); });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] {
            UpdateActions();
            if (Action(QStringLiteral("acLinkProps"))->isEnabled())
                Action(QStringLiteral("acLinkProps"))->trigger();
        });
    }
    connect(vtTransfer->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    // A reset drops the selection without a selectionChanged signal, and the number of rows
    // decides on commands such as "acAnalyzeAll"; hence the three model signals besides the
    // selection's.
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
    connect(Model, &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vtTransfer);
}

QList<TTreeNode *> TfrmBackLinks::SelectedNodes() const
{
    QModelIndexList rows = vtTransfer->selectionModel()->selectedRows();
    // selectedRows gives no promise of row order. Callers rely on it: deletion reverses the list
    // to go from the bottom up, and editing and find take the first node as the topmost.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<TTreeNode *> nodes;
    for (const QModelIndex &index : rows)
        if (TTreeNode *node = Model->NodeAt(index))
            nodes << node;
    return nodes;
}

QList<TXMLUrlItem *> TfrmBackLinks::SelectedItems() const
{
    QList<TXMLUrlItem *> items;
    for (const TTreeNode *node : SelectedNodes())
        if (node->Record)
            items << node->Record.data();
    return items;
}

void TfrmBackLinks::UpdateActions()
{
    // The actions may be updated before CreateGrid has run; there is no selection to ask then.
    if (!vtTransfer)
        return;
    const bool selected = vtTransfer->selectionModel()->hasSelection();
    const bool hasNodes = Model->TopLevelCount() > 0;
    for (const char *name : {"acLinkProps", "acLinkNavigate", "acLinkCopy", "acAnalyzeSelected", "acDeleteURL", "acEditURL"})
        Action(QString::fromLatin1(name))->setEnabled(selected);
    for (const char *name : {"acAnalyzeAll", "acDeleteInvalid", "acLinkFind", "acExpandAll", "acCollapseAll"})
        Action(QString::fromLatin1(name))->setEnabled(hasNodes);
    if (FReport)
        FReport->UpdateCommands();
}

void TfrmBackLinks::ShowGridMenu(const QPoint &at, QTreeView *view)
{
    UpdateActions();
    QMenu menu(this);
    const auto act = [this](const char *name) { return Action(QString::fromLatin1(name)); };
    menu.addActions({act("acLinkProps"), act("acLinkNavigate"), act("acLinkCopy")});
    menu.addSeparator();
    menu.addActions({act("acEditURL"), act("acDeleteURL"), act("acAnalyzeSelected")});
    menu.addSeparator();
    menu.addActions({act("acLinkFind"), act("acExpandAll"), act("acCollapseAll")});
    // The position is relative to the viewport of the view that was clicked, and the overlay has
    // its own origin, so the mapping must use that view.
    menu.exec(view->viewport()->mapToGlobal(at));
}

void TfrmBackLinks::SortByColumn(int column)
{
    FSort.Click(column);
    const bool descending = FSort.Order == Qt::DescendingOrder;
    Model->SortTopLevel([column, descending](const TTreeNode *a, const TTreeNode *b) {
        if (!a->Record || !b->Record)
            return a->Record && !b->Record; // rows without an entry stay last
        // For descending order the test is turned round, not its result negated: equal entries
        // (order 0) give false both ways, as a sort predicate must.
        const int order = CompareColumn(*a->Record, *b->Record, column);
        return descending ? order > 0 : order < 0;
    });
    FFixedColumns->SetSortIndicator(column, FSort.Order);
}

bool TfrmBackLinks::IsColumnFixed(int column) const { return FFixedColumns->IsFixed(column); }

void TfrmBackLinks::SetColumnVisible(int column, bool visible) { FFixedColumns->SetColumnVisible(column, visible); }

void TfrmBackLinks::SetColumnFixed(int column, bool fixed) { FFixedColumns->SetFixed(column, fixed); }

void TfrmBackLinks::ArrangeFixedColumns() { FFixedColumns->Arrange(); }

void TfrmBackLinks::BuildColumnMenus()
{
    mnuVisibleColumns->clear();
    mnuFixedColumns->clear();
    for (int c = 0; c < kColumnCount; ++c) {
        const QString caption = ColumnCaption(c);
        QAction *visible = mnuVisibleColumns->addAction(caption);
        visible->setCheckable(true);
        visible->setChecked(!vtTransfer->isColumnHidden(c));
        visible->setToolTip(caption);
        // Connected after setChecked, so building the menu does not itself call SetColumnVisible;
        // the fixed menu below keeps the same order.
        connect(visible, &QAction::toggled, this, [this, c](bool on) { SetColumnVisible(c, on); });
        QAction *fixed = mnuFixedColumns->addAction(caption);
        fixed->setCheckable(true);
        fixed->setChecked(IsColumnFixed(c));
        fixed->setToolTip(caption);
        connect(fixed, &QAction::toggled, this, [this, c](bool on) { SetColumnFixed(c, on); });
    }
}

void TfrmBackLinks::LoadSettings()
{
    const TRegistryIniFile registry;
    const QFontMetrics metrics(vtTransfer->header()->font());
    for (int c = 0; c < kColumnCount; ++c) {
        const int least = metrics.horizontalAdvance(ColumnCaption(c)) + 4;
        // Only the fallback for a missing setting: a column 90 wide whose caption needs 110 gets
        // 114. A stored width is used as it is, even if narrower.
        const int width = std::max(vtTransfer->columnWidth(c), least);
        vtTransfer->setColumnWidth(c, registry.ReadInteger(kSection, QStringLiteral("Col_%1").arg(c), width));
        SetColumnVisible(c, registry.ReadBool(kSection, QStringLiteral("Vis_%1").arg(c), !vtTransfer->isColumnHidden(c)));
        // SetColumnFixed is called only where the stored state differs from the present one, which
        // also serves as the fallback.
        if (registry.ReadBool(kSection, QStringLiteral("Fix_%1").arg(c), IsColumnFixed(c)) != IsColumnFixed(c))
            SetColumnFixed(c, !IsColumnFixed(c));
    }
    // Once, after the loop, when widths, visibility and fixing of all columns are settled.
    ArrangeFixedColumns();
    for (const char *name : {"acOmitInternal", "acAutoAnalyze"}) {
        QAction *mark = Action(QString::fromLatin1(name));
        mark->setChecked(registry.ReadBool(kSection, QString::fromLatin1(name), mark->isChecked()));
    }
    FReport->LoadHistorySetting(registry, kSection, kHistoryWidth, false);
}

void TfrmBackLinks::SaveSettings()
{
    TRegistryIniFile registry;
    for (int c = 0; c < kColumnCount; ++c) {
        // The keys carry the column number, as in Col_0, Vis_0 and Fix_0, and must match those in
        // LoadSettings. Renumbering the columns would give stored values to the wrong ones.
        registry.WriteInteger(kSection, QStringLiteral("Col_%1").arg(c), vtTransfer->columnWidth(c));
        registry.WriteBool(kSection, QStringLiteral("Vis_%1").arg(c), !vtTransfer->isColumnHidden(c));
        registry.WriteBool(kSection, QStringLiteral("Fix_%1").arg(c), IsColumnFixed(c));
    }
    for (const char *name : {"acOmitInternal", "acAutoAnalyze"})
        registry.WriteBool(kSection, QString::fromLatin1(name), Action(QString::fromLatin1(name))->isChecked());
    FReport->SaveHistorySettings(registry, kSection, kHistoryWidth);
    registry.UpdateFile();
}

void TfrmBackLinks::acLinkFindExecute()
{
    // The result can be dropped here, because FindBackLink itself tells the user when nothing
    // matches.
    qv::RunFindDialog(this, {BackLinksText("FindTitle"), BackLinksText("FindMatchCase"), BackLinksText("FindUp")},
                      [this](const QString &text, bool forward, bool matchCase) { FindBackLink(text, forward, matchCase); });
}

bool TfrmBackLinks::FindBackLink(const QString &text, bool forward, bool matchCase)
{
    QStringList addresses;
    for (int row = 0; row < Model->TopLevelCount(); ++row) {
        const TTreeNode *node = Model->TopLevel(row);
        // A row without an entry adds an empty text instead of being skipped, so an index in the
        // list remains the row number in the grid.
        addresses << (node->Record ? node->Record->Loc : QString());
    }
    const QList<TTreeNode *> selected = SelectedNodes();
    // The search starts from the topmost selected row, in both directions; -1 stands for no
    // selection.
    const int start = selected.isEmpty() ? -1 : Model->IndexOf(selected.first()).row();
    const int found = qvBackLinks::FindBackLink(addresses, start, text, forward, matchCase);
    if (found < 0) {
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                    qv::FormatText(BackLinksText("IDS_TextNotFound"), {text}));
        return false;
    }
    const QModelIndex index = Model->IndexOf(Model->TopLevel(found));
    // Replaces the selection by the whole found row. The current index is then moved with
    // NoUpdate, so the keyboard focus follows without changing the selection again.
    vtTransfer->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vtTransfer->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    vtTransfer->scrollTo(index);
    return true;
}

} // namespace qvBackLinks
