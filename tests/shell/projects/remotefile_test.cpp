// Copying a file of the open project's site to a local file: by HTTP for a project without
// file access, by a file copy for a local folder, by FTP and SFTP from the publishing server;
// each way tells a file the server does not have from a server it could not ask.

#include "FakeFtpServer.h"
#include "FakeHttpServer.h"
#include "FakeSftpServer.h"
#include "HeldClosedPort.h"
#include "QStringPrinter.h"

#include "projects/qvRemoteFile.h"

#include "app/qvInteraction.h"
#include "browser/qvInternetProgress.h"
#include "model/qvClassesProject.h"
#include "net/zbFTPLib.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::GetRemoteFile;
using Result = qv::TRemoteFileResult;

namespace qv {
void PrintTo(TRemoteFileResult result, std::ostream *out)
{
    *out << (result == TRemoteFileResult::Copied ? "Copied" : result == TRemoteFileResult::Missing ? "Missing" : "Failed");
}
} // namespace qv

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

// Catches a project without file access being read from a folder instead of its web address,
// and a missing page not told from a server that does not answer (both download ways).
TEST_F(RemoteFile, ProjectWithoutAccessDownloadsTheAddress)
{
    qv::test::FakeHttpServer server;
    server.server().Get("/page.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html>served</html>", "text/html");
    });
    server.Start();
    const qv::test::HeldClosedPort closed;
    const QString refused = QStringLiteral("http://127.0.0.1:%1/page.html").arg(closed.port);
    project.SetNoAccess(true);
    ASSERT_EQ(GetRemoteFile(Local("sub/page.html"), server.url("/page.html"), true), Result::Copied);
    EXPECT_EQ(ReadAll(Local("sub/page.html")), "<html>served</html>");

    EXPECT_EQ(GetRemoteFile(Local("missing.html"), server.url("/missing.html"), true), Result::Missing);
    EXPECT_EQ(GetRemoteFile(Local("missing.html"), refused, true), Result::Failed);
    EXPECT_TRUE(shown.isEmpty()) << "a silent call shows nothing";
    EXPECT_EQ(GetRemoteFile(Local("missing.html"), server.url("/missing.html"), false), Result::Missing);
    // Chromium starts no download for a refused connection: the transfer window's time-out ends it.
    const TInternetTransferTimings timings = InternetTransferTimings();
    InternetTransferTimings().DownloadTimeoutMs = 3000;
    EXPECT_EQ(GetRemoteFile(Local("missing.html"), refused, false), Result::Failed);
    InternetTransferTimings() = timings;
    EXPECT_EQ(shown.size(), 2);
}

// Catches a failed copy that is reported as success or destroys the old local file.
TEST_F(RemoteFile, LocalFolderCopyOverwritesAndReportsFailure)
{
    project.SetLocationType(tlLocal);
    WriteAll(Local("site.html"), "new text");
    WriteAll(Local("copy.html"), "old text");
    ASSERT_EQ(GetRemoteFile(Local("copy.html"), Local("site.html"), false), Result::Copied);
    EXPECT_EQ(ReadAll(Local("copy.html")), "new text");

    EXPECT_EQ(GetRemoteFile(Local("copy.html"), Local("gone.html"), false), Result::Missing);
    EXPECT_EQ(ReadAll(Local("copy.html")), "new text");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Could not open remote file \"%1\".").arg(Local("gone.html"))))
        << shown[0].toStdString();
}

// Catches a missing file reported like a refused login (the robots.txt fix starts on an empty
// file only when the server has none).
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
    ASSERT_EQ(GetRemoteFile(Local("index.html"), "/index.html", false), Result::Copied) << shown.join('\n').toStdString();
    EXPECT_EQ(ReadAll(Local("index.html")), "<p>ftp</p>");

    EXPECT_EQ(GetRemoteFile(Local("none.html"), "/none.html", false), Result::Missing);
    EXPECT_EQ(shown.size(), 1);
    project.SetPassword("wrong");
    EXPECT_EQ(GetRemoteFile(Local("index.html"), "/index.html", true), Result::Failed);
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
    ASSERT_EQ(GetRemoteFile(Local("about.html"), server.root() + "/about.html", true), Result::Copied);
    EXPECT_EQ(ReadAll(Local("about.html")), "<p>sftp</p>");
    EXPECT_EQ(GetRemoteFile(Local("none.html"), server.root() + "/none.html", true), Result::Missing);
    SetHostKeyDelegate([](const THostKeyQuestion &) { return THostKeyAnswer::Refuse; });
    EXPECT_EQ(GetRemoteFile(Local("about.html"), server.root() + "/about.html", true), Result::Failed);
    SetHostKeyDelegate({});
}

// Catches a tool that edits a page's file (Edit HTML, "Open with...", the fixes) taking
// another page's file for it: a name whose escaped "/" or NUL is kept as text is the real file
// of the address that escapes the "%", and a "\" escaped for a server names no page. The
// server's own reading of an address is that page's file; without file access the address
// itself is fetched.
TEST_F(RemoteFile, ToolsEditOnlyThePagesOwnFile)
{
    const struct {
        TLocationType location;
        bool noAccess;
        const char *loc;
        const char *file; // below the site's folder; nullptr: none, with a warning
        const char *reason;
    } rows[] = {
        {tlLocal, false, "http://a.test/a%252Fb.html", "a%2Fb.html", nullptr},
        {tlLocal, false, "http://a.test/a%2Fb.html", nullptr, "its address escapes a \"/\" or NUL, which no file name holds"},
        {tlLocal, false, "http://a.test/mini/sub/%2E%2E/dot.html", "mini/dot.html", nullptr},
        {tlLocal, false, "http://a.test/r%5Cs.html", "r\\s.html", nullptr},
        {tlFTP, false, "http://a.test/r%5Cs.html", nullptr, "its name holds a \"\\\", which the server may take for a folder separator"},
        {tlFTP, false, "http://a.test/www/foo.html", "foo.html", nullptr},
        {tlLocal, true, "http://a.test/a%2Fb.html", "", nullptr},
    };
    project.SetLocalFolder(dir.path());
    project.SetHostDir("/www");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.loc);
        project.SetLocationType(row.location);
        project.SetNoAccess(row.noAccess);
        shown.clear();
        const QString folder = row.location == tlLocal ? dir.path() + u'/' : QStringLiteral("/www/");
        const QString expected = !row.file ? QString() : row.noAccess ? QString::fromLatin1(row.loc) : folder + row.file;
        EXPECT_EQ(qv::RemoteFileOfPage(project, QString::fromLatin1(row.loc)), expected);
        if (row.reason)
            EXPECT_EQ(shown, QStringList{QStringLiteral("\"%1\" has no file of its own on the site: %2.")
                                             .arg(QString::fromLatin1(row.loc), QString::fromLatin1(row.reason))});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    }
}

} // namespace
