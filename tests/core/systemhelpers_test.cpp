// Temporary files, environment expansion and the "Open with" programs read from the XDG
// MIME associations of the private test home.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "web/ThisAndThatSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString &name, const QByteArray &content, bool executable = false)
{
    QDir().mkpath(QFileInfo(name).path());
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

} // namespace

TEST(SystemHelpers, TempFilesAreNewAndEmpty)
{
    EXPECT_TRUE(GetTempDir().endsWith(u'/'));
    const QString a = NewTempFileName();
    const QString b = NewTempFileName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("kvx")));
    EXPECT_TRUE(a.startsWith(GetTempDir()));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    QFile::remove(a);
    QFile::remove(b);
}

TEST(SystemHelpers, ExpandEnvVars)
{
    qputenv("QV_TEST_VAR", "value");
    EXPECT_EQ(ExpandEnvVars(QStringLiteral(" $QV_TEST_VAR/${QV_TEST_VAR}/%QV_TEST_VAR% ")),
              QStringLiteral("value/value/value"));
    EXPECT_EQ(ExpandEnvVars(QStringLiteral("%QV_NOT_SET%")), QStringLiteral("%QV_NOT_SET%"));
    EXPECT_EQ(GetAppVersion().count(u'.'), 2);
}

TEST(SystemHelpers, OpenWithProgramsComeFromDesktopFiles)
{
    const QString home = qv::test::TestHome();
    const QString apps = home + QStringLiteral("/.local/share/applications/");
    const QString editor = home + QStringLiteral("/bin/qv-test-editor");
    WriteFile(editor, "#!/bin/sh\n", true);
    WriteFile(apps + QStringLiteral("qv-editor.desktop"),
              "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=\"" + editor.toUtf8()
                  + "\" %f\nMimeType=text/html;\n");
    WriteFile(apps + QStringLiteral("qv-gone.desktop"),
              "[Desktop Entry]\nType=Application\nName=Gone\nExec=/no/such/program %f\nMimeType=text/html;\n");
    // Listed twice (default and by its MIME type): one line.
    WriteFile(home + QStringLiteral("/.config/mimeapps.list"),
              "[Default Applications]\ntext/html=qv-editor.desktop;\n");
    QStringList list;
    GetOpenWithPrograms(QStringLiteral(".htm"), list);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), editor + QStringLiteral("=Test Editor"));
    EXPECT_EQ(list.filter(QStringLiteral("qv-test-editor")).size(), 1);
    EXPECT_TRUE(list.filter(QStringLiteral("/no/such/program")).isEmpty());
}
