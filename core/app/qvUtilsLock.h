#pragma once
// The project lock: "<project>.sit.~lock", held exclusively while a project is open. Its content
// is a fixed 568-byte record naming the holder, so that other users see who has the project.

#include "platform/qvLockFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct TLockRecord
{
    static constexpr int kSize = 568;
    static constexpr int kHolderUnits = 264;  // UTF-16 units at offset 0
    static constexpr int kTimeOffset = 528;   // little-endian double, days since 1899-12-30
    static constexpr int kAddressOffset = 536;
    static constexpr int kAddressUnits = 16;
    static constexpr int kCompareUnits = 261; // holder units compared by ReadProjectLock

    QString Holder;   // computer name + "\" + user name
    double Time = 0;  // local time the lock was taken
    QString Address;  // first IPv4 address of the computer

    QByteArray ToBytes() const;
    // False when the data is shorter than a record.
    static bool FromBytes(const QByteArray &data, TLockRecord &record);
};

using TProjectLock = std::unique_ptr<qv::platform::ExclusiveLockFile>;

QString LockFileName(const QString &fileName);

// Takes the project's lock and writes this computer's record into it. A lock file that no
// running process holds is stale and taken over. Raises qv::platform::ELockFileError when
// another process holds the project.
TProjectLock CreateProjectLock(const QString &fileName);
// Deletes the lock file and drops the lock; leaves `lock` empty.
void ReleaseProjectLock(TProjectLock &lock);

// True when a held lock file exists and its record could be read. A stale lock file (no
// running process holds it) counts as no lock. `heldByOther` compares the record's holder
// with this computer and user.
bool ReadProjectLock(const QString &fileName, TLockRecord &record, bool &heldByOther);
bool IsHolderOther(const TLockRecord &record, const QString &localHolder);

QString GetComputerNameText();
QString GetUserNameText();
// The holder text of this computer and user.
QString LocalLockHolder();
// First IPv4 address of the local host name; "No. IP Address" when it does not resolve.
QString GetLocalIPText();
