#include "platform/qvFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

bool ForceDirectories(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result.endsWith(QLatin1Char('/')) ? result : result + QLatin1Char('/');
}

namespace {

// QSaveFile names its temporary file after the target plus ".XXXXXX" (7 bytes); a target whose
// name is near the limit leaves no room for that once the target exists.
constexpr qsizetype kSaveFileSuffixBytes = 7;

// The same replacement through a short temporary name beside the target. The new file gets the
// permissions of the one it replaces (a site's files must stay readable to its web server).
bool ReplaceThroughShortTemporary(const QByteArray &data, const QString &target, QString &error)
{
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.replace-XXXXXX.temp"));
    const QFileInfo old(target);
    const QFileDevice::Permissions permissions =
        old.exists() ? old.permissions()
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush() || !temp.setPermissions(permissions)) {
        error = temp.errorString();
        return false;
    }
    if (::fsync(temp.handle()) != 0 ||
        ::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temp.setAutoRemove(false);
    return true;
}

} // namespace

bool ReplaceFileWithCopy(const QString &source, const QString &target, QString &error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    const QByteArray data = in.readAll();
    if (QFile::encodeName(QFileInfo(target).fileName()).size() + kSaveFileSuffixBytes > kMaxFileNameBytes)
        return ReplaceThroughShortTemporary(data, target, error);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) < 0 || !out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
