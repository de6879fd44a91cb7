/*
 * Runs one GET at a time through libcurl's multi interface, so that the caller is asked between
 * short waits whether to go on. ProbeFile and DownloadFile each build a TUpdateTransfer, give it a
 * body handler and call Get. The header callback fills in status, length and date before the first
 * body block reaches that handler, so it can refuse a body by what the headers said. A stop by the
 * handler counts as an answered request, and the caller then works out the reason from its own
 * flags.
 */
#include "skUpdateTransfer.h"

#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvHostMapping.h"

#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace sk {
namespace {

constexpr long kBlockSize = 16384; // bytes between two progress reports
constexpr long kTickMs = 50;       // the longest a transfer waits before its caller is asked again

bool IsDownloadStatus(int status) { return status >= 200 && status <= 399; }

QString UpdateTransferText(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdate"), QString::fromLatin1(key)); }

// Two overloads let one deleter serve both easy handles and header lists held in a unique_ptr.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

struct CurlMultiDeleter {
    void operator()(CURLM *m) const { curl_multi_cleanup(m); }
};

// Runs the transfer, asking keepGoing between waits of at most kTickMs; a refusal ends it as
// cancelled.
CURLcode PerformAsking(CURL *c, const std::function<bool()> &keepGoing)
{
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
            break;
        // Returns early when a socket becomes ready, so keepGoing may be asked more often than
        // every kTickMs, but never much later.
        curl_multi_poll(multi.get(), nullptr, 0, kTickMs, nullptr);
        // An empty keepGoing means the transfer cannot be cancelled from here. A transfer that has
        // just finished leaves the loop above without asking, so a complete answer is not turned
        // into a cancellation.
        if (keepGoing && !keepGoing()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }
    int left = 0;
    // The transfer's own result, such as a timeout or a failed connection, is reported only
    // through this queue; running reaching 0 says nothing about success.
    while (const CURLMsg *message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == c)
            result = message->data.result;
    // The easy handle belongs to Get and lives on for curl_easy_getinfo, so it is detached before
    // the multi handle is destroyed on return.
    curl_multi_remove_handle(multi.get(), c);
    return result;
}

// One GET; the body goes to `onBody`, which may stop the transfer by returning false.
class TUpdateTransfer {
public:
    std::function<bool(const char *data, size_t size)> onBody;
    int status = 0;             // of the last response, from its status line
    QString reason;             // the reason phrase of the last response
    qint64 contentLength = -1;  // of the last response
    QDateTime lastModified;
    // Tells a stop wanted by onBody apart from other failures, since libcurl reports a short count
    // from the write callback as CURLE_WRITE_ERROR.
    bool stopped = false;       // onBody refused more

    // False on a transfer failure (not on a stop by onBody) with error and errorCode set. The
    // transfer ends after the time limit for a body of maxBytes; keepGoing is asked while it runs.
    bool Get(const QString &url, qint64 maxBytes, const std::function<bool()> &keepGoing, int &status, QString &error,
             int &errorCode)
    {
        std::unique_ptr<CURL, CurlDeleter> handle(static_cast<CURL *>(NewTransferHandle()));
        CURL *c = handle.get();
        if (!c) {
            errorCode = ieInternalError;
            error = InternetErrorText(errorCode);
            return false;
        }
        const QByteArray address = RequestURL(URLToASCII(url)).toUtf8();
        curl_easy_setopt(c, CURLOPT_URL, address.constData());
        // The first address and the targets of redirects are restricted by separate options, so
        // both are needed.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        ApplyTransferOptions(c, GetSystemUserAgent());
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TransferTimeLimitSeconds(g_Timeout, maxBytes)));
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kBlockSize);
        std::unique_ptr<curl_slist, CurlDeleter> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        std::unique_ptr<curl_slist, CurlDeleter> connectTo;
        // An entry reads "name::host:". The empty port after the name matches any port, and the
        // empty last one keeps the port of the URL. release() comes first because
        // curl_slist_append returns the same head for a list that is not empty, and reset() would
        // otherwise free the list it is being given.
        for (const auto &[name, host] : qv::HostMappings())
            connectTo.reset(curl_slist_append(connectTo.release(), QStringLiteral("%1::%2:").arg(name, host).toUtf8().constData()));
        curl_easy_setopt(c, CURLOPT_CONNECT_TO, connectTo.get());
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TUpdateTransfer::OnHeader);
        // Both callbacks get this object as their last argument, so it must stay in place until
        // the transfer is over.
        curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TUpdateTransfer::OnData);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
        const CURLcode result = PerformAsking(c, keepGoing);
        long code = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        // The parameter hides the member of the same name: this sets the caller's variable, while
        // the callbacks work with the member that OnHeader fills. It is 0 when no response came.
        status = int(code);
        if (result == CURLE_OK || (result == CURLE_WRITE_ERROR && stopped))
            return true;
        // detail starts out empty, so the general text for the code is used when libcurl wrote
        // nothing more exact.
        NoteTransferDetail(QString::fromUtf8(detail[0] ? detail : curl_easy_strerror(result)));
        errorCode = TransferErrorCode(result);
        error = InternetErrorText(errorCode);
        return false;
    }

private:
    // Called once for each header line, those of redirect responses included. Returning anything
    // but the full size would end the transfer.
    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TUpdateTransfer *>(self);
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        // Matches a header by its name in any case; the name passed in must be lower-case, as only
        // the line is lowered. "Content-Length: 512" gives "512" for "content-length".
        const auto value = [&line](const char *name) -> std::optional<QByteArray> {
            const QByteArray prefix = QByteArray(name) + ':';
            if (!line.toLower().startsWith(prefix))
                return std::nullopt;
            return line.mid(prefix.size()).trimmed();
        };
        // "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found"; "HTTP/2 200" gives an
        // empty reason. Length and date are reset so that those of a redirect are not taken for
        // the final file's.
        if (line.startsWith("HTTP/")) { // a new response, after a redirect
            const QList<QByteArray> parts = line.split(' ');
            t->status = parts.size() > 1 ? parts[1].toInt() : 0;
            t->reason = QString::fromLatin1(parts.mid(2).join(' '));
            t->contentLength = -1;
            t->lastModified = {};
        } else if (const auto length = value("content-length")) {
            bool ok = false;
            const qint64 bytes = length->toLongLong(&ok);
            t->contentLength = ok ? bytes : -1;
        } else if (const auto date = value("last-modified")) {
            const time_t seconds = curl_getdate(date->constData(), nullptr);
            // curl_getdate gives -1 for a date it cannot read; lastModified then stays invalid and
            // ProbeFile uses the current time.
            if (seconds >= 0)
                t->lastModified = QDateTime::fromSecsSinceEpoch(seconds);
        }
        return size * count;
    }

    static size_t OnData(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TUpdateTransfer *>(self);
        if (t->onBody && t->onBody(data, size * count))
            return size * count;
        t->stopped = true;
        return 0; // ends the transfer
    }
};

} // namespace

bool ProbeFile(const QString &url, TProbe &probe, QString &error, const TDownloadProgress &progress)
{
    int errorCode = 0;
    TUpdateTransfer transfer;
    // A GET stopped at its first body block: by then the headers are in, and Get reports the stop
    // as an answer. An empty body ends normally without this being called.
    transfer.onBody = [](const char *, size_t) { return false; }; // the body is not read
    const auto keepGoing = [&progress] { return !progress || progress(0, -1); };
    if (!transfer.Get(url, 0, keepGoing, probe.Status, error, errorCode))
        return false;
    probe.Size = std::max<qint64>(0, transfer.contentLength);
    probe.Date = transfer.lastModified.isValid() ? transfer.lastModified : QDateTime::currentDateTime();
    return true;
}

bool DownloadFile(const QString &url, const QString &localFile, qint64 maxBytes, const TDownloadProgress &progress,
                  QString &statusText, int &status)
{
    QFile file(localFile);
    // A file left from an earlier attempt must go now, because the check for an empty body below
    // takes an existing file as one written by this download.
    QFile::remove(localFile);
    bool tooLarge = false, cancelled = false, writeFailed = false;
    qint64 written = 0;
    TUpdateTransfer transfer;
    transfer.onBody = [&](const char *data, size_t size) {
        if (!file.isOpen()) {
            // The first block: the status is known, and so is the announced length. The body
            // of a refused status is not kept.
            if (!IsDownloadStatus(transfer.status))
                return false;
            // An unknown length is -1 and passes; the running total below then enforces the limit.
            // With maxBytes 1000, an announced 5000 is refused before the file is created.
            if (transfer.contentLength > maxBytes) {
                tooLarge = true;
                return false;
            }
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                writeFailed = true;
                return false;
            }
        }
        written += qint64(size);
        if (written > maxBytes) {
            tooLarge = true;
            return false;
        }
        if (file.write(data, qint64(size)) != qint64(size)) {
            writeFailed = true;
            return false;
        }
        if (progress && !progress(written, transfer.contentLength)) {
            cancelled = true;
            return false;
        }
        return true;
    };
    const auto keepGoing = [&] {
        // A refusal here makes Get return false, so its text comes from error; a refusal in onBody
        // counts as answered and is reported through the cancelled branch below.
        cancelled = progress && !progress(written, transfer.contentLength);
        return !cancelled;
    };
    QString error;
    int errorCode = 0;
    const bool answered = transfer.Get(url, maxBytes, keepGoing, status, error, errorCode);
    file.close();
    const bool statusRefused = answered && !IsDownloadStatus(status);
    // The status is checked again because an error answer without a body never reaches onBody and
    // so does not set stopped.
    const bool ok = answered && !transfer.stopped && !statusRefused;
    if (ok && !file.exists() && !file.open(QIODevice::WriteOnly)) // an empty body still makes a file
        writeFailed = true;
    file.close();
    if (ok && !writeFailed) {
        statusText = transfer.reason;
        return true;
    }
    QFile::remove(localFile);
    // The order matters: a refused status with a body also sets stopped, so it is named before the
    // reasons onBody notes. A status without a reason phrase gives just "404", as the trailing
    // blank is trimmed.
    if (!answered)
        statusText = error;
    else if (statusRefused)
        statusText = QStringLiteral("%1 %2").arg(status).arg(transfer.reason).trimmed();
    else if (tooLarge)
        statusText = UpdateTransferText("strTooLarge").arg(maxBytes);
    else if (cancelled)
        statusText = InternetErrorText(ieOperationCancelled);
    else
        statusText = QStringLiteral("%1: %2").arg(localFile, file.errorString());
    return false;
}

} // namespace sk
