// Shared main of the test programs: private home, headless platform, then GoogleTest.

#include "TestEnvironment.h"

#include "app/qvOptions.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvtest-XXXXXX"));
    qv::test::SetTestHome(home.path());
    const QByteArray h = home.path().toLocal8Bit();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/.run").constData(), 1);
    QDir().mkpath(home.path() + QStringLiteral("/.run"));
    QFile::setPermissions(home.path() + QStringLiteral("/.run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ResetProgramSettings(); // defaults follow the private home set above
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
