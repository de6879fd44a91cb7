/*
 * Holds the program-wide options as plain globals and gives them their start values.
 * ResetProgramSettings sets these options and the web settings in memory, and a static object at
 * the end of the file calls it before main runs. Loading passes each current value as the fallback
 * for a missing entry, so the values set here are what a new user gets.
 */
#include "app/qvOptions.h"

#include "web/qvWebSettings.h"

#include <QDir>
#include <QStandardPaths>

int g_Language;
QString g_DocumentsPath;
QString g_ReportFolder;
bool g_OpenLastProject;
bool g_AutoRunQuickRating;
QStringList g_ValidHTMLExtensions;
int g_HTTPProxyType;
QString g_HTTPProxy;
QString g_HTTPProxyPort;
QString g_HTTPProxyUserName;
QString g_HTTPProxyPassword;
int g_FTPProxyType;
QString g_FTPProxy;
QString g_FTPProxyPort;
QString g_FTPProxyUserName;
QString g_FTPProxyPassword;
int g_MaxThreads;
int g_Timeout;
bool g_SaveReplyPages;
int g_MaxHistDays;
int g_CheckerMaxLevel;
int g_CheckerMaxPagesCount;
QString g_CheckerSkipLinksText;
QString g_CheckerFolderToSkip;
QString g_CheckerDefaultPage;
bool g_CheckerScanSubdomains;
int g_ValidatorHTML;
QString g_ValidatorSettings;
QStringList g_LoadTimeEmbedded;
bool g_RankingHistory;
int g_RankingMaxHistDays;
QStringList g_LinksToScan;
QString g_SearchServices;
QString g_LastUsedEngine;
QString g_LastProject;
QString g_MRU;
bool g_BacklinksOmitInternal;
bool g_BacklinksAuto;
bool g_AutoResearch;
QString g_UsernameResearch;
QString g_PasswordResearch;
bool g_AutoLinkMan;
QString g_UsernameLinkMan;
QString g_PasswordLinkMan;
TCharSet g_WordDelimiters;
bool g_UseSEOmoz;
bool g_UseOwnSeoMoz;
QString g_SeoMozUser;
QString g_seoMozPassword;
QStringList g_Sounds;
bool g_SoundsDisabled;
int g_AnkerMode;
bool g_ProxyActivate;
bool g_ProxyRandomize;
int g_ProxyMaxRequests;
QString g_Theme;
int g_MinDelayHome;
int g_MaxDelayHome;
int g_MinDelayQuery;
int g_MaxDelayQuery;
bool g_VisitHomePage;
bool g_UserRandomUserAgent;
QString g_UserAgent;
int g_LastCheck;
int g_UpdateInterval;
int g_UpdateMode;
int g_PDFH1FontSize;
int g_PDFH2FontSize;
int g_PDFH3FontSize;
int g_PDFH4FontSize;
QString g_PDFCommonFontName;
int g_PDFCommonFontSize;
QString g_HTMLBrowser;
QString g_HTMLEditor;
QString g_LinkMetricsSignupURL;
QString g_PrivateProxiesURL;
// Keeps its own initializer because ResetProgramSettings does not touch it; a changed value
// survives a reset.
int BacklinksMaxCount = 100;

// The four ranges leave out just the digits 48..57 and the letters 65..90 and 97..122, so
// "top-10_list" splits at the hyphen (45) and the underscore (95). Codes from 128 up are not
// delimiters, and CharSetToText stores only 32..127, so this set survives a save and load whole.
TCharSet DefaultWordDelimiters()
{
    TCharSet set;
    set.set(32);
    for (int c = 33; c <= 47; ++c) set.set(c);
    for (int c = 58; c <= 64; ++c) set.set(c);
    for (int c = 91; c <= 96; ++c) set.set(c);
    for (int c = 123; c <= 127; ++c) set.set(c);
    return set;
}

QString DefaultDocumentsPath()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty text when it cannot determine the location; the home folder then serves
    // as the base.
    if (documents.isEmpty())
        documents = QDir::homePath();
    // filePath adds no closing slash, and callers append folder names directly. The folder is only
    // named here, not created.
    return QDir(documents).filePath(QStringLiteral("Quorvane 11")) + QLatin1Char('/');
}

// Changes memory only; the settings store sees the values at the next save.
void ResetProgramSettings()
{
    ResetWebSettings();
    g_Language = 1;
    g_DocumentsPath = DefaultDocumentsPath();
    // Built from g_DocumentsPath, so that must be assigned first.
    g_ReportFolder = g_DocumentsPath + QStringLiteral("Reports/");
    g_OpenLastProject = true;
    g_AutoRunQuickRating = false;
    g_ValidHTMLExtensions = {".htm", ".html", ".asp", ".php", ".cfm", ".stm", ".jsp", ".aspx"};
    g_HTTPProxyType = 0;
    g_HTTPProxy.clear();
    g_HTTPProxyPort.clear();
    g_HTTPProxyUserName.clear();
    // Clearing a password after a load makes the next save store an empty one, unless its sealed
    // text did not open: that text is then kept.
    g_HTTPProxyPassword.clear();
    g_FTPProxyType = 0;
    g_FTPProxy.clear();
    g_FTPProxyPort.clear();
    g_FTPProxyUserName.clear();
    g_FTPProxyPassword.clear();
    g_MaxThreads = 3;
    g_Timeout = 90;
    g_SaveReplyPages = true;
    g_MaxHistDays = 0;
    g_CheckerMaxLevel = 10;
    g_CheckerMaxPagesCount = 1000;
    g_CheckerSkipLinksText.clear();
    g_CheckerFolderToSkip.clear();
    g_CheckerDefaultPage.clear();
    g_CheckerScanSubdomains = false;
    g_ValidatorHTML = 3;
    // FlagAt counts from 0, so flags 1 and 2 are on here and an index past the end reads as off.
    g_ValidatorSettings = QStringLiteral("011000");
    g_LoadTimeEmbedded = {"APPLET", "BODY", "FRAME", "IFRAME", "INPUT", "TABLE", "TD", "TH", "IMG", "SCRIPT"};
    g_RankingHistory = false;
    g_RankingMaxHistDays = 0;
    // The same tags as g_LoadTimeEmbedded plus "A"; both lists are stored one tag a line.
    g_LinksToScan = {"A", "APPLET", "BODY", "FRAME", "IFRAME", "INPUT", "TABLE", "TD", "TH", "IMG", "SCRIPT"};
    g_SearchServices.clear();
    g_LastUsedEngine = QStringLiteral("Google");
    g_LastProject.clear();
    g_MRU.clear();
    g_BacklinksOmitInternal = false;
    g_BacklinksAuto = true;
    g_AutoResearch = true;
    g_UsernameResearch.clear();
    g_PasswordResearch.clear();
    g_AutoLinkMan = true;
    g_UsernameLinkMan.clear();
    g_PasswordLinkMan.clear();
    g_WordDelimiters = DefaultWordDelimiters();
    g_UseSEOmoz = true;
    g_UseOwnSeoMoz = false;
    g_SeoMozUser.clear();
    g_seoMozPassword.clear();
    // Entries are found by position, in the event order given in the header, so none may be
    // dropped or moved.
    g_Sounds = {"", "", "tada.wav", "tada.wav", "tada.wav"};
    g_SoundsDisabled = false;
    g_AnkerMode = 0;
    g_ProxyActivate = false;
    g_ProxyRandomize = true;
    g_ProxyMaxRequests = 30;
    g_Theme = QStringLiteral("Default");
    // The home pair spans 5 to 20 seconds, the query pair 10 to 60.
    g_MinDelayHome = 5000;
    g_MaxDelayHome = 20000;
    g_MinDelayQuery = 10000;
    g_MaxDelayQuery = 60000;
    g_VisitHomePage = true;
    g_UserRandomUserAgent = false;
    g_UserAgent = QStringLiteral("Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0)");
    // Saving writes this and the next two only when they differ from the values last loaded or are
    // missing in the store, so a reset after a load can overwrite what the update service wrote.
    g_LastCheck = 0;
    g_UpdateInterval = 1;
    g_UpdateMode = 0;
    g_PDFH1FontSize = 12;
    g_PDFH2FontSize = 10;
    g_PDFH3FontSize = 9;
    g_PDFH4FontSize = 9;
    g_PDFCommonFontName = QStringLiteral("Verdana");
    g_PDFCommonFontSize = 8;
    g_HTMLBrowser.clear();
    g_HTMLEditor.clear();
    g_LinkMetricsSignupURL = QStringLiteral("https://moz.com/products/api");
    g_PrivateProxiesURL.clear();
}

// The options hold their defaults before anything is loaded, as every reader expects.
namespace {
// Must stay below the options: initialization within a file follows the order of definition, so an
// option defined further down with a run-time initializer would lose the default set here.
struct DefaultsAtStart {
    DefaultsAtStart() { ResetProgramSettings(); }
} g_defaultsAtStart;
} // namespace
