#pragma once
// What the status bar's progress panel shows: a bar filled in proportion and the percentage.
// Halves round to the even neighbour, as every rounding of the program does.

#include <QString>

#include <cmath>

namespace qv {

inline int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// True when the panel shows progress at all (both numbers non-zero).
inline bool ProgressVisible(int progress, int progressMax) { return progress != 0 && progressMax != 0; }

// The filled width of a panel `width` pixels wide.
inline int ProgressFillWidth(int width, int progress, int progressMax)
{
    return RoundHalfEven(double(width) * progress / progressMax);
}

// "25 %".
inline QString ProgressText(int progress, int progressMax)
{
    return QString::number(RoundHalfEven(progress * 100.0 / progressMax)) + QStringLiteral(" %");
}

} // namespace qv
