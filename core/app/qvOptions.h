#pragma once
// The program-wide options. Every subsystem reads these g_ values; LoadProgramSettings fills
// them from the settings store at start and SaveProgramSettings writes them back at exit.

#include <QString>
#include <QStringList>

#include <bitset>

// A set of single-byte character codes (the word delimiters).
using TCharSet = std::bitset<256>;

extern int g_Language;               // 1 English, 2 German, 3 French, 4 Spanish
extern QString g_DocumentsPath;      // project files; ends with a delimiter
extern QString g_ReportFolder;       // generated reports; ends with a delimiter
extern bool g_OpenLastProject;
extern bool g_AutoRunQuickRating;
extern QStringList g_ValidHTMLExtensions;
extern int g_HTTPProxyType;
extern QString g_HTTPProxy;
extern QString g_HTTPProxyPort;
extern QString g_HTTPProxyUserName;
extern QString g_HTTPProxyPassword;
extern int g_FTPProxyType;
extern QString g_FTPProxy;
extern QString g_FTPProxyPort;
extern QString g_FTPProxyUserName;
extern QString g_FTPProxyPassword;
extern int g_MaxThreads;
extern int g_Timeout;                // seconds
extern bool g_SaveReplyPages;
extern int g_MaxHistDays;
extern int g_CheckerMaxLevel;
extern int g_CheckerMaxPagesCount;
extern QString g_CheckerSkipLinksText;
extern QString g_CheckerFolderToSkip;
extern QString g_CheckerDefaultPage;
extern bool g_CheckerScanSubdomains;
extern int g_ValidatorHTML;
extern QString g_ValidatorSettings;  // "0"/"1" flags, read with FlagAt
extern QStringList g_LoadTimeEmbedded;
extern bool g_RankingHistory;
extern int g_RankingMaxHistDays;
extern QStringList g_LinksToScan;
extern QString g_SearchServices;
extern QString g_LastUsedEngine;
extern QString g_LastProject;
extern QString g_MRU;
extern bool g_BacklinksOmitInternal;
extern bool g_BacklinksAuto;
extern bool g_AutoResearch;
extern QString g_UsernameResearch;
extern QString g_PasswordResearch;
extern bool g_AutoLinkMan;
extern QString g_UsernameLinkMan;
extern QString g_PasswordLinkMan;
extern TCharSet g_WordDelimiters;    // stored as "WordDelimiters"
extern bool g_UseSEOmoz;
extern bool g_UseOwnSeoMoz;
extern QString g_SeoMozUser;
extern QString g_seoMozPassword;
extern QStringList g_Sounds;         // PROGRAM_START, PROGRAM_END, ANALYS_END, RANKING_END, SUBMISSION_END
extern bool g_SoundsDisabled;
extern int g_AnkerMode;
extern bool g_ProxyActivate;
extern bool g_ProxyRandomize;
extern int g_ProxyMaxRequests;
extern QString g_Theme;
extern int g_MinDelayHome;           // milliseconds
extern int g_MaxDelayHome;
extern int g_MinDelayQuery;
extern int g_MaxDelayQuery;
extern bool g_VisitHomePage;
extern bool g_UserRandomUserAgent;
extern QString g_UserAgent;
extern int g_LastCheck;              // day number of the last update check
extern int g_UpdateInterval;         // days
extern int g_UpdateMode;             // 2 = no automatic check
extern int g_PDFH1FontSize;
extern int g_PDFH2FontSize;
extern int g_PDFH3FontSize;
extern int g_PDFH4FontSize;
extern QString g_PDFCommonFontName;
extern int g_PDFCommonFontSize;
extern QString g_HTMLBrowser;
extern QString g_HTMLEditor;
// Addresses the options dialog's two link labels open: the link-metrics service's sign-up
// page and a seller of private proxy servers (a label without address is hidden).
extern QString g_LinkMetricsSignupURL;  // stored as "LinkMetricsSignupURL"
extern QString g_PrivateProxiesURL;     // stored as "PrivateProxiesURL"

// The most back links a back-link search collects; lives only while the program runs.
extern int BacklinksMaxCount;

// The section of the settings store that holds the options.
inline const QString SettingsSection = QStringLiteral("Settings");

// Reads every option from the settings store, each with its current value as default, and
// creates the documents folder (with its "AppData" folder) and the reports folder. Never
// fails: what cannot be read keeps its value, a folder that cannot be created falls back to
// its default.
void LoadProgramSettings();
// Writes every option, passwords sealed; false when the settings file could not be written
// or a password could not be sealed (it is then not written, not even as the clear text an
// older file held). `error` then names the file and the cause, one a line.
bool SaveProgramSettings(QString *error = nullptr);
// The passwords whose sealed text did not open at the last load: they read empty.
QStringList LockedPasswordSettings();

// True when index (from 0) lies inside flags and the character there is "1".
bool FlagAt(const QString &flags, int index);
// The members 32..127 of the set, in code order, as one text.
QString CharSetToText(const TCharSet &set);
// The set of the low bytes of the text's characters.
TCharSet TextToCharSet(const QString &text);

// Creates the hidden "AppData" folder under a documents folder; returns its path with a
// trailing delimiter, or an empty text when it cannot be created.
QString CreateAppDataFolder(const QString &documentsPath);

// Puts every option back to its start default (the documents folder follows the XDG
// documents folder, so tests can move it).
void ResetProgramSettings();

// The user's documents folder + "Quorvane 11/".
QString DefaultDocumentsPath();

// The default word delimiters: the blank, every ASCII punctuation character and code 127.
TCharSet DefaultWordDelimiters();
