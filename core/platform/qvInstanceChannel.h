#pragma once
// The way a second start reaches the running program: a local socket beside the
// single-instance lock. The second start sends its arguments and ends; the running program
// receives them as one list.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace qv::platform {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // lockFileName: the single-instance lock's file; the socket lies beside it.
    explicit InstanceChannel(const QString &lockFileName, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Opens the socket; only the holder of the lock calls this, so a socket file left by a
    // crashed holder is replaced. False when it cannot be opened.
    bool Listen();
    QString SocketName() const { return FSocketName; }

    // Hands arguments to the running program; false when none answers within timeoutMs.
    static bool Send(const QString &lockFileName, const QStringList &arguments, int timeoutMs);

signals:
    void ArgumentsReceived(const QStringList &arguments);

private:
    class SocketPath;
    void AcceptConnection();

    QString FSocketName;
    std::unique_ptr<SocketPath> FSocketPath; // the path the socket is opened and reached by
    QLocalServer *FServer = nullptr; // owned (child)
};

// The socket's path for a lock file.
QString InstanceSocketName(const QString &lockFileName);

} // namespace qv::platform
