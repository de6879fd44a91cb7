#pragma once
// A question or dialog that closes over a modal window (the HTML editor, a wizard) gives the keys
// back to that window. A window manager does that itself; where none runs (a bare X server, a kiosk session) nothing did, and the
// window under the closed question took typing but not its shortcuts (Ctrl+S, Ctrl+O) until the
// user clicked it.

class QObject;

namespace qv {

// Watches every window of the program (the program installs it once at start): when the window
// that has the keys hides while a modal window stays open (a question over the HTML editor, a
// file dialog over a wizard), that modal window is activated. Over a window no modal one blocks,
// the window system alone decides.
void InstallActivationReturn(QObject *application);

} // namespace qv
