#pragma once
// A one-line box (a line edit, an editable combo box, a spin box) takes a paste only of text.
// Qt's own paste puts the clipboard's text in place of the selection even when there is none, so
// Ctrl+V with nothing copied deleted what the box held selected (a Load from URL box opens with
// its address selected), while the box's Paste menu entry stood disabled.

class QObject;

namespace qv {

// Watches the keys of every one-line box of the program (the program installs it once at
// start), given to the box that has the focus or to its line: a paste key (Ctrl+V, Shift+Insert)
// while the clipboard holds no text changes nothing. Text on the clipboard is pasted by the box
// itself, read once.
void InstallLineBoxPaste(QObject *application);

} // namespace qv
