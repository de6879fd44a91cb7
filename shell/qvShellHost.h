#pragma once
// What the shared windows of the kit need to know about the running program: whether the run
// is unattended, which window is the main window, and where taskbar progress goes. The program
// fills these in at start; tests leave them at their defaults (interactive, no main window).

#include <QEvent>
#include <QString>
#include <functional>

class QWidget;

namespace qv {

// The unattended flag: true for runs started by a scheduled task (no windows, no message boxes).
bool IsUnattendedRun();
void SetUnattendedRun(bool unattended);

// The main window, disabled while a progress window is up; none in tests.
QWidget *MainWindow();
void SetMainWindow(QWidget *window);

// Taskbar progress of the main window. State: 0 none, 1 normal. The default does nothing
// (Linux desktops have no common taskbar progress); the program may install a handler.
enum class TaskbarState { None, Normal };
using TaskbarProgressHandler = std::function<void(int position, int max, TaskbarState state)>;
void SetTaskbarProgressHandler(TaskbarProgressHandler handler);
void SetTaskbarProgress(int position, int max, TaskbarState state);

// Message boxes of the kit's windows. Confirmations are Yes/No and give true for Yes; the
// other kinds have one OK button. Tests install a handler that answers instead of a person;
// unattended runs show nothing (a confirmation then counts as No).
enum class MsgKind { Information, Warning, Error, Confirmation };
using MessageHandler = std::function<bool(MsgKind kind, const QString &caption, const QString &text)>;
void SetMessageHandler(MessageHandler handler);
bool ShowMessage(QWidget *parent, MsgKind kind, const QString &caption, const QString &text);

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
