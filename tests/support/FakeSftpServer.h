#pragma once
// A local SSH server (OpenSSH's sshd as the current user) on a free high loopback port with its
// own host key; it accepts only the test user key it generates. SFTP only; paths are those of
// the machine, so tests work below root().

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

class FakeSftpServer {
public:
    FakeSftpServer();
    ~FakeSftpServer();
    FakeSftpServer(const FakeSftpServer &) = delete;
    FakeSftpServer &operator=(const FakeSftpServer &) = delete;

    // Throws when sshd does not come up.
    void Start();
    void Stop();

    int port() const { return port_; }
    QString user() const;
    // The private key (ed25519) the server accepts for user(); its public half is next to it (".pub").
    QString userKeyFile() const;
    // The server's public host key, one line "type base64".
    QString hostPublicKey() const;
    // A folder that belongs to this server's tests.
    QString root() const { return root_.path(); }

private:
    QTemporaryDir root_;
    QTemporaryDir work_;
    QProcess process_;
    int port_ = 0;
};

} // namespace qv::test
