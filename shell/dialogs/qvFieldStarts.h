#pragma once
// Text fields show the start of their text when they come into view. A line edit filled by the
// program keeps its cursor at the end of the text, so a long address or folder opened scrolled
// to its end, hiding what tells it apart; the user reads a field from its start. Typing still
// goes to the end of a prefilled text: a field that gets the keyboard focus from its window (a
// dialog opened on it) has its cursor back at the end, so "http://" is followed, not preceded,
// by what the user types.

class QObject;

namespace qv {

// Watches every line edit of the program (the program installs it once at start): one that is
// shown without the focus and without a selection gets its cursor at the start; when the cursor
// was at the end, the focus given by the window (not a click, nor Tab) puts it back there.
void InstallFieldStarts(QObject *application);

} // namespace qv
