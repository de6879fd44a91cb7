#pragma once
// SIGTERM and SIGINT end the program as closing its window does (the session's end, a
// service manager, Ctrl+C in a terminal), so that settings and the open project's lock are
// written and released instead of lost.

#include <functional>

namespace qv {

// Calls onQuit in the event loop when one of the signals arrives. Once per process.
void InstallQuitSignalHandler(std::function<void()> onQuit);

} // namespace qv
