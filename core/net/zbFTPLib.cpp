/*
 * Runs FTP, FTPS, FTPES and SFTP requests through a libcurl handle kept in the client's session. A
 * transfer or test builds its address path with UrlPath and goes through PerformRequest, which
 * sets up the handle afresh, lets libcurl call back for data, replies, progress and host keys, and
 * leaves the outcome in the session for LastErrorText and LastFileMissing. The free functions at
 * the end share one client for the whole process, so InitializeFTP has to run before the
 * transfers, tests and error text are asked for.
 */
#include "zbFTPLib.h"

#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"
#include "web/ThisAndThatHttp.h"
#include "web/qvWebSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <stdexcept>

namespace {

// Built on first use, so it can be set during static initialisation too. While it is empty,
// OnHostKey refuses unknown host keys.
THostKeyDelegate &HostKeyDelegate()
{
    static THostKeyDelegate delegate;
    return delegate;
}

bool IsFtpKind(TFTPServerType p) { return p == ftpstFTP || p == ftpstFTPS || p == ftpstFTPES; }
// Guards the public operations against a number cast to the enumeration that names no protocol;
// they return false before libcurl is touched.
bool IsKnownProtocol(TFTPServerType p) { return IsFtpKind(p) || p == ftpstSFTP; }

// Used by Connect when the port text gives no usable number. FTPS speaks TLS from the first byte
// and has its own port; FTPES starts as plain FTP on 21 and then switches to TLS.
int DefaultPort(TFTPServerType p)
{
    switch (p) {
    case ftpstSFTP: return 22;
    case ftpstFTPS: return 990;
    case ftpstFTP:
    case ftpstFTPES: return 21;
    }
    return 21;
}

// The name goes into the question and the refusal text, not into a comparison. ECDSA stands
// without its curve, which the libcurl type does not tell.
QString KeyTypeName(curl_khtype type)
{
    switch (type) {
    case CURLKHTYPE_RSA1: return QStringLiteral("rsa1");
    case CURLKHTYPE_RSA: return QStringLiteral("ssh-rsa");
    case CURLKHTYPE_DSS: return QStringLiteral("ssh-dss");
    case CURLKHTYPE_ECDSA: return QStringLiteral("ecdsa-sha2");
    case CURLKHTYPE_ED25519: return QStringLiteral("ssh-ed25519");
    case CURLKHTYPE_UNKNOWN: break;
    }
    return QStringLiteral("unknown");
}

} // namespace

void SetHostKeyDelegate(THostKeyDelegate ADelegate) { HostKeyDelegate() = std::move(ADelegate); }

// PerformRequest reads these again for each request, so a change takes effect with the next one,
// without a new client.
TFTPTransferSettings &FTPTransferSettings()
{
    static TFTPTransferSettings settings;
    return settings;
}

QString KnownHostsFileName()
{
    const QString configured = FTPTransferSettings().KnownHostsFile;
    if (!configured.isEmpty())
        return configured;
    // Joined without a separator, so DataFolder has to end with one.
    return DataFolder + QStringLiteral("known_hosts");
}

// One libcurl handle per client: the connection and the SSH session stay open between calls.
struct TZbFTPClient::TSession {
    // Null when libcurl could not create a handle; PerformRequest then fails with a message of its
    // own.
    CURL *curl = nullptr;
    TZbFTPClient *owner = nullptr;
    QString host;
    int port = 0;
    QByteArray user, password;
    bool passive = true;
    QString currentDir;        // FTP kinds: the folder of the last successful change
    QByteArray lastResponse;   // FTP kinds: the last reply line of the server
    QString hostKeyProblem;    // why the host key check refused the server
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Points to a local object of Download and is set just for the length of its request; while it
    // is null, OnWrite drops what arrives.
    QSaveFile *sink = nullptr;
    // Points to a local object of Upload. A non-null value is what turns a request into an upload
    // in PerformRequest.
    QFile *source = nullptr;
    bool uploading = false;
    bool lastOk = false;       // whether the last request succeeded
    bool lastFileMissing = false;  // the last request failed because the server has no such file

    ~TSession()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

namespace {

// Keeps the latest numbered line, so after "150 Opening" and "226 Done" the session holds the
// second. Lines inside a multi-line reply that carry no number are passed over.
size_t OnReply(char *data, size_t size, size_t count, void *user)
{
    auto *s = static_cast<TZbFTPClient::TSession *>(user);
    const QByteArray line = QByteArray(data, int(size * count)).trimmed();
    // libcurl also passes made-up "Content-Length:" lines here; only numbered replies count.
    if (line.size() >= 3 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1]))
        && std::isdigit(uchar(line[2])))
        s->lastResponse = line;
    // A different count would make libcurl fail the request.
    return size * count;
}

size_t OnWrite(char *data, size_t size, size_t count, void *user)
{
    auto *s = static_cast<TZbFTPClient::TSession *>(user);
    if (!s->sink)
        return size * count;
    // A short write, as on a full disk, returns 0, which differs from the bytes offered and makes
    // libcurl end the transfer with a write error.
    return s->sink->write(data, qint64(size * count)) == qint64(size * count) ? size * count : 0;
}

size_t OnRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *s = static_cast<TZbFTPClient::TSession *>(user);
    const qint64 got = s->source ? s->source->read(buffer, qint64(size * count)) : -1;
    // Zero tells libcurl that the file has ended. A read error must therefore abort, or a file cut
    // short would pass as finished.
    return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
}

} // namespace

// Friends of the session in all but name: the C callbacks reach the client through it.
struct TransferCallbacks {
    static int OnProgress(void *user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
    {
        auto *s = static_cast<TZbFTPClient::TSession *>(user);
        TZbFTPClient *c = s->owner;
        // A download learns its size from the server, and 0 means not known yet. For an upload the
        // total was set from the local file before the request, so it is left alone here.
        if (!s->uploading && dltotal > 0)
            c->FFileSize = dltotal;
        if (!c->FFTPProgressEvent)
            return 0;
        bool close = false;
        try {
            c->FFTPProgressEvent(s->uploading ? ulnow : dlnow, c->FFileSize, close);
        } catch (...) {
            close = true;  // nothing may cross libcurl
        }
        // A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which
        // PerformRequest reports as a cancelled transfer.
        return close ? 1 : 0;
    }

    // Decides over the server's key before a password is sent: a known key passes, a changed one
    // is refused without a question, a new one goes to the delegate. The reason for a refusal is
    // stored in hostKeyProblem, because libcurl takes back just a status code.
    static int OnHostKey(CURL *, const curl_khkey *, const curl_khkey *found, curl_khmatch match, void *user)
    {
        auto *s = static_cast<TZbFTPClient::TSession *>(user);
        if (match == CURLKHMATCH_OK)
            return CURLKHSTAT_FINE;
        if (match == CURLKHMATCH_MISMATCH) {
            s->hostKeyProblem = QStringLiteral("The host key of %1 has changed; the connection was refused. "
                                               "Remove its line from %2 only if the change is expected.")
                                    .arg(s->host, KnownHostsFileName());
            return CURLKHSTAT_REJECT;
        }
        THostKeyQuestion q;
        q.Host = s->host;
        q.Port = s->port;
        q.KeyType = KeyTypeName(found->keytype);
        // With a length of 0 libcurl hands over the key as zero-terminated base64 text. Decoding
        // it first makes the fingerprint the same for both forms.
        const QByteArray raw = found->len ? QByteArray(found->key, int(found->len))
                                          : QByteArray::fromBase64(QByteArray(found->key));
        // The 32 digest bytes give 44 base64 characters with one "=" at the end; the 43 left after
        // cutting it match the form OpenSSH prints, so a user can compare the two.
        QByteArray digest = QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toBase64();
        while (digest.endsWith('='))
            digest.chop(1);
        q.Fingerprint = QStringLiteral("SHA256:") + QString::fromLatin1(digest);
        // Stays Refuse without a delegate, in an unattended run, or when the delegate throws.
        THostKeyAnswer answer = THostKeyAnswer::Refuse;
        try {
            // Nobody is there to judge the key in an unattended run.
            if (HostKeyDelegate() && !qv::IsUnattended())
                answer = HostKeyDelegate()(q);
        } catch (...) {
            answer = THostKeyAnswer::Refuse;
        }
        switch (answer) {
        case THostKeyAnswer::AcceptOnce: return CURLKHSTAT_FINE;
        // libcurl appends the key to the known hosts file, so a later connection gets
        // CURLKHMATCH_OK. AcceptOnce leaves the file alone, and a later new connection asks again.
        case THostKeyAnswer::AcceptAndRemember: return CURLKHSTAT_FINE_ADD_TO_FILE;
        case THostKeyAnswer::Refuse: break;
        }
        s->hostKeyProblem = QStringLiteral("The host key of %1 (%2 %3) is not known; the connection was refused.")
                                .arg(s->host, q.KeyType, q.Fingerprint);
        return CURLKHSTAT_REJECT;
    }
};

namespace {

// Builds the path part of a transfer address. FTP paths without a leading "/" are relative to
// the login folder (or the folder of the last change); SFTP paths relative to the home folder.
QString UrlPath(TFTPServerType protocol, const QString &currentDir, const QString &remote, bool directory)
{
    // Examples: FTP with the current folder "/site" and "a b.txt" gives "/%2Fsite/a%20b.txt"; SFTP
    // with "docs/x" gives "/~/docs/x". The current folder counts for the FTP kinds alone.
    QString path = remote;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool ftp = IsFtpKind(protocol);
    if (ftp && !path.startsWith(QLatin1Char('/')) && !currentDir.isEmpty())
        path = currentDir + QLatin1Char('/') + path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QString out;
    // Encoding segment by segment keeps "#", "?" and "%" part of a name while the slashes stay
    // separators. Empty parts vanish, so "a//b" becomes "/a/b".
    for (const QString &segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    if (ftp && absolute)
        out = QStringLiteral("/%2F") + out.mid(1);  // "%2F": libcurl starts with CWD /
    else if (!ftp && !absolute)
        out = QStringLiteral("/~") + out;
    // The final slash makes libcurl treat the address as a folder; without it the last segment is
    // taken as a file name.
    if (directory || out.isEmpty())
        out += QLatin1Char('/');
    return out;
}


// "\www\site\" becomes "/www/site". A lone "/" is kept, because cutting it would turn the root
// into the login folder.
QString NormalisedDir(const QString &dir)
{
    QString d = dir;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

// With noBody set the request is a test of a folder or file and moves no content.
struct TransferRequest {
    QString path;
    bool noBody = false;
};

// The single way to the server. The caller sets source or sink beforehand and clears it
// afterwards; lastError is written on failure and keeps its old text on success.
bool PerformRequest(TFTPServerType protocol, TZbFTPClient::TSession &s, QString &lastError,
                           const TransferRequest &request)
{
    CURL *c = s.curl;
    if (!c) {
        lastError = QStringLiteral("The transfer library could not be initialised");
        return false;
    }
    // Clears the options of the previous request but keeps the open connection for reuse. Whatever
    // a request needs must therefore be set again below.
    curl_easy_reset(c);
    const QString scheme = protocol == ftpstSFTP ? QStringLiteral("sftp")
                           : protocol == ftpstFTPS ? QStringLiteral("ftps") : QStringLiteral("ftp");
    // QUrl turns an international host name into its ASCII form, for example "bücher.example" into
    // "xn--bcher-kva.example".
    const QByteArray url = (scheme + QStringLiteral("://") + QUrl(QStringLiteral("//") + s.host).host(QUrl::FullyEncoded)
                            + QLatin1Char(':') + QString::number(s.port) + request.path).toUtf8();
    // Emptied first, so that the error text of this request cannot come from an earlier one.
    s.errorBuffer[0] = 0;
    s.hostKeyProblem.clear();
    s.lastResponse.clear();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s.errorBuffer);
    curl_easy_setopt(c, CURLOPT_USERNAME, s.user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.constData());
    // The empty string also keeps libcurl from taking a proxy out of the environment variables.
    curl_easy_setopt(c, CURLOPT_PROXY, "");  // transfers go straight to the site's server
    // Keeps libcurl from using signals for time-outs, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // At least 1, since 0 would select libcurl's own default wait; for the low speed time below, 0
    // would switch the check off.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, g_Timeout)));
    // A transfer that stalls for the time-out ends instead of blocking forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(qMax(1, g_Timeout)));
    // One that trickles meets that limit; it ends at the deadline the HTTP helper's transfers
    // have, for a page of the largest size or the file sent when that is larger.
    const qint64 deadlineBytes = s.source ? qMax(MaxPageBytes(), s.source->size()) : MaxPageBytes();
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TransferTimeLimitSeconds(g_Timeout, deadlineBytes)));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnReply);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &s);
    // libcurl calls the progress function just when this is 0. Without it there would be neither a
    // file size for downloads nor a way to cancel.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, TransferCallbacks::OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
    const TFTPTransferSettings &settings = FTPTransferSettings();
    const QByteArray caFile = QFile::encodeName(settings.CAFile);
    if (protocol == ftpstSFTP) {
        const QString knownHosts = KnownHostsFileName();
        // libcurl does not create the folder itself, and without it an accepted key could not be
        // remembered.
        QDir().mkpath(QFileInfo(knownHosts).absolutePath());
        const QByteArray knownHostsName = QFile::encodeName(knownHosts);
        curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, knownHostsName.constData());
        curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, TransferCallbacks::OnHostKey);
        curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, &s);
        // Some servers offer the password through the keyboard-interactive method alone, so both
        // are allowed.
        long auth = CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        const QByteArray keyFile = QFile::encodeName(settings.PrivateKeyFile);
        const QByteArray publicKeyFile = keyFile + ".pub";
        if (!keyFile.isEmpty()) {
            auth |= CURLSSH_AUTH_PUBLICKEY;
            curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
            // The ".pub" file is named only when it exists, as a missing file given explicitly
            // could make the key login fail.
            if (QFile::exists(QFile::decodeName(publicKeyFile)))
                curl_easy_setopt(c, CURLOPT_SSH_PUBLIC_KEYFILE, publicKeyFile.constData());
        }
        curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, auth);
    } else {
        // Demands TLS for control and data connections: if the server declines it, the request
        // fails instead of sending the password in plain text. FTPS needs no such option, as its
        // scheme already means TLS.
        if (protocol == ftpstFTPES)
            curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
        // Active mode: the server connects back, and "-" lets libcurl choose the local address.
        // Without this option libcurl uses passive mode.
        if (!s.passive)
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    }
    if (request.noBody)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // Without a sink (size and folder tests) libcurl's made-up headers are dropped here.
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
    if (s.source) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, OnRead);
        curl_easy_setopt(c, CURLOPT_READDATA, &s);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(s.source->size()));
    }
    const CURLcode rc = curl_easy_perform(c);
    s.lastOk = rc == CURLE_OK;
    // Keeps "no such file" apart from a lost connection or a refused login, which leave this
    // false.
    s.lastFileMissing = rc == CURLE_REMOTE_FILE_NOT_FOUND;
    if (rc == CURLE_OK)
        return true;
    // The order matters: a refused key also fails with a general libcurl error, and its stored
    // reason says more. The error buffer may stay empty, and then the general text for the code is
    // used.
    if (!s.hostKeyProblem.isEmpty())
        lastError = s.hostKeyProblem;
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
        lastError = QStringLiteral("The transfer was cancelled");
    else
        lastError = QString::fromUtf8(s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(rc));
    return false;
}

} // namespace

TZbFTPClient::TZbFTPClient(TFTPServerType AProtocol) : FProtocol(AProtocol), FSession(std::make_unique<TSession>())
{
    // The callbacks reach the client through this pointer, so the client must stay at the address
    // where it was built.
    FSession->owner = this;
    FSession->curl = curl_easy_init();
}

// Defined here, where TSession is a complete type, as the unique_ptr needs that to delete it.
TZbFTPClient::~TZbFTPClient() = default;

bool TZbFTPClient::Connect(const QString &Host, const QString &Port, const QString &UserName,
                           const QString &Password, bool Passive)
{
    if (!IsKnownProtocol(FProtocol)) {
        FLastError = QStringLiteral("Unknown transfer protocol %1").arg(int(FProtocol));
        return false;
    }
    bool isNumber = false;
    const int port = Port.trimmed().toInt(&isNumber);
    FSession->host = Host.trimmed();
    // " 2121 " gives 2121; an empty text, "abc", "0" or "70000" gives the protocol's default.
    FSession->port = isNumber && port > 0 && port < 65536 ? port : DefaultPort(FProtocol);
    FSession->user = UserName.toUtf8();
    FSession->password = Password.toUtf8();
    FSession->passive = Passive;
    // Relative FTP paths start from the login folder again.
    FSession->currentDir.clear();
    // The stored login data alone open nothing; this test of the login or home folder makes the
    // connection and shows whether host, key and password are accepted.
    return PerformRequest(FProtocol, *FSession, FLastError, {UrlPath(FProtocol, {}, {}, true), true});
}

bool TZbFTPClient::Download(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress)
{
    if (!IsKnownProtocol(FProtocol))
        return false;
    FFTPProgressEvent = std::move(OnProgress);
    // The local file is replaced only by a complete download.
    QSaveFile sink(LocalFile);
    if (!sink.open(QIODevice::WriteOnly)) {
        FSession->lastOk = false;
        FSession->lastFileMissing = false;
        FLastError = QStringLiteral("Cannot write %1: %2").arg(LocalFile, sink.errorString());
        return false;
    }
    FSession->sink = &sink;
    FSession->uploading = false;
    const bool ok = PerformRequest(FProtocol, *FSession, FLastError,
                                   {UrlPath(FProtocol, FSession->currentDir, RemoteFile, false)});
    // The object ends with this method, so the session must not keep its address.
    FSession->sink = nullptr;
    if (!ok) {
        // Drops the temporary file; a local file that was there before stays as it was.
        sink.cancelWriting();
        return false;
    }
    if (!sink.commit()) {
        // The transfer itself succeeded, so the flag is taken back; otherwise LastErrorText would
        // show the server's positive reply instead of the local error.
        FSession->lastOk = false;
        FLastError = QStringLiteral("Cannot write %1: %2").arg(LocalFile, sink.errorString());
        return false;
    }
    return true;
}

bool TZbFTPClient::Upload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress)
{
    if (!IsKnownProtocol(FProtocol))
        return false;
    QFile source(LocalFile);
    // The total for the progress calls, since OnProgress takes sizes from libcurl for downloads
    // alone.
    if (source.exists())
        FFileSize = source.size();
    FFTPProgressEvent = std::move(OnProgress);
    if (!source.open(QIODevice::ReadOnly)) {
        // No request runs on this path, so an old "550" reply would otherwise be shown as the
        // reason.
        FSession->lastResponse.clear();
        FSession->lastOk = false;
        FSession->lastFileMissing = false;
        FLastError = QStringLiteral("Cannot read %1: %2").arg(LocalFile, source.errorString());
        return false;
    }
    FSession->source = &source;
    FSession->uploading = true;
    const bool ok = PerformRequest(FProtocol, *FSession, FLastError,
                                   {UrlPath(FProtocol, FSession->currentDir, RemoteFile, false)});
    // Left set, it would turn the next request, even a mere test, into an upload from a file
    // object that no longer exists.
    FSession->source = nullptr;
    FSession->uploading = false;
    return ok;
}

bool TZbFTPClient::ChangeDir(const QString &RemoteDir)
{
    if (!IsKnownProtocol(FProtocol))
        return false;
    // For SFTP this is a test alone: the folder is not remembered, and later paths still start
    // from the home folder unless they are absolute.
    if (FProtocol == ftpstSFTP)
        return PerformRequest(FProtocol, *FSession, FLastError,
                              {UrlPath(FProtocol, {}, RemoteDir, false), true});
    const QString dir = NormalisedDir(RemoteDir);
    // From "/site", "img" gives "/site/img" and "/img" stays as it is. Without a current folder
    // "img" stays relative to the login folder. As the folders are joined here, UrlPath gets an
    // empty current folder.
    const QString resolved = dir.startsWith(QLatin1Char('/')) || FSession->currentDir.isEmpty()
                                 ? dir : FSession->currentDir + QLatin1Char('/') + dir;
    if (!PerformRequest(FProtocol, *FSession, FLastError, {UrlPath(FProtocol, {}, resolved, true), true}))
        return false;
    // Stored after success alone, so a failed change leaves later relative paths where they were.
    FSession->currentDir = resolved;
    return true;
}

// False also covers a failed connection or login; LastFileMissing tells whether the server really
// reported the file as missing.
bool TZbFTPClient::FileExists(const QString &RemoteFile)
{
    if (!IsKnownProtocol(FProtocol))
        return false;
    return PerformRequest(FProtocol, *FSession, FLastError,
                          {UrlPath(FProtocol, FSession->currentDir, RemoteFile, false), true});
}

bool TZbFTPClient::LastFileMissing() const { return FSession->lastFileMissing; }

QString TZbFTPClient::LastErrorText() const
{
    const QByteArray &reply = FSession->lastResponse;
    // After a failure that the server did not refuse itself (TLS, network, a local file) its
    // last positive reply would hide the reason.
    const bool replyExplains = FSession->lastOk || reply.startsWith('4') || reply.startsWith('5');
    if (IsFtpKind(FProtocol) && !reply.isEmpty() && replyExplains)
        return QString::fromUtf8(reply);
    return FLastError;
}

// ---- the unit's one client

namespace {

std::unique_ptr<TZbFTPClient> &TheClient()
{
    static std::unique_ptr<TZbFTPClient> client;
    return client;
}

// Turns a wrong call order into an exception instead of a null access.
TZbFTPClient &RequireClient()
{
    if (!TheClient())
        throw std::logic_error("Call InitializeFTP first");
    return *TheClient();
}

} // namespace

// Null before InitializeFTP and after FinalizeFTP. The pointer stays owned here and becomes
// invalid when either of them is called.
TZbFTPClient *FTPClient() { return TheClient().get(); }

bool InitializeFTP(TFTPServerType AProtocol, const QString &Host, const QString &Port,
                   const QString &UserName, const QString &Password, bool Passive)
{
    // Replaces an earlier client and closes its connection. The new one stays in place even when
    // Connect fails, so that FTPLastErrorText can tell why.
    TheClient() = std::make_unique<TZbFTPClient>(AProtocol);
    return TheClient()->Connect(Host, Port, UserName, Password, Passive);
}

// Closes the connection; a second call finds no client and does nothing.
void FinalizeFTP() { TheClient().reset(); }

bool FTPDownload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress)
{
    return RequireClient().Download(LocalFile, RemoteFile, std::move(OnProgress));
}

bool FTPUpload(const QString &LocalFile, const QString &RemoteFile, TFTPProgressEvent OnProgress)
{
    return RequireClient().Upload(LocalFile, RemoteFile, std::move(OnProgress));
}

// Needs the client too, so the text must be fetched before FinalizeFTP.
QString FTPLastErrorText() { return RequireClient().LastErrorText(); }

bool FTPChangeDir(const QString &RemoteDir) { return RequireClient().ChangeDir(RemoteDir); }

bool FTPFileExists(const QString &RemoteFile) { return RequireClient().FileExists(RemoteFile); }
