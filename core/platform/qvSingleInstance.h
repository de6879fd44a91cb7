#pragma once
// The single-instance rule of the interactive program: a named lock held for the life of
// the process. It is a lock file in the user's runtime folder that records the holder's
// process; a lock left behind by a crashed process is stale and taken over.

#include <QString>

#include <memory>

class QLockFile;

namespace qv::platform {

class SingleInstanceLock {
public:
    // name: the lock's name ("QV11Mutex"); folder: where the lock file lies (the runtime
    // folder when empty).
    explicit SingleInstanceLock(const QString &name, const QString &folder = QString());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // True when this process now holds the lock; false when a running process holds it
    // (or the lock file cannot be written). Never waits.
    bool TryAcquire();
    bool IsHeld() const { return FHeld; }
    void Release();
    QString FileName() const { return FFileName; }

private:
    QString FFileName;
    std::unique_ptr<QLockFile> FLock;
    bool FHeld = false;
};

} // namespace qv::platform
