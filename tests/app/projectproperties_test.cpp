// The project properties dialog as the program opens it (File > Project Properties on the open
// project): OK stores what the user changed and leaves the other texts as they were stored.

#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"

#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Catches untouched texts stored as the dialog's widgets gave them back: a note written with
// CR LF line ends lost its CRs (and past 2,000 characters was stored in its cut display form),
// and the address and primary keyword were cut to what a line field holds (32,767 characters).
TEST(ProjectPropertiesInProgram, OKKeepsTheTextsTheUserDidNotTouch)
{
    QString note;
    while (note.size() < 3600)
        note += QStringLiteral("A line of the note, written on another system.\r\n");
    const QString address = QStringLiteral("http://127.0.0.1:9/") + QString(40000, u'a');
    const QString keyword(40000, u'k');
    auto program = StartWithSavedProject(QStringLiteral("Noted.sit"), [&](TQVProject &project) {
        project.SetTitle(QStringLiteral("Noted"));
        project.SetURL(address);
        project.SetDescriptionShort(QStringLiteral("Old"));
        project.SetComments(note);
        project.SetPrimaryKeyword(keyword);
    });
    ASSERT_NE(program, nullptr);

    bool confirmed = false;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&confirmed](qv::TfrmProjectProperties *dialog) {
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        dialog->Editor->edtDescriptionShort->setText(QStringLiteral("Typed"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        confirmed = !dialog->isVisible();
        if (!confirmed)
            dialog->reject(); // a refused field keeps it open
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    ASSERT_TRUE(confirmed);

    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetDescriptionShort(), QStringLiteral("Typed"));
    // Compared, not printed: a failure would print 40,000 letters.
    EXPECT_TRUE(project->GetComments() == note) << project->GetComments().size() << " characters";
    EXPECT_TRUE(project->GetURL() == address) << project->GetURL().size() << " characters";
    EXPECT_TRUE(project->GetPrimaryKeyword() == keyword) << project->GetPrimaryKeyword().size() << " characters";
    program.reset();
    qv::SetInteraction({});
}

} // namespace
