#include "qvNavHistory.h"

#include <algorithm>

namespace qv {

void TNavHistory::Visit(const QString &caption, int packed)
{
    FIndex = 0;
    if (FEntries.isEmpty() || FEntries.first().caption != caption)
        FEntries.prepend({caption, packed});
    while (FEntries.size() > kMaxEntries)
        FEntries.removeLast();
}

void TNavHistory::DropForward()
{
    FEntries.remove(0, std::min<qsizetype>(FIndex, FEntries.size()));
    FIndex = 0;
}

int TNavHistory::IndexOf(int packed, int from, int step) const
{
    // Searched from the current entry outwards, so that a pair visited twice is found on
    // the side of the menu it was chosen from.
    for (int i = from; i >= 0 && i < FEntries.size(); i += step)
        if (FEntries[i].packed == packed)
            return i;
    return -1;
}

int TNavHistory::BackTarget(int packed) const
{
    const int found = packed < 0 ? -1 : IndexOf(packed, FIndex + 1, 1);
    if (found >= 0)
        return found;
    return std::min<int>(FIndex + 1, std::max<int>(0, FEntries.size() - 1));
}

int TNavHistory::ForwardTarget(int packed) const
{
    const int found = packed < 0 ? -1 : IndexOf(packed, FIndex - 1, -1);
    if (found >= 0)
        return found;
    return std::max(FIndex - 1, 0);
}

QList<HistoryEntry> TNavHistory::BackMenu() const
{
    return FEntries.mid(FIndex + 1);
}

QList<HistoryEntry> TNavHistory::ForwardMenu() const
{
    QList<HistoryEntry> menu = FEntries.mid(0, FIndex);
    std::reverse(menu.begin(), menu.end());
    return menu;
}

} // namespace qv
