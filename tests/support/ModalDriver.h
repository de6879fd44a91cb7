#pragma once
// Drives a modal dialog from a test: `act` runs on the dialog once it is shown, then the
// dialog is closed with `accept` or left to `act` to close.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace qv::test {

// Each poll schedules the next with its own copy of `act`: nothing refers to itself, so
// nothing is left behind once the dialog has been handled.
template <typename Dialog>
void PollForDialog(const std::function<void(Dialog *)> &act)
{
    if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
        act(d);
    else
        QTimer::singleShot(5, [act] { PollForDialog<Dialog>(act); });
}

template <typename Dialog>
void WhenShown(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] { PollForDialog<Dialog>(act); });
}

} // namespace qv::test
