// The "Ratings" page: the default weight and importance of every analysis check, edited on a
// copy of the data module's tree.

#include "qvOptionsDialog.h"

#include "app/qvReportSources.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "reports/qvReportBuilders.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTreeWidget>

namespace qv {

namespace {

// kItemRole keeps a pointer to the row's item as an integer. kCheckRole is set on check rows
// alone, so a group row reads back false and the edit handlers skip it.
constexpr int kItemRole = Qt::UserRole;
constexpr int kCheckRole = Qt::UserRole + 1;
// The group rows' background (colour value 16381426, red in the low byte).
const QColor kGroupColour(16381426 & 0xFF, (16381426 >> 8) & 0xFF, (16381426 >> 16) & 0xFF);

// The analysis library's catalogue names the checks; until it is there, the program's own
// knows the categories only.
IAnalysisCatalogue *Catalogue()
{
    IAnalysisCatalogue *catalogue = InstalledCatalogue();
    return catalogue ? catalogue : &DefaultCatalogue();
}

// The catalogue gives the texts; the weight and importance stay the ones the item holds.
void InitializeTexts(IAnalysisCatalogue *catalogue, TsviValueItem *item)
{
    if (!catalogue)
        return;
    const int weight = item->GetWeight();
    const int importance = item->GetImportance();
    catalogue->InitializeItem(item);
    item->SetWeight(weight);
    item->SetImportance(importance);
}

// An item without a title is shown by its ID. One sub-item is enough to count as a group, so a
// group with none gets the text for a check.
QString TitleOf(const TsviValueItem *item)
{
    if (!item->GetTitle().isEmpty())
        return item->GetTitle();
    const bool group = item->GetSubItems() && item->GetSubItems()->Count() > 0;
    return qvText(QStringLiteral("qvOptionsDialog"), group ? QStringLiteral("UnnamedGroup") : QStringLiteral("UnnamedCheck"))
        .arg(item->GetID());
}

} // namespace

// Edits go to FTempRating and reach the data module in StoreSettings. Replacing the tree leaves
// the rows of an earlier load with pointers to deleted items until FillRatingTree clears them, so
// read no row in between.
void TfrmOptions::LoadRatingTree(const TSiteAnalysisItem &source)
{
    FTempRating = std::make_unique<TSiteAnalysisItem>();
    FTempRating->Initialize();
    FTempRating->UpdateRating();
    FTempRating->GetItems()->Assign(*source.GetItems());
    FTempRating->Initialize(); // the fixed shape, whatever the source held
    FillRatingTree();
}

// The pointer is borrowed from FTempRating and holds only as long as that tree. A null row, or one
// without the role, gives null.
TsviValueItem *TfrmOptions::ItemOfRow(const QTreeWidgetItem *row) const
{
    return row ? reinterpret_cast<TsviValueItem *>(row->data(0, kItemRole).value<quintptr>()) : nullptr;
}

void TfrmOptions::FillRatingTree()
{
    // While this is set, cbImportanceChange returns at once, so rebuilding the rows cannot write
    // control values into an item.
    FLoadingRating = true;
    vtAnalysis->clear();
    IAnalysisCatalogue *catalogue = InstalledCatalogue();
    TsviValueItems *groups = FTempRating->GetItems();
    for (int g = 0; g < groups->Count(); ++g) {
        TsviValueItem *group = groups->GetItem(g);
        InitializeTexts(catalogue, group);
        auto *groupRow = new QTreeWidgetItem(vtAnalysis, {TitleOf(group), QString(), QString()});
        groupRow->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(group)));
        groupRow->setFlags(Qt::ItemIsEnabled); // only checks take the focus
        groupRow->setToolTip(0, groupRow->text(0));
        for (int c = 0; c < 3; ++c)
            groupRow->setBackground(c, kGroupColour);
        TsviValueItems *checks = group->GetSubItems();
        for (int i = 0; i < checks->Count(); ++i) {
            TsviValueItem *check = checks->GetItem(i);
            InitializeTexts(catalogue, check);
            auto *row = new QTreeWidgetItem(groupRow);
            row->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(check)));
            row->setData(0, kCheckRole, true);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The item pointer must be on the row before this call, because ShowRatingRow finds
            // the item through it.
            ShowRatingRow(row);
        }
        groupRow->setExpanded(true);
    }
    FLoadingRating = false;
    // No row is chosen after a refill, so this disables the editors until a check takes the focus.
    vtAnalysisFocusChanged(nullptr, nullptr);
}

void TfrmOptions::ShowRatingRow(QTreeWidgetItem *row)
{
    const TsviValueItem *item = ItemOfRow(row);
    if (!item)
        return;
    QString title = TitleOf(item);
    if (item->GetGroupIndex() != 0) {
        const QString category = Catalogue()->GroupIndexToCategory(item->GetGroupIndex());
        if (!category.isEmpty())
            title = category + QStringLiteral(": ") + title;
    }
    row->setText(0, title);
    // The importance is itself the index into cbImportance, so the order of that box's entries
    // must match the stored values.
    row->setText(1, cbImportance->itemText(item->GetImportance()));
    // A weight of 40 shows as "40 %": arg() fills %1 and leaves the lone percent sign.
    row->setText(2, QStringLiteral("%1 %").arg(item->GetWeight()));
    for (int c = 0; c < 3; ++c)
        row->setToolTip(c, row->text(c));
}

void TfrmOptions::vtAnalysisFocusChanged(QTreeWidgetItem *current, QTreeWidgetItem * /*previous*/)
{
    const bool isCheck = current && current->data(0, kCheckRole).toBool();
    if (isCheck) {
        const TsviValueItem *item = ItemOfRow(current);
        // cbImportanceChange writes both controls at once. Were it to run between the next two
        // settings, the new check would get the weight the slider still holds from the previous
        // one.
        FLoadingRating = true;
        cbImportance->setCurrentIndex(item->GetImportance());
        trWeight->setValue(item->GetWeight());
        FLoadingRating = false;
    }
    for (QWidget *w : {static_cast<QWidget *>(cbImportance), static_cast<QWidget *>(trWeight),
                       static_cast<QWidget *>(lblImportance), static_cast<QWidget *>(lblWeight)})
        w->setEnabled(isCheck);
}

void TfrmOptions::cbImportanceChange()
{
    QTreeWidgetItem *row = vtAnalysis->currentItem();
    if (FLoadingRating || !row || !row->data(0, kCheckRole).toBool())
        return;
    TsviValueItem *item = ItemOfRow(row);
    // Both values are written whichever control moved, then the row is redrawn from the item. Only
    // the copy changes here.
    item->SetImportance(cbImportance->currentIndex());
    item->SetWeight(trWeight->value());
    ShowRatingRow(row);
}

} // namespace qv
