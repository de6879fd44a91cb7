/*
 * Holds the process-wide slots through which shared windows reach the running program: a few
 * window pointers and a set of callbacks, all in one anonymous namespace. A Set function fills a
 * slot, replacing what was there, and its counterpart forwards the call to it. An unfilled slot
 * turns the call into a no-op, or into nullptr or false where a result is due, so callers need no
 * test of their own. Nothing here locks the slots. PostJobMessage uses none of them and goes
 * straight to Qt's event queue.
 */
#include "qvShellHost.h"

#include "app/qvBaseForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace qv {

namespace {
// A QPointer turns null when its widget is destroyed, so MainWindow() then gives nullptr, not a
// stale address. It does not own the window.
QPointer<QWidget> g_mainWindow;
TaskbarProgressHandler g_taskbarHandler;
ViewLookup g_viewLookup;
HelpHandler g_helpHandler;
QPointer<QMenu> g_editPopup;
StatusTextHandler g_statusTextHandler;
CaptionRefreshHandler g_captionRefreshHandler;
ReportTemplateMenuFiller g_reportTemplateMenuFiller;
OptionsHandler g_optionsHandler;
TemplatesWatchControl g_templatesWatch;
// SetViewHostHandlers replaces this set as a whole: a member left empty in the new set loses its
// former handler. Each caller tests its own member, so a partly filled set works.
ViewHostHandlers g_viewHost;
} // namespace

QWidget *MainWindow() { return g_mainWindow.data(); }
void SetMainWindow(QWidget *window) { g_mainWindow = window; }

void SetTaskbarProgressHandler(TaskbarProgressHandler handler) { g_taskbarHandler = std::move(handler); }

void SetTaskbarProgress(int position, int max, TaskbarState state)
{
    if (g_taskbarHandler)
        g_taskbarHandler(position, max, state);
}

void SetViewLookup(ViewLookup lookup) { g_viewLookup = std::move(lookup); }

TQVCustomForm *FindView(const QString &windowId) { return g_viewLookup ? g_viewLookup(windowId) : nullptr; }

void SetHelpHandler(HelpHandler handler) { g_helpHandler = std::move(handler); }

void ShowHelpContext(int context)
{
    if (g_helpHandler)
        g_helpHandler(context);
}

QMenu *EditPopup() { return g_editPopup.data(); }
void SetEditPopup(QMenu *popup) { g_editPopup = popup; }

void SetStatusTextHandler(StatusTextHandler handler) { g_statusTextHandler = std::move(handler); }

void SetStatusText(int panel, const QString &text)
{
    if (g_statusTextHandler)
        g_statusTextHandler(panel, text);
}

void SetViewHostHandlers(ViewHostHandlers handlers) { g_viewHost = std::move(handlers); }

void SelectNavItem(int section, int view)
{
    if (g_viewHost.selectNavItem)
        g_viewHost.selectNavItem(section, view);
}

QAction *MainAction(const QString &name) { return g_viewHost.action ? g_viewHost.action(name) : nullptr; }

bool ExecuteMainAction(const QString &name)
{
    // The enabled test lets the caller tell a refused command from one that was started. True
    // means only that the action was triggered, not that its command succeeded.
    QAction *action = MainAction(name);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void SetStatusProgress(int position, int max)
{
    if (g_viewHost.progress)
        g_viewHost.progress(position, max);
}

void SetStatusFiltered(bool filtered)
{
    if (g_viewHost.filtered)
        g_viewHost.filtered(filtered);
}

void InitializeProject()
{
    if (g_viewHost.initializeProject)
        g_viewHost.initializeProject();
}

void NewProjectWithAddress(const QString &siteAddress)
{
    if (g_viewHost.newProject)
        g_viewHost.newProject(siteAddress);
}

TQVCustomForm *OpenView(const QString &windowId)
{
    return g_viewHost.openView ? g_viewHost.openView(windowId) : nullptr;
}

void SetCaptionRefreshHandler(CaptionRefreshHandler handler) { g_captionRefreshHandler = std::move(handler); }

void RefreshCaption()
{
    if (g_captionRefreshHandler)
        g_captionRefreshHandler();
}

void SetReportTemplateMenuFiller(ReportTemplateMenuFiller filler) { g_reportTemplateMenuFiller = std::move(filler); }

void FillReportTemplateMenu(QMenu *menu)
{
    // A null menu stops here, so the filler can rely on getting one.
    if (g_reportTemplateMenuFiller && menu)
        g_reportTemplateMenuFiller(menu);
}

void SetOptionsHandler(OptionsHandler handler) { g_optionsHandler = std::move(handler); }

// Without a handler the answer is false, the same as for a dialog that was not confirmed.
bool ShowOptionsPage(int page) { return g_optionsHandler ? g_optionsHandler(page) : false; }

void SetTemplatesWatchControl(TemplatesWatchControl control) { g_templatesWatch = std::move(control); }

void StopTemplatesWatch()
{
    if (g_templatesWatch.stop)
        g_templatesWatch.stop();
}

void RestartTemplatesWatch(const QString &appDataFolder)
{
    if (g_templatesWatch.restart)
        g_templatesWatch.restart(appDataFolder);
}

void PostJobMessage(QObject *receiver, QEvent::Type type, int wParam)
{
    // The event must come from the heap: postEvent takes ownership and deletes it after delivery.
    // The call returns before the receiver has handled the event.
    if (receiver)
        QCoreApplication::postEvent(receiver, new TJobEvent(type, wParam));
}

} // namespace qv
