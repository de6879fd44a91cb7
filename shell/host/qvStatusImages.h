#pragma once
// The main window's status pictures: one list that every list and tree of the feature views
// draws from (ranking and submission states, the checks of the analyses, their importance and
// rating), so a picture means the same thing everywhere. The indexes are the list's own; views
// name them by the constants below, never by number.

#include "model/qvClassesTypes.h"

#include <QIcon>

namespace qv {

enum TStatusImage : int {
    kImgFailed = 0,          // a run that failed or was aborted; an engine not to submit to
    kImgRunning = 1,
    kImgCompleted = 2,       // a finished run; an engine with language or country rules
    kImgError = 3,           // a check below 25 or not optimised
    kImgWarning = 4,         // a check from 25 to 74 or not yet rated; a failed submission
    kImgOK = 5,              // a check from 75 or optimised; a completed submission
    kImgPending = 6,
    kImgExcluded = 7,
    kImgLessImportant = 8,   // importance 0, 1, 2
    kImgImportant = 9,
    kImgVeryImportant = 10,
};
inline constexpr int kStatusImageCount = 11;

// The picture of an index (16 × 16 and larger sizes); a null icon for any other index.
QIcon StatusIcon(int AIndex);

// The index for an importance 0 to 2; -1 (no picture) for other values.
int ImportanceImage(int AImportance);
// The rating picture of a check value 0 to 100: OK from 75, warning from 25, error below.
TStatusImage RatingImage(int AValue);
// The picture of an optimisation state.
TStatusImage OptimizationStatusImage(TOptimizationStatus AStatus);
// The picture of a check's run state; -1 (no picture) while it is pending.
int CheckStatusImage(TsviValueItemStatus AStatus);

} // namespace qv
