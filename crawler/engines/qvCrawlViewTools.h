#pragma once
// Pieces the crawler's list views share: finding a page in a crawl list, the find dialog,
// printing the shown report, the report windows' save dialog, filling the default report
// template, and the dated report history of one report prefix.

#include "qvCrawlTreeModel.h"
#include "qvLinkCheckManager.h"

#include <QString>

#include <functional>

class QAction;
class QEvent;
class QIcon;
class QListWidget;
class TQVProject;
class QTextBrowser;
class QToolBar;
class QTreeView;
class QWebEngineView;
class QWidget;

namespace qvCrawler {

// "Start Scan": the project's address and crawl limits become the process-wide scan settings.
void CopyProjectScanSettings(TQVProject *project);
// The crawl engine takes the scan settings: start address, thread, depth and page limits,
// skipped folders and texts, default page, sub-domains and session names.
void ApplyScanSettings(qvSiteMapTypes::TLinkCheckManager &manager);
// Leaving a view stops its crawl and waits, events running, until the workers have let go;
// true when the crawl has stopped.
bool StopCrawlAndWait(qvSiteMapTypes::TLinkCheckManager &manager);
// The link tags the options name (by tag name, any case; g_LinksToScan) as the engine's set.
TLinkTags LinkTagsOfNames(const QStringList &names);

// The fetch progress window's Cancel: lets the events queued so far run, then stops the crawl of
// manager. True when e was that message. The manager is asked for only then: views receive
// events while they are still being built.
bool StopOnJobCancel(QEvent *e, const std::function<qvSiteMapTypes::TLinkCheckManager *()> &manager);
// Where a crawl view keeps its reports: the project's "Reports" folder, else the program's.
QString ReportFolderOf(TQVProject *project);

// The node icon of a page in the crawl lists: the page image for pending, active, skipped and
// fetched HTML pages, the desktop's icon of other fetched files, the warning image for a page
// not OK or aborted, the failure image for a failed one.
QIcon PageIcon(const qvSiteMapTypes::TXMLUrlItem &record);

// "Template" of the report toolbars: the button chooses the project's report template, its
// menu (filled by the main window) switches to one directly; either choice runs generate.
QAction *AddTemplateButton(QToolBar *bar, const QString &caption, const std::function<void()> &generate);

// Selects the next top-level page (or the previous one) after the selected one whose address
// holds text; false, after telling the user notFound (its "%s" replaced), when there is none.
bool FindPageInTree(QTreeView *view, const qvSiteMapTypes::TCrawlTreeModel &tree, const QString &text, bool forward,
                    bool matchCase, QString notFound);

struct TFindTexts {
    QString Title, MatchCase, Up;
};
// The find dialog: search text, case option and direction; find runs on OK with a text.
void RunFindDialog(QWidget *parent, const TFindTexts &texts,
                   const std::function<void(const QString &text, bool forward, bool matchCase)> &find);

// The browser's print preview or print command with a prompt; a failure is shown as a warning.
void PrintReportBrowser(QTextBrowser *browser, bool preview, QWidget *parent);
void PrintReportBrowser(QWebEngineView *browser, bool preview, QWidget *parent);

// The report windows' save dialog of dialogKey ("SaveHTML", "SaveCSV"...), proposing
// title + "." + defaultExt; write runs with the chosen file.
void RunReportSaveDialog(QWidget *parent, const char *dialogKey, const QString &defaultExt, const QString &title,
                         const std::function<void(const QString &)> &write);

// Fills the program's "DEFAULT_REPORT" into file with the data module's report strings, the
// title and the content; raises when the report cannot be written.
void FillDefaultReport(const QString &file, const QString &title, const std::function<QString()> &content);

// Writes a new report of prefix and this minute in folder (replacing one of the same minute,
// with the data module's support files beside it when withSupportFiles) and returns its file;
// raises when it cannot be written.
QString WriteDatedReport(const QString &folder, const QString &prefix, bool withSupportFiles, const QString &title,
                         const std::function<QString()> &content);
// The same report shown in browser; a failure shows its text there instead.
void GenerateDatedReport(QTextBrowser *browser, const QString &folder, const QString &prefix, bool withSupportFiles,
                         const QString &title, const std::function<QString()> &content);

// prefix + minutes + ".html" in folder.
QString PrefixedReportFile(const QString &folder, const QString &prefix, qint64 minutes);
// Lists the folder's reports of prefix, newest first, each item holding its minutes.
void FillReportHistory(QListWidget *list, const QString &folder, const QString &prefix);
// Asks, then deletes the files of the selected items and removes the items whose file went.
void DeleteSelectedReports(QListWidget *list, const QString &folder, const QString &prefix, const QString &caption);

} // namespace qvCrawler
