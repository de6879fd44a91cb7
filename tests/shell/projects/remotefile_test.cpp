// Copying a file of the open project's site to a local file: by HTTP for a project without
// file access, by a file copy for a local folder, by FTP and SFTP from the publishing server.

#include "FakeFtpServer.h"
#include "FakeHttpServer.h"
#include "FakeSftpServer.h"
#include "QStringPrinter.h"

#include "projects/qvRemoteFile.h"

#include "app/qvInteraction.h"
#include "model/qvClassesProject.h"
#include "net/zbFTPLib.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::GetRemoteFile;

namespace {

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &file, const QByteArray &data)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(data);
}

class RemoteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentProject(&project);
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                shown << text;
                                return true;
                            },
                            {}});
    }
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }
    QString Local(const QString &name) const { return dir.filePath(name); }

    TQVProject project;
    QTemporaryDir dir;
    QStringList shown;
};

// Catches a project without file access being read from a folder instead of its web address.
TEST_F(RemoteFile, ProjectWithoutAccessDownloadsTheAddress)
{
    qv::test::FakeHttpServer server;
    server.server().Get("/page.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html>served</html>", "text/html");
    });
    server.Start();
    project.SetNoAccess(true);
    ASSERT_TRUE(GetRemoteFile(Local("sub/page.html"), server.url("/page.html"), true));
    EXPECT_EQ(ReadAll(Local("sub/page.html")), "<html>served</html>");

    EXPECT_FALSE(GetRemoteFile(Local("missing.html"), server.url("/missing.html"), true));
    EXPECT_TRUE(shown.isEmpty()) << "a silent call shows nothing";
}

// Catches a failed copy that is reported as success or destroys the old local file.
TEST_F(RemoteFile, LocalFolderCopyOverwritesAndReportsFailure)
{
    project.SetLocationType(tlLocal);
    WriteAll(Local("site.html"), "new text");
    WriteAll(Local("copy.html"), "old text");
    ASSERT_TRUE(GetRemoteFile(Local("copy.html"), Local("site.html"), false));
    EXPECT_EQ(ReadAll(Local("copy.html")), "new text");

    EXPECT_FALSE(GetRemoteFile(Local("copy.html"), Local("gone.html"), false));
    EXPECT_EQ(ReadAll(Local("copy.html")), "new text");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Could not open remote file \"%1\".").arg(Local("gone.html"))))
        << shown[0].toStdString();
}

TEST_F(RemoteFile, FtpLocationDownloadsFromTheServer)
{
    qv::test::FakeFtpServer server;
    server.Start();
    WriteAll(server.root() + "/index.html", "<p>ftp</p>");
    project.SetLocationType(tlFTP);
    project.SetHostName("127.0.0.1");
    project.SetHostPort(server.port());
    project.SetFTPUserName(server.user());
    project.SetPassword(server.password());
    ASSERT_TRUE(GetRemoteFile(Local("index.html"), "/index.html", false)) << shown.join('\n').toStdString();
    EXPECT_EQ(ReadAll(Local("index.html")), "<p>ftp</p>");

    EXPECT_FALSE(GetRemoteFile(Local("none.html"), "/none.html", false));
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(RemoteFile, SftpLocationDownloadsFromTheServer)
{
    qv::test::FakeSftpServer server;
    server.Start();
    FTPTransferSettings().KnownHostsFile = Local("known_hosts");
    FTPTransferSettings().PrivateKeyFile = server.userKeyFile();
    SetHostKeyDelegate([](const THostKeyQuestion &) { return THostKeyAnswer::AcceptOnce; });
    WriteAll(server.root() + "/about.html", "<p>sftp</p>");
    project.SetLocationType(tlSFTP);
    project.SetHostName("127.0.0.1");
    project.SetHostPort(server.port());
    project.SetFTPUserName(server.user());
    ASSERT_TRUE(GetRemoteFile(Local("about.html"), server.root() + "/about.html", true));
    EXPECT_EQ(ReadAll(Local("about.html")), "<p>sftp</p>");
    SetHostKeyDelegate({});
}

} // namespace
