#pragma once
// What the shared windows of the kit need to know about the running program: which window is
// the main window and where taskbar progress goes (the unattended flag is qvRunMode's). The program
// fills these in at start; tests leave them at their defaults (interactive, no main window).

#include <QEvent>
#include <QString>
#include <functional>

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

// The main window's status bar mark of a filtered list (the back links, the optimisation list);
// none in tests.
using FilteredHandler = std::function<void(bool filtered)>;
void SetFilteredHandler(FilteredHandler handler);
void SetFiltered(bool filtered);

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
