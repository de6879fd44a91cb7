/*
 * Turns an address into the file name of its local copy. The order of the steps matters: the path
 * is cut and its backslashes turned first, then its dot segments are applied, and only the parts
 * that remain are compared with reserved names and joined to the folder.
 */
#include "web/qvSiteCopyPath.h"

#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const QString kFallbackPage = QStringLiteral("index.html");

// The path's parts with "." dropped and ".." applied; false when ".." climbs above the root.
bool NormalisedParts(const QString &path, QStringList &parts)
{
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // "a/../../b" fails here: the first ".." takes "a" away and the second finds nothing
            // left.
            if (parts.isEmpty())
                return false;
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    return true;
}

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace

bool IsProgramDataFileName(const QString &fileName)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(technical\\.dat|ranking\\.cds(\\..*)?|analysis\\.dat(\\..*)?|top100\\.txt|top_\\d+(\\..*)?"
                       "|.*\\.adb|.*\\.temp|(analysis|seo)_\\d+(\\..*)?)$"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(fileName).hasMatch();
}

QString SiteCopyPath(const QString &folder, const QString &url, const QString &defaultPage)
{
    QString path = StripURLParams(URLPath(url, defaultPage));
    path.replace(u'\\', u'/');
    if (path.isEmpty() || path.endsWith(u'/'))
        path += kFallbackPage;
    QStringList parts;
    if (HasControlCharacter(path) || !NormalisedParts(path, parts) || parts.isEmpty())
        return {};
    // Tested after the dot segments are gone, so "x/../ranking.cds" is refused too. Deeper parts
    // may carry such a name, as the reserved files lie directly in the folder.
    if (IsProgramDataFileName(parts.first()))
        return {};
    return QDir(folder).filePath(parts.join(u'/'));
}
