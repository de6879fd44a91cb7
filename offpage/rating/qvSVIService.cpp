/*
 * Builds the query address and post body of the site value exchange, moves them with one libcurl
 * transfer, and turns the answer into date, rating, rank and total of a project. Get and Post both
 * end in Request, which hands a reply out only on success and a readable error text otherwise.
 * RequestURL and PostBody prepare what is sent and ApplyReply reads what came back; the caller
 * joins these steps. The curl callbacks share one reply state that belongs to a single request, so
 * nothing but the client's Settings outlives a call.
 */
#include "qvSVIService.h"

#include "qvSVIProject.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

// Far above any reply of the service; a reply must not grow without end.
constexpr qsizetype kMaxReplyBytes = 16 * 1024 * 1024;

// What the two receiving callbacks collect. It lives on the stack of Request, so it must stay
// there until the transfer has ended.
struct TReplyState {
    QByteArray body;
    QString statusLine;
};

size_t OnBody(char *data, size_t size, size_t count, void *state)
{
    auto *reply = static_cast<TReplyState *>(state);
    // The size is tested before the append, so the body never passes the limit. A count other than
    // the one offered makes curl stop with an error, and Request then fails without touching the
    // caller's reply.
    if (reply->body.size() + qsizetype(size * count) > kMaxReplyBytes)
        return 0; // ends the transfer as a write error
    reply->body.append(data, qsizetype(size * count));
    return size * count;
}

size_t OnHeader(char *data, size_t size, size_t count, void *state)
{
    const QString line = QString::fromLatin1(data, qsizetype(size * count)).trimmed();
    if (line.startsWith(QLatin1String("HTTP/"))) {
        auto *reply = static_cast<TReplyState *>(state);
        // Everything after the first space is kept: "HTTP/1.1 404 Not Found" gives "404 Not
        // Found". A line without a reason gives just "404".
        reply->statusLine = line.section(u' ', 1); // "404 Not Found"
        reply->body.clear();                       // a new response after a redirect
    }
    return size * count;
}

// Keeps the window alive while a request waits on the main thread.
int OnProgress(void *, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const QCoreApplication *app = QCoreApplication::instance();
    // Events belong to the main thread, so a request on a worker thread skips this. Handlers that
    // run here may change the program's state while Request is still waiting, so callers must not
    // expect it unchanged after a call.
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    // Zero lets the transfer go on; another value would abort it.
    return 0;
}

// One deleter for both kinds of curl object. The pointer type picks the overload, and unique_ptr
// doesn't call it for a null pointer.
struct TCurlCleanup {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// A reply of any size may become a failure's message; a message is cut to a readable length.
constexpr qsizetype kMaxErrorTextLength = 200;

QString SVIServiceErrorText(const QString &text)
{
    // A text of 250 characters becomes 203: the first 200 and three dots. One of exactly 200 stays
    // whole.
    return text.size() > kMaxErrorTextLength ? text.left(kMaxErrorTextLength) + QStringLiteral("...") : text;
}

// A number of a reply: a whole number of decimal digits that an integer holds. Anything else
// ("abc", "1e12", "400000.5", digits beyond an integer) is no value at all (false), not a 0 the
// service never sent.
bool ReplyInteger(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

bool TSVIHttpClient::Get(const QString &url, QByteArray &reply, QString &error)
{
    return Request(url, nullptr, reply, error);
}

bool TSVIHttpClient::Post(const QString &url, const QByteArray &body, QByteArray &reply, QString &error)
{
    return Request(url, &body, reply, error);
}

// A null postBody makes a GET, any other pointer a POST, even for an empty body. Only one of reply
// and error is written: reply on success, error on failure.
bool TSVIHttpClient::Request(const QString &url, const QByteArray *postBody, QByteArray &reply, QString &error)
{
    std::unique_ptr<CURL, TCurlCleanup> handle(static_cast<CURL *>(NewTransferHandle()));
    CURL *c = handle.get();
    if (!c) {
        error = InternetErrorText(ieInternalError);
        return false;
    }
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    // Both the first address and the targets of redirects are held to these two protocols, so a
    // redirect can't lead to a local file, for example.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // The temporary byte array dies at the end of this line, which is fine because curl copies
    // string options. The post body and the header list further down are not copied.
    curl_easy_setopt(c, CURLOPT_USERAGENT, Settings.UserAgent.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(Settings.MaxRedirects));
    // The limit covers the whole transfer, redirects included, not each wait for data.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(Settings.TimeoutSeconds));
    // The proxy of the settings or none: the environment's proxy is not the user's choice here.
    curl_easy_setopt(c, CURLOPT_PROXY, Settings.ProxyHost.toUtf8().constData());
    if (!Settings.ProxyHost.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXYPORT, Settings.ProxyPort.toLong());
        if (!Settings.ProxyUserName.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, Settings.ProxyUserName.toUtf8().constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, Settings.ProxyPassword.toUtf8().constData());
        }
    }

    curl_slist *headers = curl_slist_append(nullptr, ("Accept: " + Settings.Accept).toUtf8().constData());
    headers = curl_slist_append(headers, "Pragma: no-cache");
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    if (postBody) {
        headers = curl_slist_append(headers, ("Content-Type: " + Settings.PostContentType).toUtf8().constData());
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(postBody->size()));
        // curl keeps only this pointer, so the caller's body has to live until the transfer is
        // over. The size is given separately because the body is not measured by a closing zero.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->constData());
    }
    // Owns the list from here on, past the transfer that reads it and through every early return.
    const std::unique_ptr<curl_slist, TCurlCleanup> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    TReplyState state;
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &state);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    // curl calls the progress function only when this option is off; without it the window would
    // freeze during a request.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        error = InternetErrorText(TransferErrorCode(result));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // By default curl reports a 404 as a successful transfer, so the status needs its own test.
    // Anything below 400 counts as success, also a 3xx answer that was not followed.
    if (status >= 400) {
        error = state.statusLine.isEmpty() ? QString::number(status) : SVIServiceErrorText(state.statusLine);
        return false;
    }
    reply = state.body;
    return true;
}

namespace qvSVIService {

QString CheckNumber(const QString &text)
{
    // The cast makes values above 2147483647 negative: 4294967295 is written as -1.
    return QString::number(qint32(SiteValueRequestCheck(text)));
}

QString RequestURL(const QString &server, const char *verb, const QString &host)
{
    // The check is taken from the plain host, not from its encoded form. All three texts go into
    // one arg call on purpose: with chained calls, an encoded slash "%2F" in the host would be
    // taken for the placeholder %2.
    return server + QStringLiteral("/svi/sitevalue.php?%1=%2&crc=%3")
                        .arg(QLatin1String(verb), QString::fromLatin1(QUrl::toPercentEncoding(host)), CheckNumber(host));
}

QByteArray PostBody(const TsviProject &project, const QString &host)
{
    // The same digits serve as the value and as the start of the checked text, so the two can't
    // differ. Rating 500000 and host "a.com" are checked as "500000a.com".
    const QString rating = QString::number(project.Rating());
    return ToAnsiString(QStringLiteral("&Value=") + rating)
           + ToAnsiString(QStringLiteral("&crc2=") + CheckNumber(rating + host))
           + ToAnsiString(QStringLiteral("&RawData=") + PercentEncodeReserved(project.GetXML()))
           + ToAnsiString(QStringLiteral("&Version=9.0"));
}

bool ApplyReply(const QByteArray &body, TsviProject &project, QString &error)
{
    const QString text = AnsiToString(body).trimmed();
    // "\r\n" comes first in the pattern so that it counts as one break; otherwise an empty line
    // would appear between two lines and shift the rating.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() < 3) {
        error = SVIServiceErrorText(text);
        return false;
    }
    // A number that is not a whole number in its range refuses the reply.
    int rating = 0;
    if (!ReplyInteger(lines[1], rating) || rating < 0 || rating > TsviProject::kMaxRating) {
        error = SVIServiceErrorText(QStringLiteral("Rating out of range: ") + lines[1].trimmed());
        return false;
    }
    // A third line without a slash is accepted and leaves rank and total as they are. "17/90000"
    // gives rank 17 and total 90000, while "17/" is refused because its second half is no number.
    const qsizetype slash = lines[2].indexOf(u'/');
    int rank = 0, total = 0;
    const bool rankRead = slash < 0
                          || (ReplyInteger(lines[2].left(slash), rank) && ReplyInteger(lines[2].mid(slash + 1), total));
    if (!rankRead || rank < 0 || total < 0) {
        error = SVIServiceErrorText(QStringLiteral("Rank out of range: ") + lines[2].trimmed());
        return false;
    }
    // The setters run only after all checks have passed, which keeps a refused reply from changing
    // half of the project. An unreadable date is no reason to refuse: ParseSVIDateTime then gives
    // the current time.
    project.SetLastUpdated(ParseSVIDateTime(lines[0]));
    project.SetRating(rating);
    if (slash >= 0) {
        project.SetRank(rank);
        project.SetTotal(total);
    }
    return true;
}

} // namespace qvSVIService
