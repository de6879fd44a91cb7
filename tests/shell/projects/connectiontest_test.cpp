// "Test Connection" against a local folder and a local FTP server.

#include "FakeFtpServer.h"
#include "projects/qvConnectionTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The same keys go into each TestConnection call. The tests compare the English texts that come
// back, and a result without text means that the connection works.
const TConnectionTextKeys kKeys{"qvProjectProperties", "IDS_4", "IDS_5", "IDS_6", "IDS_7", "IDS_8", "IDS_9"};

// Creates an empty file, which is enough because the connection test is only asked whether the
// default file is there.
void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(ConnectionTest, LocalFolderAndDefaultFile)
{
    QTemporaryDir site;
    TAccessData data;
    // No location type is set, yet the answer concerns the local folder, so that is the type a new
    // TAccessData starts with.
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("Local folder name is not specified."));
    // The calls follow the order of the checks: folder name given, folder present, default file
    // present. Each step repairs one cause and expects the next message.
    data.LocalFolder = site.filePath(QStringLiteral("missing"));
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("Local folder \"%1\" not found.").arg(data.LocalFolder));
    data.LocalFolder = site.path();
    data.DefaultFile = QStringLiteral("index.htm");
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("Default file (home page) \"index.htm\" not found."));
    Touch(site.filePath(QStringLiteral("index.htm")));
    EXPECT_EQ(TestConnection(data, kKeys), QString());
    EXPECT_EQ(DefaultPortOf(TLocationType::SFTPServer), 22);
    EXPECT_EQ(DefaultPortOf(TLocationType::FTPServer), 21);
}

TEST(ConnectionTest, FtpServer)
{
    qv::test::FakeFtpServer server;
    server.Start();
    QDir(server.root()).mkpath(QStringLiteral("www"));
    Touch(server.root() + QStringLiteral("/www/index.html"));

    TAccessData data;
    data.LocationType = TLocationType::FTPServer;
    // Missing host and missing path are reported while port, user and password are still unset, so
    // these fields are checked before any login.
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("Host name is not specified."));
    data.Host = QStringLiteral("127.0.0.1");
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("FTP path is not specified."));
    // The fake server listens on its own port, so the FTP default of 21 would not reach it.
    data.Port = QString::number(server.port());
    data.UserName = server.user();
    data.Password = server.password();
    data.Path = QStringLiteral("/www/");
    data.DefaultFile = QStringLiteral("index.html");
    EXPECT_EQ(TestConnection(data, kKeys), QString()) << "the // of path and file is joined";
    // The default file is still set, but the message names the directory, so the directory is
    // checked before the file.
    data.Path = QStringLiteral("/nowhere");
    EXPECT_EQ(TestConnection(data, kKeys), QStringLiteral("FTP directory \"/nowhere\" not found."));
    // The path is valid again, which leaves the wrong password as the only cause of failure.
    data.Path = QStringLiteral("/www");
    data.Password = QStringLiteral("wrong");
    // The wording comes from the FTP client, so only the presence of a text is checked.
    EXPECT_FALSE(TestConnection(data, kKeys).isEmpty()) << "a refused login gives the client's reason";
}
