#pragma once
// File transfer with the server that hosts a project's site: FTP, FTP over implicit TLS (FTPS),
// FTP over explicit TLS (FTPES) and SFTP, all on libcurl. The unit keeps one process-wide client
// between InitializeFTP and FinalizeFTP; the calls block the main thread and report progress.
// A request ends after g_Timeout seconds without progress, and at the deadline of the HTTP
// helper's transfers (TransferTimeLimitSeconds) however slowly its bytes still come.
//
// Safety beyond the plain transfer: TLS certificates are verified, and an SFTP server's host key
// is checked against the known-hosts file of the data folder. An unknown key is put to the
// host-key delegate (the shell asks the user); without a delegate, as in unattended runs, it is
// refused. A changed key is always refused.

#include <QString>

#include <functional>
#include <memory>

// A fixed underlying type: a value read from a file or setting may lie outside the four.
enum TFTPServerType : int { ftpstFTP = 0, ftpstSFTP = 1, ftpstFTPS = 2, ftpstFTPES = 3 };

// Bytes so far, bytes in all; the handler sets AClose to stop the transfer.
using TFTPProgressEvent = std::function<void(qint64 ACurrent, qint64 ATotal, bool &AClose)>;

// An SFTP server key that the known-hosts file does not hold yet.
struct THostKeyQuestion {
    QString Host;
    int Port = 0;
    QString KeyType;          // "ssh-ed25519", "ssh-rsa", ...
    QString Fingerprint;      // "SHA256:" + base64, as ssh shows it
};
enum class THostKeyAnswer { Refuse, AcceptOnce, AcceptAndRemember };
using THostKeyDelegate = std::function<THostKeyAnswer(const THostKeyQuestion &)>;

// Installed by the shell in interactive runs; an empty delegate refuses unknown keys.
void SetHostKeyDelegate(THostKeyDelegate ADelegate);

// Process-wide transfer settings.
struct TFTPTransferSettings {
    QString KnownHostsFile;   // empty: "known_hosts" in the program's data folder
    QString PrivateKeyFile;   // SFTP key login besides the password; empty: password only
    QString CAFile;           // extra trusted certificates (PEM) for FTPS/FTPES; empty: the system's
};
TFTPTransferSettings &FTPTransferSettings();
// The known-hosts file in use.
QString KnownHostsFileName();

class TZbFTPClient {
public:
    explicit TZbFTPClient(TFTPServerType AProtocol);
    ~TZbFTPClient();
    TZbFTPClient(const TZbFTPClient &) = delete;
    TZbFTPClient &operator=(const TZbFTPClient &) = delete;

    bool Connect(const QString &Host, const QString &Port, const QString &UserName,
                 const QString &Password, bool Passive);
    bool Download(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress);
    bool Upload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress);
    bool ChangeDir(const QString &RemoteDir);
    bool FileExists(const QString &RemoteFile);
    // The server's last answer, else the text of the last failure.
    QString LastErrorText() const;
    // Whether the last request failed because the server has no such file or folder (not
    // because of the connection, the login or a local file).
    bool LastFileMissing() const;
    qint64 FileSize() const { return FFileSize; }

    struct TSession;  // the libcurl handle and the state of the connection

private:
    friend struct TransferCallbacks;
    TFTPServerType FProtocol;
    std::unique_ptr<TSession> FSession;
    TFTPProgressEvent FFTPProgressEvent;
    qint64 FFileSize = 0;
    QString FLastError;
};

bool InitializeFTP(TFTPServerType AProtocol, const QString &Host, const QString &Port,
                   const QString &UserName, const QString &Password, bool Passive);
void FinalizeFTP();
// These need a client: without one they throw std::logic_error("Call InitializeFTP first").
bool FTPDownload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress = {});
bool FTPUpload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress = {});
QString FTPLastErrorText();
bool FTPChangeDir(const QString &RemoteDir);
bool FTPFileExists(const QString &RemoteFile);
// The client of the unit (null outside InitializeFTP/FinalizeFTP).
TZbFTPClient *FTPClient();
