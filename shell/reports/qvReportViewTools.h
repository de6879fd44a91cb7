#pragma once
// What every report view shares, whatever it reports on: dated report files of one prefix with
// their history list, the report page filled into the program's default template, printing
// the shown report, the report windows' save dialog, a report copied with its support files,
// the "Template" button of report toolbars and the find dialog of a view's list.
//
// A dated report is prefix + whole minutes since the date origin + ".html" in the project's
// "Reports" folder, so the general report finds every view's files the same way. A view whose
// reports are dated by its results (a ranking run) may have two results of one minute: the
// first keeps that name, a later one is named apart with its place in the minute,
// prefix + minutes + "_2.html" and so on.

#include <QAction>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolBar;
class QWebEngineView;
class QWidget;
class TQVProject;

namespace qv {

// Whole minutes since the date origin of a date-time (0 for none).
qint64 ReportMinutes(const QDateTime &when);
// The minute of a report as the locale's short date and time.
QString ReportCaption(qint64 minutes);
// The nth report of prefix and the minute in folder: prefix + minutes + ".html" for the first,
// prefix + minutes + "_<nth>.html" for a later one.
QString PrefixedReportFile(const QString &folder, const QString &prefix, qint64 minutes, int nth = 1);
// Where a view keeps its reports: the project's "Reports" folder, else the program's.
QString ReportFolderOf(TQVProject *project);

struct THistoryEntry {
    qint64 Minutes;
    QString Caption; // ReportCaption, with " (<nth>)" for a later report of the minute
    int Nth = 1;     // its place among the reports of its minute
};
// The reports of prefix in folder, one per file whose number is above 0 (and whose place, when
// it has one, is above 1), newest first.
QList<THistoryEntry> ReportHistory(const QString &folder, const QString &prefix);
// Lists the folder's reports of prefix, newest first, each item holding its minutes.
void FillReportHistory(QListWidget *list, const QString &folder, const QString &prefix);
// The report file of an item of that list.
QString HistoryEntryFile(const QListWidgetItem *item, const QString &folder, const QString &prefix);
// Asks, then deletes the files of the selected items and removes the items whose file went.
void DeleteSelectedReports(QListWidget *list, const QString &folder, const QString &prefix, const QString &caption);

// A report's own tags: given the tag's name in upper case, sets its text and answers true, or
// answers false to leave the tag to the tags every report shares: TEMPLATECSS, LOGO,
// REPORTDESC and FOOTER (the data module's report strings of the project's template). Any
// other tag stays empty.
using TReportTags = std::function<bool(const QString &tag, QByteArray &text)>;

// Fills the report template templateName (a resource of the "HTML" kind) into file; raises
// when the template or the file cannot be used.
void FillReport(const QString &file, const QString &templateName, const TReportTags &tags);
// The file FillReport is writing, empty outside it: a picture the report shows from elsewhere
// is copied beside it and named relatively, so that a saved or copied report keeps it.
QString ReportBeingWritten();
// A picture of another folder as the report being written refers to it: copied beside the report
// as "<report's name>_<suffix>" (one in the report's own folder keeps its name) and named
// relatively. Outside a report the picture's own path; empty when it is missing or the copy
// fails.
QString PictureBesideReport(const QString &picture, const QString &suffix);
// The program's "DEFAULT_REPORT" with the title and the content.
void FillDefaultReport(const QString &file, const QString &title, const std::function<QString()> &content);
// The report file is there and whole: it ends with its closing html tag (a write cut short,
// a damaged disk, leaves a file without it).
bool IsWholeReport(const QString &file);
// Writes the report of prefix and this minute in folder from templateName (with the data
// module's support files beside it when withSupportFiles) and returns its file. A report of
// the same minute is replaced, unless replace is false (nothing new to report), when it stays
// as it is while it is whole. Raises when the report cannot be written.
QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles,
                         const QString &templateName, const TReportTags &tags, bool replace = true);
// The same for the nth report of a given minute (a view whose reports are dated by its data).
QString WriteReportOfMinute(const QString &folder, const QString &prefix, qint64 minutes, bool withSupportFiles,
                            const QString &templateName, const TReportTags &tags, bool replace = true, int nth = 1);
// The same with the program's "DEFAULT_REPORT", the title and the content.
QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles, const QString &title,
                         const std::function<QString()> &content);

// Copies a report to fileName with the files it names by relative name (style sheets, images,
// and the files the style sheets name) beside it; false when the report cannot be copied.
bool SaveReportWithFiles(const QString &reportFile, const QString &fileName);

// The browser's print preview or print command with a prompt; a failure is shown as a warning.
void PrintReportBrowser(QTextBrowser *browser, bool preview, QWidget *parent);
void PrintReportBrowser(QWebEngineView *browser, bool preview, QWidget *parent);

// The report windows' save dialog of dialogKey ("SaveHTML", "SaveCSV"...), proposing
// title + "." + defaultExt; write runs with the chosen file.
void RunReportSaveDialog(QWidget *parent, const char *dialogKey, const QString &defaultExt, const QString &title,
                         const std::function<void(const QString &)> &write);

// "Template" of the report toolbars: the button chooses the project's report template, its
// menu (filled by the main window) switches to one directly; either choice runs generate.
QAction *AddTemplateButton(QToolBar *bar, const QString &caption, const std::function<void()> &generate);

// A command of owner captioned caption; slot runs when it is triggered (with the checked state
// when it asks for it).
template <class TSlot>
QAction *MakeCommand(QObject *owner, const QString &caption, TSlot &&slot)
{
    auto *command = new QAction(caption, owner);
    QObject::connect(command, &QAction::triggered, owner, std::forward<TSlot>(slot));
    return command;
}

struct TFindTexts {
    QString Title, MatchCase, Up;
};
// The find dialog: search text, case option and direction; find runs on OK with a text.
void RunFindDialog(QWidget *parent, const TFindTexts &texts,
                   const std::function<void(const QString &text, bool forward, bool matchCase)> &find);

} // namespace qv
