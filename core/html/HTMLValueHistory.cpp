#include "html/HTMLValueHistory.h"

#include <algorithm>

void THTMLValueHistory::Follow(const QString &shown, qsizetype caret, bool canRedo, const QList<THTMLValueText> &copied)
{
    if (shown == Value().Shown())
        return;
    if (const qsizetype state = UndoneOrRedone(shown, canRedo); state >= 0) {
        FAt = state;
        return;
    }
    THTMLValueText next = Value();
    if (std::none_of(copied.cbegin(), copied.cend(),
                     [&](const THTMLValueText &part) { return next.Paste(shown, caret, part); }))
        next.Edit(shown, caret);
    // What the field shows again of the value as read or as saved is that value's, however it
    // came back (a Backspace and the same key, the text typed anew).
    next = next.WithStretchesOf(First());
    if (!(FSaved == First()))
        next = next.WithStretchesOf(FSaved);
    // A new change ends what could be redone, in the field as here.
    FStates.resize(FAt + 1);
    FStates.append(std::move(next));
    ++FAt;
}

qsizetype THTMLValueHistory::UndoneOrRedone(const QString &shown, bool canRedo) const
{
    // Without a redo left the field holds the last text of its history: a redo of the last step,
    // or a new change.
    if (!canRedo)
        return FAt + 1 < FStates.size() && FStates.last().Shown() == shown ? FStates.size() - 1 : -1;
    // The field may undo or redo several of the changes followed here at once (the letters typed
    // in a row): the nearest value that showed the text.
    for (qsizetype step = 1; FAt - step >= 0 || FAt + step < FStates.size(); ++step) {
        if (FAt - step >= 0 && FStates[FAt - step].Shown() == shown)
            return FAt - step;
        if (FAt + step < FStates.size() && FStates[FAt + step].Shown() == shown)
            return FAt + step;
    }
    return -1;
}
