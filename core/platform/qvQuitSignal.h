#pragma once
// SIGTERM and SIGINT end a program as closing its window does (the session's end, a
// service manager, Ctrl+C in a terminal), so that settings, locks and temporary folders are
// written, released and removed instead of left behind.

#include <functional>

namespace qv {

// Calls onQuit in the event loop when one of the signals arrives. Once per process.
void InstallQuitSignalHandler(std::function<void()> onQuit);

} // namespace qv
