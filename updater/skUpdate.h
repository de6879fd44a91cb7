#pragma once
// The update service's window: searches the update server for newer program and database
// packages, lists them, downloads the checked ones and installs them. In the background
// (started with "/bg") it shows nothing: by the update mode it downloads and announces the
// updates in the system tray, only announces them, or ends.
//
// Without a system tray (stock GNOME, or none) the window itself tells the user. A background
// check counts as done ("g_LastCheck") once the user was told, or when it failed: a failure is
// written to the standard error output and the service ends with exit code 1, to try again
// when the next check is due.
//
// While it runs the window holds the lock UpdateServiceLockFile; a background start that finds
// it held ends at once, and the program starts no automatic check meanwhile.
//
// Nothing from the server is used unchecked: the information file must carry the maker's
// signature, and every downloaded package the size and SHA-256 digest the information names.
// Downloads go to a private temporary folder that goes with the window. The search is in
// skUpdate.cpp, the downloads and installs in skUpdateActions.cpp.

#include "skUpdateInfo.h"
#include "skUpdateTransfer.h"

#include "platform/qvLockFile.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;

namespace sk {

class ITrayNotifier;

// What the window works with besides the settings; tests replace it.
struct TUpdaterEnvironment {
    QString ProgramFolder;                // holds quorvane11; the service's own folder
    std::shared_ptr<ITrayNotifier> Tray;  // the system tray's by default
    // The service's folder and the desktop's system tray.
    static TUpdaterEnvironment Default();
};

class TfrmUpdater : public QWidget {
    Q_OBJECT
public:
    TfrmUpdater(bool background, TUpdaterEnvironment environment, QWidget *parent = nullptr);
    ~TfrmUpdater() override;

    QLabel *lblHeader = nullptr;
    QTreeWidget *lvUpdates = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblWhatsNew = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnInstall = nullptr;
    QPushButton *btnSettings = nullptr;
    QPushButton *btnCancel = nullptr;
    QTimer TimerTerminate;

    bool Background() const { return FBackground; }
    // A background run nobody has seen: it asks and tells nothing. Once its window is shown (no
    // tray, or the notification clicked) it speaks to the user as the window started by hand.
    bool Unattended() const { return FBackground && !isVisible(); }
    // Runs when the service has nothing more to do; quits the application (exit code 1 after a
    // failed background check) unless replaced.
    std::function<void()> OnEnd;
    bool Ended() const { return FEnded; }
    // The message a background check failed with; empty when it did not fail.
    const QString &FailedWith() const { return FFailedWith; }
    // True once a search for updates has run to its end.
    bool Searched() const { return FSearched; }
    // The listed entries, one a row of lvUpdates, with the local file once downloaded.
    struct TUpdateRow {
        TUpdateEntry Entry;
        QString LocalFile;
    };
    const std::vector<TUpdateRow> &Rows() const { return FRows; }

    void CheckForUpdates();
    void UpdateButtons();
    void UpdateStrings();
    void btnDownloadClick();
    void InstallUpdates();
    void btnSettingsClick();
    void btnCancelClick();
    void lblWhatsNewClick();
    void TrayIcon1BalloonClick();
    void TimerTerminateTimer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void ParseUpdateInfo(const QString &fileName, const QString &infoURL);
    void AddRow(const TUpdateEntry &entry, const TProbe &probe);
    // Downloads into the private folder, moving the progress bar; false with the status text.
    bool Download(const QString &url, const QString &localFile, qint64 maxBytes, QString &statusText);
    // Raises std::runtime_error (and deletes the file) when it is not what the information names.
    void VerifyDownload(const TUpdateRow &row) const;
    // Tells the user by the tray's notification, or by the window where there is no tray.
    void Notify(const char *textKey);
    void ShowWindow();
    // Lets the window's events run during a transfer; false once the window is closing.
    bool KeepResponsive();
    // While searching only Cancel works.
    void SetSearching(bool searching);
    // "g_LastCheck" := today, saved.
    void RecordCheck();
    // Ends a background run whose check failed.
    void EndFailed(const QString &message);
    void SetStatus(const QString &text);
    // The line above the list: a text table key, or none.
    void SetHeader(const char *key);
    void EndProgram();
    QString InstallLockPath() const;

    bool FBackground;
    TUpdaterEnvironment FEnvironment;
    qv::platform::ExclusiveLockFile FRunLock; // held while this service runs, unless another holds it
    std::unique_ptr<QTemporaryDir> FDownloadFolder; // private (0700), removed with the window
    std::vector<TUpdateRow> FRows;
    QString FExeVersion;
    QString FDBVersion;
    bool FUpdatesAvailable = false;
    bool FDownloadsAvailable = false;
    bool FEnded = false;
    bool FSearched = false;
    bool FSearching = false;
    QString FFailedWith;
    const char *FHeaderKey = nullptr; // the text above the list
    bool FClosing = false; // the window is closing: running downloads stop
};

} // namespace sk
