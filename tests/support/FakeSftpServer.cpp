/*
 * Runs a real sshd for SFTP tests with keys and configuration made afresh in a temporary folder.
 * Start makes the host and user keys, authorizes the user key, writes the configuration, launches
 * sshd and returns once the port takes connections. The key files and the port mean something only
 * after Start. The destructor calls Stop, so the child ends before the folders it uses are
 * removed.
 */
#include "FakeSftpServer.h"

#include "FakeServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace qv::test {

namespace {

void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// A file that cannot be opened reads as empty text, not as an error.
QByteArray ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

} // namespace

FakeSftpServer::FakeSftpServer() = default;

FakeSftpServer::~FakeSftpServer() { Stop(); }

QString FakeSftpServer::user() const
{
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString FakeSftpServer::userKeyFile() const { return QDir(work_.path()).filePath(QStringLiteral("user_key")); }

QString FakeSftpServer::hostPublicKey() const
{
    // ssh-keygen writes "type base64 comment"; the comment is dropped. Before Start the file is
    // missing, the split gives a single empty part, and the result is an empty string.
    const QList<QByteArray> parts = ReadText(QDir(work_.path()).filePath("host_key.pub")).trimmed().split(' ');
    return parts.size() >= 2 ? QString::fromLatin1(parts[0] + ' ' + parts[1]) : QString();
}

void FakeSftpServer::Start()
{
    const QDir work(work_.path());
    const QString hostKey = work.filePath(QStringLiteral("host_key"));
    RunOrThrow(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", hostKey});
    // ed25519: libssh2 signs RSA keys only with SHA-1, which sshd no longer accepts.
    RunOrThrow(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", userKeyFile()});
    // The one public key in this file is what limits logins to userKeyFile().
    WriteText(work.filePath("authorized_keys"), ReadText(userKeyFile() + ".pub"));
    // sshd started as root wants its privilege separation folder, as the package would make it.
    if (geteuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));

    port_ = FreeLoopbackPort();
    const QString config = work.filePath(QStringLiteral("sshd_config"));
    // Password and keyboard logins are off, so a wrong key fails instead of falling back to a
    // prompt. StrictModes is off because sshd would otherwise refuse the key file over the owner
    // or mode of a folder above it.
    WriteText(config, QStringLiteral("ListenAddress 127.0.0.1\n"
                                     "HostKey %1\n"
                                     "PidFile %2\n"
                                     "AuthorizedKeysFile %3\n"
                                     "PubkeyAuthentication yes\n"
                                     "PasswordAuthentication no\n"
                                     "KbdInteractiveAuthentication no\n"
                                     "PermitRootLogin prohibit-password\n"
                                     "UsePAM no\n"
                                     "StrictModes no\n"
                                     "Subsystem sftp internal-sftp\n"
                                     "LogLevel ERROR\n")
                          .arg(hostKey, work.filePath("sshd.pid"), work.filePath("authorized_keys"))
                          .toLocal8Bit());
    // -D keeps sshd in the foreground, so process_ stays the server itself and StopChild can end
    // it; -e sends its log to standard error, which the exception below quotes.
    process_.start(QStringLiteral("/usr/sbin/sshd"),
                   {"-D", "-e", "-f", config, "-p", QString::number(port_), "-h", hostKey});
    if (!process_.waitForStarted())
        throw std::runtime_error("cannot start /usr/sbin/sshd");
    QElapsedTimer clock;
    clock.start();
    // A started process does not listen yet, so the port is tried until it answers. An early exit,
    // for example when the port was taken meanwhile, ends the wait at once instead of after ten
    // seconds.
    while (!Accepts(port_)) {
        if (process_.state() == QProcess::NotRunning || clock.elapsed() > 10000)
            throw std::runtime_error("sshd did not start: " + process_.readAllStandardError().toStdString());
        QThread::msleep(50);
    }
}

void FakeSftpServer::Stop() { StopChild(process_); }

} // namespace qv::test
