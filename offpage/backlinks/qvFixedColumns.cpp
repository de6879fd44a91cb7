/*
 * Keeps chosen columns of a tree view in sight by laying a second view over its left edge. The
 * grid leads: SetFixed and Arrange reorder and narrow its sections, SyncOverlay copies order,
 * visibility, widths and sort mark to the overlay, and PlaceOverlay fits it to the visible fixed
 * columns. Signals carry scrolling and resizing both ways, and FSyncing mutes the header handlers
 * while Arrange and SyncOverlay work. Model and selection model are taken over once in the
 * constructor, so the grid needs them beforehand.
 */
#include "qvFixedColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace qvBackLinks {

namespace {

// Every row as high as one with a picture: a tree view measures rows by the columns it shows,
// so the grid, scrolled sideways past the pictures, would otherwise draw lower rows than the
// overlay beside it.
class TEvenRowsDelegate : public QStyledItemDelegate
{
public:
    // The view is also the parent and so frees the delegate, since setItemDelegate takes no
    // ownership.
    explicit TEvenRowsDelegate(QTreeView *view) : QStyledItemDelegate(view), FView(view) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem withPicture = option;
        initStyleOption(&withPicture, index);
        const int icon = FView->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, FView);
        // The picture is added after initStyleOption has filled in the item's own data, so a cell
        // without one is measured as if it had one.
        withPicture.features |= QStyleOptionViewItem::HasDecoration;
        withPicture.decorationSize = QSize(icon, icon);
        const QSize tall = FView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &withPicture, QSize(), FView);
        size.setHeight(std::max(size.height(), tall.height()));
        return size;
    }

private:
    QTreeView *FView; // not owned
};

} // namespace

TFixedColumns::TFixedColumns(QTreeView *view) : QObject(view), FView(view), FOverlay(new QTreeView(view))
{
    FOverlay->setObjectName(view->objectName() + QStringLiteral("Fixed"));
    FOverlay->setModel(view->model());
    FOverlay->setSelectionModel(view->selectionModel());
    FOverlay->setFocusPolicy(Qt::NoFocus);
    FOverlay->setRootIsDecorated(false);
    FOverlay->setUniformRowHeights(true);
    FOverlay->setSelectionMode(view->selectionMode());
    FOverlay->setSelectionBehavior(view->selectionBehavior());
    FOverlay->setEditTriggers(view->editTriggers());
    FOverlay->setContextMenuPolicy(view->contextMenuPolicy());
    FOverlay->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FOverlay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FOverlay->setFrameShape(QFrame::NoFrame);
    FOverlay->header()->setStretchLastSection(false);
    FOverlay->header()->setSectionsMovable(false);
    FOverlay->header()->setSectionsClickable(view->header()->sectionsClickable());
    FOverlay->hide();
    for (QTreeView *shown : {FView, FOverlay})
        shown->setItemDelegate(new TEvenRowsDelegate(shown));

    // The two bars drive each other, which ends by itself because setting a bar to the value it
    // already has emits nothing. Equal values show equal rows only while row and viewport heights
    // match in both views.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, FOverlay->verticalScrollBar(), &QScrollBar::setValue);
    connect(FOverlay->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(), &QScrollBar::setValue);
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (FSyncing)
            return;
        FOverlay->setColumnWidth(column, width);
        PlaceOverlay();
    });
    connect(FOverlay->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!FSyncing)
            FView->setColumnWidth(column, width);
    });
    connect(view->header(), &QHeaderView::sectionMoved, this, [this] {
        if (!FSyncing)
            SyncOverlay();
    });
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

void TFixedColumns::SetFixed(int column, bool fixed)
{
    if (fixed) {
        FFixed.insert(column);
    } else if (FFixed.remove(column)) {
        // The column has left FFixed before this move, so the sectionMoved handler, not muted
        // here, already syncs an overlay without it.
        QHeaderView *header = FView->header();
        header->moveSection(header->visualIndex(column), column);
    }
    Arrange();
}

void TFixedColumns::Arrange()
{
    QList<int> fixed(FFixed.cbegin(), FFixed.cend());
    std::sort(fixed.begin(), fixed.end());
    QHeaderView *header = FView->header();
    {
        const QScopedValueRollback<bool> quiet(FSyncing, true);
        // Going in column order keeps the columns already placed where they are. From the natural
        // order of six columns with 2 and 5 fixed, 2 goes to position 0 and 5 to position 1,
        // giving 2, 5, 0, 1, 3, 4.
        for (int position = 0; position < fixed.size(); ++position)
            header->moveSection(header->visualIndex(fixed[position]), position);
        // Fixed columns wider than the grid would leave nothing of the others to scroll. A grid
        // not shown yet has no width of its own to measure against.
        if (FView->isVisible() && FView->viewport()->width() < FixedWidth())
            for (int column : fixed)
                FView->setColumnWidth(column, FView->columnWidth(column) * 3 / 4);
    }
    SyncOverlay();
}

void TFixedColumns::SetColumnVisible(int column, bool visible)
{
    FView->setColumnHidden(column, !visible);
    SyncOverlay();
}

void TFixedColumns::SetSortIndicator(int column, Qt::SortOrder order)
{
    for (QTreeView *view : {FView, FOverlay}) {
        view->header()->setSortIndicatorShown(true);
        view->header()->setSortIndicator(column, order);
    }
}

QTreeView *TFixedColumns::ViewOf(int column) const
{
    // A column that is fixed but hidden is answered with the grid, as the overlay does not show it
    // either.
    return IsFixed(column) && !FView->isColumnHidden(column) ? FOverlay : FView;
}

int TFixedColumns::FixedWidth() const
{
    int width = 0;
    for (int column : FFixed)
        if (!FView->isColumnHidden(column))
            width += FView->columnWidth(column);
    return width;
}

void TFixedColumns::SyncOverlay()
{
    // Hiding a section in the overlay reports a resize to 0. Without the flag that would reach the
    // grid and collapse its unfixed columns.
    const QScopedValueRollback<bool> quiet(FSyncing, true);
    QHeaderView *header = FView->header();
    QHeaderView *overlay = FOverlay->header();
    const int count = header->count();
    for (int visual = 0; visual < count; ++visual) {
        const int column = header->logicalIndex(visual);
        overlay->moveSection(overlay->visualIndex(column), visual);
        FOverlay->setColumnHidden(column, !IsFixed(column) || FView->isColumnHidden(column));
        FOverlay->setColumnWidth(column, FView->columnWidth(column));
    }
    overlay->setSortIndicatorShown(header->isSortIndicatorShown());
    overlay->setSortIndicator(header->sortIndicatorSection(), header->sortIndicatorOrder());
    PlaceOverlay();
}

void TFixedColumns::PlaceOverlay()
{
    const int width = FixedWidth();
    if (width <= 0) {
        FOverlay->hide();
    for (QTreeView *shown : {FView, FOverlay})
        shown->setItemDelegate(new TEvenRowsDelegate(shown));
        return;
    }
    const int frame = FView->frameWidth();
    FOverlay->header()->setFixedHeight(FView->header()->height());
    // Header plus viewport height leaves the grid's horizontal scroll bar uncovered and gives both
    // views equally high viewports, which the shared scroll value relies on.
    FOverlay->setGeometry(frame, frame, std::min(width, FView->viewport()->width()),
                          FView->header()->height() + FView->viewport()->height());
    FOverlay->verticalScrollBar()->setValue(FView->verticalScrollBar()->value());
    FOverlay->show();
    FOverlay->raise();
}

bool TFixedColumns::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is watched as well because a scroll bar that appears or goes changes its size
    // while the grid keeps its own.
    if (event->type() == QEvent::Resize && (watched == FView || watched == FView->viewport()))
        PlaceOverlay();
    return QObject::eventFilter(watched, event);
}

} // namespace qvBackLinks
