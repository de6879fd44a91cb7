#pragma once
// What the general report builder lists and keeps, without its widgets: the report types and
// their file names, the saved reports of the report folder, the ordered selection and the
// enabled state of the builder's commands. The window (qvGeneralReport) only shows this.
//
// A saved report is "<prefix><N>.html" in the project's report folder, N being the minute it
// was written counted from the day-number epoch (floor of the day number times 1440).

#include <QDateTime>
#include <QList>
#include <QString>

class TQVProject;

namespace qv {

// Report types 1 to 12; any other number is the unknown type.
inline constexpr int kReportTypeCount = 12;
QString GetReportFilePrefix(int type);
QString GetReportTypeName(int type);

// The open project's data folder + "Reports/".
QString GetReportFolder(TQVProject *project);
// The report number of a moment, and the moment (whole minutes) of a number.
int ReportNumberOf(const QDateTime &moment);
QDateTime ReportDate(int number);
// The date as lists and headings show it.
QString ReportDateText(int number);
QString ReportFileName(const QString &folder, int type, int number);

// The report numbers of one type in the folder, in the order the file system gives the files;
// names whose middle part is not a positive integer are left out.
QList<int> LoadTypeHistory(const QString &folder, const QString &prefix);

// One entry of the selection (or one saved report); number -1 marks the placeholder shown
// under a type without saved reports.
struct TReportEntry {
    int Type = 0;
    int Number = -1;
    bool operator==(const TReportEntry &other) const = default;
};

// The ordered selection of saved reports; no report is in it twice.
class TReportSelection {
public:
    const QList<TReportEntry> &Entries() const { return FEntries; }
    int Count() const { return int(FEntries.size()); }
    int Selected() const { return FSelected; }
    void Select(int index) { FSelected = index >= 0 && index < Count() ? index : -1; }

    // A saved report (number 1 or more) that is not in the selection yet.
    bool CanAdd(const TReportEntry &report) const;
    // Inserts before the entry at `before` (appends for -1); the selection stays where it was.
    // False when CanAdd refuses.
    bool Add(const TReportEntry &report, int before = -1);
    void Remove(int index);
    // Takes the entry out and puts it back where the entry `before` stands after that (at the
    // end for -1), and selects it. Nothing for an entry dropped on itself.
    void Move(int index, int before);
    // Move Up and Move Down of the selected entry, by the same rule.
    bool CanMoveUp() const { return FSelected > 0; }
    bool CanMoveDown() const { return FSelected >= 0 && FSelected < Count() - 1; }
    void MoveUp();
    void MoveDown();
    void Clear();

private:
    QList<TReportEntry> FEntries;
    int FSelected = -1;
};

// The status text: saved reports found and entries selected.
QString ReportStatusText(int totalReports, int selected);

// What the builder's commands can do in one state of the window.
struct TBuilderState {
    int Entries = 0;
    int SelectedEntry = -1;     // -1: none
    bool NodeSelected = false;  // a tree node is selected
    bool NodeHasParent = false; // ... and it is a saved report or the placeholder
    QString BrowserLocation;    // empty when the browser holds no document
    bool ListSide = false;      // the list was entered last (else the tree)
};

struct TBuilderActions {
    bool Generate = false, Display = false, Delete = false, AddNode = false;
    bool RemoveItem = false, MoveUp = false, MoveDown = false;
    bool Print = false, PrintPreview = false, ExportHTML = false, ExportPDF = false;
    // The arrow button between tree and list: it removes on the list side and adds otherwise.
    bool ArrowRemoves = false;
    bool ArrowEnabled = false;
    QString ArrowText;
    // On the tree side the list shows no selection and drops it.
    bool ListKeepsSelection = false;
};

TBuilderActions BuilderActions(const TBuilderState &state);

} // namespace qv
