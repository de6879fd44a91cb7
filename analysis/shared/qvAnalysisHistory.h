#pragma once
// The history of a project's website analyses: every saved analysis is a snapshot file
// "yyyymmddhhnn.adb" in the project's analysis folder (a second one within the same minute
// replaces the first). The history lists the snapshots, feeds the project's rating history
// (one "date=rating" line per snapshot, which the rating chart draws), opens a snapshot as the
// current analysis and deletes snapshots. The views bind these to their lists.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TQVProject;

namespace qvAnalysis {

struct TSnapshotEntry {
    QDateTime Date;   // from the file name, to the minute
    QString FileName; // full path
};

// The date and time a snapshot's name holds ("yyyymmddhhnn", extension ".adb" in any letter
// case, blanks around ignored): characters 1-4 year, 5-6 month, 7-8 day, 9-10 hour, 11-12
// minute, a part that is no number counting 0. Invalid for a name of another length and when
// the parts make no date and time.
QDateTime SnapshotDateOf(const QString &fileName);

// One line of the rating history: the analysis date as "yyyy-MM-dd hh:mm:ss", "=", the rating
// with a "." decimal point (the C locale, whatever the user's).
QString RatingHistoryLine(double analysisDate, double rating);
// The date of a rating history line in every form such lines were written in, whatever the
// interface's language now: "yyyy-MM-dd hh:mm:ss" (also without seconds or time), a day number,
// and the short date and time forms of the four interface languages (see the reader of those
// for how day and month are told apart; a line that reads in more than one form is read in the
// interface's own, QLocale()'s). Text before the first digit is dropped. Invalid when no form
// reads it.
QDateTime ReadRatingHistoryDate(const QString &text);
// Reads a line "date=rating" (the rating with "." or ","); false when either side cannot be read.
bool ParseRatingHistoryLine(const QString &line, QDateTime &date, double &rating);

// Lists the snapshots of the analysis folder in the order of their names (which is the order
// of their dates) and rebuilds the project's rating history from their contents. A file whose
// name holds no date and time is left out; a file that cannot be read, or whose analysis rated
// nothing (HasRating), is listed but adds no rating line. Without a project nothing is listed. A folder that cannot be read ends the
// list with what was read.
QList<TSnapshotEntry> LoadHistory(TQVProject *project, const QString &analysisFolder);

// Makes the snapshot the project's current analysis (its tree still to be rebuilt by the
// caller). Raises EStorageError when the file cannot be read or is damaged; the current
// analysis then stays.
void OpenSnapshot(TQVProject &project, const QString &fileName);

// Deletes the files of the selected entries (indices into entries), from the last to the
// first, removing each deleted entry. A file that cannot be deleted keeps its entry; the
// system's text for the last failure goes to errorText. True when every file went.
bool DeleteSnapshots(QList<TSnapshotEntry> &entries, QList<int> selected, QString &errorText);

} // namespace qvAnalysis
