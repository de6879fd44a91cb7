#pragma once
// A field's value (a title, a META's content) in step with the field's own undo history. The
// field undoes and redoes its text alone: followed as an edit, an undo that brings back the
// server's code or a reference would make it typed text, written escaped. An undo or a redo
// returns to a text the field held before, so the history returns to the value the field held
// with that text, pieces and all. A stretch of the value as read or as last saved that the
// field shows again otherwise (typed anew, pasted) gets its pieces back too.
// The values the field held before are kept as the changes between them, so that the history
// grows with the edits, not with the edits times the value: thousands of keys typed into a long
// description held every value whole, hundreds of megabytes.

#include "html/HTMLValueText.h"

#include <QList>

#include <cstddef>

class THTMLValueHistory {
public:
    explicit THTMLValueHistory(const THTMLValueText &value = {});

    const THTMLValueText &Value() const { return FValue; }
    // The value the history began with: the one read from the page.
    const THTMLValueText &First() const { return FFirst; }
    // The value last written to the page: the one read until the first save.
    const THTMLValueText &Saved() const { return FSaved; }
    // The value held now was written to the page.
    void MarkSaved() { FSaved = FValue; }

    // Follows one change of the field's text to `shown`, the caret at `caret`. `canRedo`: the
    // field offers a redo after the change, as only an undo, or a redo with more to redo, leave
    // it. `copied`: the parts of the value that the field's cut or copy put on the clipboard (or
    // the selection); a paste of one of them puts its pieces back.
    void Follow(const QString &shown, qsizetype caret, bool canRedo, const QList<THTMLValueText> &copied = {});

private:
    // One value of the history to the next: the shown characters [From, From + Before's size)
    // replaced by After, pieces and all.
    struct TStep {
        qsizetype From = 0;
        THTMLValueText Before;
        THTMLValueText After;
    };
    // A value's text told apart from others without holding it.
    struct TKey {
        qsizetype Size = 0;
        std::size_t Hash = 0;
        bool operator==(const TKey &other) const = default;
    };
    static TKey KeyOf(const QString &shown);
    static TStep StepBetween(const THTMLValueText &before, const THTMLValueText &after);
    // The value of the history's state `state`, found from the one held now.
    THTMLValueText ValueAt(qsizetype state) const;
    // Whether `shown` is an undo or a redo to a state the history holds; the history then holds
    // that state.
    bool Returned(const QString &shown, bool canRedo);

    QList<TStep> FSteps; // FSteps[i] leads from state i to state i + 1, in the field's undo order
    QList<TKey> FKeys;   // of every state
    qsizetype FAt = 0;   // the state the field holds
    THTMLValueText FValue; // its value
    THTMLValueText FFirst;
    THTMLValueText FSaved;
};
