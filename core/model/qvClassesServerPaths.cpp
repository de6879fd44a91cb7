#include "model/qvClassesServerPaths.h"

#include "platform/qvFileSystem.h"

#include <QStringList>
#include <QUrl>

namespace {

QString CollapseSlashes(QString path, int passes)
{
    for (int i = 0; i < passes; ++i)
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

qsizetype Utf8Size(const QString &text) { return text.toUtf8().size(); }

// The longest start of text that fits `bytes` bytes of UTF-8, never parting a surrogate pair.
QString Utf8Prefix(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (used + size > bytes)
            break;
        used += size;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

// A file address names the site's files by their full local path: the local folder's own
// steps in front (letter case ignored) are not steps below it.
void DropLocalFolderSteps(QStringList &steps, const QString &localFolder)
{
    const QStringList folder = localFolder.split(u'/', Qt::SkipEmptyParts);
    if (folder.isEmpty() || folder.size() > steps.size())
        return;
    for (qsizetype i = 0; i < folder.size(); ++i)
        if (folder[i].compare(steps[i], Qt::CaseInsensitive) != 0)
            return;
    steps.remove(0, folder.size());
}

} // namespace

QStringList SafePathSteps(const QString &encodedPath)
{
    QStringList steps;
    for (const QString &encoded : encodedPath.split(u'/', Qt::SkipEmptyParts)) {
        QString step = QUrl::fromPercentEncoding(encoded.toUtf8());
        step.replace(u'/', QLatin1String("%2F")).replace(QChar(u'\0'), QLatin1String("%00"));
        if (step != QLatin1String(".") && step != QLatin1String(".."))
            steps << FittedFileName(step);
    }
    return steps;
}

QString FittedFileName(const QString &name, const QString &insert)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString tail = insert + extension;
    // An "extension" that leaves no room for the rest is part of the name.
    if (Utf8Size(tail) >= kMaxFileNameBytes)
        return FittedFolderName(name, insert);
    return Utf8Prefix(name.left(name.size() - extension.size()), kMaxFileNameBytes - Utf8Size(tail)) + tail;
}

QString FittedFolderName(const QString &name, const QString &suffix)
{
    return Utf8Prefix(name, kMaxFileNameBytes - Utf8Size(suffix)) + suffix;
}

QString FileNameOnServer(const TSiteLocation &site, const QString &url)
{
    // Split into steps while still escaped: decoded first, an escaped "/" or "\" would part a
    // name into folders ("..%2Fout.html" put over the site's "out.html").
    const QUrl parsed(url);
    QString path = parsed.isValid() ? parsed.path(QUrl::FullyEncoded) : QString();
    const QString defaultPage = QString::fromLatin1(QUrl::toPercentEncoding(site.DefaultPage));
    if (path.isEmpty() || path.endsWith(u'/'))
        path += defaultPage;
    QStringList steps = SafePathSteps(path);
    if (url.contains(QLatin1String("file://")))
        DropLocalFolderSteps(steps, site.LocalFolder);
    if (steps.isEmpty())
        steps = SafePathSteps(defaultPage);

    switch (site.LocationType) {
    case tlLocal:
        return FolderOnServer(site) + steps.join(u'/');
    case tlFTP:
    case tlSFTP: {
        for (QString &step : steps)
            step = FittedFileName(step.replace(u'\\', QLatin1String("%5C")));
        // An address that names the host folder itself starts below it.
        const QString rooted = u'/' + steps.join(u'/');
        const QString base = CollapseSlashes(QLatin1Char('/') + site.HostDir + QLatin1Char('/'), 1);
        const qsizetype at = rooted.indexOf(base);
        return FolderOnServer(site) + (at >= 0 ? rooted.mid(at + base.size()) : rooted.mid(1));
    }
    }
    return {};
}

QString FolderOnServer(const TSiteLocation &site)
{
    switch (site.LocationType) {
    case tlLocal:
        return IncludeTrailingPathDelimiter(site.LocalFolder);
    case tlFTP:
    case tlSFTP:
        return CollapseSlashes(site.HostDir + QLatin1Char('/'), 2);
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
