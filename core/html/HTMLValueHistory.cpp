#include "html/HTMLValueHistory.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// value with the shown characters [from, from + removed) replaced by put.
THTMLValueText Replaced(const THTMLValueText &value, qsizetype from, qsizetype removed, const THTMLValueText &put)
{
    THTMLValueText replaced = value.Mid(0, from);
    replaced += put;
    replaced += value.Mid(from + removed, value.Shown().size());
    return replaced;
}

} // namespace

THTMLValueHistory::THTMLValueHistory(const THTMLValueText &value)
    : FKeys{KeyOf(value.Shown())}, FValue(value), FFirst(value), FSaved(value)
{
}

THTMLValueHistory::TKey THTMLValueHistory::KeyOf(const QString &shown)
{
    return {shown.size(), qHash(shown)};
}

THTMLValueHistory::TStep THTMLValueHistory::StepBetween(const THTMLValueText &before, const THTMLValueText &after)
{
    const auto [start, end] = before.CommonEdges(after);
    return {start, before.Mid(start, before.Shown().size() - end), after.Mid(start, after.Shown().size() - end)};
}

void THTMLValueHistory::Follow(const QString &shown, qsizetype caret, bool canRedo, const QList<THTMLValueText> &copied)
{
    if (shown == FValue.Shown() || Returned(shown, canRedo))
        return;
    THTMLValueText next = FValue;
    if (std::none_of(copied.cbegin(), copied.cend(),
                     [&](const THTMLValueText &part) { return next.Paste(shown, caret, part); }))
        next.Edit(shown, caret);
    // What the field shows again of the value as read or as saved is that value's, however it
    // came back (a Backspace and the same key, the text typed anew).
    next = next.WithStretchesOf(FFirst);
    if (!(FSaved == FFirst))
        next = next.WithStretchesOf(FSaved);
    // A new change ends what could be redone, in the field as here.
    FSteps.resize(FAt);
    FKeys.resize(FAt + 1);
    FSteps.append(StepBetween(FValue, next));
    FKeys.append(KeyOf(next.Shown()));
    FValue = std::move(next);
    ++FAt;
}

bool THTMLValueHistory::Returned(const QString &shown, bool canRedo)
{
    const TKey key = KeyOf(shown);
    const auto returnTo = [&](qsizetype state) {
        if (!(FKeys[state] == key))
            return false;
        THTMLValueText value = ValueAt(state);
        if (value.Shown() != shown)
            return false;
        FValue = std::move(value);
        FAt = state;
        return true;
    };
    // Without a redo left the field holds the last text of its history: a redo of the last step,
    // or a new change.
    if (!canRedo)
        return FAt + 1 < FKeys.size() && returnTo(FKeys.size() - 1);
    // The field may undo or redo several of the changes followed here at once (the letters typed
    // in a row): the nearest value that showed the text.
    for (qsizetype step = 1; FAt - step >= 0 || FAt + step < FKeys.size(); ++step) {
        if ((FAt - step >= 0 && returnTo(FAt - step)) || (FAt + step < FKeys.size() && returnTo(FAt + step)))
            return true;
    }
    return false;
}

THTMLValueText THTMLValueHistory::ValueAt(qsizetype state) const
{
    // The steps are applied to a window of the value held now, which grows to what they change:
    // a walk over many steps (the undo of a long run of keys) costs what they change, not the
    // value's size for each. Outside the window the value walked to is the one held now, so
    // the window's start is the same in both, and its end is told in each.
    THTMLValueText window;
    qsizetype from = -1;
    qsizetype to = 0;     // in the value walked to
    qsizetype heldTo = 0; // in the value held now
    const auto replace = [&](qsizetype at, qsizetype removed, const THTMLValueText &put) {
        if (from < 0) {
            from = at;
            to = heldTo = at;
        }
        if (at < from) {
            THTMLValueText wider = FValue.Mid(at, from);
            wider += window;
            window = std::move(wider);
            from = at;
        }
        if (const qsizetype more = at + removed - to; more > 0) {
            window += FValue.Mid(heldTo, heldTo + more);
            to += more;
            heldTo += more;
        }
        window = Replaced(window, at - from, removed, put);
        to += put.Shown().size() - removed;
    };
    for (qsizetype at = FAt; at < state; ++at)
        replace(FSteps[at].From, FSteps[at].Before.Shown().size(), FSteps[at].After);
    for (qsizetype at = FAt; at > state; --at)
        replace(FSteps[at - 1].From, FSteps[at - 1].After.Shown().size(), FSteps[at - 1].Before);
    if (from < 0)
        return FValue;
    THTMLValueText value = FValue.Mid(0, from);
    value += window;
    value += FValue.Mid(heldTo, FValue.Shown().size());
    return value;
}
