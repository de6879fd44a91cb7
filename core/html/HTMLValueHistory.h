#pragma once
// A field's value (a title, a META's content) in step with the field's own undo history. The
// field undoes and redoes its text alone: followed as an edit, an undo that brings back the
// server's code or a reference would make it typed text, written escaped. An undo or a redo
// returns to a text the field held before, so the history returns to the value the field held
// with that text, pieces and all. A stretch of the value as read or as last saved that the
// field shows again otherwise (typed anew, pasted) gets its pieces back too.

#include "html/HTMLValueText.h"

#include <QList>

class THTMLValueHistory {
public:
    explicit THTMLValueHistory(const THTMLValueText &value = {}) : FStates{value}, FSaved(value) {}

    const THTMLValueText &Value() const { return FStates[FAt]; }
    // The value the history began with: the one read from the page.
    const THTMLValueText &First() const { return FStates.first(); }
    // The value last written to the page: the one read until the first save.
    const THTMLValueText &Saved() const { return FSaved; }
    // The value held now was written to the page.
    void MarkSaved() { FSaved = Value(); }

    // Follows one change of the field's text to `shown`, the caret at `caret`. `canRedo`: the
    // field offers a redo after the change, as only an undo, or a redo with more to redo, leave
    // it. `copied`: the parts of the value that the field's cut or copy put on the clipboard (or
    // the selection); a paste of one of them puts its pieces back.
    void Follow(const QString &shown, qsizetype caret, bool canRedo, const QList<THTMLValueText> &copied = {});

private:
    qsizetype UndoneOrRedone(const QString &shown, bool canRedo) const;

    QList<THTMLValueText> FStates; // every value the field held, in the order of its undo history
    qsizetype FAt = 0;             // the one it holds
    THTMLValueText FSaved;
};
