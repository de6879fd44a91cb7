// The dialog that edits one filter group and the group's summary in the filter strip.

#include "EventWait.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "optimization/qvFilterBlockDialog.h"
#include "optimization/qvFilterBlockView.h"

#include "data/qvSharedTexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qvFilterBlock;

namespace {

const TFilterDataArray kColumns = {{"Element", fdString}, {"Description", fdString}, {"Value", fdInteger}};

QStringList OperatorItems(const TFilterCondition *row)
{
    QStringList items;
    for (int i = 0; i < row->cbOperator->count(); ++i)
        items << row->cbOperator->itemText(i);
    return items;
}

class FilterDialogTest : public ::testing::Test {
protected:
    void SetUp() override { qv::LoadSharedTexts(); }
};

// Catches a new group opening without a row, and a removed only row that disappears instead
// of being cleared.
TEST_F(FilterDialogTest, NewGroupShowsOneEmptyRowThatRemoveOnlyClears)
{
    TFilterBlock block;
    TfrmFilterBlock dialog(kColumns, true);
    dialog.LoadBlock(block);
    EXPECT_EQ(dialog.windowTitle(), "New Filter Group");
    ASSERT_EQ(dialog.Filters().size(), 1);
    TFilterCondition *row = dialog.Filters().first();
    EXPECT_EQ(row->Value(), "");
    EXPECT_EQ(row->Column(), 0);
    EXPECT_EQ(row->Condition(), int(foContaining));
    EXPECT_TRUE(row->IsLast());

    row->SetValue("shoes");
    row->btnRemove->click();
    ASSERT_EQ(dialog.Filters().size(), 1);
    EXPECT_EQ(dialog.Filters().first(), row);
    EXPECT_EQ(row->Value(), "");
}

// Catches an operator list that keeps the old column's operators, or keeps the old choice.
TEST_F(FilterDialogTest, ChoosingAnotherColumnRefillsTheOperators)
{
    TFilterBlock block;
    TfrmFilterBlock dialog(kColumns, true);
    dialog.LoadBlock(block);
    TFilterCondition *row = dialog.Filters().first();
    EXPECT_EQ(OperatorItems(row), QStringList({"Containing", "Excluding", "Equal", "Not Equal"}));
    row->cbOperator->setCurrentIndex(3);
    row->cbColumn->setCurrentIndex(2);
    EXPECT_EQ(OperatorItems(row), QStringList({"Equal", "Not Equal", "Less Than", "Less Than Or Equal To", "Greater Than",
                                               "Greater Or Equal Than"}));
    EXPECT_EQ(row->cbOperator->currentIndex(), 0);
    EXPECT_EQ(row->Condition(), int(foEqual));
    row->cbColumn->setCurrentIndex(1);
    EXPECT_EQ(row->Condition(), int(foContaining));
}

// Catches rows loaded with the wrong operator or join, empty rows stored as conditions, the
// join shown on the last row, and a removed row freed at once inside its own click.
TEST_F(FilterDialogTest, RowsLoadStoreAndLeaveLater)
{
    TFilterBlock block;
    for (int i = 0; i < 3; ++i) {
        TFilterElement *element = block.GetElements()->Add();
        element->SetColumnIndex(i == 1 ? 2 : 0);
        element->SetFilterOperator(i == 1 ? foLessOrEqual : foExcluding);
        element->SetValue(QStringLiteral("v%1").arg(i));
        element->SetBoolAnd(i == 0);
    }
    TfrmFilterBlock dialog(kColumns, false);
    dialog.LoadBlock(block);
    EXPECT_EQ(dialog.windowTitle(), "Edit Filter Group");
    ASSERT_EQ(dialog.Filters().size(), 3);
    EXPECT_EQ(dialog.Filters()[1]->Condition(), int(foLessOrEqual));
    EXPECT_TRUE(dialog.Filters()[0]->BoolAnd());
    EXPECT_FALSE(dialog.Filters()[0]->IsLast());
    EXPECT_TRUE(dialog.Filters()[2]->IsLast());

    QPointer<TFilterCondition> removed = dialog.Filters()[2];
    removed->btnRemove->click();
    ASSERT_EQ(dialog.Filters().size(), 2);
    EXPECT_TRUE(dialog.Filters()[1]->IsLast());
    EXPECT_FALSE(removed.isNull()) << "freed inside its own click";
    EXPECT_TRUE(qv::test::WaitFor([&] { return removed.isNull(); }));

    dialog.Filters()[0]->SetValue("");
    dialog.StoreBlock(block);
    ASSERT_EQ(block.GetElements()->Count(), 1) << "the emptied row is dropped";
    const TFilterElement *kept = block.GetElements()->GetItem(0);
    EXPECT_EQ(kept->GetValue(), "v1");
    EXPECT_EQ(kept->GetColumnIndex(), 2);
    EXPECT_EQ(kept->GetColumnTitle(), "Value");
    EXPECT_EQ(kept->GetColumnDataType(), fdInteger);
    EXPECT_EQ(kept->GetFilterOperator(), foLessOrEqual);
}

// Catches a group whose conditions all had empty values keeping them, through the dialog's
// own OK button.
TEST_F(FilterDialogTest, GroupOfEmptyValuesIsStoredWithoutConditions)
{
    TFilterBlock block;
    qv::test::WhenShown<TfrmFilterBlock>([](TfrmFilterBlock *dialog) {
        dialog->btnAddCondition->click();
        EXPECT_EQ(dialog->Filters().size(), 2);
        dialog->btnOK->click();
    });
    EXPECT_TRUE(EditFilterBlock(kColumns, block, true));
    EXPECT_EQ(block.GetElements()->Count(), 0);

    qv::test::WhenShown<TfrmFilterBlock>([](TfrmFilterBlock *dialog) {
        dialog->Filters().first()->SetValue("kept out");
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(EditFilterBlock(kColumns, block, false));
    EXPECT_EQ(block.GetElements()->Count(), 0);
}

// Catches a summary that leaves out the join words or the brackets.
TEST_F(FilterDialogTest, SummaryReadsLikeTheCondition)
{
    TFilterBlock block;
    TFilterElement *first = block.GetElements()->Add();
    first->SetColumnTitle("Element");
    first->SetValue("Title");
    first->SetBoolAnd(true);
    TFilterElement *second = block.GetElements()->Add();
    second->SetColumnTitle("Value");
    second->SetFilterOperator(foLessThan);
    second->SetValue("50");
    TFilterBlockView view;
    view.SetFilterBlock(&block);
    EXPECT_EQ(view.LabelTexts(), QStringList({"(", "Element", "Containing", "Title", "AND", "Value", "Less Than", "50", ")"}));
    view.SetFilterBlock(nullptr);
    EXPECT_TRUE(view.LabelTexts().isEmpty());
}

} // namespace
