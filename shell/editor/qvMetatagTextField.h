#pragma once
// A text field of the HTML editor's Metatags page with the value it edits, as pieces of the
// page's source. Every change of the field's text is followed into the value: what the user
// types is text; an undo or a redo brings back the value the field held with that text (the
// server's code, references and line breaks as they were read), and so does a paste of what a
// cut or copy of this field put on the clipboard, and a stretch of the value as read or as
// saved that the field shows again. Other text pasted from elsewhere is typed text.

#include "html/HTMLValueHistory.h"

#include <QClipboard>
#include <QObject>

class QLineEdit;
class QPlainTextEdit;

namespace qv {

class TMetatagTextField : public QObject {
    Q_OBJECT
public:
    // The binding is the field's child.
    explicit TMetatagTextField(QLineEdit *line);
    explicit TMetatagTextField(QPlainTextEdit *memo);

    const THTMLValueText &Value() const { return FHistory.Value(); }
    // Whether the field holds the value last written to the page (until a save, the one shown):
    // nothing to write.
    bool AsSaved() const { return FHistory.Value() == FHistory.Saved(); }
    // Whether it holds the value it was shown with, as read from the page.
    bool AsRead() const { return FHistory.Value() == FHistory.First(); }
    // The value the field holds was written to the page.
    void MarkSaved() { FHistory.MarkSaved(); }
    // Shows a value read from the page; the field's undo history begins there.
    void Show(const THTMLValueText &value);
    // Empties the field for another page: what it copied from this one is not that page's.
    void Clear();

signals:
    // The user changed the field's text (a key, a paste, an undo).
    void Edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMetatagTextField(QWidget *field, QLineEdit *line, QPlainTextEdit *memo);
    void Follow();
    void ClipboardChanged(QClipboard::Mode mode);
    QString Text() const;
    // The selected part of the value, as a copy of it gives it; empty without a selection.
    THTMLValueText Selected() const;

    QWidget *FField;                 // not owned: the binding's parent
    QLineEdit *FLine = nullptr;      // FField as a line, or
    QPlainTextEdit *FMemo = nullptr; // as a memo
    THTMLValueHistory FHistory;
    // What this field's last cut or copy put on the clipboard [0] and the X11 selection [1],
    // with its pieces. Kept when another program takes the clipboard over (a clipboard manager
    // does so with the same text): a paste of the same text is that part of the value.
    THTMLValueText FCopied[2];
    // The next change is a middle click's paste, which takes the X11 selection.
    bool FPastesSelection = false;
    bool FShowing = false;
};

} // namespace qv
