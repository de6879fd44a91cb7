/*
 * Saves through a temporary file and POSIX calls in a fixed order: write, flush, fsync,
 * permissions, close, rename, folder sync. If the rename came before fsync, a power cut could
 * leave the final name on incomplete data.
 */
#include "persist/zbSafeSave.h"

#include "persist/zbStorageError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zb {

namespace {

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the rename itself durable; failure here loses nothing, so it is not reported.
void SyncFolderOf(const QString &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString TempFileNameFor(const QString &fileName)
{
    // A dot counts only after the last slash: "/data/v1.2/shop" becomes "/data/v1.2/shop.temp",
    // not "/data/v1.temp". The result stays in the same folder, which rename needs, as it cannot
    // cross file systems.
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    const QString tempName = base + QStringLiteral(".temp");
    // A document that itself ends in ".temp" must not be truncated by its own save.
    return tempName == fileName ? fileName + QStringLiteral(".temp") : tempName;
}

void ReplaceFileSafely(const QString &fileName, const std::function<void(QIODevice &)> &write)
{
    const QString tempName = TempFileNameFor(fileName);
    QFile temp(tempName);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EStorageError(QStringLiteral("Cannot create file \"%1\". %2").arg(tempName, temp.errorString()));
    try {
        write(temp);
        // The flush hands Qt's buffer to the system, so that fsync covers it. The error test also
        // catches a failed write that the callback did not report.
        if (!temp.flush() || temp.error() != QFileDevice::NoError)
            throw EStorageError(QStringLiteral("Cannot write file \"%1\". %2").arg(tempName, temp.errorString()));
        if (::fsync(temp.handle()) != 0)
            throw EStorageError(QStringLiteral("Cannot write file \"%1\". %2").arg(tempName, SystemErrorText(errno)));
        // Done before the rename, so the new file already has the old permissions when it takes
        // the name.
        if (QFileInfo::exists(fileName))
            temp.setPermissions(QFile::permissions(fileName));
        temp.close();
        if (::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(fileName).constData()) != 0)
            throw EStorageError(QStringLiteral("Cannot rename file \"%1\" to \"%2\". %3")
                                    .arg(tempName, fileName, SystemErrorText(errno)));
    } catch (...) {
        // Errors from the callback arrive here too, and the bare throw keeps their type.
        temp.close();
        QFile::remove(tempName);
        throw;
    }
    SyncFolderOf(fileName);
}

} // namespace zb
