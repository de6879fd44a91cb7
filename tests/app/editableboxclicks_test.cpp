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
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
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

    // Runs steps on the dialog once it shows, then closes it if they left it open: a failure
    // ends them at once (each failed wait would wait out its deadline) and leaves no dialog
    // waiting for a click.
    template <typename Dialog>
    static void InDialog(std::function<void(Dialog *)> steps)
    {
        qv::test::WhenShown<Dialog>([steps = std::move(steps)](Dialog *dialog) {
            steps(dialog);
            if (dialog->isVisible())
                dialog->QDialog::done(QDialog::Rejected); // no question about the typed texts
        });
    }

    // Opens the dialog with the main window's command, runs steps on it and clicks its OK with
    // the server's mouse; true when that one click closed it.
    template <typename Dialog>
    bool StepsThenOK(const char *command, const std::function<void(Dialog *)> &steps)
    {
        bool closed = false;
        InDialog<Dialog>([&](Dialog *dialog) {
            steps(dialog);
            if (HasFatalFailure())
                return;
            mouse->Click(CenterOnScreen(OKOf(dialog)));
            closed = WaitFor([dialog] { return !dialog->isVisible(); });
        });
        program->MainForm()->Action(QString::fromLatin1(command))->trigger();
        return closed;
    }
    static QWidget *OKOf(qv::TfrmOptions *dialog) { return dialog->btnOK; }
    static QWidget *OKOf(qv::TfrmProjectProperties *dialog)
    {
        return dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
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

    // Shows the page of the dialog's pages that holds widget.
    static void ShowPageOf(QWidget *widget)
    {
        for (QWidget *w = widget; w && w != widget->window(); w = w->parentWidget())
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                stack->setCurrentWidget(w);
    }

    // The properties' Access page with a local folder, the project's language and country set.
    static void ShowAccessPage(qv::TfrmProjectProperties *dialog)
    {
        for (QComboBox *box : {dialog->Editor->cbLanguage, dialog->Editor->cbCountry})
            if (box->currentIndex() < 0)
                box->setCurrentIndex(0);
        dialog->PageControl->setCurrentWidget(dialog->Editor->AccessPage);
        dialog->Editor->cbLocationType->setCurrentIndex(0); // a local folder
    }

    // With the list of offered entries open in the modal dialog, a click on the main window,
    // which the dialog blocks, where the dialog and the list leave it uncovered: the list
    // closes, the dialog stays in front of the main window and keeps the keyboard.
    void ClickOnTheMainWindow(QDialog *dialog, QComboBox *box)
    {
        const QWidget *list = box->completer()->popup();
        const QRect main = program->MainForm()->frameGeometry();
        QPoint outside;
        for (const QPoint &corner : {main.topLeft(), main.topRight(), main.bottomLeft(), main.bottomRight()}) {
            const QPoint inside = corner + QPoint(corner.x() == main.left() ? 8 : -8,
                                                  corner.y() == main.top() ? 8 : -8);
            if (!dialog->frameGeometry().contains(inside) && !list->geometry().contains(inside))
                outside = inside;
        }
        ASSERT_FALSE(outside.isNull()) << "the dialog covers the main window";
        mouse->Click(outside);
        ASSERT_TRUE(WaitFor([list] { return !list->isVisible(); })) << "the click did not close the list";
        // Asked of the X server, which has then done what the program asked before.
        const QWidget *inFront = QApplication::widgetAt(CenterOnScreen(dialog));
        ASSERT_TRUE(inFront && inFront->window() == dialog) << "the main window came over the dialog";
        ASSERT_EQ(QApplication::activeWindow(), dialog);
        ASSERT_TRUE(box->lineEdit()->hasFocus());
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
    const bool closed = StepsThenOK<qv::TfrmProjectProperties>("acProjectProperties", [&](auto *dialog) {
        ShowAccessPage(dialog);
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->Editor->cbDefFileName, QStringLiteral("home")));
        ASSERT_NO_FATAL_FAILURE(ClickAndType(dialog->Editor->edtLocalFolder, folder.path()));
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->Editor->cbDefFileName, QStringLiteral("home")));
    });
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
    InDialog<qv::TfrmNewProjectWizard>([&](qv::TfrmNewProjectWizard *wizard) {
        wizard->SetActivePageIndex(qv::TfrmNewProjectWizard::pgKeywords);
        QPlainTextEdit *list = wizard->Editor->memKeywords;
        list->setPlainText(QStringLiteral("garden tools\nboots"));
        // The page asks for an engine too, which the wizard's first page chooses.
        wizard->Editor->cbPreferredEngine->setCurrentIndex(0);
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(wizard->Editor->cbPrimaryKeyword, QStringLiteral("gard")));
        mouse->Click(CenterOnScreen(list));
        ASSERT_TRUE(WaitFor([list] { return list->hasFocus(); })) << "the click did not reach the keyword list";
        list->moveCursor(QTextCursor::End);
        qv::test::PressKeyAtFocus(Qt::Key_Return);
        qv::test::TypeAtFocus(QStringLiteral("lamps"));
        keywords = list->toPlainText();
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(wizard->Editor->cbPrimaryKeyword, QStringLiteral("gard")));
        // The wizard enables Next on its timer, as the user sees it before clicking.
        ASSERT_TRUE(WaitFor([wizard] { return wizard->btnNext->isEnabled(); }));
        mouse->Click(CenterOnScreen(wizard->btnNext));
        WaitFor([wizard] { return wizard->ActivePageIndex() != qv::TfrmNewProjectWizard::pgKeywords; });
        page = wizard->ActivePageIndex();
        primary = wizard->Editor->cbPrimaryKeyword->currentText();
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
    const bool closed = StepsThenOK<qv::TfrmOptions>("acOptions", [&](auto *dialog) {
        ShowPageOf(dialog->cbUserAgent);
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->cbUserAgent, QStringLiteral("Mozilla/5.0")));
        ASSERT_NO_FATAL_FAILURE(ClickAndType(dialog->seTimeout, QStringLiteral("120")));
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->cbUserAgent, QStringLiteral("Mozilla/5.0")));
    });
    ASSERT_TRUE(closed) << "one click on OK did not close the dialog";
    EXPECT_EQ(g_UserAgent, QStringLiteral("Mozilla/5.0"));
    EXPECT_EQ(g_Timeout, 120);
}

// Catches a click on the main window, which the options and the properties block, handed on to
// it past the open list: the main window came over the dialog, which vanished behind it and
// kept the keyboard. The list only closes; the dialog goes on with the keys typed next and one
// click on OK.
TEST_F(EditableBoxClicksInTheProgram, AClickOnTheMainWindowLeavesTheDialogInFront)
{
    // The main window larger than the dialogs, so that a click can reach it beside them.
    program->MainForm()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    bool closed = StepsThenOK<qv::TfrmOptions>("acOptions", [&](auto *dialog) {
        ShowPageOf(dialog->cbUserAgent);
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->cbUserAgent, QStringLiteral("Mozilla/5.0")));
        ASSERT_NO_FATAL_FAILURE(ClickOnTheMainWindow(dialog, dialog->cbUserAgent));
        qv::test::TypeAtFocus(QStringLiteral(" (X11)"));
    });
    ASSERT_TRUE(closed) << "options: one click on OK did not close the dialog";
    EXPECT_EQ(g_UserAgent, QStringLiteral("Mozilla/5.0 (X11)"));
    closed = StepsThenOK<qv::TfrmProjectProperties>("acProjectProperties", [&](auto *dialog) {
        ShowAccessPage(dialog);
        ASSERT_NO_FATAL_FAILURE(TypeStartOfEntry(dialog->Editor->cbDefFileName, QStringLiteral("home")));
        ASSERT_NO_FATAL_FAILURE(ClickOnTheMainWindow(dialog, dialog->Editor->cbDefFileName));
        qv::test::TypeAtFocus(QStringLiteral(".php"));
    });
    ASSERT_TRUE(closed) << "properties: one click on OK did not close the dialog";
    const TQVProject *project = program->MainForm()->CurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetDefaultPage(), QStringLiteral("home.php"));
}
