// The page worker's fetch: HTTP(S) on libcurl with one handle per thread, or a local file.

#include "qvSiteMapWorker.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "html/HTMLCharset.h"
#include "web/qvHTMLCompress.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <new>

namespace qvSiteMapTypes {

using qv::DateTimeToDayNumber;

namespace {

constexpr long kBlockSize = 32768;  // bytes between two abort checks
constexpr long kSiteCheckBlockSize = 2085; // the site check engine checks more often
constexpr int kMaxOwnRedirects = 5; // 301/303 hops the worker follows itself
constexpr long kMaxAutoRedirects = 10;

// One easy handle per pool thread, reused across pages (connections and DNS stay warm).
CURL *ThreadHandle()
{
    struct Cleanup {
        void operator()(CURL *c) const { curl_easy_cleanup(c); }
    };
    thread_local std::unique_ptr<CURL, Cleanup> handle(static_cast<CURL *>(NewTransferHandle()));
    return handle.get();
}

bool IsRedirect(int status)
{
    return status > 300 && status < 400;
}

// One response as its headers tell it; after automatic redirects the last response.
struct TResponse {
    int status = 0;
    QString statusText;
    QString location;
    QString contentType;
    qint64 contentLength = -1;
    QString lastModified;
};

// State of one curl_easy_perform.
struct TTransfer {
    THTTPThread *worker = nullptr;
    TResponse response;
    bool wantBody = false;  // an internal page: an HTML body is kept in body
    QByteArray *body = nullptr;
    qint64 maxBytes = 0;    // of decoded body
    qint64 written = 0;
    bool decided = false;
    bool stoppedAtBody = false;
    bool outOfMemory = false;
    bool tooLarge = false;

    static size_t OnHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TTransfer *>(self);
        const QString line = QString::fromLatin1(data, qsizetype(size * count)).trimmed();
        TResponse &r = t->response;
        if (line.startsWith(QLatin1String("HTTP/"))) {
            r = TResponse();
            r.status = line.section(u' ', 1, 1).toInt();
            r.statusText = line.section(u' ', 2).trimmed();
            t->decided = false;
        } else if (line.startsWith(QLatin1String("location:"), Qt::CaseInsensitive)) {
            r.location = line.mid(9).trimmed();
        } else if (line.startsWith(QLatin1String("content-type:"), Qt::CaseInsensitive)) {
            r.contentType = line.mid(13).trimmed();
        } else if (line.startsWith(QLatin1String("content-length:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
            if (ok)
                r.contentLength = length;
        } else if (line.startsWith(QLatin1String("last-modified:"), Qt::CaseInsensitive)) {
            r.lastModified = line.mid(14).trimmed();
        }
        return size * count;
    }

    static size_t OnBody(char *data, size_t size, size_t count, void *self)
    {
        auto *t = static_cast<TTransfer *>(self);
        const TResponse &r = t->response;
        if (!t->decided) {
            t->decided = true;
            // Only the body of an internal HTML page is downloaded; everything else is judged
            // by its headers, and redirect and error bodies are not wanted either.
            if (!(t->wantBody && t->body && !IsRedirect(r.status) && IsHttpStatusOK(r.status) &&
                  r.contentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive))) {
                t->stoppedAtBody = true;
                return 0;
            }
            // A declared length beyond the limit is not waited for.
            if (r.contentLength > t->maxBytes) {
                t->tooLarge = true;
                return 0;
            }
        }
        const qint64 bytes = qint64(size * count);
        if (t->written + bytes > t->maxBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->written += bytes;
        try { // no exception may cross libcurl
            if (t->body->isEmpty() && r.contentLength > 0)
                t->body->reserve(qsizetype(r.contentLength));
            t->body->append(data, qsizetype(bytes));
        } catch (const std::bad_alloc &) {
            t->outOfMemory = true;
            return 0;
        }
        return size * count;
    }

    static int OnProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<TTransfer *>(self)->worker->IsAborted() ? 1 : 0;
    }
};

QString FileErrorText(const QFileDevice &file)
{
    return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
}

QString FileErrorText(const QString &fileName, int error)
{
    return QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

// Writes a page's copy into the cache file. An existing file is written over in place and cut
// to the page's length: a new file beside it and a rename would take the folder's lock twice
// per page, and replacing a file makes the file system flush it at once. The lock on the file
// keeps two workers of one address from mixing their bytes. A cache is not flushed to disk: a
// copy lost to a crash is fetched again. The folder is made only when it is missing.
void WriteCacheFile(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(fileName);
    // Opening an existing file leaves the folder unlocked; only a new one needs O_CREAT.
    int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(fileName).path()))
        fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw ELinkCheckerException(FileErrorText(fileName, errno));
    const auto fail = [&](int error) {
        ::unlink(target.constData()); // no half-written page stays behind
        ::close(fd);
        throw ELinkCheckerException(FileErrorText(fileName, error));
    };
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            fail(errno);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    struct stat written{};
    if (::fstat(fd, &written) != 0)
        fail(errno);
    // A longer page of an earlier crawl leaves its tail behind the new bytes.
    if (written.st_size != off_t(bytes.size()) && ::ftruncate(fd, off_t(bytes.size())) != 0)
        fail(errno);
    if (::close(fd) != 0) // closing also releases the lock
        throw ELinkCheckerException(FileErrorText(fileName, errno));
}

} // namespace

namespace {

// "run-<process id>/" while this process has a cache of its own; set before workers start.
QString &PrivateCacheSubfolder()
{
    static QString subfolder;
    return subfolder;
}

const QString kPrivateCachePrefix = QStringLiteral("run-");

} // namespace

QString PageCacheFolder()
{
    return DataFolder + QStringLiteral("Cache/") + PrivateCacheSubfolder();
}

void UsePrivatePageCache()
{
    const QString shared = DataFolder + QStringLiteral("Cache/");
    QDir sharedDir(shared);
    for (const QString &folder : sharedDir.entryList({kPrivateCachePrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = folder.mid(kPrivateCachePrefix.size()).toLongLong(&ok);
        // A run that ended without its clean-up (killed, crashed) left its folder behind.
        if (ok && pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(sharedDir.filePath(folder)).removeRecursively();
    }
    PrivateCacheSubfolder() = kPrivateCachePrefix + QString::number(QCoreApplication::applicationPid()) + u'/';
    QDir().mkpath(PageCacheFolder());
}

void EmptyPageCache()
{
    QDir cache(PageCacheFolder());
    if (!PrivateCacheSubfolder().isEmpty()) {
        cache.removeRecursively();
        return;
    }
    for (const QString &file : cache.entryList(QDir::Files | QDir::Hidden))
        cache.remove(file);
}

QString PageCacheFileName(const QString &AURL)
{
    // A hash of the whole address: the eight digits of a CRC-32 let two pages share a file.
    const QByteArray digest = QCryptographicHash::hash(AURL.toUtf8(), QCryptographicHash::Sha256).toHex();
    return PageCacheFolder() + QString::fromLatin1(digest.left(40));
}

THTTPThread::THTTPThread(const TPageSettings &ASettings, quint64 ARecordId, quint32 AGeneration,
                         std::shared_ptr<std::atomic<bool>> AAbortFlag, const std::atomic<bool> *AEngineEnding)
    : FSettings(ASettings), FAbort(AAbortFlag ? std::move(AAbortFlag) : std::make_shared<std::atomic<bool>>(false)),
      FEngineEnding(AEngineEnding), FPacer(&TMetricsPacer::Shared())
{
    FResult.RecordId = ARecordId;
    FResult.Generation = AGeneration;
}

bool THTTPThread::IsAborted() const
{
    return FAbort->load() || (FEngineEnding && FEngineEnding->load());
}

void THTTPThread::CheckAborted()
{
    // No pause here: a page with many tag groups would otherwise wait for seconds.
    if (IsAborted()) {
        FResult.ErrorCode = kErrorOperationAborted;
        throw ELinkCheckerException(LinkCheckErrorText(kErrorOperationAborted));
    }
}

bool THTTPThread::IsValidHTMLExtension(const QString &AURL) const
{
    const QString extension = URLExtension(AURL);
    if (extension.isEmpty())
        return FSettings.OnPageTexts; // the site check engine takes "/about" for a page
    for (const QString &line : FSettings.ValidHTMLExtensions)
        if (!line.isEmpty() && extension.startsWith(line))
            return true;
    return false;
}

QString THTTPThread::RemoveSessionIDs(const QString &AURL) const
{
    return qvSiteMapTypes::RemoveSessionIDs(AURL, FSettings.SessionIDs);
}

bool THTTPThread::IsURLAllowed(const QString &AURL) const
{
    return qvSiteMapTypes::IsURLAllowed(AURL, FSettings.TextToSkip, FSettings.FolderToSkip);
}

TPageResult THTTPThread::Execute()
{
    FResult.Status = tsCompleted;
    FResult.Message = pmPageDone;
    FResult.Loc = FSettings.Loc;
    try {
        TURLParts parts;
        if (!CrackURL(FResult.Loc, parts))
            throw ELinkCheckerException(LinkCheckErrorText(ieInvalidURL));
        FResult.PageHost = parts.Host;
        CheckAborted();
        FResult.StatusDesc = QStringLiteral("OK");
        switch (parts.SchemeNo) {
        case TURLScheme::HTTP:
        case TURLScheme::HTTPS:
            FetchHTTP();
            break;
        case TURLScheme::File:
            ReadLocalFile();
            break;
        case TURLScheme::Unknown:
        case TURLScheme::FTP:
            throw ELinkCheckerException(QStringLiteral("Invalid Protocol"));
        }
        if (FSettings.BackLinksChecker && !FResult.PageHost.isEmpty())
            FResult.IPAddress = ResolveHost(FResult.PageHost);
    } catch (const ELinkCheckerException &e) {
        FResult.ErrorDesc = e.Message();
        FResult.StatusDesc = e.Message();
        const bool aborted = IsAborted();
        FResult.Aborted = aborted;
        FResult.Status = aborted ? tsAborted : tsFailed;
        FResult.Message = aborted ? pmPageAborted : pmPageFailed;
    } catch (const std::exception &e) {
        // Anything else (out of memory, a parser failure) still ends this page only.
        FResult.ErrorDesc = FResult.StatusDesc = QString::fromLocal8Bit(e.what());
        FResult.Status = tsFailed;
        FResult.Message = pmPageFailed;
    } catch (...) {
        FResult.ErrorDesc = FResult.StatusDesc = QStringLiteral("Unexpected failure");
        FResult.Status = tsFailed;
        FResult.Message = pmPageFailed;
    }
    return std::move(FResult);
}

void THTTPThread::RaiseTransferError(int curlCode)
{
    const int code = curlCode == CURLE_ABORTED_BY_CALLBACK && IsAborted() ? kErrorOperationAborted
                                                                          : TransferErrorCode(curlCode);
    FResult.ErrorCode = code;
    if (FResult.StatusCode == 0)
        FResult.StatusCode = code;
    throw ELinkCheckerException(LinkCheckErrorText(code));
}

void THTTPThread::FetchHTTP()
{
    CURL *c = ThreadHandle();
    if (!c)
        throw ELinkCheckerException(LinkCheckErrorText(ieInternalError));
    const bool internal = FSettings.IsLinkInternal;
    QByteArray bytes; // the page's body, up to the page size limit
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TTransfer transfer;
    transfer.worker = this;
    transfer.wantBody = internal;
    transfer.body = &bytes;
    transfer.maxBytes = FSettings.MaxPageBytes;
    const long timeLimit = long(TransferTimeLimitSeconds(g_Timeout, FSettings.MaxPageBytes));
    auto perform = [&](bool follow) {
        CheckAborted();
        curl_easy_reset(c);
        const QByteArray address = RequestURL(URLToASCII(FResult.Loc)).toUtf8();
        if (address.size() > kMaxRequestURLBytes) // libcurl would fail it as "out of memory"
            throw ELinkCheckerException(LinkCheckErrorText(ieInvalidURL));
        curl_easy_setopt(c, CURLOPT_URL, address.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        ApplyTransferOptions(c, GetSystemUserAgent());
        curl_easy_setopt(c, CURLOPT_BUFFERSIZE, FSettings.OnPageTexts ? kSiteCheckBlockSize : kBlockSize);
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxAutoRedirects);
        curl_easy_setopt(c, CURLOPT_TIMEOUT, timeLimit);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
        transfer.response = TResponse();
        transfer.decided = transfer.stoppedAtBody = transfer.outOfMemory = transfer.tooLarge = false;
        errorBuffer[0] = 0;
        const CURLcode result = curl_easy_perform(c);
        curl_off_t waited = 0; // microseconds
        if (curl_easy_getinfo(c, CURLINFO_STARTTRANSFER_TIME_T, &waited) == CURLE_OK)
            FResult.ServerWaitMs += qint64(waited / 1000);
        if (transfer.outOfMemory)
            throw std::bad_alloc();
        if (transfer.tooLarge) {
            bytes = QByteArray(); // the part read goes
            throw ELinkCheckerException(PageLargerText(FSettings.MaxPageBytes));
        }
        if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && transfer.stoppedAtBody)) {
            NoteTransferDetail(QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result)));
            RaiseTransferError(result);
        }
        CheckAborted();
    };

    perform(false);
    FResult.StatusCode = transfer.response.status;
    FResult.StatusDesc = transfer.response.statusText;
    // Permanent and see-other answers are followed here so that Loc ends as the page's
    // address. A chain that comes back to an address it passed, or still redirects after
    // the last hop, has no page: the link is broken, under the address it named.
    const QString requested = FResult.Loc;
    const QString requestedHost = FResult.PageHost;
    QStringList passed{FResult.Loc};
    bool loop = false;
    for (int hop = 0; hop < kMaxOwnRedirects && (FResult.StatusCode == 301 || FResult.StatusCode == 303); ++hop) {
        if (!transfer.response.location.isEmpty()) {
            // The target as the server wrote it, escapes and all; only a web page is followed.
            const QString target = ResolveLink(FResult.Loc, transfer.response.location);
            TURLParts parts;
            if (!CrackURL(target, parts) || (parts.SchemeNo != TURLScheme::HTTP && parts.SchemeNo != TURLScheme::HTTPS)) {
                FResult.ErrorCode = ieRedirectFailed;
                throw ELinkCheckerException(
                    QStringLiteral("Redirection to an address that is not http or https refused: %1")
                        .arg(target.isEmpty() ? transfer.response.location : target));
            }
            if (passed.contains(target)) {
                loop = true;
                break;
            }
            passed << target;
            FResult.Loc = target;
            FResult.PageHost = parts.Host;
        }
        perform(false);
        FResult.StatusCode = transfer.response.status;
        FResult.StatusDesc = transfer.response.statusText;
    }
    if (FResult.StatusCode == 301 || FResult.StatusCode == 303) {
        const QString last = FResult.Loc;
        FResult.Loc = requested;
        FResult.PageHost = requestedHost;
        FResult.ErrorCode = ieRedirectFailed;
        throw ELinkCheckerException(loop ? QStringLiteral("Redirection loop: %1 leads back to an address passed before").arg(last)
                                         : QStringLiteral("More than %1 redirections, the last to %2").arg(kMaxOwnRedirects).arg(last));
    }
    if (IsRedirect(FResult.StatusCode) && FResult.StatusCode != 301 && FResult.StatusCode != 303) {
        // Other redirections are left to libcurl; the first status and reason phrase stay.
        perform(true);
    }
    if (!IsHttpStatusOK(FResult.StatusCode))
        throw ELinkCheckerException(FResult.StatusDesc);

    const TResponse &r = transfer.response;
    if (r.contentLength >= 0)
        FResult.DocSize = r.contentLength;
    if (!r.contentType.isEmpty())
        FResult.ContentType = r.contentType;
    QDateTime modified;
    if (!r.lastModified.isEmpty()) {
        const time_t seconds = curl_getdate(r.lastModified.toLatin1().constData(), nullptr);
        struct tm local{};
        // The header is GMT; the program keeps local time. The fields of localtime_r are
        // taken as they are: QDateTime's own conversion would read the time zone file anew
        // on every call, several times a page.
        if (seconds >= 0 && localtime_r(&seconds, &local))
            modified = QDateTime(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                                 QTime(local.tm_hour, local.tm_min, local.tm_sec), Qt::UTC);
    }
    FResult.Lastmod = DateTimeToDayNumber(modified.isValid() ? modified : QDateTime::currentDateTime());

    const bool html = FResult.ContentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive);
    if (!internal || !html || IsRedirect(r.status))
        return; // judged by its headers alone (a redirect without end has no page)
    // The page's size is its body as read: a compressed answer's Content-Length is only what
    // it took on the wire.
    FResult.DocSize = bytes.size();
    // Written on this thread before the parse: a writer thread beside the parse saved less
    // than the two thread wake-ups it cost each page. A page whose parse fails still names it.
    const QString cacheName = PageCacheFileName(FResult.Loc);
    WriteCacheFile(cacheName, bytes);
    FResult.CachedFile = cacheName;
    QByteArray charset;
    const QString page = DecodeHTML(bytes, FResult.ContentType.toLatin1(), &charset);
    if (FSettings.AutoCompress)
        WriteCompressedCopy(bytes, charset, cacheName + QStringLiteral(".cmp"));
    ParsePage(page, charset);
}

void THTTPThread::WriteCompressedCopy(const QByteArray &bytes, const QByteArray &charset, const QString &fileName)
{
    CheckAborted();
    QDir().mkpath(QFileInfo(fileName).path());
    // The copy replaces the page on the site: it keeps the page's bytes and encoding.
    const QByteArray compacted = CompressHTMLBytes(bytes, charset);
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(compacted) != compacted.size() || !out.commit())
        throw ELinkCheckerException(FileErrorText(out));
    FResult.CompressedFileName = fileName;
    FResult.CompressedFileSize = compacted.size();
    CheckAborted();
}

void THTTPThread::ReadLocalFile()
{
    FRawLinkFile = true;
    const QString path =
        CanonicalizeURL(FResult.Loc, ICU_DECODE | ICU_NO_ENCODE).remove(QStringLiteral("file://"), Qt::CaseInsensitive);
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        FResult.Lastmod = DateTimeToDayNumber(info.lastModified());
        FResult.DocSize = info.size();
        FResult.StatusCode = 200;
        FResult.CachedFile = path;
    } else {
        FResult.StatusCode = ENOENT;
        FResult.StatusDesc = QString::fromLocal8Bit(std::strerror(ENOENT));
    }
    if (!IsValidHTMLExtension(path))
        return;
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        throw ELinkCheckerException(FileErrorText(page));
    const QByteArray bytes = page.readAll();
    QByteArray charset;
    const QString text = DecodeHTML(bytes, {}, &charset);
    // Its first 1024 bytes (or their characters, in a set of more bytes a character) name it HTML.
    if (!QStringView(text).left(1024).contains(QLatin1StringView("<html"), Qt::CaseInsensitive))
        return;
    FResult.ContentType = QStringLiteral("text/html");
    if (FSettings.AutoCompress) // into the cache, never beside the site's own files
        WriteCompressedCopy(bytes, charset, PageCacheFileName(FResult.Loc) + QStringLiteral(".cmp"));
    if (FSettings.IsLinkInternal)
        ParsePage(text, charset);
}

} // namespace qvSiteMapTypes
