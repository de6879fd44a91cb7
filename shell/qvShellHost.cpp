#include "qvShellHost.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace qv {

namespace {
QPointer<QWidget> g_mainWindow;
TaskbarProgressHandler g_taskbarHandler;
} // namespace

QWidget *MainWindow() { return g_mainWindow.data(); }
void SetMainWindow(QWidget *window) { g_mainWindow = window; }

void SetTaskbarProgressHandler(TaskbarProgressHandler handler) { g_taskbarHandler = std::move(handler); }

void SetTaskbarProgress(int position, int max, TaskbarState state)
{
    if (g_taskbarHandler)
        g_taskbarHandler(position, max, state);
}

void PostJobMessage(QObject *receiver, QEvent::Type type, int wParam)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new TJobEvent(type, wParam));
}

} // namespace qv
