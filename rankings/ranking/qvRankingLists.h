#pragma once
// The ranking view's address and keyword lists apart from the window: what may be added, what
// a deletion keeps, and how the lists go into and come out of the project.

#include <QList>
#include <QString>
#include <QStringList>

class TQVProject;

namespace qvRanking {

inline constexpr int kMaxRankingURLs = 10;
inline constexpr int kMaxRankingKeywords = 500;
inline constexpr int kMaxRecentURLs = 10;

// The trimmed text is not empty, not in the list (letter case ignored) and the list has room.
bool CanAddURL(const QStringList &list, const QString &text);

enum class TKeywordRoom {
    Fits,
    Refused, // empty or already listed (locale-aware, letter case ignored)
    Full,    // the list holds kMaxRankingKeywords: the view says so unless asked quietly
};
TKeywordRoom KeywordRoom(const QStringList &list, const QString &text);

// The addresses left after deleting the selected ones; the project's own address stays, and
// ownKept tells whether it was among the selected.
QStringList DeleteURLs(const QStringList &list, const QList<int> &selected, const QString &projectURL, bool &ownKept);

// The lines a file or the clipboard adds to the address list: trimmed web addresses that
// CanAddURL allows, in order; the rest is skipped.
QStringList AddableURLLines(QStringList list, const QStringList &lines);

// The keyword list a file gives: its non-empty lines without the blanks at their ends (a
// no-break space stays, as KeywordRoom keeps it). full tells that the file held more than fit
// (the list then stops at kMaxRankingKeywords).
QStringList KeywordLines(const QStringList &lines, bool &full);

struct TListedKeyword {
    QString Text;
    bool Checked = false;
};

// Stores the lists into the project and marks it modified: UserURLs (with the project's
// address, sorted, case-duplicates dropped), Keywords, SelectedKeywords and
// SelectedPowerKeywords.
void StoreRankingLists(TQVProject &project, const QStringList &urls, const QList<TListedKeyword> &keywords);
// What the view lists for the project: the primary keyword first when Keywords lacks it, each
// checked when selected; UserURLs with the project's address first when missing.
QList<TListedKeyword> ListedKeywords(const TQVProject &project);
QStringList ListedURLs(const TQVProject &project);

} // namespace qvRanking
