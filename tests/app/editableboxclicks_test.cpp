// The editable boxes of the program's dialogs on a real X server (run by
// tests/support/run-on-xvfb), in the program as main() builds it, clicked with the server's own
// mouse: with the list of offered entries open, a click into another field moves the focus
// there and a click on OK or Next acts at once, and each box keeps what was typed into it.

#include "EventWait.h"
#include "FakeMouse.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"

#include "app/qvOptions.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "qvOptionsDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::test::CenterOnScreen;
using qv::test::FakeMouse;
using qv::test::WaitFor;

class EditableBoxClicksInTheProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "needs an X server: run it through tests/support/run-on-xvfb";
        mouse = std::make_unique<FakeMouse>();
        program = StartWithSavedProject(QStringLiteral("Clicked.sit"), [](TQVProject &project) {
            project.SetTitle(QStringLiteral("Clicked"));
            project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
            project.SetDescriptionShort(QStringLiteral("A site."));
            project.SetKeywords({QStringLiteral("garden tools"), QStringLiteral("boots")});
        });
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override
    {
        program.reset();
        qv::SetInteraction({});
    }

    // Types the start of an entry into box, after a click in it, and checks that its list of
    // offered entries opens and holds the pointer, as it does for a user.
    void TypeStartOfEntry(QComboBox *box, const QString &typed)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(box->window()));
        qv::test::TypeInBox(box, typed);
        ASSERT_FALSE(qv::test::OfferedEntries(box).isEmpty()) << typed.toStdString() << " offers nothing";
        ASSERT_TRUE(WaitFor([this] { return mouse->PointerGrabbed(); })) << "the list holds no grab";
    }

    // Clicks into field with the server's mouse and replaces its text by typing, as a user does.
    void ClickAndType(QWidget *field, const QString &typed)
    {
        mouse->Click(CenterOnScreen(field));
        ASSERT_TRUE(WaitFor([field] { return field->hasFocus(); })) << "the click did not reach the field";
        qv::test::PressKeyAtFocus(Qt::Key_A, Qt::ControlModifier);
        qv::test::TypeAtFocus(typed);
    }

    std::unique_ptr<FakeMouse> mouse;
    std::unique_ptr<qv::TProgram> program;
};

} // namespace

// Catches the properties' default file name that took the folder typed after a click into the
// Folder field ("home/srv/www" stored, the folder empty), and an OK that only closed the list.
TEST_F(EditableBoxClicksInTheProgram, PropertiesKeepEachTypedText)
{
    QTemporaryDir folder;
    bool closed = false;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&](qv::TfrmProjectProperties *dialog) {
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        dialog->PageControl->setCurrentWidget(dialog->Editor->AccessPage);
        dialog->Editor->cbLocationType->setCurrentIndex(0); // a local folder
        TypeStartOfEntry(dialog->Editor->cbDefFileName, QStringLiteral("home"));
        ClickAndType(dialog->Editor->edtLocalFolder, folder.path());
        TypeStartOfEntry(dialog->Editor->cbDefFileName, QStringLiteral("home"));
        mouse->Click(CenterOnScreen(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)));
        closed = WaitFor([dialog] { return !dialog->isVisible(); });
        if (!closed)
            dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acProjectProperties"))->trigger();
    ASSERT_TRUE(closed) << "one click on OK did not close the dialog";
    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetDefaultPage(), QStringLiteral("home"));
    EXPECT_EQ(project->GetLocalFolder(), folder.path());
}

// Catches the wizard's primary keyword that took the keyword typed after a click into the
// keyword list ("gardlamps" stored, no "lamps" in the list), and a Next that only closed the
// list.
TEST_F(EditableBoxClicksInTheProgram, NewProjectWizardKeepsEachTypedText)
{
    QString primary, keywords;
    int page = -1;
    qv::test::WhenShown<qv::TfrmNewProjectWizard>([&](qv::TfrmNewProjectWizard *wizard) {
        wizard->SetActivePageIndex(qv::TfrmNewProjectWizard::pgKeywords);
        QPlainTextEdit *list = wizard->Editor->memKeywords;
        list->setPlainText(QStringLiteral("garden tools\nboots"));
        // The page asks for an engine too, which the wizard's first page chooses.
        wizard->Editor->cbPreferredEngine->setCurrentIndex(0);
        TypeStartOfEntry(wizard->Editor->cbPrimaryKeyword, QStringLiteral("gard"));
        mouse->Click(CenterOnScreen(list));
        if (WaitFor([list] { return list->hasFocus(); })) {
            list->moveCursor(QTextCursor::End);
            qv::test::PressKeyAtFocus(Qt::Key_Return);
            qv::test::TypeAtFocus(QStringLiteral("lamps"));
        }
        keywords = list->toPlainText();
        TypeStartOfEntry(wizard->Editor->cbPrimaryKeyword, QStringLiteral("gard"));
        // The wizard enables Next on its timer, as the user sees it before clicking.
        WaitFor([wizard] { return wizard->btnNext->isEnabled(); });
        mouse->Click(CenterOnScreen(wizard->btnNext));
        WaitFor([wizard] { return wizard->ActivePageIndex() != qv::TfrmNewProjectWizard::pgKeywords; });
        page = wizard->ActivePageIndex();
        primary = wizard->Editor->cbPrimaryKeyword->currentText();
        wizard->QDialog::done(QDialog::Rejected); // no question about the typed texts
    });
    program->MainForm()->Action(QStringLiteral("acNewProject"))->trigger();
    EXPECT_EQ(keywords, QStringLiteral("garden tools\nboots\nlamps"));
    EXPECT_GT(page, int(qv::TfrmNewProjectWizard::pgKeywords)) << "one click on Next did not go on";
    EXPECT_EQ(primary, QStringLiteral("gard"));
}

// Catches the options' user agent that took the timeout typed after a click on the timeout
// (g_UserAgent=120 stored, the old timeout kept), and an OK that only closed the list.
TEST_F(EditableBoxClicksInTheProgram, OptionsKeepEachTypedText)
{
    bool closed = false;
    qv::test::WhenShown<qv::TfrmOptions>([&](qv::TfrmOptions *dialog) {
        for (QWidget *w = dialog->cbUserAgent; w && w != dialog; w = w->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                stack->setCurrentWidget(w);
        TypeStartOfEntry(dialog->cbUserAgent, QStringLiteral("Mozilla/5.0"));
        ClickAndType(dialog->seTimeout, QStringLiteral("120"));
        TypeStartOfEntry(dialog->cbUserAgent, QStringLiteral("Mozilla/5.0"));
        mouse->Click(CenterOnScreen(dialog->btnOK));
        closed = WaitFor([dialog] { return !dialog->isVisible(); });
        if (!closed)
            dialog->reject();
    });
    program->MainForm()->Action(QStringLiteral("acOptions"))->trigger();
    ASSERT_TRUE(closed) << "one click on OK did not close the dialog";
    EXPECT_EQ(g_UserAgent, QStringLiteral("Mozilla/5.0"));
    EXPECT_EQ(g_Timeout, 120);
}
