#pragma once
// The update service's window: the status of the search for updates, and the way to its
// settings. In the background it shows nothing.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace sk {

class TfrmUpdater : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUpdater(bool background, QWidget *parent = nullptr);
    ~TfrmUpdater() override;

    QLabel *lblHeader = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btnSettings = nullptr;
    QPushButton *btnCancel = nullptr;

    bool Background() const { return FBackground; }
    // Runs when the service has nothing more to do; quits the application unless replaced.
    std::function<void()> OnEnd;
    bool Ended() const { return FEnded; }

    void CheckForUpdates();
    void UpdateStrings();
    void btnSettingsClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void EndProgram();

    bool FBackground;
    bool FEnded = false;
};

} // namespace sk
