// The project and template lock files: exclusive between processes, stale once the holder is
// gone, and carrying the fixed holder record.

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "app/qvUtilsLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using qv::platform::ELockFileError;
using qv::platform::ExclusiveLockFile;
using qv::test::RunInChildProcess;

namespace {

// Covers three layers: the bytes of the holder record, the project lock that writes this record to
// a file beside the project, and the exclusive lock file underneath. Child processes play the
// second user or the crashed holder. A lock counts as held only while its owner lives, whether or
// not the file exists.
QString ProjectFile(const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("shop.sit")); }

} // namespace

TEST(LockRecord, LayoutHoldsHolderTimeAndAddress)
{
    TLockRecord record;
    record.Holder = QStringLiteral("PC1\\anna");
    record.Time = 46000.5;
    record.Address = QStringLiteral("192.168.10.200");
    const QByteArray data = record.ToBytes();
    // The holder takes bytes 0 to 527, the time 8 bytes from 528, and the address the 32 bytes
    // from 536 on, which makes 568.
    ASSERT_EQ(data.size(), 568);
    // Text is stored as UTF-16 with the low byte first. The length is given because of the zero
    // bytes.
    EXPECT_EQ(data.mid(0, 4), QByteArray("P\0C\0", 4));
    EXPECT_EQ(qFromLittleEndian<double>(data.constData() + 528), 46000.5);
    EXPECT_EQ(data.mid(536, 4), QByteArray("1\0009\0", 4));

    TLockRecord back;
    ASSERT_TRUE(TLockRecord::FromBytes(data, back));
    EXPECT_EQ(back.Holder, record.Holder);
    EXPECT_EQ(back.Address, record.Address);
    EXPECT_FALSE(TLockRecord::FromBytes(data.left(567), back)) << "short file must be refused";
}

// A holder longer than the field must not run into the time that follows it.
TEST(LockRecord, LongHolderIsCutBeforeTheTimeField)
{
    TLockRecord record;
    record.Holder = QString(300, QLatin1Char('x'));
    record.Time = 12345.25;
    const QByteArray data = record.ToBytes();
    // The field has room for 264 characters, so 263 of the 300 are kept and the last place stays
    // zero.
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 2 * 263), 0);
    TLockRecord back;
    ASSERT_TRUE(TLockRecord::FromBytes(data, back));
    EXPECT_EQ(back.Holder.size(), 263);
    EXPECT_EQ(back.Time, 12345.25);
    // The comparison has to allow for the cut, as the full name has 300 characters and the stored
    // one 263.
    EXPECT_FALSE(IsHolderOther(back, record.Holder)) << "our own long name read back as another's";
}

TEST(LockRecord, HolderComparison)
{
    TLockRecord record;
    record.Holder = QStringLiteral("PC1\\anna");
    EXPECT_FALSE(IsHolderOther(record, QStringLiteral("PC1\\anna")));
    EXPECT_TRUE(IsHolderOther(record, QStringLiteral("PC2\\anna")));
    EXPECT_TRUE(IsHolderOther(record, QStringLiteral("PC1\\bob")));
}

TEST(ProjectLock, SecondProcessCannotTakeAHeldLock)
{
    QTemporaryDir dir;
    const QString project = ProjectFile(dir);
    TProjectLock lock = CreateProjectLock(project);
    EXPECT_TRUE(QFile::exists(project + QStringLiteral(".~lock")));
    // In Qt's permission flags the last two hex digits are those of the group and of others.
    EXPECT_EQ(QFile::permissions(LockFileName(project)) & 0x0077, 0) << "lock file readable by others";

    // The lambda's result comes back as the child's exit code: 1 if it got the lock, 0 if it was
    // refused.
    const int child = RunInChildProcess([&] {
        try {
            CreateProjectLock(project);
            return 1;
        } catch (const ELockFileError &) {
            return 0;
        }
    });
    EXPECT_EQ(child, 0) << "a second process took the held lock";

    TLockRecord record;
    // Starts as true so that the read has to clear it.
    bool heldByOther = true;
    ASSERT_TRUE(ReadProjectLock(project, record, heldByOther));
    EXPECT_FALSE(heldByOther);
    EXPECT_EQ(record.Holder, LocalLockHolder());
    EXPECT_GT(record.Time, 40000.0);
    EXPECT_FALSE(record.Address.isEmpty());

    ReleaseProjectLock(lock);
    // Releasing empties the handle as well as removing the file.
    EXPECT_FALSE(lock);
    EXPECT_FALSE(QFile::exists(LockFileName(project)));
    EXPECT_FALSE(ReadProjectLock(project, record, heldByOther));
}

// A holder that crashed leaves its file behind; the kernel dropped its lock, so the file is stale.
TEST(ProjectLock, StaleLockFileIsTakenOver)
{
    QTemporaryDir dir;
    const QString project = ProjectFile(dir);
    const int child = RunInChildProcess([&] {
        TProjectLock lock = CreateProjectLock(project);
        // Giving up ownership keeps the destructor from removing the file.
        lock.release(); // end without cleaning up, like a crash
        return 0;
    });
    ASSERT_EQ(child, 0);
    ASSERT_TRUE(QFile::exists(LockFileName(project)));

    TLockRecord record;
    bool heldByOther = false;
    EXPECT_FALSE(ReadProjectLock(project, record, heldByOther)) << "stale lock reported as held";
    // Declared outside the macro so that the lock is still held when the record is read.
    TProjectLock lock;
    EXPECT_NO_THROW(lock = CreateProjectLock(project));
    EXPECT_TRUE(ReadProjectLock(project, record, heldByOther));
}

// Two locks inside one process are separate open descriptions, so they exclude each other too.
TEST(ExclusiveLockFile, SecondHolderInSameProcessIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Keywords.~lock"));
    ExclusiveLockFile first, second, other;
    first.Acquire(path);
    EXPECT_THROW(second.Acquire(path), ELockFileError);
    // A refused Acquire leaves the object unheld and fit for another try, made at the end once the
    // first lock is released.
    EXPECT_FALSE(second.IsHeld());
    other.Acquire(dir.filePath(QStringLiteral("Websites.~lock")));
    first.Release();
    // Releasing one lock must not drop another that the same process holds on a different file.
    EXPECT_TRUE(other.IsHeld());
    EXPECT_TRUE(ExclusiveLockFile::IsLocked(other.Path()));
    EXPECT_NO_THROW(second.Acquire(path));
}

TEST(ExclusiveLockFile, UncreatableFileRaises)
{
    ExclusiveLockFile lock;
    // The folder doesn't exist; this raises the same error type as a held lock.
    EXPECT_THROW(lock.Acquire(QStringLiteral("/nonexistent-folder/x.~lock")), ELockFileError);
}
