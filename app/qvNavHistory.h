#pragma once
// The main window's Back/Forward history: captions of visited views with their packed
// (section, view) pair, newest first, at most 20 entries. Index 0 is the newest entry;
// the shown entry is at the current index, the entries before it are "forward".

#include <QList>
#include <QString>

namespace qv {

struct HistoryEntry {
    QString caption;
    int packed; // section * 65536 + view
};

class TNavHistory {
public:
    static constexpr int kMaxEntries = 20;

    // A view was shown by a navigation click: the index goes back to 0 and the visit goes
    // on top unless the newest entry has the same caption.
    void Visit(const QString &caption, int packed);
    // A click on the navigation bar drops the forward entries.
    void DropForward();

    // Targets of Back/Forward: the index one step further, or the entry carrying `packed`
    // when a menu item was chosen (a missing one moves one step, bounded by the list).
    int BackTarget(int packed = -1) const;
    int ForwardTarget(int packed = -1) const;
    void SetIndex(int index) { FIndex = index; }

    bool CanGoBack() const { return FEntries.size() >= 2 && FIndex < FEntries.size() - 1; }
    bool CanGoForward() const { return FEntries.size() >= 2 && FIndex > 0; }
    // The Back menu: entries after the index, nearest first; Forward: before it, nearest first.
    QList<HistoryEntry> BackMenu() const;
    QList<HistoryEntry> ForwardMenu() const;

    int Index() const { return FIndex; }
    const QList<HistoryEntry> &Entries() const { return FEntries; }

private:
    int IndexOf(int packed, int from, int step) const;

    QList<HistoryEntry> FEntries;
    int FIndex = 0;
};

} // namespace qv
