#include "model/qvClassesServerPaths.h"

#include "platform/qvFileSystem.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

QString CollapseSlashes(QString path, int passes)
{
    for (int i = 0; i < passes; ++i)
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

// The path as steps below the site folder: both slash kinds separate steps (a decoded "%5C"
// included), "." is dropped and ".." never climbs above the folder, as a web server treats it.
QString ConfinedPath(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList steps;
    for (const QString &step : path.split(separators, Qt::SkipEmptyParts)) {
        if (step == QLatin1String("."))
            continue;
        if (step == QLatin1String("..")) {
            if (!steps.isEmpty())
                steps.removeLast();
            continue;
        }
        steps.append(step);
    }
    return steps.join(QLatin1Char('/'));
}

} // namespace

QString FileNameOnServer(const TSiteLocation &site, const QString &url)
{
    const QUrl parsed(url);
    QString path = parsed.isValid() ? parsed.path(QUrl::FullyDecoded) : QString();
    if (url.contains(QLatin1String("file://"))) {
        const QString folder = IncludeTrailingPathDelimiter(site.LocalFolder);
        if (!site.LocalFolder.isEmpty())
            path.remove(folder, Qt::CaseInsensitive);
    }
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path += site.DefaultPage;

    switch (site.LocationType) {
    case tlLocal:
        return IncludeTrailingPathDelimiter(site.LocalFolder) + ConfinedPath(path);
    case tlFTP:
    case tlSFTP: {
        const QString base = CollapseSlashes(QLatin1Char('/') + site.HostDir + QLatin1Char('/'), 1);
        const qsizetype at = path.indexOf(base);
        if (at >= 0)
            path.remove(0, at + base.size());
        return CollapseSlashes(site.HostDir + QLatin1Char('/') + ConfinedPath(path), 2);
    }
    }
    return {};
}

QString PathOnServer(const TSiteLocation &site, const QString &fileName)
{
    const QString name = fileName.isEmpty() ? site.DefaultPage : fileName;
    switch (site.LocationType) {
    case tlLocal: {
        QString path = IncludeTrailingPathDelimiter(site.LocalFolder) + name;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return CollapseSlashes(path, 1);
    }
    case tlFTP:
    case tlSFTP:
        return CollapseSlashes(site.HostDir + QLatin1Char('/') + name, 2);
    }
    return {};
}
