#pragma once
// Exclusive lock files held with open-file-description (OFD) locks.
//
// Linux lets anybody delete or rename a file that another process holds open, so the mere
// existence of an open lock file proves nothing. The lock is therefore the kernel's write lock on
// the file: it vanishes with its holder, so a file left behind by a crash is stale and simply
// taken over. The file's content (a project lock record, or nothing) is only information.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qv::platform {

// Raised when a lock file cannot be created or is held by someone else.
class ELockFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class ExclusiveLockFile
{
public:
    ExclusiveLockFile() = default;
    ~ExclusiveLockFile();
    ExclusiveLockFile(const ExclusiveLockFile &) = delete;
    ExclusiveLockFile &operator=(const ExclusiveLockFile &) = delete;

    // Creates (or reuses a stale) `path` with mode 0600 and takes its lock. Raises
    // ELockFileError when another open description holds it or the file cannot be made.
    void Acquire(const QString &path);
    bool IsHeld() const { return m_fd >= 0; }
    QString Path() const { return m_path; }

    // Replaces the file's content and flushes it to disk; the lock must be held.
    void WriteContent(const QByteArray &content);

    // Deletes the lock file and drops the lock; does nothing when no lock is held.
    void Release();

    // True when some open description (of any process, this one included) holds the lock.
    static bool IsLocked(const QString &path);

private:
    int m_fd = -1;     // owned descriptor carrying the lock
    QString m_path;
};

} // namespace qv::platform
