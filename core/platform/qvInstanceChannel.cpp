#include "platform/qvInstanceChannel.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::platform {

namespace {

// A message is one length-prefixed string list; more than this is no message of ours.
constexpr qint64 kMaxMessageBytes = 1 << 20;

// The longest path a socket's address holds, less its closing NUL.
constexpr qsizetype kMaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 1;

} // namespace

// A socket whose path is too long for a socket's address is reached through a descriptor of
// its folder: "/proc/self/fd/<n>/<name>" is short whatever the folder's path. The descriptor
// stays open as long as the path is used.
class InstanceChannel::SocketPath
{
public:
    explicit SocketPath(const QString &path) : FPath(path)
    {
        if (path.toLocal8Bit().size() <= kMaxSocketPathBytes)
            return;
        const QFileInfo info(path);
        FFolder = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (FFolder >= 0)
            FPath = QStringLiteral("/proc/self/fd/%1/%2").arg(FFolder).arg(info.fileName());
    }
    ~SocketPath()
    {
        if (FFolder >= 0)
            ::close(FFolder);
    }
    SocketPath(const SocketPath &) = delete;
    SocketPath &operator=(const SocketPath &) = delete;
    QString Path() const { return FPath; }

private:
    QString FPath;
    int FFolder = -1;
};

QString InstanceSocketName(const QString &lockFileName)
{
    QString base = lockFileName;
    if (base.endsWith(QLatin1String(".lock")))
        base.chop(5);
    return base + QStringLiteral(".socket");
}

InstanceChannel::InstanceChannel(const QString &lockFileName, QObject *parent)
    : QObject(parent), FSocketName(InstanceSocketName(lockFileName)),
      FSocketPath(std::make_unique<SocketPath>(FSocketName)), FServer(new QLocalServer(this))
{
    FServer->setSocketOptions(QLocalServer::UserAccessOption); // the user's own starts only
    connect(FServer, &QLocalServer::newConnection, this, &InstanceChannel::AcceptConnection);
}

InstanceChannel::~InstanceChannel()
{
    FServer->close(); // removes the socket while its path still leads to it
}

bool InstanceChannel::Listen()
{
    QLocalServer::removeServer(FSocketPath->Path());
    return FServer->listen(FSocketPath->Path());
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
    const SocketPath path(InstanceSocketName(lockFileName));
    // The running program may still be starting: its socket opens after the lock is taken.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path.Path());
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
