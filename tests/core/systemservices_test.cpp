// gzip unpacking, HTML Tidy runs and sound file lookup.

#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"

#include <QNetworkProxy>
#include <QThread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace qv;

namespace {

void WriteGzipMember(const QString &path, const QByteArray &data, const char *mode)
{
    gzFile gz = gzopen(path.toUtf8().constData(), mode);
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, data.constData(), unsigned(data.size()));
    gzclose(gz);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString &path, const QByteArray &bytes, QFile::Permissions extra = {})
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (extra)
        f.setPermissions(f.permissions() | extra);
}

} // namespace

// Catches a lost second member, a damaged file that overwrites the target, and unpacking
// without a limit.
TEST(Gunzip, UnpacksEveryMemberAndKeepsTargetOnFailure)
{
    QTemporaryDir dir;
    const QString gz = dir.filePath("sitemap.xml.gz");
    QByteArray big(300000, 'x');
    WriteGzipMember(gz, "<urlset>" + big, "wb");
    WriteGzipMember(gz, "</urlset>", "ab");
    ASSERT_TRUE(GunzipFile(gz, dir.filePath("out.xml")));
    EXPECT_EQ(ReadAll(dir.filePath("out.xml")), "<urlset>" + big + "</urlset>");

    QByteArray damaged = ReadAll(gz).left(100);
    WriteFile(dir.filePath("bad.gz"), damaged);
    WriteFile(dir.filePath("keep.xml"), "old");
    EXPECT_FALSE(GunzipFile(dir.filePath("bad.gz"), dir.filePath("keep.xml")));
    EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");
    WriteFile(dir.filePath("plain.txt"), "not gzip at all");
    EXPECT_FALSE(GunzipFile(dir.filePath("plain.txt"), dir.filePath("keep.xml")));
    EXPECT_FALSE(GunzipFile(dir.filePath("missing.gz"), dir.filePath("keep.xml")));
    EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");

    // A file that unpacks past the limit fails instead of filling the disk.
    EXPECT_FALSE(GunzipFile(gz, dir.filePath("keep.xml"), 100000));
    EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");
}

// Catches a tidy run whose warnings land nowhere, or in the shared temporary folder.
TEST(Tidy, WritesErrorListToAPrivateFolder)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("page.html"), "<html><head><title>t</title></head><body><p>text<blink></body></html>");
    ASSERT_EQ(RunHTMLTidy(dir.filePath("page.html"), "utf8"), 0);
    const QString errors = QString::fromUtf8(ReadAll(TidyErrorsFileName()));
    EXPECT_TRUE(errors.contains("Warning:")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("line 1 column")) << errors.toStdString();
    const QFileInfo folder(QFileInfo(TidyErrorsFileName()).path());
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0);
}

// Catches a hanging program that blocks forever, and a missing program taken for success.
TEST(Tidy, TimeLimitAndMissingProgram)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("hang.sh"), "#!/bin/sh\nsleep 30\n", QFile::ExeOwner);
    EXPECT_EQ(RunTidyProgram(dir.filePath("hang.sh"), "x.html", "utf8", 300), kTidyTimedOut);
    EXPECT_EQ(RunTidyProgram(dir.filePath("no-such-tidy"), "x.html", "utf8", 300), kTidyNotStarted);
    // A caller that stops (the program ends) does not wait for the time limit.
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(RunTidyProgram(dir.filePath("hang.sh"), "x.html", "utf8", 30000, dir.filePath("e.txt"), [] { return true; }),
              kTidyCancelled);
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(Sounds, BareNamesComeFromTheMediaFolder)
{
    QTemporaryDir media;
    WriteFile(media.filePath("tada.wav"), "RIFF");
    EXPECT_EQ(ResolveSoundFile("tada.wav", media.path()), media.filePath("tada.wav"));
    EXPECT_EQ(ResolveSoundFile("ding.wav", "/media/sounds/"), "/media/sounds/ding.wav");
    EXPECT_EQ(ResolveSoundFile("/home/a/ding.wav", "/media/sounds/"), "/home/a/ding.wav");
    // The default event sound exists even where the system has none of that name.
    const QString shipped = ResolveSoundFile("tada.wav", "/media/sounds/");
    EXPECT_TRUE(QFileInfo::exists(shipped)) << shipped.toStdString();
    PlaySoundFile(shipped); // silent without an audio device, no crash
    EXPECT_EQ(ResolveSoundFile("  ", "/media/sounds/"), "");
    PlaySoundFile("/no/such/file.wav"); // silent, no crash
}

// Catches a proxy setting read with its scheme, credentials or path still attached.
TEST(SystemProxy, ReadsTheEnvironment)
{
    const struct { const char *value; const char *host; const char *port; } cases[] = {
        {"proxy.example.test:8080", "proxy.example.test", "8080"},
        {"http://user:secret@proxy.example.test:3128/", "proxy.example.test", "3128"},
        {"http://proxy.example.test/", "proxy.example.test", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        qputenv("ftp_proxy", c.value);
        QString host, port;
        GetSystemProxy("FTP", host, port);
        EXPECT_EQ(host, c.host) << c.value;
        EXPECT_EQ(port, c.port) << c.value;
    }
    qunsetenv("ftp_proxy");

    EXPECT_TRUE(SetSessionProxy("proxy.example.test:8080"));
    EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), "proxy.example.test");
    EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 8080);
    EXPECT_FALSE(SetSessionProxy("proxy.example.test:http"));
    EXPECT_TRUE(ClearSessionProxy());
    EXPECT_NE(QNetworkProxy::applicationProxy().hostName(), "proxy.example.test");
}

// Catches an address handed to a shell, where "; touch x" would run, and one the browser could
// take for an option (no "--" before it).
TEST(OpenURL, ConfiguredBrowserGetsTheAddressAsOneArgument)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("args.txt");
    WriteFile(dir.filePath("browser.sh"), ("#!/bin/sh\nprintf '%s|' \"$@\" > '" + log + "'\n").toUtf8(), QFile::ExeOwner);
    g_HTMLBrowser = " " + dir.filePath("browser.sh") + " ";
    OpenURL("http://example.test/?a=1&b=2; touch x");
    // The shell makes the file before printf fills it: the wait is for both arguments.
    const QDeadlineTimer deadline(60000);
    while (ReadAll(log).count('|') < 2 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(ReadAll(log), "--|http://example.test/?a=1&b=2; touch x|");
    g_HTMLBrowser.clear();
}
