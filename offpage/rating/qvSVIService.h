#pragma once
// The exchange with the maker's site value service ("/svi/sitevalue.php"): the HTTP client
// that talks to it with the wire settings the service knows, the three requests (check, data,
// post) with their check numbers, the post body and the three-line reply.
//
// Deliberate deviation: the host in a query is percent-encoded, so that an address whose host
// could not be split (ExtractHost then gives the whole text) cannot add query parameters.

#include <QByteArray>
#include <QString>

class TsviProject;

// What the client puts on the wire.
struct TSVIHttpSettings {
    QString UserAgent = QStringLiteral("Mozilla/4.0 (compatible; ICS)");
    QString Accept = QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
    QString PostContentType = QStringLiteral("application/x-www-form-urlencoded");
    int MaxRedirects = 5;
    int TimeoutSeconds = 30;
    // A proxy host; empty means a direct connection.
    QString ProxyHost, ProxyPort, ProxyUserName, ProxyPassword;
};

// A blocking HTTP/1.1 client on libcurl, one transfer handle per request. While a request
// runs on the main thread, the user interface's events are processed.
class TSVIHttpClient {
public:
    TSVIHttpSettings Settings;

    // True when the server answered with a status below 400; Reply gets the body. Otherwise
    // Error says why (the status line of an error status, or the transfer's error).
    bool Get(const QString &url, QByteArray &reply, QString &error);
    bool Post(const QString &url, const QByteArray &body, QByteArray &reply, QString &error);

private:
    bool Request(const QString &url, const QByteArray *postBody, QByteArray &reply, QString &error);
};

namespace qvSVIService {

inline constexpr char kCheckVerb[] = "checkurl";
inline constexpr char kDataVerb[] = "geturldata";
inline constexpr char kPostVerb[] = "posturldata";

// The check number of a text as the service reads it: a signed decimal number.
QString CheckNumber(const QString &text);
// server + "/svi/sitevalue.php?<verb>=<host>&crc=<check number of the host>".
QString RequestURL(const QString &server, const char *verb, const QString &host);
// "&Value=<rating>&crc2=<check of rating and host>&RawData=<XML>&Version=9.0" in the
// single-byte code page, the XML percent-encoded by PercentEncodeReserved.
QByteArray PostBody(const TsviProject &project, const QString &host);
// A reply of the check or the post: date, rating and "rank/total" on three lines go into the
// project. False, the project unchanged, when it has fewer than three lines (Error: the body,
// cut to 200 characters) or a rating outside 0..1,000,000 or a negative rank or total; a text
// that is no whole number an integer holds is outside every range.
bool ApplyReply(const QByteArray &body, TsviProject &project, QString &error);

} // namespace qvSVIService
