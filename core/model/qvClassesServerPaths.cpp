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

TSitePath SafePathSteps(const QString &encodedPath)
{
    TSitePath path;
    path.Folder = true;
    const QStringList parts = encodedPath.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty()) {
            // Only the leading and the closing "/" part nothing off; a server merges the others.
            if (i != 0 && i + 1 != parts.size())
                path.Fit = WorseFit(path.Fit, TFileNameFit::Alias);
            continue;
        }
        QString step = QUrl::fromPercentEncoding(parts[i].toUtf8());
        const bool dotSegment = step == QLatin1String(".") || step == QLatin1String("..");
        path.Folder = dotSegment;
        if (dotSegment) {
            if (step.size() == 2 && !path.Steps.isEmpty())
                path.Steps.removeLast();
            path.Fit = WorseFit(path.Fit, TFileNameFit::Alias);
            continue;
        }
        if (step.contains(u'/') || step.contains(QChar(u'\0'))) {
            step.replace(u'/', QLatin1String("%2F")).replace(QChar(u'\0'), QLatin1String("%00"));
            path.Fit = WorseFit(path.Fit, TFileNameFit::EscapedSeparator);
        }
        const QString fitted = FittedFileName(step);
        if (fitted != step)
            path.Fit = WorseFit(path.Fit, TFileNameFit::Cut);
        path.Steps << fitted;
    }
    // A closing "/" names a folder too.
    path.Folder = path.Folder || parts.last().isEmpty();
    return path;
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

TSiteFile FileOnServer(const TSiteLocation &site, const QString &url)
{
    // Split into steps while still escaped: decoded first, an escaped "/" or "\" would part a
    // name into folders ("..%2Fout.html" put over the site's "out.html").
    const QUrl parsed(url);
    TSitePath path = SafePathSteps(parsed.isValid() ? parsed.path(QUrl::FullyEncoded) : QString());
    if (parsed.hasQuery())
        path.Fit = WorseFit(path.Fit, TFileNameFit::Alias);
    const TSitePath defaultPage = SafePathSteps(QString::fromLatin1(QUrl::toPercentEncoding(site.DefaultPage)));
    const auto appendDefaultPage = [&] {
        path.Steps += defaultPage.Steps;
        path.Fit = WorseFit(path.Fit, WorseFit(TFileNameFit::Alias, defaultPage.Fit));
    };
    if (path.Folder)
        appendDefaultPage();
    if (url.contains(QLatin1String("file://")))
        DropLocalFolderSteps(path.Steps, site.LocalFolder);
    if (path.Steps.isEmpty())
        appendDefaultPage();

    switch (site.LocationType) {
    case tlLocal:
        return {FolderOnServer(site) + path.Steps.join(u'/'), path.Fit};
    case tlFTP:
    case tlSFTP: {
        for (QString &step : path.Steps) {
            if (!step.contains(u'\\'))
                continue;
            const QString escaped = step.replace(u'\\', QLatin1String("%5C"));
            step = FittedFileName(escaped);
            path.Fit = WorseFit(path.Fit, step == escaped ? TFileNameFit::Backslash : TFileNameFit::Cut);
        }
        // An address whose first steps name the host folder starts below it; the same name
        // deeper in the path is a folder of the site's own.
        const QStringList hostFolder = site.HostDir.split(u'/', Qt::SkipEmptyParts);
        if (!hostFolder.isEmpty() && path.Steps.size() > hostFolder.size() &&
            path.Steps.mid(0, hostFolder.size()) == hostFolder) {
            path.Steps.remove(0, hostFolder.size());
            path.Fit = WorseFit(path.Fit, TFileNameFit::Alias);
        }
        return {FolderOnServer(site) + path.Steps.join(u'/'), path.Fit};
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
