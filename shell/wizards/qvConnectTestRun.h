#pragma once
// The request of the connection test wizard, without its window: one GET of the test address
// over HTTP/1.0 (directly or through an HTTP proxy), every step of the client logged as a
// time-stamped line.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qv {

struct TTestProxy {
    bool Use = false;
    QString Server;
    QString Port;
    QString UserName;
    QString Password;
};

// The system's HTTP proxy: host, port and "user:password@" credentials; unused and empty
// when the system sets none.
TTestProxy SystemTestProxy();

// The log's head: `logStarted` ("Log Started - ") with the time, the proxy settings (user name
// and password as one "*" per character) and empty lines around them.
QStringList ConnectTestLogHeader(const QString &logStarted, const QDateTime &now, const TTestProxy &proxy);

// One client step: "<event> (<hh:mm:ss.zzz>): <last server response line> <detail>".
QString ConnectTestLogLine(const QString &event, const QString &lastResponse, const QString &detail);

// Requests `url` and appends the client's steps to `log`; true when the body, read as
// single-byte text, equals `expectedBody` (both without surrounding blanks); another body is
// logged. Failures end up in the log, never thrown.
bool RunConnectTest(const QString &url, const TTestProxy &proxy, const QString &expectedBody, QStringList &log);

} // namespace qv
