#include "platform/qvSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace qv::platform {

static QString DefaultLockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder)
    : FFileName(QDir(folder.isEmpty() ? DefaultLockFolder() : folder).filePath(name + QStringLiteral(".lock")))
    , FLock(std::make_unique<QLockFile>(FFileName))
{
    // Staleness is decided by the holder's process alone, never by the lock's age: a
    // program that runs for days keeps its lock.
    FLock->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() { Release(); }

bool SingleInstanceLock::TryAcquire()
{
    if (!FHeld) {
        QDir().mkpath(QFileInfo(FFileName).absolutePath());
        FHeld = FLock->tryLock(0);
    }
    return FHeld;
}

void SingleInstanceLock::Release()
{
    if (FHeld)
        FLock->unlock();
    FHeld = false;
}

} // namespace qv::platform
