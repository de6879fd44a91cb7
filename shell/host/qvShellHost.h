#pragma once
// The view host: everything the shared windows of the kit and the feature views reach of the
// running program, so that no library includes the program above it. Which window is the main
// window, taskbar progress, other views, help, the edit popup, the status bar, navigation, the
// main window's actions, the open project handed round, a new project, the report template
// menu and the options dialog (the unattended flag is qvRunMode's). The main window
// (app/qvMainForm.cpp) installs the handlers at start; tests leave them at their defaults
// (interactive, no main window) or install their own.

#include <QEvent>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TQVCustomForm;

namespace qv {

// The main window, disabled while a progress window is up; none in tests.
QWidget *MainWindow();
void SetMainWindow(QWidget *window);

// Taskbar progress of the main window. State: 0 none, 1 normal. The default does nothing
// (Linux desktops have no common taskbar progress); the program may install a handler.
enum class TaskbarState { None, Normal };
using TaskbarProgressHandler = std::function<void(int position, int max, TaskbarState state)>;
void SetTaskbarProgressHandler(TaskbarProgressHandler handler);
void SetTaskbarProgress(int position, int max, TaskbarState state);

// The feature views by window identifier (app/qvViewRegistry.h), for the shared windows that
// read a view's data through its interface (FindViewAs needs app/qvBaseForm.h). The main
// window installs the lookup; without it no view is found and callers use their defaults.
using ViewLookup = std::function<TQVCustomForm *(const QString &windowId)>;
void SetViewLookup(ViewLookup lookup);
// The existing view of the identifier, else nullptr.
TQVCustomForm *FindView(const QString &windowId);
template <class Interface>
Interface *FindViewAs(const char *windowId)
{
    return dynamic_cast<Interface *>(FindView(QString::fromLatin1(windowId)));
}

// Opens the help topic of a context; the program installs the handler, tests record it.
using HelpHandler = std::function<void(int context)>;
void SetHelpHandler(HelpHandler handler);
void ShowHelpContext(int context);

// The main window's edit popup (undo, copy, cut, paste, delete, select all on the focused
// control) that the source editors show on a right click; none in tests.
QMenu *EditPopup();
void SetEditPopup(QMenu *popup);

// Status bar text of the main window (panel 1 is the message panel); none in tests.
using StatusTextHandler = std::function<void(int panel, const QString &text)>;
void SetStatusTextHandler(StatusTextHandler handler);
void SetStatusText(int panel, const QString &text);

// What a view asks of the main window beyond status texts: navigation, its actions, the status
// bar's progress and filter panels, the open project handed to every view, a new project, and
// another view. The main window installs the handlers; without them (tests, unattended
// helpers) the calls do nothing and the look-ups find nothing.
struct ViewHostHandlers {
    std::function<void(int section, int view)> selectNavItem;
    std::function<QAction *(const QString &name)> action;
    std::function<void(int position, int max)> progress;
    std::function<void(bool filtered)> filtered;
    std::function<void()> initializeProject;
    std::function<void(const QString &siteAddress)> newProject;
    std::function<TQVCustomForm *(const QString &windowId)> openView;
};
void SetViewHostHandlers(ViewHostHandlers handlers);

// Selects the navigation item of a section and view (numbered as the navigation bar numbers
// them) and shows its view, as a click on the item would.
void SelectNavItem(int section, int view);

// A main window action by name ("acToolsSiteMap"): its caption, icon, hint and enabled state,
// which the check list and the fix editor show and change; nullptr when there is none.
QAction *MainAction(const QString &name);
// Triggers the action when it exists and is enabled; false otherwise.
bool ExecuteMainAction(const QString &name);

// The status bar's progress: shown while position and max are both above 0; (0, 0) hides it.
void SetStatusProgress(int position, int max);
// The status bar's filter indicator: the docked view shows a filtered list.
void SetStatusFiltered(bool filtered);

// Hands the open project to every view built so far (InitProject), as opening a project does.
void InitializeProject();

// Runs the main window's new project command with the site address preset in the wizard; the
// address is forgotten afterwards, also when the command fails.
void NewProjectWithAddress(const QString &siteAddress);

// The view of a window identifier (app/qvViewRegistry.h), built now when it does not exist yet
// and given the open project as navigation does; it is not docked. nullptr without a main
// window; a view this program does not have is the page that says so, which offers no
// command interface (app/qvViewCommands.h), so OpenViewAs gives nullptr for it.
TQVCustomForm *OpenView(const QString &windowId);
template <class Interface>
Interface *OpenViewAs(const char *windowId)
{
    return dynamic_cast<Interface *>(OpenView(QString::fromLatin1(windowId)));
}

// Asks the main window to show its caption again (after a view changed what it names).
using CaptionRefreshHandler = std::function<void()>;
void SetCaptionRefreshHandler(CaptionRefreshHandler handler);
void RefreshCaption();

// Fills a menu with the report templates of the shared store, the chosen one marked; choosing
// an entry sets the open project's template. Without a main window the menu stays empty.
using ReportTemplateMenuFiller = std::function<void(QMenu *menu)>;
void SetReportTemplateMenuFiller(ReportTemplateMenuFiller filler);
void FillReportTemplateMenu(QMenu *menu);

// Opens the options dialog at a page; true when confirmed. The program installs the dialog.
using OptionsHandler = std::function<bool(int page)>;
void SetOptionsHandler(OptionsHandler handler);
bool ShowOptionsPage(int page);

// The watch on the template store files: the options dialog stops it before it moves the
// projects folder and starts it again on the AppData folder in use afterwards. The templates
// window installs both; without it they do nothing.
struct TemplatesWatchControl {
    std::function<void()> stop;
    std::function<void(const QString &appDataFolder)> restart;
};
void SetTemplatesWatchControl(TemplatesWatchControl control);
void StopTemplatesWatch();
void RestartTemplatesWatch(const QString &appDataFolder);

// Job messages that progress windows post to their owner.
inline constexpr QEvent::Type WM_JOB_PAUSE = static_cast<QEvent::Type>(45288);
inline constexpr QEvent::Type WM_JOB_CANCEL = static_cast<QEvent::Type>(45289);

class TJobEvent : public QEvent {
public:
    TJobEvent(QEvent::Type type, int wParam) : QEvent(type), m_wParam(wParam) {}
    int wParam() const { return m_wParam; }

private:
    int m_wParam;
};

// Posts a job message to `receiver` (never sends); a missing receiver is ignored.
void PostJobMessage(QObject *receiver, QEvent::Type type, int wParam);

} // namespace qv
