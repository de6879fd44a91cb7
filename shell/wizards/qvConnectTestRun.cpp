/*
 * Performs one HTTP request with libcurl and turns what the library reports into log lines.
 * RunConnectTest sets up the handle and blocks in curl_easy_perform; meanwhile curl calls OnDebug,
 * OnBody and OnProgress, which share one TTestTransfer that holds the log, the collected body and
 * the latest status line. The test passes only when the transfer succeeds and the trimmed body
 * equals the expected text. The proxy and log helpers supply the input and the text format.
 */
#include "qvConnectTestRun.h"

#include "app/qvUtilsSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QTime>

#include <curl/curl.h>

#include <memory>

namespace qv {
namespace {

constexpr long kTimeoutSeconds = 30;
constexpr long kMaxRedirects = 5;
constexpr int kEventPumpMs = 50; // the window stays painted while the request runs

const char *const kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

// State of one request, reached by the callbacks through curl's user pointers. It lives on
// RunConnectTest's stack, so it must stay in place until the transfer is over.
struct TTestTransfer {
    // Not owned: the caller's list, which grows while the request runs.
    QStringList *log = nullptr;
    QByteArray body;
    // The last "HTTP/..." line received, repeated in every later log line. After a redirect the
    // status of the new response replaces it.
    QString lastResponse;
    bool sending = false;
    QDeadlineTimer nextPump{kEventPumpMs};

    void Add(const char *event, const QString &detail = {})
    {
        log->append(ConnectTestLogLine(QString::fromLatin1(event), lastResponse, detail));
    }

    // Only the request line is logged, not the header lines after it. From "GET /test HTTP/1.0"
    // the first entry gets "GET" as its detail and the command entry the whole line.
    void RequestHeaderSent(const QByteArray &header)
    {
        const QString command = QString::fromLatin1(header.left(header.indexOf('\n'))).trimmed();
        Add("HttpCli1BeforeHeaderSend", command.section(QLatin1Char(' '), 0, 0));
        Add("HttpCli1RequestHeaderBegin");
        Add("HttpCli1Command", command);
        Add("HttpCli1RequestHeaderEnd");
    }

    // curl hands over response headers one line at a time. A status line is remembered, the empty
    // line that ends the headers is logged as the start of the document, and other headers leave
    // no trace.
    void ResponseHeaderLine(const QByteArray &line)
    {
        const QString text = QString::fromLatin1(line).trimmed();
        if (text.startsWith(QLatin1String("HTTP/")))
            lastResponse = text;
        else if (text.isEmpty())
            Add("HttpCli1DocBegin");
    }

    // The begin event is logged once, before the first block; each block then adds its own data
    // event.
    void DataSent()
    {
        if (!sending)
            Add("HttpCli1SendBegin");
        sending = true;
        Add("HttpCli1SendData");
    }
};

// The data is not zero-terminated, so it is copied with its given length. curl requires the return
// value 0.
int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *transfer = static_cast<TTestTransfer *>(user);
    const QByteArray bytes(data, qsizetype(size));
    switch (type) {
    case CURLINFO_HEADER_OUT: transfer->RequestHeaderSent(bytes); break;
    case CURLINFO_HEADER_IN: transfer->ResponseHeaderLine(bytes); break;
    case CURLINFO_DATA_IN: transfer->Add("HttpCli1DocData"); break;
    case CURLINFO_DATA_OUT: transfer->DataSent(); break;
    // curl's own remarks and the raw TLS bytes stay out of the log.
    case CURLINFO_TEXT:
    case CURLINFO_SSL_DATA_IN:
    case CURLINFO_SSL_DATA_OUT:
    case CURLINFO_END: break;
    }
    return 0;
}

// Returning fewer bytes than were received would make curl abort the transfer with a write error.
size_t OnBody(char *data, size_t size, size_t count, void *user)
{
    static_cast<TTestTransfer *>(user)->body.append(data, qsizetype(size * count));
    return size * count;
}

// Processes window events at most once per 50 ms: with calls 10, 40 and 60 ms after the start,
// only the third does so, and the next is due 50 ms after that. A return value other than 0 would
// cancel the request.
int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<TTestTransfer *>(user);
    if (transfer->nextPump.hasExpired()) {
        // Mouse and key input stays in the queue, so no click is handled in the middle of the
        // request.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        transfer->nextPump.setRemainingTime(kEventPumpMs);
    }
    return 0;
}

QString Stars(const QString &text) { return QString(text.size(), QLatin1Char('*')); }

} // namespace

// Without a server the result is a fresh default, which also drops a port the lookup may have set;
// credentials are asked for only when there is a server.
TTestProxy SystemTestProxy()
{
    TTestProxy proxy;
    GetSystemProxy(QStringLiteral("http"), proxy.Server, proxy.Port);
    if (proxy.Server.isEmpty())
        return {};
    proxy.Use = true;
    GetSystemProxyCredentials(QStringLiteral("http"), proxy.UserName, proxy.Password);
    return proxy;
}

QStringList ConnectTestLogHeader(const QString &logStarted, const QDateTime &now, const TTestProxy &proxy)
{
    return {logStarted + QLocale::system().toString(now, QLocale::ShortFormat),
            QString(),
            QStringLiteral("Use HTTP Proxy = ") + (proxy.Use ? QStringLiteral("True") : QStringLiteral("False")),
            QStringLiteral("HTTP Proxy Server = ") + proxy.Server,
            QStringLiteral("HTTP Proxy Port = ") + proxy.Port,
            QStringLiteral("HTTP Proxy UserName = ") + Stars(proxy.UserName),
            QStringLiteral("HTTP Proxy Password = ") + Stars(proxy.Password),
            QString()};
}

// A finished request gives, for example, "HttpCli1RequestDone (14:03:05.120): HTTP/1.0 200 OK
// ErrorCode=0". Before the first response the status part is empty, which leaves two blanks after
// the colon.
QString ConnectTestLogLine(const QString &event, const QString &lastResponse, const QString &detail)
{
    return event + QStringLiteral(" (") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))
           + QStringLiteral("): ") + lastResponse + QLatin1Char(' ') + detail;
}

bool RunConnectTest(const QString &url, const TTestProxy &proxy, const QString &expectedBody, QStringList &log)
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle) {
        log << QStringLiteral("The HTTP client could not be created");
        return false;
    }
    CURL *c = handle.get();
    TTestTransfer transfer;
    transfer.log = &log;
    // Starts out zeroed, so that an empty first character later means curl left no message.
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8(), server = proxy.Server.toUtf8(),
                     user = proxy.UserName.toUtf8(), password = proxy.Password.toUtf8();
    // curl does not copy the header list, so it has to outlive the transfer; the smart pointer
    // frees it on every return.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(curl_slist_append(nullptr, kAccept),
                                                                              &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Both the address and the targets of redirects are limited to HTTP and HTTPS; another scheme
    // makes the transfer fail.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible)");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
    // The limit covers the whole transfer, redirects included, not each connection.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // the debug callback sees every step
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &OnDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Progress reports are off by default; without this line OnProgress would not be called and
    // the window would not be repainted.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // The test decides about the proxy alone: the environment's proxy settings do not apply.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
    if (proxy.Use) {
        curl_easy_setopt(c, CURLOPT_PROXY, server.constData());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(c, CURLOPT_PROXYPORT, proxy.Port.toLong());
        // Without a user name no credentials are set, even if a password was typed.
        if (!proxy.UserName.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.constData());
        }
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    }
    const CURLcode result = curl_easy_perform(c);
    // Logged for success and failure alike, before the result is judged; a timeout, for example,
    // gives "ErrorCode=28".
    transfer.Add("HttpCli1RequestDone", QStringLiteral("ErrorCode=") + QString::number(quint16(result)));
    // An HTTP error status such as 404 still counts as CURLE_OK here, as curl is not told to fail
    // on it; the comparison of the body then decides.
    if (result != CURLE_OK) {
        log << QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
        return false;
    }
    const QString body = QString::fromLatin1(transfer.body).trimmed();
    if (body == expectedBody.trimmed())
        return true;
    // At most 200 characters are logged, so that a whole error page does not flood the log.
    log << QStringLiteral("Answer: %1").arg(body.left(200));
    return false;
}

} // namespace qv
