#pragma once
// The report tab of a view: the report browser beside the history list of the view's dated
// reports, and the report tool bar with "Generate", "History", "Display", "Delete", "Print",
// "Print Preview", the "Export" menu and the "Template" button. The view writes its report (a
// generator it hands over, usually GenerateDated) and adds its own exports; the page shows the
// report, lists, opens and deletes the dated files, prints and saves the one shown.
//
// LayOutView puts the report tool bar above the view's tab control, taking turns with the
// view's command bar as the tabs change.
//
// The history list shows at a usable width whenever it is shown: at the width the user last
// gave it (kept in the view's settings), else at a quarter of the page.

#include <QSplitter>
#include <QString>

#include <functional>
#include <tuple>

class QAbstractItemModel;
class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class TQVProject;
class TRegistryIniFile;
class TWebBrowser2;

namespace qv {

struct TReportPageSetup {
    enum class TBrowser {
        Text, // a plain HTML view, made with the page
        Web,  // Chromium, made when a report is first shown or printed
    };
    QString Unit;       // the view's text table, which holds the commands' captions ("acNewReport"...)
    QString Prefix;     // the report files' prefix ("pagerank_")
    QString ExportName; // the file name the save dialogs propose, without its extension
    TBrowser Browser = TBrowser::Web;
    bool OpenOnClick = false;    // a click on an entry shows its report (else a double click or "Display")
    bool HistoryCommands = true; // "History" and "Display" stand on the tool bar
};

// The report commands by the names a view publishes them under: a view derives from this and
// takes the page's (ReportCommands() = page->ReportCommands()).
struct TReportCommands {
    QAction *acNewReport = nullptr, *acViewHistory = nullptr, *acOpenHistory = nullptr, *acDeleteHistory = nullptr,
            *acPrint = nullptr, *acPrintPreview = nullptr, *acExportHTML = nullptr, *acTemplate = nullptr;

    TReportCommands &ReportCommands() { return *this; }
    const TReportCommands &ReportCommands() const { return *this; }
};

class TReportPage : public QSplitter, public TReportCommands
{
    Q_OBJECT
public:
    // view: the window whose caption and dialogs the page uses.
    TReportPage(QWidget *view, const TReportPageSetup &setup);

    // What "Generate", a template choice and turning to the page run.
    void SetGenerator(std::function<void()> generate) { FGenerate = std::move(generate); }
    // What turning to the page runs instead of the generator: a view whose reports belong to
    // dated results shows the stored report rather than writing it again.
    void SetOnPageShown(std::function<void()> show) { FShow = std::move(show); }
    // What "Display" (or a click) on a history entry runs with the entry's file instead of
    // showing it as it is: a view whose reports belong to dated results writes a cut report
    // again from them.
    void SetOnEntryShown(std::function<void(const QString &file)> show) { FShowEntry = std::move(show); }
    // Runs once "Generate" has listed the new report.
    void SetOnGenerated(std::function<void()> generated) { FGenerated = std::move(generated); }
    // The view's layout: its command bar and the report tool bar above its tabs, this page the
    // last tab. Turning to the page generates and, with a project, lists the history; the
    // other tabs show the commands instead of the report tool bar. changed runs after every
    // change of tab.
    void LayOutView(QToolBar *commands, QTabWidget *tabs, const QString &caption, std::function<void()> changed);
    // The view docked again: with a project its history is listed, and its first tab shows.
    void ViewAttached();

    // The reports go to the project's "Reports" folder (without one, the program's); no
    // project empties the history list.
    void SetProject(TQVProject *project);
    QString Folder() const;
    void LoadHistory();

    // Writes a new dated report with the program's default template and shows it; a failure
    // shows its text in the browser instead.
    void GenerateDated(const QString &title, const std::function<QString()> &content);
    // Shows the report file that write makes; a failure shows its text instead.
    void GenerateWith(const std::function<QString()> &write);
    void ShowReport(const QString &file);
    void ShowError(const QString &text);
    // The report file shown; empty while none is.
    QString ShownFile() const { return FShownFile; }
    // The page is its view's current page and shows a report: what the HTML export saves is
    // on screen.
    bool ReportOnScreen() const;

    // Enabling for a view that leaves it to the page: "Generate" and every export of the
    // "Export" menu while reportable() holds; the HTML export only while, in addition, the
    // report is on screen. Views that enable the commands themselves do not call it.
    void SetReportable(std::function<bool()> reportable);
    // Applies that enabling. The page runs it on turning to or from the page and after each
    // report; the view runs it when what reportable() reads has changed.
    void UpdateCommands();

    // An export command of the "Export" menu: the save dialog (dialogKey as for
    // RunReportSaveDialog), then write with the chosen file.
    QAction *AddExport(const char *key, const char *dialogKey, const QString &defaultExt,
                       const std::function<void(const QString &)> &write);
    // The same, proposing the name that name gives when the command runs.
    QAction *AddExport(const char *key, const char *dialogKey, const QString &defaultExt,
                       const std::function<QString()> &name, const std::function<void(const QString &)> &write);
    // "to CSV File", "to MS Excel Spreadsheet" and "to MS Word Document" of the rows of tree at
    // every level; the workbooks carry title.
    std::tuple<QAction *, QAction *, QAction *> AddTreeExports(const QAbstractItemModel &tree, const QString &title);
    // The "Export" menu's button, for the view's command bar as well.
    void AddExportButton(QToolBar *bar);
    // The view's command bar: commands, then the "Export" menu's button.
    QToolBar *MakeCommandBar(const QList<QAction *> &commands);

    bool HistoryShown() const;
    void SetHistoryShown(bool shown);
    // The history list shown as "acViewHistory" in section says (shownByDefault without it), at
    // the width widthKey holds.
    void LoadHistorySetting(const TRegistryIniFile &registry, const QString &section, const QString &widthKey,
                            bool shownByDefault);
    // Its width as widthKey and whether it is shown.
    void SaveHistorySettings(TRegistryIniFile &registry, const QString &section, const QString &widthKey) const;

    QToolBar *Tools() const { return FTools; }
    QListWidget *History() const { return FHistory; }
    // Of a Text page; else nullptr.
    QTextBrowser *TextBrowser() const { return FText; }
    // Of a Web page, once made; else nullptr.
    TWebBrowser2 *WebBrowser() const { return FWeb; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString Text(const char *key) const;
    TWebBrowser2 *MakeWebBrowser();
    // Gives the shown history list its width beside the browser; waits for the page's size.
    void FitHistory();
    void RememberHistoryWidth();
    void ShowEntry(const QListWidgetItem *item);
    void Print(bool preview);

    QWidget *FView;             // the window holding the page
    QTabWidget *FTabs = nullptr; // the view's
    TReportPageSetup FSetup;
    TQVProject *FProject = nullptr; // the main window's
    std::function<void()> FGenerate, FGenerated, FShow;
    std::function<void(const QString &file)> FShowEntry;
    QTextBrowser *FText = nullptr;
    TWebBrowser2 *FWeb = nullptr;
    QString FShownFile;
    QListWidget *FHistory;
    QMenu *FExports;
    std::function<bool()> FReportable; // empty: the view enables the commands
    int FHistoryWidth = 0;     // the user's last width of the list; 0 while none
    bool FFitPending = false;  // the list was shown before the page had its size
    QToolBar *FTools; // the view lays it out
};

} // namespace qv
