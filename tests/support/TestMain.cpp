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
    qv::test::UsePrivateHome(home.path());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ResetProgramSettings(); // defaults follow the private home set above
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
