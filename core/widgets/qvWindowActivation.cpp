#include "widgets/qvWindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qv {

namespace {

void ReturnActivation(QWindow *owner)
{
    // The window system gave the keys to a window of its choice: that one keeps them.
    if (QGuiApplication::focusWindow())
        return;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        modal->activateWindow();
    else if (owner && owner->isVisible())
        owner->requestActivate();
}

// Follows the window that has the keys. When that one is hidden (a question answered, a dialog
// closed), the keys go back to a window of ours; a window the user left for another program
// stays visible and changes nothing.
class TActivationReturn : public QObject {
public:
    explicit TActivationReturn(QObject *parent) : QObject(parent)
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) { FFocused = focus; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        const auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || !window->windowHandle() || window->windowHandle() != FFocused)
            return false;
        const QPointer<QWindow> owner(window->windowHandle()->transientParent());
        // After the window system has told what it activated, if anything.
        QTimer::singleShot(0, this, [owner] { ReturnActivation(owner); });
        return false;
    }

private:
    QPointer<QWindow> FFocused; // the window that had the keys last
};

} // namespace

void InstallActivationReturn(QObject *application)
{
    application->installEventFilter(new TActivationReturn(application));
}

} // namespace qv
