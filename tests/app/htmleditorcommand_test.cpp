// The Tools menu's HTML Editor as the program composes it: the installed entry opens the
// editor on no file, and the editor's right click offers the main window's edit popup.

#include "editor/qvHTMLEditor.h"
#include "host/qvShellHost.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Catches the command left disabled, opening on a file, or a right click without the popup.
TEST(HTMLEditorCommand, OpensAnEmptyEditorWithTheEditPopup)
{
    qv::InstallProjectDialogs();
    auto form = std::make_unique<TfrmMain>();
    QAction *command = form->Action(QStringLiteral("acHTMLEditor"));
    ASSERT_TRUE(command->isEnabled());
    ASSERT_EQ(qv::EditPopup(), form->EditPopup());

    bool opened = false;
    QString fileName = QStringLiteral("<unset>");
    bool popupShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *editor = qobject_cast<qv::TfrmHTMLEditor *>(QApplication::activeModalWidget());
        if (!editor || opened)
            return;
        opened = true;
        fileName = editor->FLocalFile;
        emit editor->meFile->customContextMenuRequested(QPoint(5, 5));
        popupShown = form->EditPopup()->isVisible();
        form->EditPopup()->hide();
        editor->close();
    });
    poll.start(10);
    command->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fileName.isEmpty());
    EXPECT_TRUE(popupShown);
    qv::Hooks() = qv::ShellHooks();
}

} // namespace
