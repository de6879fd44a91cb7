#pragma once
// The header-click rule of the program's lists: a click on the column sorted ascending makes it
// descending, any other click sorts the clicked column ascending. A view keeps this record of its
// sort itself: a header flips its own indicator before it reports the click, so the indicator
// cannot tell what the sort was.

#include <Qt>

namespace qv {

struct THeaderSort {
    int Column = -1; // none until the first click
    Qt::SortOrder Order = Qt::AscendingOrder;

    // Records a click on the column; the order to sort by is then Order.
    void Click(int column)
    {
        Order = column == Column && Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        Column = column;
    }
};

} // namespace qv
