#pragma once
// Column widths kept in the settings: a stored width outside 20..1000 pixels (a damaged or
// hand-edited settings file) gives the default width instead.

namespace qv {

inline constexpr int kDefaultColumnWidth = 200;

inline int StoredColumnWidth(int stored)
{
    return stored < 20 || stored > 1000 ? kDefaultColumnWidth : stored;
}

} // namespace qv
