#pragma once
// A local FTP server (pyftpdlib in a child process) on 127.0.0.1 with one user whose home is
// a temporary folder. Optionally speaks explicit TLS with a self-signed certificate for
// 127.0.0.1 (explicit or implicit), refuses SIZE, or trickles the files it sends. Started by
// Start(), stopped by Stop() or the destructor.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

class FakeFtpServer {
public:
    struct Options {
        bool Tls = false;      // explicit TLS required; only logins work (see the script)
        bool Implicit = false; // with Tls: TLS from the first byte (FTPS) instead of AUTH TLS
        bool NoSize = false;   // answers SIZE as an unknown command
        int TrickleBytesPerSecond = 0;  // sends files at this rate; 0: at full speed
    };

    FakeFtpServer();
    ~FakeFtpServer();
    FakeFtpServer(const FakeFtpServer &) = delete;
    FakeFtpServer &operator=(const FakeFtpServer &) = delete;

    // Throws when the server does not come up.
    void Start(const Options &options);
    void Start() { Start(Options()); }
    void Stop();

    int port() const { return port_; }
    QString user() const { return QStringLiteral("tester"); }
    QString password() const { return QStringLiteral("secret pass"); }
    // The folder the user sees as "/".
    QString root() const { return root_.path(); }
    // The certificate the TLS server presents (PEM), to trust it explicitly.
    QString certificate() const { return certificate_; }

private:
    QTemporaryDir root_;
    QTemporaryDir work_;
    QProcess process_;
    QString certificate_;
    int port_ = 0;
};

// Makes a self-signed certificate for the address 127.0.0.1 in `folder` and gives its PEM file;
// `withKey`, when given, receives a PEM file holding the certificate and its key for a server.
QString MakeSelfSignedCertificate(const QString &folder, QString *withKey = nullptr);

} // namespace qv::test
