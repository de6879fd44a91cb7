#include "platform/qvFileSystem.h"

#include <QDir>
#include <QFileInfo>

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
