#pragma once
// A modal dialog that closes gives the keys back to the window it stood over. A window manager
// does that itself; where none runs (a bare X server, a kiosk session) nothing did, and the
// window under the closed question took typing but not its shortcuts (Ctrl+S, Ctrl+O) until the
// user clicked it.

class QObject;

namespace qv {

// Watches every window of the program (the program installs it once at start): when the active
// modal window hides and no visible window is active after it, the modal window still open, or
// else the window the closed one belonged to, is activated.
void InstallActivationReturn(QObject *application);

} // namespace qv
