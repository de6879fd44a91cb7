#pragma once
// SIGTERM and SIGINT end a program as closing its window does (the session's end, a
// service manager, Ctrl+C in a terminal), so that settings, locks and temporary folders are
// written, released and removed instead of left behind.

#include <functional>

class QWidget;

namespace qv {

// Calls onQuit in the event loop when one of the signals arrives. Once per process.
void InstallQuitSignalHandler(std::function<void()> onQuit);

// Closes the program's windows as their close buttons do, the innermost modal window first
// (an editor or wizard opened over the main window), then the main window and whatever else is
// open. A window that asks about unsaved work asks; one that stays open keeps those behind it.
void CloseWindowsInTurn(QWidget *mainWindow);

} // namespace qv
