// A question closed over a modal window on a real X server without a window manager (run by
// tests/support/run-on-xvfb): nothing there gives the keys back to the window the question stood
// over, so its shortcuts went nowhere until the user clicked it.

#include "EventWait.h"
#include "widgets/qvWindowActivation.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using qv::test::WaitFor;

// The box answered by a click on its button once it is the active window, as the user does.
void AnswerWhenActive(QMessageBox &box, QMessageBox::StandardButton button)
{
    auto *poll = new QTimer(&box);
    QObject::connect(poll, &QTimer::timeout, &box, [&box, button] {
        if (QApplication::activeWindow() == &box)
            box.button(button)->click();
    });
    poll->start(10);
}

// Catches the window left inactive after a question over it closed: Ctrl+S did nothing.
TEST(WindowActivation, AQuestionClosedGivesTheKeysBackToItsWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    qv::InstallActivationReturn(QCoreApplication::instance());
    QDialog window; // an editor or wizard over the main window
    window.setWindowModality(Qt::ApplicationModal);
    int saves = 0;
    QAction save(QStringLiteral("Save"), &window);
    save.setShortcut(QKeySequence::Save);
    window.addAction(&save);
    QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window; }));

    for (const auto answer : {QMessageBox::Cancel, QMessageBox::No}) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Editor"), QStringLiteral("Save the changes?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window);
        AnswerWhenActive(box, answer);
        box.exec();
        EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window; }, 20000)) << answer;
    }
}

} // namespace
