// SIGTERM (the session's end, a service manager) with the HTML editor open over the main window,
// in the program as main() builds it: each window closes as its close button does, the editor
// asking about its unsaved text first, and then the main window.

#include "EventWait.h"
#include "ProgramWithLastProject.h"
#include "editor/qvHTMLEditor.h"
#include "qvStartup.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Catches the signal closing only the main window: the editor's own loop went on and the
// program never ended.
TEST(QuitSignal, ClosesTheEditorAskingAboutItsWorkThenTheMainWindow)
{
    const auto program = StartWithLastProject(QStringLiteral("Quit.sit"), QStringLiteral("http://127.0.0.1:8001/"));
    ASSERT_NE(program, nullptr);
    qv::EndOnQuitSignal(*program);
    TfrmMain *form = program->MainForm();

    bool signalled = false;
    bool mainClosedFirst = false;
    QStringList asked; // the questions of the message boxes, answered No
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *editor = qobject_cast<qv::TfrmHTMLEditor *>(modal); editor && !signalled) {
            editor->meFile->setText(QStringLiteral("<p>not saved</p>"));
            signalled = true;
            ::raise(SIGTERM);
        } else if (editor && !form->isVisible()) {
            // The main window went while the editor stayed: the program would never end.
            mainClosedFirst = true;
            editor->reject();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            asked.append(box->text());
            if (QAbstractButton *no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        }
    });
    poll.start(10);
    form->Action(QStringLiteral("acHTMLEditor"))->trigger(); // returns once the editor is closed
    EXPECT_TRUE(signalled);
    EXPECT_FALSE(mainClosedFirst);
    ASSERT_FALSE(asked.isEmpty()) << "the editor closed without asking about its unsaved text";
    EXPECT_TRUE(qv::test::WaitFor([&] { return !form->isVisible(); })) << asked.join(u'\n').toStdString();
}

} // namespace
