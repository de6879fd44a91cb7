// The single-instance lock: one holder at a time, and a crashed holder does not block; a
// second start reaches the holder through the socket beside the lock.

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "EventWait.h"
#include "platform/qvInstanceChannel.h"
#include "platform/qvSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using qv::platform::InstanceChannel;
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

// Catches a second start that cannot reach the running program when the lock's folder has a
// long path: a socket's address holds no more than 107 bytes, and the start ended without a
// word while its file was never opened.
TEST(InstanceChannel, ArgumentsReachTheHolderWhateverTheFolderPathsLength)
{
    QTemporaryDir temp;
    for (const int length : {0, 200}) {
        QString folder = temp.filePath(QString::number(length));
        while (folder.size() < length)
            folder += QStringLiteral("/a-folder-of-the-user");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = QDir(folder).filePath(QStringLiteral("QV11Mutex.lock"));
        InstanceChannel channel(lock);
        ASSERT_TRUE(channel.Listen()) << folder.toStdString();
        QStringList received;
        QObject::connect(&channel, &InstanceChannel::ArgumentsReceived, [&](const QStringList &a) { received = a; });

        std::atomic<int> sent{-1};
        std::thread second([&] { sent = InstanceChannel::Send(lock, {QStringLiteral("Shop.sit")}, 30000) ? 1 : 0; });
        const bool answered = qv::test::WaitFor([&] { return sent >= 0; });
        second.join();
        ASSERT_TRUE(answered);
        EXPECT_EQ(sent, 1) << folder.size();
        EXPECT_EQ(received, QStringList{QStringLiteral("Shop.sit")}) << folder.size();
    }
}
