/*
 * Redirects the process's home and XDG folders through environment variables and finds test data.
 * The home path is kept separately from the environment, so setting one does not change the other.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace qv::test {

namespace {
QString g_home;
}

QString TestHome() { return g_home; }

void SetTestHome(const QString &home) { g_home = home; }

void UsePrivateHome(const QString &home)
{
    const QByteArray h = home.toLocal8Bit();
    setenv("HOME", h.constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/.run").constData(), 1);
    QDir().mkpath(home + QStringLiteral("/.run"));
    // The XDG specification requires the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(home + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString TestDataPath(const QString &relative)
{
    // Without QV_TEST_DATA the path is relative to the working directory.
    const char *root = std::getenv("QV_TEST_DATA");
    return QDir(QString::fromLocal8Bit(root ? root : "tests/data")).filePath(relative);
}

} // namespace qv::test
