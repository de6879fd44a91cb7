// Schedule and Settings pages of a work item: OK writes into the item in memory, Cancel
// changes nothing.

#include "ModalDriver.h"
#include "projects/saDialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::WhenShown;

namespace {
// Clicks the real button in the sheet's button box, so the sheet closes the way it does for a
// user. The sheet must hold a QDialogButtonBox with that button, as neither lookup is checked for
// null.
void Press(TTaskPropertiesSheet *sheet, QDialogButtonBox::StandardButton which)
{
    sheet->findChild<QDialogButtonBox *>()->button(which)->click();
}
} // namespace

TEST(TaskPropertiesDialog, OkAppliesInMemoryAndCancelDiscards)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.path());
    scheduler.Open();
    TTaskItem *item = scheduler.CreateNewItem(QStringLiteral("QV11AAAA0001"));
    TTaskPropertiesDialog dialog;
    // Has to run before the scheduler is assigned below, since the missing scheduler is what makes
    // Execute throw.
    EXPECT_THROW(dialog.Execute(), ETaskDialogError) << "no scheduler";
    dialog.TaskScheduler = &scheduler;
    dialog.TaskName = QStringLiteral("QV11AAAA0001");
    EXPECT_THROW(dialog.SetPages({}), ETaskDialogError);

    // Set up ahead of Execute, which does not return until the sheet is closed; the callback edits
    // the sheet and closes it.
    WhenShown<TTaskPropertiesSheet>([](TTaskPropertiesSheet *sheet) {
        sheet->btnNewTrigger->click();
        sheet->edtStartTime->setTime(QTime(7, 30));
        sheet->chkDisabled->setChecked(true);
        Press(sheet, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(item->Triggers().Count(), 1);
    EXPECT_EQ(item->Triggers().GetItem(0).StartTime(), QTime(7, 30));
    // The callback set only the start time, so the daily type is what the new-trigger button gives
    // by itself.
    EXPECT_EQ(item->Triggers().GetItem(0).TriggerType(), TTriggerType::ttDaily);
    EXPECT_TRUE(item->Flags().contains(TTaskFlag::tfDisabled));
    EXPECT_FALSE(QFile::exists(item->CurFile())) << "the caller saves";

    // The second run starts from the one trigger stored by the first; a count still at 1
    // afterwards shows that Cancel dropped the deletion.
    WhenShown<TTaskPropertiesSheet>([](TTaskPropertiesSheet *sheet) {
        sheet->btnDeleteTrigger->click();
        Press(sheet, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(item->Triggers().Count(), 1);
}

// Catches the schedule sheet showing one date two ways: the trigger list and the date editors.
TEST(TaskPropertiesDialog, TriggerListAndDateEditorsWriteDatesAlike)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.path());
    scheduler.Open();
    TTaskItem *item = scheduler.CreateNewItem(QStringLiteral("QV11AAAA0002"));
    TTaskPropertiesSheet sheet(item, {TPageType::ptSchedule});
    sheet.btnNewTrigger->click();
    // Day and month differ and are both below 13, so a swapped order (02/03 against 03/02) would
    // still look like a valid date but fail the text comparison.
    sheet.edtBeginDate->setDate(QDate(2031, 2, 3));
    sheet.ApplyToTask();
    // A fresh sheet fills its list and editors from the stored item, not from what was typed into
    // the first sheet.
    TTaskPropertiesSheet again(item, {TPageType::ptSchedule});
    ASSERT_EQ(again.lbTriggers->count(), 1);
    EXPECT_TRUE(again.lbTriggers->item(0)->text().contains(again.edtBeginDate->text()))
        << again.lbTriggers->item(0)->text().toStdString() << " / " << again.edtBeginDate->text().toStdString() << " " << again.edtBeginDate->displayFormat().toStdString();
}
