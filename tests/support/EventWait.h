#pragma once
// Waits for a condition while the main thread's events run, as tests of crawls and windows do.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace qv::test {

// The program's page time-out (seconds) for loads a test waits for: like WaitFor's deadline, it
// only guards against a hang. A case that waits a time-out out sets a short one of its own.
constexpr int kLoadTimeout = 120;

// True once condition holds; false when it still does not after ms milliseconds. The deadline
// only guards against a hang: a loaded machine may take many seconds for what is quick alone.
inline bool WaitFor(const std::function<bool()> &condition, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return condition();
}

} // namespace qv::test
