/*
 * Shows the same rows through an icon view or a tree, stacked so that one is in front at a time.
 * AddRow stores the template item's pointer in the first cell and ItemOfRow reads it back; the
 * items belong to someone else, so a row can outlive its item. SetViewStyle picks the page and
 * arranges the icon view, while rows and selection are handled in the shared models and thus do
 * not depend on the style. SetupView passes the mouse events of both views on as signals of this
 * widget.
 */
#include "qvListsView.h"

#include <algorithm>

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

namespace qv {

namespace {

// Data role of the first cell that holds the item pointer; AddRow writes it and ItemOfRow reads
// it.
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

} // namespace

TTemplateListView::TTemplateListView(const QString &name, const QStringList &headers, const QIcon &icon,
                                     QWidget *parent)
    : QStackedWidget(parent), FIcon(icon)
{
    setObjectName(name);
    FModel = new QStandardItemModel(0, int(headers.size()), this);
    FModel->setHorizontalHeaderLabels(headers);
    FIcons = new QListView(this);
    FIcons->setModel(FModel);
    FIcons->setResizeMode(QListView::Adjust);
    FDetails = new QTreeView(this);
    FDetails->setModel(FModel);
    FDetails->setRootIsDecorated(false);
    FDetails->setAllColumnsShowFocus(true);
    FDetails->setUniformRowHeights(true);
    FDetails->header()->setStretchLastSection(true);
    // Must follow both setModel calls: setModel gives a view a selection model of its own, and Qt
    // accepts a foreign one only if it works on the same model.
    FDetails->setSelectionModel(FIcons->selectionModel()); // one selection for both
    SetupView(FIcons);
    SetupView(FDetails);
    addWidget(FIcons);
    addWidget(FDetails);
    // One connection serves both views. `selected` holds just the newly selected part, so going
    // from rows 1 and 2 to row 1 alone emits false although a row is still selected; a listener
    // that needs the whole selection must ask SelectedRows.
    connect(FIcons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) {
                emit SelectionChanged(!selected.isEmpty());
            });
    // The initial value of FStyle is not enough, as the stack would show its first page, the icon
    // view.
    SetViewStyle(vsReport);
}

void TTemplateListView::SetupView(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QAbstractItemView::doubleClicked, this, &TTemplateListView::RowDoubleClicked);
    // Scroll areas report this position relative to their viewport, so it is mapped from there and
    // not from the view itself.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { emit PopupRequested(view->viewport()->mapToGlobal(pos)); });
}

void TTemplateListView::SetViewStyle(int style)
{
    if (style < 0 || style >= kViewStyleCount)
        return;
    FStyle = style;
    if (style == vsReport) {
        setCurrentWidget(FDetails);
        return;
    }
    // Icons flow left to right in rows; the list style fills columns top to bottom.
    const bool large = style == vsIcon;
    // Icon mode puts the text below the icon and list mode beside it. Small icons therefore use
    // list mode as well and differ from the list style only in the flow.
    FIcons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    FIcons->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    FIcons->setWrapping(true);
    // Icon mode by default lets the user drag icons about; Static keeps them in place.
    FIcons->setMovement(QListView::Static);
    FIcons->setIconSize(QSize(large ? kLargeIcon : kSmallIcon, large ? kLargeIcon : kSmallIcon));
    // Large icons sit on a fixed grid of 96 by 64 pixels; an empty size turns the grid off for the
    // other styles.
    FIcons->setGridSize(large ? QSize(96, 64) : QSize());
    FIcons->setLayoutMode(QListView::SinglePass);
    setCurrentWidget(FIcons);
}

QAbstractItemView *TTemplateListView::CurrentView() const
{
    return FStyle == vsReport ? static_cast<QAbstractItemView *>(FDetails) : FIcons;
}

void TTemplateListView::Clear() { FModel->removeRows(0, FModel->rowCount()); }

void TTemplateListView::AddRow(TBaseTemplateItem *item, const QStringList &texts)
{
    QList<QStandardItem *> cells;
    // Goes by the columns of the model, not by `texts`: a missing text gives an empty cell and a
    // surplus one is ignored.
    for (int column = 0; column < FModel->columnCount(); ++column)
        cells << new QStandardItem(texts.value(column));
    cells.first()->setIcon(FIcon);
    // Stored as void *, so ItemOfRow has to take it out as void * before casting it back.
    cells.first()->setData(QVariant::fromValue(static_cast<void *>(item)), kItemRole);
    FModel->appendRow(cells);
}

void TTemplateListView::SetRowTexts(int row, const QStringList &texts)
{
    // Only texts change; the icon, the item pointer and the selection of the row stay.
    for (int column = 0; column < FModel->columnCount(); ++column)
        FModel->item(row, column)->setText(texts.value(column));
}

void TTemplateListView::RemoveRow(int row) { FModel->removeRow(row); }

int TTemplateListView::RowCount() const { return FModel->rowCount(); }

QStringList TTemplateListView::RowTexts(int row) const
{
    QStringList texts;
    for (int column = 0; column < FModel->columnCount(); ++column)
        texts << FModel->item(row, column)->text();
    return texts;
}

TBaseTemplateItem *TTemplateListView::ItemOfRow(int row) const
{
    // A row out of range has no cell and so gives a null item.
    const QStandardItem *cell = FModel->item(row, 0);
    return cell ? static_cast<TBaseTemplateItem *>(cell->data(kItemRole).value<void *>()) : nullptr;
}

QList<int> TTemplateListView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : FIcons->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order, and deleting from last to first relies on this one.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TTemplateListView::SelectRows(const QList<int> &rows)
{
    QItemSelection selection;
    // The ranges are collected first and applied in one call, so listeners hear of one change
    // instead of one per row. An empty list clears the selection.
    for (int row : rows)
        selection.select(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
    FIcons->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace qv
