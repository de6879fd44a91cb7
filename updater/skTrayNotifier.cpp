/*
 * Shows a notification from a tray icon that is created on first use and then kept. Whether it is
 * still on screen is judged by a deadline, which runs out by itself or is ended by a click.
 */
#include "skTrayNotifier.h"

#include <QIcon>
#include <QSystemTrayIcon>

namespace sk {
namespace {

// How long a notification stays; desktops may show it for less.
constexpr int kShowMilliseconds = 15000;

} // namespace

TSystemTrayNotifier::TSystemTrayNotifier(QObject *parent) : ITrayNotifier(parent), FShownUntil(0) {}

TSystemTrayNotifier::~TSystemTrayNotifier() = default;

bool TSystemTrayNotifier::ShowNotification(const QString &title, const QString &text)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!FIcon) {
        FIcon = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/images/quorvane11.svg")));
        FIcon->setToolTip(title);
        connect(FIcon.get(), &QSystemTrayIcon::messageClicked, this, [this] {
            // A deadline of 0 has already expired, so IsShowing is false by the time Clicked is
            // handled.
            FShownUntil = QDeadlineTimer(0);
            emit Clicked();
        });
        connect(FIcon.get(), &QSystemTrayIcon::activated, this, [this] {
            FShownUntil = QDeadlineTimer(0);
            emit Clicked();
        });
    }
    FIcon->show();
    FIcon->showMessage(title, text, QSystemTrayIcon::Information, kShowMilliseconds);
    // A further notification starts the 15 seconds again.
    FShownUntil = QDeadlineTimer(kShowMilliseconds);
    return true;
}

bool TSystemTrayNotifier::IsShowing() const { return !FShownUntil.hasExpired(); }

} // namespace sk
