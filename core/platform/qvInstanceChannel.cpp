#include "platform/qvInstanceChannel.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace qv::platform {

namespace {

// A message is one length-prefixed string list; more than this is no message of ours.
constexpr qint64 kMaxMessageBytes = 1 << 20;

} // namespace

QString InstanceSocketName(const QString &lockFileName)
{
    QString base = lockFileName;
    if (base.endsWith(QLatin1String(".lock")))
        base.chop(5);
    return base + QStringLiteral(".socket");
}

InstanceChannel::InstanceChannel(const QString &lockFileName, QObject *parent)
    : QObject(parent), FSocketName(InstanceSocketName(lockFileName)), FServer(new QLocalServer(this))
{
    FServer->setSocketOptions(QLocalServer::UserAccessOption); // the user's own starts only
    connect(FServer, &QLocalServer::newConnection, this, &InstanceChannel::AcceptConnection);
}

InstanceChannel::~InstanceChannel() = default;

bool InstanceChannel::Listen()
{
    QLocalServer::removeServer(FSocketName);
    return FServer->listen(FSocketName);
}

void InstanceChannel::AcceptConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxMessageBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (!in.commitTransaction())
                return; // wait for the rest
            socket->write("ok");
            socket->flush();
            emit ArgumentsReceived(arguments);
        });
    }
}

bool InstanceChannel::Send(const QString &lockFileName, const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The running program may still be starting: its socket opens after the lock is taken.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(InstanceSocketName(lockFileName));
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            QByteArray message;
            QDataStream out(&message, QIODevice::WriteOnly);
            out << arguments;
            socket.write(message);
            if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
            // The answer tells that the message was read, not only sent.
            while (socket.bytesAvailable() < 2)
                if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                    return false;
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

} // namespace qv::platform
