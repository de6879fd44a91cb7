// Project properties dialog: round trip into the project, the required-field check, and
// Cancel undoing schedule edits.

#include "platform/saTask.h"
#include "model/qvClassesProject.h"
#include "app/qvInteraction.h"
#include "qvProjectProperties.h"
#include "qvProjectSchedules.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Replaces the application's interaction for as long as it lives and keeps the text of each
// question instead of showing it. The handler captures `this`, so the object must stay in place
// while it is installed. Declare it before the dialog: locals are destroyed in reverse order, so
// the handler outlasts the dialog.
struct RecordedMessages {
    QStringList texts;
    RecordedMessages()
    {
        TInteraction interaction;
        interaction.Ask = [this](TAskKind, const QString &, const QString &text) {
            texts << text;
            // Answers at once, so no test waits for a user.
            return true;
        };
        SetInteraction(interaction);
    }
    ~RecordedMessages() { SetInteraction({}); }
};

} // namespace

TEST(ProjectProperties, EmptyTitleKeepsTheDialogOpenOnTheFirstPage)
{
    RecordedMessages messages;
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    dialog.show();
    // Starts away from the first page, so that index 0 after accept() shows the dialog switched to
    // the page with the missing field.
    dialog.PageControl->setCurrentIndex(3);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.PageControl->currentIndex(), 0);
    // Exactly one message is expected, and the ASSERT guards the access to texts[0].
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Please enter Website title."));
}

TEST(ProjectProperties, CancelUndoesScheduleAndFieldEdits)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.path());
    scheduler.Open();
    TQVProject project;
    project.SetProjectID(QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}"));
    project.SetTitle(QStringLiteral("Old"));
    {
        // The inner block destroys the dialog before the scheduler is examined, so the count below
        // includes whatever its destruction leaves behind.
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), &scheduler);
        dialog.FillControls();
        TTaskItem *ranking = dialog.FSchedules->Item(TProjectSchedules::Ranking);
        ASSERT_NE(ranking, nullptr);
        // The trigger is added straight to the schedule item, not typed into a field. Cancel
        // therefore has to undo a change already made there, whereas the title edit below sits
        // only in a control.
        ranking->Triggers().Add().FTaskTrigger.TriggerType = TTriggerType::ttAtLogon;
        dialog.Editor->edtTitle->setText(QStringLiteral("New"));
        dialog.reject();
    }
    // Refreshed before counting, so the check does not rest on the list as it stood while the
    // dialog was open.
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0) << "Cancel leaves no scheduled run";
    EXPECT_EQ(project.GetTitle(), QStringLiteral("Old"));
}
