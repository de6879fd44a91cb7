/*
 * Copies the values of an analysis item into the cells of its tree node and puts two nodes in
 * order. ShowItem takes a snapshot, so it has to run again after the item changes. The comparison
 * reads the items themselves and not the cells, which lets numbers sort as numbers. ItemOfNode
 * leads from any tree node back to its item, and the comparison relies on it for the other side.
 */
#include "qvAnalysisNodes.h"

#include "shared/qvAnalysisCatalogue.h"

#include "host/qvStatusImages.h"
#include "model/qvClassesAnalysis.h"

#include <QFileIconProvider>
#include <QLocale>

namespace qvAnalysis {

namespace {

constexpr int kFixOpenFile = 1;  // the finding is a file of the site: the HTML editor opens it
constexpr int kFixOpenFile2 = 9;

QString StatusName(TsviValueItemStatus status)
{
    switch (status) {
    case visPending:
        return AnalysisText("IDS_163");
    case visActive:
        return AnalysisText("IDS_164");
    case visCompleted:
        return AnalysisText("IDS_143");
    case visAborted:
        return AnalysisText("IDS_144");
    case visFailed:
        return AnalysisText("IDS_145");
    }
    // A value outside the enumeration leaves the status cell empty.
    return {};
}

// A rating exists only once the item is ready. Until then a catalogue text stands in its place.
// The number follows the user's locale: 87 becomes "87.00 %" or "87,00 %".
QString RatingText(const TsviValueItem *item)
{
    return item->GetReady() ? QLocale().toString(double(item->GetValue()), 'f', 2) + QStringLiteral(" %")
                            : AnalysisText("IDS_270");
}

// A negative index means that there is no picture for the value; the empty icon also removes one
// set by an earlier call.
QIcon IconOf(int index) { return index >= 0 ? qv::StatusIcon(index) : QIcon(); }

} // namespace

TsviValueItem *ItemOfNode(const QTreeWidgetItem *node)
{
    const auto *analysisNode = dynamic_cast<const TAnalysisNode *>(node);
    return analysisNode ? analysisNode->Item() : nullptr;
}

TAnalysisNode::TAnalysisNode(QTreeWidget *tree, TsviValueItem *item) : QTreeWidgetItem(tree), FItem(item) {}

TAnalysisNode::TAnalysisNode(QTreeWidgetItem *parent, TsviValueItem *item) : QTreeWidgetItem(parent), FItem(item) {}

void TAnalysisNode::ShowItem(const QString &category)
{
    const TsviValueItem *item = FItem;
    if (item->Level() == 0) {
        // A group names itself and nothing else.
        setText(colElement, item->GetTitle());
        setText(colDescription, item->GetDescription());
        setToolTip(colElement, item->GetTitle());
        setToolTip(colDescription, item->GetDescription());
        return;
    }
    setText(colElement, category.isEmpty() ? item->GetTitle() : category + QStringLiteral(": ") + item->GetTitle());
    setText(colDescription, item->GetDescription());
    setText(colDetails, item->GetData());
    setText(colStatus, StatusName(item->GetStatus()));
    setText(colImportance, ImportanceName(item->GetImportance()));
    setText(colRating, RatingText(item));
    // The hints repeat the cell texts, so this loop must come after all the setText calls above.
    for (int column = colElement; column < colCount; ++column)
        setToolTip(column, text(column));

    if (item->Level() >= 2 && item->GetGroupIndex() == 0
        && (item->GetFixAction() == kFixOpenFile || item->GetFixAction() == kFixOpenFile2)) {
        // Asked for once, at the first finding that needs it, and then shared by all nodes.
        static const QIcon fileIcon = QFileIconProvider().icon(QFileIconProvider::File);
        setIcon(colElement, fileIcon);
    }
    setIcon(colStatus, IconOf(qv::CheckStatusImage(item->GetStatus())));
    setIcon(colImportance, IconOf(qv::ImportanceImage(item->GetImportance())));
    setIcon(colRating, item->GetReady() ? qv::StatusIcon(qv::RatingImage(item->GetValue())) : QIcon());
}

bool TAnalysisNode::operator<(const QTreeWidgetItem &other) const
{
    const TsviValueItem *mine = FItem;
    const TsviValueItem *theirs = ItemOfNode(&other);
    if (!mine || !theirs)
        return false;
    // A node outside a tree has no sort column and is compared by its title.
    switch (TAnalysisColumn(treeWidget() ? treeWidget()->sortColumn() : colElement)) {
    case colElement:
        return QString::localeAwareCompare(mine->GetTitle(), theirs->GetTitle()) < 0;
    case colDescription:
        return QString::localeAwareCompare(mine->GetDescription(), theirs->GetDescription()) < 0;
    case colDetails:
        return QString::localeAwareCompare(mine->GetData(), theirs->GetData()) < 0;
    case colStatus:
        return mine->GetStatus() < theirs->GetStatus();
    case colImportance:
        return mine->GetImportance() < theirs->GetImportance();
    // Compares the stored value even when an item is not ready and its cell shows a text instead
    // of a number.
    case colRating:
        return mine->GetValue() < theirs->GetValue();
    case colCount:
        break;
    }
    return false;
}

} // namespace qvAnalysis
