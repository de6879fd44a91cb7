/*
 * Holds the web settings as globals that start at the defaults above them and can be put back by
 * ResetWebSettings. The functions work out values from the current settings at each call, so a
 * changed page limit or site takes effect without further steps.
 */
#include "web/qvWebSettings.h"

#include <algorithm>
#include <QUrl>

namespace {
const QString kDefaultPageRankServer = QStringLiteral("http://toolbarqueries.google.com");
const QString kDefaultTrafficRankServer = QStringLiteral("http://www.alexa.com");
const QString kDefaultWebArchiveServer = QStringLiteral("https://web.archive.org");
const QString kDefaultPageSpeedServer = QStringLiteral("https://www.googleapis.com");
const QString kDefaultPageSpeedKey = QStringLiteral("Kq8Wm2Rt7Xv3Lp9Hd4Bn6Zs1Fy5Cg0Je-Tu_Om7");
const QString kDefaultCipherPassPhrase = QStringLiteral("quilt-morvena-5");
const QString kDefaultSiteValueCheckText = QStringLiteral("kvx-site-value-11");
const QString kDefaultMakerSite = QStringLiteral("https://www.kestrune.com");
const QString kDefaultSupportEmail = QStringLiteral("support@kestrune.com");
// A captive-portal check that answers wherever the Internet can be reached: plain HTTP, so that
// proxies see the request, and a fixed short body.
const QString kDefaultConnectionTestURL = QStringLiteral("http://detectportal.firefox.com/success.txt");
const QString kDefaultConnectionTestAnswer = QStringLiteral("success");
// Far above any page a site serves to read (the largest real pages are a few MiB), far below
// what a compressed or endless body could otherwise fill.
constexpr int kDefaultMaxPageSizeMB = 16;
} // namespace

// Initialised in order of definition, so these must stay below the constants they copy. A new
// setting also needs its line in ResetWebSettings.
QString g_PageRankServer = kDefaultPageRankServer;
QString g_TrafficRankServer = kDefaultTrafficRankServer;
QString g_WebArchiveServer = kDefaultWebArchiveServer;
QString g_PageSpeedServer = kDefaultPageSpeedServer;
QString g_PageSpeedKey = kDefaultPageSpeedKey;
QString g_CipherPassPhrase = kDefaultCipherPassPhrase;
QString g_SiteValueCheckText = kDefaultSiteValueCheckText;
QString g_MakerSite = kDefaultMakerSite;
QString g_SupportEmail = kDefaultSupportEmail;
QString g_ConnectionTestURL = kDefaultConnectionTestURL;
QString g_ConnectionTestAnswer = kDefaultConnectionTestAnswer;
int g_MaxPageSizeMB = kDefaultMaxPageSizeMB;

qint64 MaxPageBytes()
{
    // A setting of 0 or less counts as 1, giving 1048576 bytes; 16 gives 16777216. Widening before
    // the multiplication matters: 2048 MiB is 2147483648 bytes, one more than a 32-bit int holds.
    return qint64(std::max(1, g_MaxPageSizeMB)) * 1024 * 1024;
}

QString PageLargerText(qint64 maxPageBytes)
{
    // Divides as double with four significant digits, so 16777216 shows as "16" and 1572864 as
    // "1.5".
    return QStringLiteral("Page larger than %1 MB").arg(double(maxPageBytes) / (1024 * 1024), 0, 'g', 4);
}

void ResetWebSettings()
{
    g_PageRankServer = kDefaultPageRankServer;
    g_TrafficRankServer = kDefaultTrafficRankServer;
    g_WebArchiveServer = kDefaultWebArchiveServer;
    g_PageSpeedServer = kDefaultPageSpeedServer;
    g_PageSpeedKey = kDefaultPageSpeedKey;
    g_CipherPassPhrase = kDefaultCipherPassPhrase;
    g_SiteValueCheckText = kDefaultSiteValueCheckText;
    g_MakerSite = kDefaultMakerSite;
    g_SupportEmail = kDefaultSupportEmail;
    g_ConnectionTestURL = kDefaultConnectionTestURL;
    g_MaxPageSizeMB = kDefaultMaxPageSizeMB;
    g_ConnectionTestAnswer = kDefaultConnectionTestAnswer;
}

QString MakerSiteAddress(const QString &address)
{
    // "mailto:..." has a scheme and is returned whole; "de/kb/" has none and is joined to the
    // site.
    if (!QUrl(address).scheme().isEmpty())
        return address;
    QString site = g_MakerSite;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return address.isEmpty() ? site + QLatin1Char('/') : site + QLatin1Char('/') + address;
}

QString MakerSiteName()
{
    const QUrl site(g_MakerSite);
    // QUrl reads a setting without a scheme, such as "localhost", as a path with no host; the
    // setting itself is then shown.
    return site.host().isEmpty() ? g_MakerSite : site.host();
}
