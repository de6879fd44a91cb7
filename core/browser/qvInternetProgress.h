#pragma once
// The "Internet file transfer" window and the three transfer entry points of the tools: a file
// from or to the project's server, and a page from the web into a local file. Each call blocks
// the main thread while the window pumps events, so Cancel stays responsive.
//
// DownloadURL writes the bytes the server sent, unchanged (no code page conversion). With the
// window shown it downloads through the embedded browser (same cookies and user agent as the
// program's browsers), so a navigation error carries the browser's reason, not an HTTP status;
// hidden, it fetches with HttpGet.

#include "net/zbFTPLib.h"

#include <QDialog>

class QLabel;
class TQVProject;
class QProgressBar;
class QPushButton;
class TWebBrowser2;

// The server a transfer talks to (a project's publishing settings).
struct TFTPConnection {
    TFTPServerType Protocol = ftpstFTP;
    QString Host;
    QString Port;
    QString UserName;
    QString Password;
    bool Passive = true;
};

// Limits of the transfer window; tests shorten them.
struct TInternetTransferTimings {
    int DownloadTimeoutMs = 180000;  // a page that takes longer than this gives "Timeout"
    int PollMs = 100;
};
TInternetTransferTimings &InternetTransferTimings();

class TfrmInternetDlg : public QDialog {
    Q_OBJECT
public:
    TfrmInternetDlg(bool AUpload, QWidget *AOwner = nullptr);

    // The transfer progress handler: moves the bar and passes Cancel on while shown.
    void FTPProgress(qint64 ACurrent, qint64 ATotal, bool &AClose);
    bool Aborted() const { return FAbort; }

    QLabel *lblMainInstruction = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *btnCancel = nullptr;
    TWebBrowser2 *WebBrowser = nullptr;  // created for DownloadURL only

    QString FLastError;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc and the window's close: the same as Cancel

private:
    bool FUpload = false;
    bool FAbort = false;
};

// Asks the user about an SFTP server key that is not known yet (remember it, accept it once,
// or refuse). The shell installs it with SetHostKeyDelegate in interactive runs only.
THostKeyAnswer AskHostKeyQuestion(const THostKeyQuestion &Question);

// The downloads set *FileMissing (when given) to whether a failure was the server's answer that
// it has no such file (FTP and SFTP "no such file", HTTP 404 and 410), so a caller can tell it
// from a failed connection, login or local write.
bool FTPDownloadFile(QWidget *OwnerForm, const TFTPConnection &Server, const QString &RemoteFile,
                     const QString &LocalFile, QString &ErrorText, bool Hidden, bool *FileMissing = nullptr);
bool FTPUploadFile(QWidget *OwnerForm, const TFTPConnection &Server, const QString &RemoteFile,
                   const QString &LocalFile, QString &ErrorText, bool Hidden);
bool DownloadURL(QWidget *OwnerForm, const QString &URL, const QString &LocalFile, QString &ErrorText, bool Hidden,
                 bool *FileMissing = nullptr);

// The project's server: its host, port, account and passive flag; SFTP for an SFTP location,
// plain FTP otherwise.
TFTPConnection FTPConnectionOf(const TQVProject &Project);
// The entry points the tools call, with the project's publishing settings.
bool FTPDownloadFile(QWidget *OwnerForm, const TQVProject &Project, const QString &RemoteFile,
                     const QString &LocalFile, QString &ErrorText, bool Hidden, bool *FileMissing = nullptr);
bool FTPUploadFile(QWidget *OwnerForm, const TQVProject &Project, const QString &RemoteFile,
                   const QString &LocalFile, QString &ErrorText, bool Hidden);
