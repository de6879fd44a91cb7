#pragma once
// Puts the project properties dialog, the new and multiple projects wizards, the import list
// and the engine and connection tools behind the main window's commands (the shell hooks).
// Called once at start.

namespace qv {

void InstallProjectDialogs();

// The activation hook's entry ("quorvane11 -runtasks"): starts every scheduled run that is
// due as its own process and returns the exit code.
int RunDueTasksMain();

} // namespace qv
