#pragma once
// Settings of the web helpers that name outside services or hold a built-in secret, stored in
// the section "Settings" with the other options (ResetProgramSettings resets them too), so
// that tests can point a service at a local server.

#include <QString>

// Toolbar rank query endpoint (scheme and host, no trailing "/"); setting "PageRankServer".
extern QString g_PageRankServer;
// Traffic rank site (scheme and host, no trailing "/"); setting "TrafficRankServer".
extern QString g_TrafficRankServer;
// Web archive site (scheme and host, no trailing "/"); setting "WebArchiveServer".
extern QString g_WebArchiveServer;
// Page speed service's programming interface (scheme and host, no trailing "/"); setting
// "PageSpeedServer".
extern QString g_PageSpeedServer;
// The key every page speed request carries; setting "PageSpeedKey". Its default is the key the
// program has always sent.
extern QString g_PageSpeedKey;
// Pass phrase of the string cipher for stored account passwords; setting
// "CipherPassPhrase". Its default is the phrase every stored cipher text was made with.
extern QString g_CipherPassPhrase;
// Text appended to site value requests before their check number is computed; it must
// match the site value service; setting "SiteValueCheckText".
extern QString g_SiteValueCheckText;

// The maker's web site (scheme and host) that every link to the maker leads to (the Help menu's
// support and product pages, the About box, report footers); setting "MakerSite".
extern QString g_MakerSite;
// An address on the maker's site: one relative to it ("de/kb/") joined to g_MakerSite, a whole
// address ("mailto:...") as it is.
QString MakerSiteAddress(const QString &address);
// The site's host as reports show it ("www.kestrune.com").
QString MakerSiteName();

// The maker's support address that engine reports and connection test logs are mailed to;
// setting "SupportEmail".
extern QString g_SupportEmail;
// The address the connection test requests and the body it answers when the connection works
// (compared without surrounding blanks); settings "ConnectionTestURL" and "ConnectionTestAnswer".
extern QString g_ConnectionTestURL;
extern QString g_ConnectionTestAnswer;

// The largest page body a crawl reads, in MiB of decoded body; a larger page fails. Setting
// "MaxPageSizeMB".
extern int g_MaxPageSizeMB;
// g_MaxPageSizeMB in bytes, never below 1 MiB.
qint64 MaxPageBytes();
// "Page larger than N MB": the failure of a page whose body passed the largest size.
QString PageLargerText(qint64 maxPageBytes);

// Puts the values above back to their defaults.
void ResetWebSettings();
