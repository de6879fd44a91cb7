// The single-instance lock: one holder at a time, and a crashed holder does not block.

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "platform/qvSingleInstance.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::SingleInstanceLock;

// Catches a lock that lets a second process in while the first still runs.
TEST(SingleInstanceLock, SecondProcessIsRefusedUntilReleased)
{
    QTemporaryDir dir;
    const auto childTries = [&dir] {
        return qv::test::RunInChildProcess([&dir] {
            SingleInstanceLock second(QStringLiteral("QV11Mutex"), dir.path());
            return second.TryAcquire() ? 1 : 0;
        });
    };
    SingleInstanceLock first(QStringLiteral("QV11Mutex"), dir.path());
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_EQ(childTries(), 0);
    first.Release();
    EXPECT_EQ(childTries(), 1);
}

// Catches a lock file left by a crash that keeps the program from ever starting again.
TEST(SingleInstanceLock, LockOfDeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    SingleInstanceLock lock(QStringLiteral("QV11Mutex"), dir.path());
    QFile stale(lock.FileName());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // QLockFile's record: process id, application name, host name. No process has id 2^22+1.
    stale.write("4194305\nquorvane11\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_TRUE(lock.TryAcquire());
}
