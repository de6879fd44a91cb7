#pragma once
// The multi-line text boxes of every window. Qt 6.4 reads the first format of pasted data
// without asking whether there is one, and the X11 clipboard answers with data of no format
// when nobody owns it (after a fresh log-in, or once the program that copied has closed): a
// paste (Ctrl+V, Shift+Insert, the context menu's Paste, a middle click) then ends the program.
// These boxes paste nothing from such data, and of other data only what the box takes, asked of
// its owner once: the plain text, or in a rich box the HTML (else the plain text). A program
// that never sends its data holds the window five seconds for each format asked. Make every
// multi-line box as one of them, never as a bare QPlainTextEdit or QTextEdit.

#include <QPlainTextEdit>
#include <QTextEdit>

class QMimeData;

namespace qv {

class TQVPlainTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

class TQVTextEdit : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};

// Makes box break a run of text that has no break opportunity (a megabyte of "@a(\"" in a page's
// description) anywhere, while its text holds one longer than any line; else it wraps at word
// boundaries as a box does. Qt lays out such a run at word boundaries in the square of its
// length (that description took a minute to show, four times as long at twice the size), broken
// anywhere in a time that grows with it.
void WrapLongRunsAnywhere(QPlainTextEdit *box);

// The box's text as it holds it, its lines parted by "\n". QPlainTextEdit::toPlainText gives
// each no-break space as a plain blank, so a keyword or a value read so lost them.
QString HeldText(const QPlainTextEdit *box);

} // namespace qv
