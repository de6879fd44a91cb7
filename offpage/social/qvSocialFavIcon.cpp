/*
 * Fetches a site's icon over HTTP, keeps it as a file and hands the decoded picture to the
 * account. DownloadFavIcon settles one target file for both attempts, so a linked icon replaces a
 * "favicon.ico" download that did not decode. Download and decoding must both succeed before
 * SetFavIcon is reached, so a failed attempt leaves the account alone.
 */
#include "qvSocialFavIcon.h"

#include "qvSocialClasses.h"
#include "qvSocialLogins.h"

#include "html/HTMLCharset.h"
#include "html/HTMLParser.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qvSocial {

namespace {

bool DownloadToFile(const QString &url, const QString &fileName)
{
    QByteArray data;
    int status = 0;
    QString statusText;
    if (!HttpGet(url, data, status, statusText, GetSystemUserAgent()))
        return false;
    // QSaveFile puts the data under the final name only at commit, so a short write leaves an icon
    // file from an earlier download intact.
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

bool LoadIconFrom(const QString &url, const QString &fileName, TSocialAccount &account)
{
    QImage icon;
    if (!DownloadToFile(url, fileName) || !LoadIconToBitmap(fileName, icon))
        return false;
    account.SetFavIcon(icon);
    return true;
}

// The address of the page's first "shortcut icon" link; empty when the page is no small HTML
// page or has no such link.
QString ShortcutIconOf(const QString &address)
{
    int status = 0;
    QString contentType;
    qint64 length = 0;
    // The length reported by GetURLInfo is tested before the body is requested: 102399 passes,
    // 102400 does not.
    if (!GetURLInfo(address, status, contentType, length) || !contentType.contains(QLatin1String("html"), Qt::CaseInsensitive)
        || length >= kMaxIconPageBytes)
        return QString();
    QByteArray data;
    QString statusText;
    if (!HttpGet(address, data, status, statusText, GetSystemUserAgent()))
        return QString();
    THTMLParser parser;
    parser.Parse(DecodeHTML(data, contentType.toLatin1()));
    TTagNodeList links;
    parser.GetTree()->GetTagsByParam(QStringLiteral("link"), &links, QStringLiteral("rel"), QStringLiteral("shortcut icon"));
    const TTagNode *link = links.GetItem(0);
    const QString href = link ? link->GetParam(u"href").trimmed() : QString();
    return href.isEmpty() ? QString() : CombineURL(address, href);
}

} // namespace

bool DownloadFavIcon(TSocialAccount &account)
{
    try {
        const QString address = account.GetURL().trimmed();
        const QString target = IconFileNameOf(address);
        if (address.isEmpty() || target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath()))
            return false;
        QString root = SiteRoot(address);
        if (root.isEmpty())
            return false;
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if (LoadIconFrom(root + QStringLiteral("favicon.ico"), target, account))
            return true;
        const QString icon = ShortcutIconOf(address);
        return !icon.isEmpty() && LoadIconFrom(icon, target, account);
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace qvSocial
