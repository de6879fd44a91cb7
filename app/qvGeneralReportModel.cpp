/*
 * Works out the report builder's data and decisions without touching a widget. Saved reports are
 * found by file name: a type gives the prefix, and the digits after it are a minute count that
 * converts to and from a date. TReportSelection keeps the chosen reports in order and adjusts its
 * selected index with every insertion, removal and move. BuilderActions is a pure function from a
 * snapshot of the window to the enabled state of its commands, so it can be called after any
 * change.
 */
#include "qvGeneralReportModel.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "web/qvGlobalLists.h"

#include <QDir>
#include <QLocale>

#include <cmath>

namespace qv {

namespace {

struct TReportTypeInfo {
    const char *Prefix;
    const char *NameKey;
};

// Index = type number - 1; the prefixes are the names the report views save under.
constexpr TReportTypeInfo kReportTypes[kReportTypeCount] = {
    {"analysis_", "IDS_51"},     {"ranking_", "IDS_53"},      {"submission_", "IDS_55"},
    {"seo_", "IDS_54"},          {"linkchecker_", "IDS_56"},  {"htmlvalidator_", "IDS_57"},
    {"loadtime_", "IDS_58"},     {"shrinker_", "IDS_59"},     {"backlinks_", "IDS_60"},
    {"sitescanner_", "IDS_61"},  {"pagerank_", "IDS_62"},     {"duplicates_", "IDS_65"},
};

bool IsKnownType(int type) { return type >= 1 && type <= kReportTypeCount; }

constexpr int kMinutesPerDay = 1440;

} // namespace

QString GetReportFilePrefix(int type)
{
    return QString::fromLatin1(IsKnownType(type) ? kReportTypes[type - 1].Prefix : "unknown_");
}

QString GetReportTypeName(int type)
{
    return qvText(QStringLiteral("qvGeneralReport"),
                  QString::fromLatin1(IsKnownType(type) ? kReportTypes[type - 1].NameKey : "IDS_63"));
}

// No separator is added, so this relies on the project's data folder ending in a slash.
QString GetReportFolder(TQVProject *project) { return GetProjectDataFolder(project) + QStringLiteral("Reports/"); }

// Day number 2.5 gives 3600, and ReportDate(3600) leads back to 2.5. Seconds are cut off, so two
// reports of one type from the same minute share a number and therefore a file name.
int ReportNumberOf(const QDateTime &moment) { return int(std::floor(DateTimeToDayNumber(moment) * kMinutesPerDay)); }

QDateTime ReportDate(int number) { return DayNumberToDateTime(double(number) / kMinutesPerDay); }

QString ReportDateText(int number) { return QLocale().toString(ReportDate(number), DateTimeDisplayFormat); }

QString ReportFileName(const QString &folder, int type, int number)
{
    return QDir(folder).filePath(GetReportFilePrefix(type) + QString::number(number) + QStringLiteral(".html"));
}

QList<int> LoadTypeHistory(const QString &folder, const QString &prefix)
{
    QList<int> numbers;
    // Name order, so that a type's reports are listed the same way on every machine.
    const QStringList files = QDir(folder).entryList({prefix + QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (QString name : files) {
        // QDir matches name filters without regard to case by default, so the prefix and extension
        // are removed the same way. "seo_123.html" leaves 123, while "seo_old.html" fails in toInt
        // and is left out.
        name.remove(prefix, Qt::CaseInsensitive).remove(QStringLiteral(".html"), Qt::CaseInsensitive);
        bool ok = false;
        const int number = name.toInt(&ok);
        if (ok && number > 0)
            numbers << number;
    }
    return numbers;
}

bool TReportSelection::CanAdd(const TReportEntry &report) const
{
    return report.Number >= 1 && !FEntries.contains(report);
}

bool TReportSelection::Add(const TReportEntry &report, int before)
{
    if (!CanAdd(report))
        return false;
    const int at = before >= 0 && before < Count() ? before : Count();
    FEntries.insert(at, report);
    // Keeps the same entry selected: with entry 2 selected, an insertion at 1 pushes it to 3. With
    // nothing selected, -1 is below any position and stays.
    if (FSelected >= at)
        ++FSelected;
    return true;
}

void TReportSelection::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    FEntries.removeAt(index);
    if (FSelected == index)
        FSelected = -1;
    else if (FSelected > index)
        --FSelected;
}

// `before` counts positions as they were before the entry is taken out, so a target further down
// shifts by one. In A B C D, Move(0, 2) takes out A, turns 2 into 1 and gives B A C D.
void TReportSelection::Move(int index, int before)
{
    if (index < 0 || index >= Count() || index == before)
        return;
    const TReportEntry entry = FEntries.takeAt(index);
    int at = Count();
    if (before >= 0 && before <= Count())
        at = before > index ? before - 1 : before;
    FEntries.insert(at, entry);
    FSelected = at;
}

void TReportSelection::MoveUp()
{
    if (CanMoveUp())
        Move(FSelected, FSelected - 1);
}

void TReportSelection::MoveDown()
{
    if (!CanMoveDown())
        return;
    // The entry two places below is the one to stand before; the last but one goes to the end.
    Move(FSelected, FSelected + 2 < Count() ? FSelected + 2 : -1);
}

void TReportSelection::Clear()
{
    FEntries.clear();
    FSelected = -1;
}

QString ReportStatusText(int totalReports, int selected)
{
    return FormatText(qvText(QStringLiteral("qvGeneralReport"), QStringLiteral("IDS_88")),
                      {QString::number(totalReports), QString::number(selected)});
}

TBuilderActions BuilderActions(const TBuilderState &state)
{
    TBuilderActions a;
    a.Generate = state.Entries > 0;
    a.Display = state.NodeSelected && state.NodeHasParent;
    a.Delete = a.AddNode = a.Display;
    // The tree side drops the list's selection, so nothing in the list can be acted on then.
    const int selected = state.ListSide ? state.SelectedEntry : -1;
    a.RemoveItem = selected >= 0;
    a.MoveUp = selected > 0;
    a.MoveDown = selected >= 0 && selected < state.Entries - 1;
    // ".htm" also matches ".html". The test is case-sensitive and looks at the whole address, not
    // just its end.
    a.Print = !state.BrowserLocation.isEmpty() && state.BrowserLocation.contains(QLatin1String(".htm"));
    a.PrintPreview = a.ExportHTML = a.ExportPDF = a.Print;
    a.ArrowRemoves = state.ListSide;
    a.ListKeepsSelection = state.ListSide;
    if (state.ListSide) {
        a.ArrowText = QStringLiteral("<");
        a.ArrowEnabled = a.RemoveItem;
    } else {
        a.ArrowText = QStringLiteral(">");
        a.ArrowEnabled = a.AddNode;
    }
    return a;
}

} // namespace qv
