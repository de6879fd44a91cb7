#pragma once
// Fixed columns of a tree view: they stand first, in column order, and stay in view while the
// rest scrolls sideways. A second view over the left edge of the grid shows them on the same
// model and selection; it scrolls up and down with the grid and shares its column widths.

#include <QObject>
#include <QSet>

class QHeaderView;
class QTreeView;

namespace qvBackLinks {

class TFixedColumns : public QObject
{
    Q_OBJECT
public:
    // view is not owned; the overlay is its child.
    explicit TFixedColumns(QTreeView *view);

    bool IsFixed(int column) const { return FFixed.contains(column); }
    // Fixing moves the column among the fixed ones; unfixing moves it back to the position of
    // its index. Then Arrange.
    void SetFixed(int column, bool fixed);
    // The fixed columns take positions 0, 1, ... in column order; when they do not fit into
    // the shown grid, each gets three quarters of its width.
    void Arrange();
    // Shows the column in both views (hidden ones stay hidden in the overlay as well).
    void SetColumnVisible(int column, bool visible);
    void SetSortIndicator(int column, Qt::SortOrder order);
    // The view that shows the column to the user: the overlay for a fixed column.
    QTreeView *ViewOf(int column) const;
    QTreeView *Overlay() const { return FOverlay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SyncOverlay();
    void PlaceOverlay();
    int FixedWidth() const;

    QTreeView *FView;    // not owned
    QTreeView *FOverlay; // child of FView
    QSet<int> FFixed;
    bool FSyncing = false;
};

} // namespace qvBackLinks
