#include "TestEnvironment.h"

#include <QDir>

#include <cstdlib>

namespace qv::test {

namespace {
QString g_home;
}

QString TestHome() { return g_home; }

void SetTestHome(const QString &home) { g_home = home; }

QString TestDataPath(const QString &relative)
{
    const char *root = std::getenv("QV_TEST_DATA");
    return QDir(QString::fromLocal8Bit(root ? root : "tests/data")).filePath(relative);
}

} // namespace qv::test
