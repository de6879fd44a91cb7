/*
 * Turns SIGTERM and SIGINT into a plain function call in the event loop, and closes windows one
 * after another. The signal handler only writes a byte to one end of a socket pair; a notifier on
 * the other end reads it and calls onQuit.
 */
#include "platform/qvQuitSignal.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

int g_quitSignalPipe[2] = {-1, -1};

// Only async-signal-safe calls here: the event loop does the rest.
void OnQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitSignalPipe[0], &byte, 1);
}

} // namespace

void InstallQuitSignalHandler(std::function<void()> onQuit)
{
    // A valid descriptor marks the handler as installed, so a later call returns and its onQuit is
    // dropped.
    if (g_quitSignalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_quitSignalPipe) != 0)
        return;
    // The application object must exist by now: it owns the notifier.
    auto *notifier = new QSocketNotifier(g_quitSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit = std::move(onQuit)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_quitSignalPipe[1], &byte, 1);
        onQuit();
    });
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void CloseWindowsInTurn(QWidget *mainWindow)
{
    // The window may be destroyed before the timer below fires; the guarded pointer is then null.
    const QPointer<QWidget> main(mainWindow);
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // Its exec() returns only once this call is done; the next window is closed after that.
        if (modal->close())
            QTimer::singleShot(0, QCoreApplication::instance(), [main] { CloseWindowsInTurn(main); });
        return;
    }
    if (main && main->close())
        QApplication::closeAllWindows();
}

} // namespace qv
