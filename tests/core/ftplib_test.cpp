// The transfer client against a local FTP server (plain and explicit TLS) and a local sshd.

#include "FakeFtpServer.h"
#include "FakeSftpServer.h"
#include "TestFiles.h"

#include "net/zbFTPLib.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "web/qvWebSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using qv::test::FakeFtpServer;
using qv::test::ReadBytes;
using qv::test::WriteBytes;
using qv::test::FakeSftpServer;

// Bytes that a text-mode transfer or a code page conversion would change.
QByteArray BinarySample(int size)
{
    QByteArray data;
    // The factor 7 is odd, so 256 indexes in a row give each byte value once. The shifted part
    // moves the pattern on by one for each such run: index 0 gives 0, index 256 gives 1. Blocks
    // that were lost, doubled or swapped therefore show up in the comparison.
    for (int i = 0; i < size; ++i)
        data += char((i * 7 + (i >> 8)) & 0xff);
    return data + "\r\n\n\r\0end";
}

// Base of the FTP and SFTP fixtures. The transfer functions work on one program-wide client, host
// key delegate and settings object, so what a test changes there has to be undone before the next
// one. The temporary folder belongs to the fixture object, which gives each test an empty one.
class TransferTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Also runs after tests that never connected or that already called FinalizeFTP
        // themselves, so a repeated call has to do no harm.
        FinalizeFTP();
        // A delegate may capture locals of its test by reference, as the one filling the asked
        // list does, so it must not outlive the test.
        SetHostKeyDelegate({});
        FTPTransferSettings() = TFTPTransferSettings();
    }
    QString Local(const QString &name) const { return QDir(local.path()).filePath(name); }
    QTemporaryDir local;
};

// One plain FTP server serves the whole suite. Files put into its root stay there for later tests,
// which is why the tests use different remote names.
class FtpTransfer : public TransferTest {
protected:
    static void SetUpTestSuite()
    {
        server = new FakeFtpServer;
        server->Start();
    }
    static void TearDownTestSuite() { delete server; }
    // An empty password stands for the server's own, so a test passes one only to have the login
    // refused.
    bool Connect(const QString &password = {})
    {
        return InitializeFTP(ftpstFTP, "127.0.0.1", QString::number(server->port()), server->user(),
                             password.isEmpty() ? server->password() : password, true);
    }
    static FakeFtpServer *server;
};
FakeFtpServer *FtpTransfer::server = nullptr;

// Catches text-mode transfers, lost progress totals and a missing reply text.
TEST_F(FtpTransfer, UploadThenDownloadGivesTheSameBytes)
{
    const QByteArray data = BinarySample(300000);
    ASSERT_TRUE(WriteBytes(Local("up.bin"), data));
    ASSERT_TRUE(Connect()) << FTPLastErrorText().toStdString();
    // Starts at -1, a value no transfer reports, so a callback that is never called fails the
    // check as well.
    qint64 lastUpTotal = -1;
    ASSERT_TRUE(FTPUpload(Local("up.bin"), "copy.bin", [&](qint64, qint64 total, bool &) { lastUpTotal = total; }))
        << FTPLastErrorText().toStdString();
    EXPECT_EQ(lastUpTotal, data.size());
    EXPECT_EQ(ReadBytes(server->root() + "/copy.bin"), data);

    qint64 lastCurrent = 0, lastTotal = 0;
    ASSERT_TRUE(FTPDownload(Local("down.bin"), "/copy.bin", [&](qint64 current, qint64 total, bool &) {
        lastCurrent = current;
        lastTotal = total;
    }));
    EXPECT_EQ(ReadBytes(Local("down.bin")), data);
    EXPECT_EQ(lastTotal, data.size());
    EXPECT_EQ(lastCurrent, data.size());
    // The last error text holds the server's latest reply after a success too, here 226 for a
    // completed transfer. Success is told by the returned bool and not by an empty text.
    EXPECT_TRUE(FTPLastErrorText().startsWith("226")) << FTPLastErrorText().toStdString();
}

// Catches existence tests that answer true for anything, and a change of folder that does
// not move later relative names.
TEST_F(FtpTransfer, ChangeDirAndFileExistsFollowTheServer)
{
    QDir(server->root()).mkpath("site/blog");
    ASSERT_TRUE(WriteBytes(server->root() + "/site/blog/post one.html", "<p>post</p>"));
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(FTPFileExists("site/blog/post one.html"));
    EXPECT_FALSE(FTPFileExists("site/blog/none.html"));
    // The refused change must leave the client usable. The next two steps then go by an absolute
    // path with a closing slash and by a relative name, and together reach /site/blog, where the
    // bare file name is found.
    EXPECT_FALSE(FTPChangeDir("/site/missing"));
    EXPECT_TRUE(FTPLastErrorText().startsWith("550")) << FTPLastErrorText().toStdString();
    ASSERT_TRUE(FTPChangeDir("/site/"));
    ASSERT_TRUE(FTPChangeDir("blog"));
    EXPECT_TRUE(FTPFileExists("post one.html"));
    ASSERT_TRUE(FTPDownload(Local("post.html"), "post one.html"));
    EXPECT_EQ(ReadBytes(Local("post.html")), "<p>post</p>");
}

// Catches a failed or cancelled download that destroys the local copy the user had.
TEST_F(FtpTransfer, FailedOrCancelledDownloadKeepsTheLocalFile)
{
    // 4 << 20 is 4 MiB, enough for progress to be reported before the file is complete, so that
    // the cancel further down cuts a running transfer.
    ASSERT_TRUE(WriteBytes(server->root() + "/big.bin", BinarySample(4 << 20)));
    ASSERT_TRUE(WriteBytes(Local("keep.html"), "mine"));
    ASSERT_TRUE(Connect());
    EXPECT_FALSE(FTPDownload(Local("keep.html"), "absent.html"));
    EXPECT_TRUE(FTPLastErrorText().startsWith("550")) << FTPLastErrorText().toStdString();
    EXPECT_FALSE(FTPDownload(Local("keep.html"), "big.bin", [](qint64 current, qint64, bool &close) {
        // Reports with 0 bytes let the transfer go on, and the first one with data stops it. By
        // then a client that writes straight into the target would already have overwritten
        // "mine".
        close = current > 0;
    }));
    EXPECT_EQ(ReadBytes(Local("keep.html")), "mine");
}

// Failures of the server, of a local file or of an argument come back as false with a text. Only a
// call without any client, which is a mistake of the caller, throws.
TEST_F(FtpTransfer, ErrorsComeBackAsTextNotExceptions)
{
    EXPECT_FALSE(Connect("wrong password"));
    EXPECT_TRUE(FTPLastErrorText().startsWith("530")) << FTPLastErrorText().toStdString();

    ASSERT_TRUE(Connect());
    // The upload fails on the missing local file, before there is a new size to take over, so
    // FileSize must still be what it was.
    const qint64 before = FTPClient()->FileSize();
    EXPECT_FALSE(FTPUpload(Local("does-not-exist.txt"), "x.txt"));
    EXPECT_EQ(FTPClient()->FileSize(), before);
    EXPECT_TRUE(FTPLastErrorText().contains("does-not-exist.txt")) << FTPLastErrorText().toStdString();

    // The number 7 is cast to a server type to reach the branch for unknown kinds. The file test
    // after it answers false and does not throw, unlike the one after FinalizeFTP below.
    EXPECT_FALSE(InitializeFTP(TFTPServerType(7), "127.0.0.1", "21", "u", "p", true));
    EXPECT_FALSE(FTPFileExists("x"));

    FinalizeFTP();
    try {
        FTPFileExists("x");
        FAIL() << "no error without a client";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Call InitializeFTP first");
    }
}

TEST(FtpWithoutSize, DownloadStillWorksAndTheTotalStaysAsItWas)
{
    FakeFtpServer server;
    server.Start({.NoSize = true});
    QTemporaryDir local;
    ASSERT_TRUE(WriteBytes(server.root() + "/a.txt", "abcdef"));
    ASSERT_TRUE(InitializeFTP(ftpstFTP, "127.0.0.1", QString::number(server.port()), server.user(),
                              server.password(), true));
    // With -1 as the start, the expected 0 proves that the callback ran and was given 0 for a
    // total the server does not tell.
    qint64 total = -1;
    ASSERT_TRUE(FTPDownload(local.filePath("a.txt"), "a.txt", [&](qint64, qint64 t, bool &) { total = t; }))
        << FTPLastErrorText().toStdString();
    EXPECT_EQ(ReadBytes(local.filePath("a.txt")), "abcdef");
    EXPECT_EQ(total, 0);
    FinalizeFTP();
}

// Catches a download that a server trickling 2 bytes a second keeps going for days: the
// low-speed limit is met, the deadline of the HTTP helper's transfers (g_Timeout and a page of
// the largest size at 32 KiB a second, 2 + 32 s here) is not. Nothing of the part read stays.
TEST(FtpTrickle, DownloadEndsAtTheTransferDeadline)
{
    FakeFtpServer server;
    server.Start({.TrickleBytesPerSecond = 2});
    QTemporaryDir local;
    // Takes 100 s at that rate, well past the deadline.
    ASSERT_TRUE(WriteBytes(server.root() + "/slow.html", QByteArray(200, 'x')));
    ASSERT_TRUE(InitializeFTP(ftpstFTP, "127.0.0.1", QString::number(server.port()), server.user(),
                              server.password(), true));
    // Both limits are set after the connection is made, so the download itself has to read them.
    // At 2 bytes a second about 68 of the 200 bytes arrive within the 34 s.
    g_Timeout = 2;
    g_MaxPageSizeMB = 1;
    qint64 received = 0;
    const bool done = FTPDownload(local.filePath("slow.html"), "slow.html",
                                  [&](qint64 current, qint64, bool &) { received = current; });
    // The text is copied before FinalizeFTP, and the settings are reset before the checks, so a
    // failing check cannot leave the short timeout to later tests.
    const QString error = FTPLastErrorText();
    FinalizeFTP();
    ResetProgramSettings();
    EXPECT_FALSE(done);
    EXPECT_TRUE(error.contains("timed out")) << error.toStdString();
    EXPECT_GT(received, 0) << "the body came, if slowly";
    EXPECT_FALSE(QFile::exists(local.filePath("slow.html")));
}

// Catches a TLS client that accepts any certificate, for explicit and implicit TLS.
TEST(FtpsTransfer, CertificateIsVerified)
{
    for (const TFTPServerType kind : {ftpstFTPES, ftpstFTPS}) {
        SCOPED_TRACE(int(kind));
        FakeFtpServer server;
        server.Start({.Tls = true, .Implicit = kind == ftpstFTPS});
        const QString port = QString::number(server.port());
        // The first attempt runs without a CA file and must be refused because of the certificate.
        // The second names the server's own certificate and succeeds, so the certificate alone
        // made the difference.
        EXPECT_FALSE(InitializeFTP(kind, "127.0.0.1", port, server.user(), server.password(), true));
        EXPECT_TRUE(FTPLastErrorText().contains("certificate", Qt::CaseInsensitive)) << FTPLastErrorText().toStdString();
        FTPTransferSettings().CAFile = server.certificate();
        EXPECT_TRUE(InitializeFTP(kind, "127.0.0.1", port, server.user(), server.password(), true))
            << FTPLastErrorText().toStdString();
        FinalizeFTP();
        // These tests have no fixture to clean up after them. If the CA file stayed set, the
        // second round would accept the certificate at once and its first check would fail.
        FTPTransferSettings() = TFTPTransferSettings();
    }
}

// One local sshd serves the suite, while each test gets its own known hosts file in its temporary
// folder. No accepted key carries over from one test to the next, and the user's own file is not
// touched. The login goes by private key, so Connect passes an empty password.
class SftpTransfer : public TransferTest {
protected:
    static void SetUpTestSuite()
    {
        server = new FakeSftpServer;
        server->Start();
    }
    static void TearDownTestSuite() { delete server; }
    void SetUp() override
    {
        FTPTransferSettings().KnownHostsFile = Local("known_hosts");
        FTPTransferSettings().PrivateKeyFile = server->userKeyFile();
    }
    bool Connect()
    {
        return InitializeFTP(ftpstSFTP, "127.0.0.1", QString::number(server->port()), server->user(), "", true);
    }
    static FakeSftpServer *server;
};
FakeSftpServer *SftpTransfer::server = nullptr;

// Catches a client that trusts any server: unknown keys need the user's yes, which is kept.
TEST_F(SftpTransfer, UnknownHostKeyIsRefusedUnlessTheUserAccepts)
{
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(FTPLastErrorText().contains("not known")) << FTPLastErrorText().toStdString();

    QList<THostKeyQuestion> asked;
    SetHostKeyDelegate([&](const THostKeyQuestion &q) {
        asked << q;
        return THostKeyAnswer::AcceptAndRemember;
    });
    qv::SetUnattended(true);  // nobody to ask, whatever is installed
    EXPECT_FALSE(Connect());
    qv::SetUnattended(false);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_TRUE(Connect()) << FTPLastErrorText().toStdString();
    ASSERT_EQ(asked.size(), 1);
    // The public key line starts with the key type. Dropping that first field leaves the base64
    // key, whose decoded bytes are what the fingerprint is taken from.
    const QByteArray hostKey = server->hostPublicKey().section(' ', 1).toLatin1();
    QByteArray expected = QCryptographicHash::hash(QByteArray::fromBase64(hostKey), QCryptographicHash::Sha256).toBase64();
    expected.chop(1);  // the one "=" of a 32-byte digest
    EXPECT_EQ(asked[0].Fingerprint, "SHA256:" + QString::fromLatin1(expected));
    EXPECT_EQ(asked[0].KeyType, "ssh-ed25519");
    // The key must have been written to the file, since the last connection below has no delegate
    // left to accept it.
    EXPECT_TRUE(ReadBytes(Local("known_hosts")).contains(hostKey));

    SetHostKeyDelegate({});  // as in an unattended run: the remembered key is enough
    EXPECT_TRUE(Connect()) << FTPLastErrorText().toStdString();
}

TEST_F(SftpTransfer, ChangedHostKeyIsAlwaysRefused)
{
    // An entry for this server with another ed25519 key.
    ASSERT_TRUE(WriteBytes(Local("known_hosts"), QStringLiteral("[127.0.0.1]:%1 ssh-ed25519 "
                                                   "AAAAC3NzaC1lZDI1NTE5AAAAIHWn2q9Dq3tB5L0mFJ8l0bq7r5c2a1kYh9pZQ0J2xW1a\n")
                                        .arg(server->port()).toLatin1()));
    // The delegate would accept whatever it is asked, so a refusal here shows that its yes does
    // not count against a stored key that differs.
    SetHostKeyDelegate([](const THostKeyQuestion &) { return THostKeyAnswer::AcceptAndRemember; });
    EXPECT_FALSE(Connect());
    EXPECT_TRUE(FTPLastErrorText().contains("changed")) << FTPLastErrorText().toStdString();
}

TEST_F(SftpTransfer, UploadDownloadChangeDirAndFileExists)
{
    // AcceptOnce is enough, as the whole test runs over a single connection.
    SetHostKeyDelegate([](const THostKeyQuestion &) { return THostKeyAnswer::AcceptOnce; });
    ASSERT_TRUE(Connect()) << FTPLastErrorText().toStdString();
    const QByteArray data = BinarySample(200000);
    ASSERT_TRUE(WriteBytes(Local("up.bin"), data));
    // The space in the name must reach the server unchanged. The path is absolute, so it does not
    // depend on the folder the session starts in, nor on the folder change before the download.
    const QString remote = server->root() + "/up load.bin";
    qint64 total = 0;
    ASSERT_TRUE(FTPUpload(Local("up.bin"), remote, [&](qint64, qint64 t, bool &) { total = t; }))
        << FTPLastErrorText().toStdString();
    EXPECT_EQ(total, data.size());
    EXPECT_EQ(ReadBytes(remote), data);
    EXPECT_TRUE(FTPFileExists(remote));
    EXPECT_FALSE(FTPFileExists(server->root() + "/nothing.bin"));
    EXPECT_FALSE(FTPLastErrorText().isEmpty());
    EXPECT_TRUE(FTPChangeDir(server->root()));
    EXPECT_FALSE(FTPChangeDir(server->root() + "/no-such-folder"));
    ASSERT_TRUE(FTPDownload(Local("down.bin"), remote));
    EXPECT_EQ(ReadBytes(Local("down.bin")), data);
}

// The fallback shows in the error text, which has to name the port that was really tried.
TEST_F(SftpTransfer, PortThatIsNoNumberMeansPort22)
{
    EXPECT_FALSE(InitializeFTP(ftpstSFTP, "127.0.0.1", "abc", "nobody", "x", true));
    EXPECT_TRUE(FTPLastErrorText().contains("port 22")) << FTPLastErrorText().toStdString();
}

} // namespace
