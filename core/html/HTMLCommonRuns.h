#pragma once
// The runs of characters two texts hold in common, in order: the matches of a shortest edit
// script from one to the other (Myers' O(ND) difference). A field's text is aligned with the
// value it held as read or as saved with it, so that a stretch it shows again is known as that
// stretch, however it came back. The work is bounded: past the budget the middle of the texts
// (between their common start and end) is taken as all changed, so a value of any size and
// shape costs at most about the budget in steps.

#include <QList>
#include <QStringView>

struct TCommonRun {
    qsizetype From = 0; // in the first text
    qsizetype To = 0;   // in the second
    qsizetype Length = 0;
    bool operator==(const TCommonRun &other) const = default;
};

// About a millisecond on a busy machine, so that each key of a field of several kilobytes can be
// aligned: texts that differ in up to some 400 characters between their common start and end.
constexpr qsizetype kCommonRunsBudget = 100'000;

QList<TCommonRun> CommonRuns(QStringView a, QStringView b, qsizetype budget = kCommonRunsBudget);

// How many characters a and b share at their start.
qsizetype CommonStart(QStringView a, QStringView b);
// How many they share at their end, at most `most`.
qsizetype CommonEnd(QStringView a, QStringView b, qsizetype most);
