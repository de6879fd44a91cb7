// The single-instance lock: one holder at a time, and a crashed holder does not block.

#include "TestEnvironment.h"
#include "platform/qvSingleInstance.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::SingleInstanceLock;

// Catches a lock that lets a second holder in while the first still runs.
TEST(SingleInstanceLock, SecondHolderIsRefusedUntilReleased)
{
    QTemporaryDir dir;
    SingleInstanceLock first(QStringLiteral("QV11Mutex"), dir.path());
    SingleInstanceLock second(QStringLiteral("QV11Mutex"), dir.path());
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_FALSE(second.TryAcquire());
    first.Release();
    EXPECT_TRUE(second.TryAcquire());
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
