#pragma once
// What the windows ask of the clipboard to offer their Clipboard and Paste commands.

namespace qv {

// Whether the clipboard holds text (or addresses, which read as text), told by the formats its
// owner offers without asking it for the data. On X11 a request for data goes to the program
// that copied, and one that never sends it holds the window five seconds: asked on every
// keystroke or clipboard change, that would freeze the window each time.
bool ClipboardHoldsText();

} // namespace qv
