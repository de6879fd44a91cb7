// The robots.txt editor as the program composes it: the navigation's item docks the editor,
// whose right click offers the main window's edit popup and whose count reaches the status bar.

#include "host/qvShellHost.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"
#include "robots/qvRobotsEditor.h"
#include "robots/qvRobotsEditorFrame.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Catches the placeholder still docked for the editor, and an editor cut off from the main
// window's popup and status bar.
TEST(RobotsEditorView, NavigationDocksTheEditor)
{
    qv::InstallProjectDialogs();
    auto form = std::make_unique<TfrmMain>();
    form->show();
    form->ShowSection(6, 6);
    auto *editor = dynamic_cast<qvRobots::TfrmRobotsEditor *>(form->AttachedView());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("robots.txt Editor"));

    editor->Frame()->NewFile();
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Robots instructions: 2"));
    emit editor->Frame()->meFile->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(form->EditPopup()->isVisible());
    form->EditPopup()->hide();
    qv::Hooks() = qv::ShellHooks();
}

} // namespace
