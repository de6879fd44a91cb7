#include "web/qvWebSettings.h"

namespace {
const QString kDefaultPageRankServer = QStringLiteral("http://toolbarqueries.google.com");
const QString kDefaultTrafficRankServer = QStringLiteral("http://www.alexa.com");
const QString kDefaultWebArchiveServer = QStringLiteral("https://web.archive.org");
const QString kDefaultCipherPassPhrase = QStringLiteral("quilt-morvena-5");
const QString kDefaultSiteValueCheckText = QStringLiteral("kvx-site-value-11");
const QString kDefaultMakerSite = QStringLiteral("https://kestrune.example");
const QString kDefaultSupportEmail = QStringLiteral("support@kestrune.example");
const QString kDefaultConnectionTestURL = QStringLiteral("http://www.kestrune.example/connection-test.txt");
} // namespace

QString g_PageRankServer = kDefaultPageRankServer;
QString g_TrafficRankServer = kDefaultTrafficRankServer;
QString g_WebArchiveServer = kDefaultWebArchiveServer;
QString g_CipherPassPhrase = kDefaultCipherPassPhrase;
QString g_SiteValueCheckText = kDefaultSiteValueCheckText;
QString g_MakerSite = kDefaultMakerSite;
QString g_SupportEmail = kDefaultSupportEmail;
QString g_ConnectionTestURL = kDefaultConnectionTestURL;

void ResetWebSettings()
{
    g_PageRankServer = kDefaultPageRankServer;
    g_TrafficRankServer = kDefaultTrafficRankServer;
    g_WebArchiveServer = kDefaultWebArchiveServer;
    g_CipherPassPhrase = kDefaultCipherPassPhrase;
    g_SiteValueCheckText = kDefaultSiteValueCheckText;
    g_MakerSite = kDefaultMakerSite;
    g_SupportEmail = kDefaultSupportEmail;
    g_ConnectionTestURL = kDefaultConnectionTestURL;
}
