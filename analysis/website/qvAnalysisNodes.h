#pragma once
// The nodes of the website analysis tree: what each column shows of a group, check or finding
// (texts, hints and status pictures), and the order a click on a column header sorts by.

#include <QTreeWidgetItem>

class TsviValueItem;

namespace qvAnalysis {

enum TAnalysisColumn { colElement, colDescription, colDetails, colStatus, colImportance, colRating, colCount };

class TAnalysisNode : public QTreeWidgetItem {
public:
    TAnalysisNode(QTreeWidget *tree, TsviValueItem *item);
    TAnalysisNode(QTreeWidgetItem *parent, TsviValueItem *item);

    TsviValueItem *Item() const { return FItem; }
    // Shows the item's current values in every column.
    void ShowItem(const QString &category);

    // Title, description and details as text (letter case counts); status, importance and
    // value as numbers.
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    TsviValueItem *FItem; // not owned: the project's analysis
};

// The node's item; nullptr for another node.
TsviValueItem *ItemOfNode(const QTreeWidgetItem *node);

} // namespace qvAnalysis
