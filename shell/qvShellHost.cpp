#include "qvShellHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace qv {

namespace {
bool g_unattended = false;
QPointer<QWidget> g_mainWindow;
TaskbarProgressHandler g_taskbarHandler;
MessageHandler g_messageHandler;
} // namespace

bool IsUnattendedRun() { return g_unattended; }
void SetUnattendedRun(bool unattended) { g_unattended = unattended; }

QWidget *MainWindow() { return g_mainWindow.data(); }
void SetMainWindow(QWidget *window) { g_mainWindow = window; }

void SetTaskbarProgressHandler(TaskbarProgressHandler handler) { g_taskbarHandler = std::move(handler); }

void SetTaskbarProgress(int position, int max, TaskbarState state)
{
    if (g_taskbarHandler)
        g_taskbarHandler(position, max, state);
}

void SetMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }

bool ShowMessage(QWidget *parent, MsgKind kind, const QString &caption, const QString &text)
{
    if (g_messageHandler)
        return g_messageHandler(kind, caption, text);
    if (g_unattended)
        return false;
    const QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    switch (kind) {
    case MsgKind::Information:
        QMessageBox::information(parent, title, text);
        return true;
    case MsgKind::Warning:
        QMessageBox::warning(parent, title, text);
        return true;
    case MsgKind::Error:
        QMessageBox::critical(parent, title, text);
        return true;
    case MsgKind::Confirmation:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    return false;
}

void PostJobMessage(QObject *receiver, QEvent::Type type, int wParam)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new TJobEvent(type, wParam));
}

} // namespace qv
