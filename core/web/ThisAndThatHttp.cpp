#include "web/ThisAndThatHttp.h"

#include "web/ThisAndThatURL.h"
#include "web/qvHostMapping.h"
#include "web/qvWebSettings.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QThread>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr long kBufferSize = 16384;     // body chunk between two event pumps
constexpr long kMaxAutoRedirects = 10;  // redirects a GET follows by itself
constexpr int kMaxCheckRedirects = 5;   // 301/303 hops CheckURL follows itself
// A body is kept in memory, unpacked when it came compressed: a small compressed answer must
// not grow without end. Far above any page, sitemap or file the program fetches.
constexpr qsizetype kMaxBodyBytes = 256LL * 1024 * 1024;
constexpr qint64 kSlowestBytesPerSecond = 32 * 1024;

thread_local QString t_lastResponseInfo; // detail of the last failure on this thread

const char *ErrorMessage(int code)
{
    switch (code) {
    case 0: return "The operation completed successfully";
    case ieTimeout: return "The operation timed out";
    case ieExtendedError: return "An extended error was returned from the server";
    case ieInternalError: return "An internal error occurred";
    case ieInvalidURL: return "The URL is invalid";
    case ieUnrecognizedScheme: return "The URL does not use a recognized protocol";
    case ieNameNotResolved: return "The server name or address could not be resolved";
    case ieLoginFailure: return "The login attempt failed";
    case ieOperationCancelled: return "The operation was canceled";
    case ieCannotConnect: return "A connection with the server could not be established";
    case ieConnectionAborted: return "The connection with the server was terminated abnormally";
    case ieConnectionReset: return "The connection with the server was reset";
    case ieInvalidCA: return "The certificate authority is invalid or incorrect";
    case ieInvalidServerResponse: return "The server returned an invalid or unrecognized response";
    case ieRedirectFailed: return "The redirection failed";
    case ieSecurityChannelError: return "An error occurred in the secure channel support";
    case ieDecodingFailed: return "The content could not be decoded";
    default: return nullptr;
    }
}

} // namespace

int TransferErrorCode(int curlCode)
{
    const auto code = CURLcode(curlCode);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ieNameNotResolved;
    case CURLE_OPERATION_TIMEDOUT: return ieTimeout;
    case CURLE_COULDNT_CONNECT: return ieCannotConnect;
    case CURLE_URL_MALFORMAT: return ieInvalidURL;
    case CURLE_UNSUPPORTED_PROTOCOL: return ieUnrecognizedScheme;
    case CURLE_TOO_MANY_REDIRECTS: return ieRedirectFailed;
    case CURLE_SSL_CONNECT_ERROR: return ieSecurityChannelError;
    case CURLE_PEER_FAILED_VERIFICATION: return ieInvalidCA;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return ieInvalidServerResponse;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return ieConnectionAborted;
    case CURLE_BAD_CONTENT_ENCODING: return ieDecodingFailed;
    case CURLE_ABORTED_BY_CALLBACK: return ieOperationCancelled;
    case CURLE_LOGIN_DENIED: return ieLoginFailure;
    default: return ieExtendedError;
    }
}

namespace {

QString FormatError(const QString &message, int code)
{
    return QStringLiteral("%1 (Code %2)").arg(message.trimmed()).arg(code);
}

enum class Redirects { Follow, Stop };
enum class Body { Read, Skip };

// One GET on its own easy handle. Status line and headers are those of the last response.
class Transfer {
public:
    Transfer()
    {
        static std::once_flag once;
        handle_.reset(NewTransferHandle());
    }

    QByteArray body;
    QString statusText;
    QString location;
    QString contentType;
    qint64 contentLength = -1;
    int status = 0;

    // False on a transfer failure, with the error text in `error`.
    bool Get(const QString &url, const QString &userAgent, const QString &user, const QString &password,
             Redirects redirects, Body bodyMode, QString &error)
    {
        CURL *c = handle_.get();
        if (!c) {
            error = InternetErrorText(ieInternalError);
            return false;
        }
        bodyMode_ = bodyMode;
        const QByteArray address = RequestURL(url).toUtf8();
        if (address.size() > kMaxRequestURLBytes) { // libcurl would fail it as "out of memory"
            error = InternetErrorText(ieInvalidURL);
            return false;
        }
        curl_easy_setopt(c, CURLOPT_URL, address.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        ApplyTransferOptions(c, userAgent);
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBufferSize);
        if (bodyMode == Body::Read) // a header probe reports the length as stored
            curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer_);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, redirects == Redirects::Follow ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxAutoRedirects);
        // One deadline for the whole transfer, redirects included, as a crawled page has.
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TransferTimeLimitSeconds(g_Timeout, MaxPageBytes())));
        curl_slist *headers = curl_slist_append(nullptr, "Pragma: no-cache");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        curl_slist *connectTo = nullptr;
        for (const auto &[name, host] : qv::HostMappings())
            connectTo = curl_slist_append(connectTo, QStringLiteral("%1::%2:").arg(name, host).toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo);
        const QByteArray userBytes = user.toUtf8(), passwordBytes = password.toUtf8();
        if (!user.isEmpty() || !password.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(c, CURLOPT_USERNAME, userBytes.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, passwordBytes.constData());
        }
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        errorBuffer_[0] = 0;
        const CURLcode result = curl_easy_perform(c);
        curl_slist_free_all(headers);
        curl_slist_free_all(connectTo);
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        status = int(code);
        // Stopping at the first body byte on purpose is no failure.
        if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && stoppedAtBody_))
            return true;
        t_lastResponseInfo = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(result));
        error = InternetErrorText(TransferErrorCode(result));
        return false;
    }

private:
    struct Cleanup {
        void operator()(CURL *c) const { curl_easy_cleanup(c); }
    };
    std::unique_ptr<CURL, Cleanup> handle_;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
    Body bodyMode_ = Body::Read;
    bool stoppedAtBody_ = false;

    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        const QString line = QString::fromLatin1(data, qsizetype(size * count)).trimmed();
        if (line.startsWith(QStringLiteral("HTTP/"))) {
            // A new response (after a redirect or an authentication round): start afresh.
            t->statusText = line.section(u' ', 2).trimmed();
            t->location.clear();
            t->contentType.clear();
            t->contentLength = -1;
            t->body.clear();
        } else if (line.startsWith(QStringLiteral("location:"), Qt::CaseInsensitive)) {
            t->location = line.mid(9).trimmed();
        } else if (line.startsWith(QStringLiteral("content-type:"), Qt::CaseInsensitive)) {
            t->contentType = line.mid(13).trimmed();
        } else if (line.startsWith(QStringLiteral("content-length:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
            if (ok)
                t->contentLength = length;
        }
        return size * count;
    }

    static size_t OnBody(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<Transfer *>(self);
        if (t->bodyMode_ == Body::Skip) {
            t->stoppedAtBody_ = true;
            return 0;
        }
        if (t->body.size() + qsizetype(size * count) > kMaxBodyBytes)
            return 0; // ends the transfer as a write error
        t->body.append(data, qsizetype(size * count));
        if (qv::OnMainThread())
            QCoreApplication::processEvents();
        return size * count;
    }
};

bool IsRedirect(int status)
{
    return status > 300 && status < 400;
}

} // namespace

void *NewTransferHandle()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
    return curl_easy_init();
}

void ApplyTransferOptions(void *Handle, const QString &UserAgent)
{
    CURL *c = Handle;
    // libcurl copies string options, so the temporaries below may go.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1); // keeps reason phrases
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!UserAgent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent.toUtf8().constData());
    const long timeout = std::max(1, g_Timeout);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L); // no byte for `timeout` seconds
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    if (g_HTTPProxyType > 0 && !g_HTTPProxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, g_HTTPProxy.toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_PROXYPORT, g_HTTPProxyPort.toLong());
        curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        if (!g_HTTPProxyUserName.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, g_HTTPProxyUserName.toUtf8().constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, g_HTTPProxyPassword.toUtf8().constData());
        }
    }
}

void NoteTransferDetail(const QString &Detail)
{
    t_lastResponseInfo = Detail;
}

bool IsHttpStatusOK(int Status)
{
    return !(Status >= 400 && Status <= 499 && Status != 403);
}

namespace {

bool GetPageOrData(const QString &URL, QByteArray &Data, QString *ContentType, int &Status, QString &StatusText,
                   const QString &UserName, const QString &Password, const QString &UserAgent, TFileURLs Files)
{
    const QString address = URLToASCII(URL);
    TURLParts parts;
    if (!CrackURL(address, parts)) {
        StatusText = InternetErrorText(ieInvalidURL);
        return false;
    }
    if (parts.SchemeNo == TURLScheme::File && Files == TFileURLs::Read) {
        QFile file(parts.Path);
        if (!file.open(QIODevice::ReadOnly)) {
            StatusText = FormatError(file.errorString(), ENOENT);
            return false;
        }
        Data = file.readAll();
        return true;
    }
    if (parts.SchemeNo != TURLScheme::HTTP && parts.SchemeNo != TURLScheme::HTTPS) {
        StatusText = QStringLiteral("Invalid Protocol");
        return false;
    }
    Transfer transfer;
    QString error;
    if (!transfer.Get(address, UserAgent, UserName, Password, Redirects::Follow, Body::Read, error)) {
        StatusText = error;
        return false;
    }
    Status = transfer.status;
    StatusText = transfer.statusText;
    if (!IsHttpStatusOK(Status))
        return false;
    Data = transfer.body;
    if (ContentType)
        *ContentType = transfer.contentType;
    return true;
}

} // namespace

bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserName,
             const QString &Password, const QString &UserAgent, TFileURLs Files)
{
    return GetPageOrData(URL, Data, nullptr, Status, StatusText, UserName, Password, UserAgent, Files);
}

bool HttpGetPage(const QString &URL, QByteArray &Data, QString &ContentType, int &Status, QString &StatusText,
                 const QString &UserAgent, TFileURLs Files)
{
    ContentType.clear();
    return GetPageOrData(URL, Data, &ContentType, Status, StatusText, QString(), QString(), UserAgent, Files);
}

bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserAgent,
             TFileURLs Files)
{
    return HttpGet(URL, Data, Status, StatusText, QString(), QString(), UserAgent, Files);
}

bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, TFileURLs Files)
{
    return HttpGet(URL, Data, Status, StatusText, QString(), QString(), GetSystemUserAgent(), Files);
}

bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserName,
             const QString &Password, TFileURLs Files)
{
    return HttpGet(URL, Data, Status, StatusText, UserName, Password, GetSystemUserAgent(), Files);
}

bool IsBeyondRequestLength(const QString &URL)
{
    // A longer address is refused without encoding it: only its fragment, which is not sent,
    // could make it shorter.
    if (URL.size() > kMaxRequestURLBytes)
        return true;
    return RequestURL(URLToASCII(URL)).toUtf8().size() > kMaxRequestURLBytes;
}

bool CheckURL(QString &URL, int &Status, QString &StatusText)
{
    if (IsBeyondRequestLength(URL)) {
        StatusText = InternetErrorText(ieInvalidURL);
        return false;
    }
    QString address = URLToASCII(URL);
    TURLParts parts;
    if (!CrackURL(address, parts)) {
        StatusText = InternetErrorText(ieInvalidURL);
        return false;
    }
    if (parts.SchemeNo == TURLScheme::File)
        return QFile::exists(QString(URL).remove(QStringLiteral("file://"), Qt::CaseInsensitive));
    if (parts.SchemeNo != TURLScheme::HTTP && parts.SchemeNo != TURLScheme::HTTPS) {
        StatusText = QStringLiteral("Invalid Protocol");
        return false;
    }
    const QString agent = GetSystemUserAgent();
    QString error;
    auto fail = [&](const QString &text) {
        StatusText = text;
        return false;
    };
    Transfer first;
    if (!first.Get(address, agent, {}, {}, Redirects::Stop, Body::Read, error))
        return fail(error);
    Status = first.status;
    StatusText = first.statusText;
    QString location = first.location;
    // Permanent (301) and see-other (303) answers are followed here, so that URL ends as the
    // address that answered.
    QSet<QString> visited{address};
    for (int hop = 0; (Status == 301 || Status == 303); ++hop) {
        if (hop == kMaxCheckRedirects)
            return fail(FormatError(QStringLiteral("Too many redirects"), ieRedirectFailed));
        if (!location.isEmpty()) {
            address = CombineURL(address, location);
            URL = address;
        }
        if (visited.contains(address))
            return fail(FormatError(QStringLiteral("Redirect loop"), ieRedirectFailed));
        visited.insert(address);
        Transfer next;
        if (!next.Get(address, agent, {}, {}, Redirects::Stop, Body::Read, error))
            return fail(error);
        Status = next.status;
        StatusText = next.statusText;
        location = next.location;
    }
    if (IsRedirect(Status)) {
        // Other redirects are followed to their end; Status keeps the 3xx code, but a broken
        // target makes the check fail.
        Transfer followed;
        if (!followed.Get(address, agent, {}, {}, Redirects::Follow, Body::Read, error))
            return fail(error);
        StatusText = followed.statusText;
        return IsHttpStatusOK(followed.status);
    }
    return IsHttpStatusOK(Status);
}

bool GetURLInfo(const QString &URL, int &Status, QString &ContentType, qint64 &ContentLength)
{
    const QString address = URLToASCII(URL);
    TURLParts parts;
    if (!CrackURL(address, parts))
        return false;
    if (parts.SchemeNo == TURLScheme::File)
        return QFile::exists(parts.Path);
    if (parts.SchemeNo != TURLScheme::HTTP && parts.SchemeNo != TURLScheme::HTTPS)
        return false;
    Transfer transfer;
    QString error;
    if (!transfer.Get(address, QString(), {}, {}, Redirects::Follow, Body::Skip, error))
        return false;
    Status = transfer.status;
    if (transfer.contentLength >= 0)
        ContentLength = transfer.contentLength;
    if (!transfer.contentType.isEmpty())
        ContentType = transfer.contentType;
    return true;
}

QString InternetErrorText(int Code)
{
    if (Code == ieExtendedError && !t_lastResponseInfo.isEmpty())
        return FormatError(t_lastResponseInfo, Code);
    if (const char *message = ErrorMessage(Code))
        return FormatError(QString::fromLatin1(message), Code);
    if (Code > 0 && Code < 12000)
        return FormatError(QString::fromLocal8Bit(std::strerror(Code)), Code);
    return FormatError(QStringLiteral("Unknown error"), Code);
}

qint64 TransferTimeLimitSeconds(int timeoutSeconds, qint64 maxBytes)
{
    const qint64 bodySeconds = (std::max<qint64>(0, maxBytes) + kSlowestBytesPerSecond - 1) / kSlowestBytesPerSecond;
    return std::max(1, timeoutSeconds) + bodySeconds;
}

QString GetSystemUserAgent()
{
    // Linux has no system browser agent string; the program's own setting stands in for it.
    return g_UserAgent;
}
