#include "widgets/qvWindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace qv {

namespace {

// The modal window still open is the one window that can take the keys: it gets them.
void ReturnActivationToModal()
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        modal->activateWindow();
}

// Follows the window that has the keys. When that one is hidden (a question answered, a dialog
// closed) over a modal window, the keys go back to that one; a window the user left for another
// program stays visible and changes nothing.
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
        // Asked at once, so that the request stands behind the hiding of the window and before
        // anything the program shows next: a window shown later takes the keys as it would.
        ReturnActivationToModal();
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
