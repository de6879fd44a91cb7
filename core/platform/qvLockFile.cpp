#include "platform/qvLockFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::platform {

namespace {

struct flock WholeFile(short type)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET; // l_start 0, l_len 0: the whole file, however long it grows
    return lock;
}

bool SameFile(int fd, const QByteArray &path)
{
    struct stat open, named;
    if (::fstat(fd, &open) != 0 || ::stat(path.constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

ExclusiveLockFile::~ExclusiveLockFile() { Release(); }

void ExclusiveLockFile::Acquire(const QString &path)
{
    if (IsHeld())
        throw ELockFileError("Lock already held: " + m_path.toStdString());
    const QByteArray native = QFile::encodeName(path);
    // A holder may delete the file between our open and our lock; then we hold a lock on a
    // file nobody can see and must try again on the one that now carries the name.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw ELockFileError(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(path, ErrnoText(errno)).toStdString());
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EAGAIN || error == EACCES)
                throw ELockFileError(QStringLiteral("Cannot create file \"%1\". "
                                                    "The file is in use by another process.")
                                         .arg(path).toStdString());
            throw ELockFileError(QStringLiteral("Cannot lock file \"%1\". %2")
                                     .arg(path, ErrnoText(error)).toStdString());
        }
        if (SameFile(fd, native)) {
            m_fd = fd;
            m_path = path;
            return;
        }
        ::close(fd);
    }
    throw ELockFileError(QStringLiteral("Cannot lock file \"%1\".").arg(path).toStdString());
}

void ExclusiveLockFile::WriteContent(const QByteArray &content)
{
    if (!IsHeld())
        throw ELockFileError("Lock file not held");
    bool ok = ::ftruncate(m_fd, 0) == 0;
    qsizetype done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::pwrite(m_fd, content.constData() + done, content.size() - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    if (!ok || ::fsync(m_fd) != 0)
        throw ELockFileError(QStringLiteral("Cannot write file \"%1\". %2")
                                 .arg(m_path, ErrnoText(errno)).toStdString());
}

void ExclusiveLockFile::Release()
{
    if (!IsHeld())
        return;
    const QByteArray native = QFile::encodeName(m_path);
    // Delete while still holding the lock, and only our own file: a successor may already
    // have replaced a name we lost.
    if (SameFile(m_fd, native))
        ::unlink(native.constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

bool ExclusiveLockFile::IsLocked(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace qv::platform
