#pragma once
// What the windows ask of the clipboard to offer their Clipboard and Paste commands, and how
// they read its text.

#include <QStringList>

class QMimeData;

namespace qv {

// Whether the clipboard holds text (or addresses, which read as text), told by the formats its
// owner offers without asking it for the data. On X11 a request for data goes to the program
// that copied, and one that never sends it holds the window five seconds: asked on every
// keystroke or clipboard change, that would freeze the window each time.
bool ClipboardHoldsText();

// The plain text of the data that offers the formats `offered` (asked of it once: an owner that
// quits answers a second question with none), asking its owner for one format only: the UTF-8
// text where it is offered (Qt's own read asks for the other text target as well when that one
// came empty, five seconds more from an owner that never sends it), else what Qt reads (the
// text target, or the addresses of a file list). Empty for data of no format (nobody owns the
// clipboard).
QString PlainTextOf(const QMimeData &data, const QStringList &offered);
// The clipboard's plain text, read as PlainTextOf reads it: one request to its owner.
QString ClipboardPlainText();

} // namespace qv
