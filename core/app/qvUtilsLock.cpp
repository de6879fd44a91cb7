/*
 * Takes, reads and releases the lock file that marks a project as open. CreateProjectLock acquires
 * the exclusive lock and then writes a TLockRecord into it. ReadProjectLock first asks whether a
 * process holds the file, and only then decodes the record and compares its holder with
 * LocalLockHolder. The record has fixed offsets and is little-endian on every machine, so ToBytes
 * and FromBytes must change together.
 */
#include "app/qvUtilsLock.h"

#include "model/qvClassesTypes.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>
#include <netdb.h>
#include <arpa/inet.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Longer text is cut without notice. No terminator is written, so the caller's buffer must be
// zero-filled and reach to offset + 2 * units.
void PutUtf16(QByteArray &data, int offset, const QString &text, int units)
{
    const int n = std::min<int>(text.size(), units);
    for (int i = 0; i < n; ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), data.data() + offset + 2 * i);
}

QString GetUtf16(const QByteArray &data, int offset, int units)
{
    QString text;
    for (int i = 0; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + offset + 2 * i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

} // namespace

// The fields adjoin: 264 units of 2 bytes end at 528, the 8-byte time at 536, and 16 more units at
// 568.
QByteArray TLockRecord::ToBytes() const
{
    QByteArray data(kSize, '\0');
    // At most 263 units, so at least one zero unit ends the holder before the time field.
    PutUtf16(data, 0, Holder, kHolderUnits - 1);
    qToLittleEndian<double>(Time, data.data() + kTimeOffset);
    PutUtf16(data, kAddressOffset, Address, kAddressUnits);
    return data;
}

bool TLockRecord::FromBytes(const QByteArray &data, TLockRecord &record)
{
    if (data.size() < kSize)
        return false;
    record.Holder = GetUtf16(data, 0, kHolderUnits);
    record.Time = qFromLittleEndian<double>(data.constData() + kTimeOffset);
    record.Address = GetUtf16(data, kAddressOffset, kAddressUnits);
    return true;
}

QString LockFileName(const QString &fileName) { return fileName + QStringLiteral(".~lock"); }

TProjectLock CreateProjectLock(const QString &fileName)
{
    auto lock = std::make_unique<qv::platform::ExclusiveLockFile>();
    // Raises when another process holds the project, before WriteContent could touch that holder's
    // record.
    lock->Acquire(LockFileName(fileName));
    TLockRecord record;
    record.Holder = LocalLockHolder();
    record.Time = NowAsDayNumber();
    record.Address = GetLocalIPText().trimmed();
    lock->WriteContent(record.ToBytes());
    return lock;
}

void ReleaseProjectLock(TProjectLock &lock)
{
    if (lock)
        lock->Release();
    lock.reset();
}

bool IsHolderOther(const TLockRecord &record, const QString &localHolder)
{
    // Both sides cut alike, so a long name of our own never reads as someone else's.
    return record.Holder.left(TLockRecord::kCompareUnits)
           != localHolder.left(TLockRecord::kCompareUnits);
}

// False also covers a held lock whose file cannot be opened or is too short, so it does not prove
// the project free. Another run of the same user on this computer gives true with heldByOther
// false.
bool ReadProjectLock(const QString &fileName, TLockRecord &record, bool &heldByOther)
{
    heldByOther = false;
    const QString lockName = LockFileName(fileName);
    if (!qv::platform::ExclusiveLockFile::IsLocked(lockName))
        return false;
    QFile file(lockName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!TLockRecord::FromBytes(file.read(TLockRecord::kSize), record))
        return false;
    heldByOther = IsHolderOther(record, LocalLockHolder());
    return true;
}

QString GetComputerNameText() { return QSysInfo::machineHostName(); }

QString GetUserNameText()
{
    // The effective user counts. A user ID without a passwd entry falls back to USER, which may be
    // empty.
    if (const passwd *entry = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString LocalLockHolder()
{
    return (GetComputerNameText() + QLatin1Char('\\') + GetUserNameText()).trimmed();
}

QString GetLocalIPText()
{
    const QString noAddress = QStringLiteral("No. IP Address");
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return noAddress;
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return noAddress;
    char text[INET_ADDRSTRLEN] = {};
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    // Converted before freeaddrinfo, because the address points into the list freed there.
    const bool ok = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    return ok ? QString::fromLatin1(text) : noAddress;
}
