#pragma once
// Drives a modal dialog from a test: `act` runs on the dialog once it is shown, then the
// dialog is closed with `accept` or left to `act` to close.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace qv::test {

template <typename Dialog>
void WhenShown(std::function<void(Dialog *)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto *d = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            act(d);
        else
            QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace qv::test
