#pragma once
// The notification a background run leaves in the system tray: shown for a while, clickable.
// The window talks to the interface, so that tests replace the system tray.

#include <QDeadlineTimer>
#include <QObject>

#include <memory>

class QSystemTrayIcon;

namespace sk {

class ITrayNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False when there is nowhere to show it (no system tray).
    virtual bool ShowNotification(const QString &title, const QString &text) = 0;
    // True while the notification is still on screen.
    virtual bool IsShowing() const = 0;

signals:
    void Clicked();
};

// The desktop's system tray (QSystemTrayIcon). Where there is none, nothing is shown.
class TSystemTrayNotifier : public ITrayNotifier {
    Q_OBJECT
public:
    explicit TSystemTrayNotifier(QObject *parent = nullptr);
    ~TSystemTrayNotifier() override;
    bool ShowNotification(const QString &title, const QString &text) override;
    bool IsShowing() const override;

private:
    std::unique_ptr<QSystemTrayIcon> FIcon;
    QDeadlineTimer FShownUntil;
};

} // namespace sk
