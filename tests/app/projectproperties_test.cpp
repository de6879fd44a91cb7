// The project properties dialog as the program opens it (File > Project Properties on the open
// project): OK stores what the user changed, never a text it showed cut, and leaves the other
// texts as they were stored.

#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens File > Project Properties, makes the edit and presses OK; true when OK closed the dialog.
bool EditPropertiesAndConfirm(qv::TProgram &program, const std::function<void(qv::TProjectFormEditor &)> &edit)
{
    bool confirmed = false;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        edit(*dialog->Editor);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        confirmed = !dialog->isVisible();
        if (!confirmed)
            dialog->reject(); // a refused field keeps it open
    });
    program.MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    return confirmed;
}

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

    ASSERT_TRUE(EditPropertiesAndConfirm(*program, [](qv::TProjectFormEditor &editor) {
        editor.edtDescriptionShort->setText(QStringLiteral("Typed"));
    }));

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

// Catches, as the program opens the dialog, an edited note stored as the cut form it showed plus
// the typing (a note of 3,600 characters from another system lost its last lines), two long
// keywords shown alike stored both as the second when a line was added, and an untouched address
// with blanks checked again (the site being down, OK was refused).
TEST(ProjectPropertiesInProgram, OKStoresEditsWithoutCuttingWhatWasShown)
{
    QString note;
    while (note.size() < 3600)
        note += QStringLiteral("A line of the note, written on another system.\r\n");
    const QString address = QStringLiteral(" http://127.0.0.1:9/ "); // nothing answers there
    const QStringList twins = {QString(2500, u'k') + QLatin1Char('a'), QString(2500, u'k') + QLatin1Char('b')};
    auto program = StartWithSavedProject(QStringLiteral("Edited.sit"), [&](TQVProject &project) {
        project.SetTitle(QStringLiteral("Edited"));
        project.SetURL(address);
        project.SetDescriptionShort(QStringLiteral("A site."));
        project.SetComments(note);
        project.SetKeywords(twins);
    });
    ASSERT_NE(program, nullptr);

    ASSERT_TRUE(EditPropertiesAndConfirm(*program, [](qv::TProjectFormEditor &editor) {
        editor.reComments->moveCursor(QTextCursor::End);
        editor.reComments->insertPlainText(QStringLiteral(" edited"));
        editor.memKeywords->appendPlainText(QStringLiteral("tools"));
    }));

    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetURL(), address);
    EXPECT_TRUE(project->GetComments() == note + QStringLiteral(" edited")) << project->GetComments().size() << " characters";
    EXPECT_TRUE(project->GetKeywords() == twins + QStringList{QStringLiteral("tools")}) << project->GetKeywords().size() << " keywords";
    program.reset();
    qv::SetInteraction({});
}

// Catches a primary keyword typed and confirmed with Return stored empty (and the stored one
// lost), and one completed to a listed keyword it begins after a click in the box ("garden"
// beside "garden tools" was stored "garden tools"): Return in the box closes the dialog with the
// keyword as typed.
TEST(ProjectPropertiesInProgram, APrimaryKeywordTypedAndConfirmedWithReturnIsStored)
{
    auto program = StartWithSavedProject(QStringLiteral("Keyed.sit"), [](TQVProject &project) {
        project.SetTitle(QStringLiteral("Keyed"));
        project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
        project.SetDescriptionShort(QStringLiteral("A site."));
        project.SetKeywords({QStringLiteral("garden tools"), QStringLiteral("boots")});
        project.SetPrimaryKeyword(QStringLiteral("boots"));
    });
    ASSERT_NE(program, nullptr);

    bool closed = false;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        dialog->PageControl->setCurrentWidget(dialog->Editor->KeywordsPage);
        qv::test::TypeInBox(dialog->Editor->cbPrimaryKeyword, QStringLiteral("garden"), true);
        closed = !dialog->isVisible();
        if (!closed)
            dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    ASSERT_TRUE(closed) << "Return did not close the dialog";
    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPrimaryKeyword(), QStringLiteral("garden"));
    EXPECT_EQ(project->GetKeywords(), QStringList({QStringLiteral("garden tools"), QStringLiteral("boots")}));
    program.reset();
    qv::SetInteraction({});
}

// Catches Up and Down in the primary keyword box stepping from no entry as the program opens the
// dialog (opened on the last keyword, Up did nothing): they step from the shown keyword, and the
// keyword they come to is stored and shown again with its entry current.
TEST(ProjectPropertiesInProgram, UpAndDownInThePrimaryKeywordBoxStepFromTheShownKeyword)
{
    auto program = StartWithSavedProject(QStringLiteral("Stepped.sit"), [](TQVProject &project) {
        project.SetTitle(QStringLiteral("Stepped"));
        project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
        project.SetDescriptionShort(QStringLiteral("A site."));
        project.SetKeywords({QStringLiteral("garden tools"), QStringLiteral(" boots")});
        project.SetPrimaryKeyword(QStringLiteral(" boots"));
    });
    ASSERT_NE(program, nullptr);
    const auto press = [](Qt::Key key) {
        return [key](qv::TProjectFormEditor &editor) {
            qv::test::FocusInBox(editor.cbPrimaryKeyword);
            QTest::keyClick(editor.cbPrimaryKeyword->lineEdit(), key);
        };
    };
    ASSERT_TRUE(EditPropertiesAndConfirm(*program, press(Qt::Key_Up)));
    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPrimaryKeyword(), QStringLiteral("garden tools"));
    ASSERT_TRUE(EditPropertiesAndConfirm(*program, press(Qt::Key_Down)));
    EXPECT_EQ(project->GetPrimaryKeyword(), QStringLiteral(" boots")) << "as the keyword list stores it";
    program.reset();
    qv::SetInteraction({});
}

} // namespace
