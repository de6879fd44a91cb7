/*
 * Keeps the hooks through which shared windows reach the running program: main window, edit menu,
 * taskbar progress, view lookup and help. The program sets them; a call made without its handler
 * does nothing, or gives null for a lookup.
 */
#include "qvShellHost.h"

#include "app/qvBaseForm.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace qv {

namespace {
// A QPointer turns null when its widget is destroyed, so MainWindow never returns a dangling
// pointer.
QPointer<QWidget> g_mainWindow;
TaskbarProgressHandler g_taskbarHandler;
ViewLookup g_viewLookup;
HelpHandler g_helpHandler;
QPointer<QMenu> g_editPopup;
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

void PostJobMessage(QObject *receiver, QEvent::Type type, int wParam)
{
    // The event is created only when there is a receiver, because postEvent takes over its
    // ownership and deletes it after delivery.
    if (receiver)
        QCoreApplication::postEvent(receiver, new TJobEvent(type, wParam));
}

} // namespace qv
