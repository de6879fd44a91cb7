#pragma once
// What the report settings dialog shows and stores, without its widgets: the analysis groups
// and checks of the open project as a check tree, and the rules that turn the ticked and
// ordered tree back into the items' IncludeInReport flags and order.

#include <QColor>
#include <QList>
#include <QStringList>

class TQVProject;
class TsviValueItem;

namespace qv {

class IAnalysisCatalogue;

struct TReportContentNode {
    TsviValueItem *Item = nullptr; // not owned
    bool HasCheckBox = true;       // the sub-items of a check are shown without one
    bool Disabled = false;         // shown greyed and never ticked
    Qt::CheckState State = Qt::Unchecked;
    QList<TReportContentNode> Children;
};

// The project's groups (tri-state roots) with their checks and the checks' sub-items. Each
// group and check is initialised by the catalogue first; identifiers in the exclusion list
// are left out. Sets each group's Checked flag when its root is ticked or mixed.
QList<TReportContentNode> BuildReportContent(TQVProject *project, IAnalysisCatalogue &catalogue,
                                             const QStringList &exclusions);
// Unchecked when no check is ticked, checked when all are, mixed otherwise.
Qt::CheckState GroupState(const QList<TReportContentNode> &checks);
// Stores the tree in its order: a group is included when ticked or mixed, a check when
// ticked; each takes its position among its shown siblings, items left out follow them.
void StoreReportContent(const QList<TReportContentNode> &roots);

// The chart colour is stored with red in the low byte.
QColor ChartColorToColor(int value);
int ColorToChartColor(const QColor &color);

} // namespace qv
