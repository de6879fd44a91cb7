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

class TProgram;

// SIGTERM and SIGINT close every window as its close button does, then the program ends.
void EndOnQuitSignal(TProgram &program);

int RunProgram(int argc, char *argv[]);

} // namespace qv
