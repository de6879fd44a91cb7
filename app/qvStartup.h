#pragma once
// The program's start: the unattended switches first, then the single-instance lock of
// interactive runs, the application, the settings, the style, the splash, the data module
// and the main window, and the message loop.

namespace qv {

// The name of the single-instance lock.
inline constexpr char kInstanceLockName[] = "QV11Mutex";

// Exit codes: an unattended run with a failed entry, and a start with missing arguments.
inline constexpr int kExitRunFailed = 1;
inline constexpr int kExitBadArguments = 2;

int RunProgram(int argc, char *argv[]);

} // namespace qv
