/*
 * Runs an FTP server script as a child process and turns the options into its command-line flags.
 * Start() first makes a certificate if TLS is asked for, then launches the script and takes the
 * port from what the child reports, so port() is 0 until then. Stop(), which the destructor also
 * calls, ends the child.
 */
#include "FakeFtpServer.h"

#include "FakeServerProcess.h"

#include <QDir>
#include <stdexcept>

namespace qv::test {

QString MakeSelfSignedCertificate(const QString &folder, QString *withKey)
{
    const QDir dir(folder);
    const QString pem = dir.filePath(QStringLiteral("server.pem"));
    const QString key = dir.filePath(QStringLiteral("server.key"));
    // Clients match an IP host against subjectAltName, so the address is given there as well as in
    // the CN; -nodes leaves the key without a passphrase, so a server can load it unattended.
    RunOrThrow(QStringLiteral("openssl"),
               {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", pem});
    if (withKey) {
        *withKey = dir.filePath(QStringLiteral("server-and-key.pem"));
        QFile out(*withKey), certIn(pem), keyIn(key);
        if (!out.open(QIODevice::WriteOnly) || !certIn.open(QIODevice::ReadOnly) || !keyIn.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot join certificate and key");
        out.write(certIn.readAll() + keyIn.readAll());
    }
    return pem;
}

FakeFtpServer::FakeFtpServer() = default;

FakeFtpServer::~FakeFtpServer() { Stop(); }

void FakeFtpServer::Start(const Options &options)
{
    QStringList args{QStringLiteral(QV_TEST_SUPPORT_DIR "/fake_ftp_server.py"),
                     "--root", root(), "--user", user(), "--password", password()};
    // Implicit is read inside this branch, so it has no effect without Tls.
    if (options.Tls) {
        QString withKey;
        certificate_ = MakeSelfSignedCertificate(work_.path(), &withKey);
        args << "--tls-cert" << withKey;
        if (options.Implicit)
            args << "--implicit";
    }
    if (options.NoSize)
        args << "--no-size";
    if (options.TrickleBytesPerSecond > 0)
        args << "--trickle" << QString::number(options.TrickleBytesPerSecond);
    // Debian's interpreter, where python3-pyftpdlib is installed.
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted())
        throw std::runtime_error("cannot start /usr/bin/python3");
    port_ = ReadPortLine(process_, "fake FTP server");
}

void FakeFtpServer::Stop()
{
    StopChild(process_);
}

} // namespace qv::test
