#pragma once
// Small system services: unpacking gzip files, running HTML Tidy, playing event sounds.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace qv {

// Decompresses a gzip file (all members) into target, which is replaced only on success.
// Fails once the output would pass maxBytes: a few kilobytes of gzip can unpack to gigabytes.
// The default is the sitemap protocol's largest file (50 MB) with room to spare.
constexpr qint64 kMaxGunzipBytes = 64LL * 1024 * 1024;
bool GunzipFile(const QString &source, const QString &target, qint64 maxBytes = kMaxGunzipBytes);

// Exit codes of RunHTMLTidy besides 0 (finished in time).
constexpr int kTidyNotStarted = 2;   // the program is missing or could not be started
constexpr int kTidyTimedOut = 258;   // ended after the time limit
constexpr int kTidyTimeLimitMs = 60000;

// Runs the installed "tidy" over the file (encoding "utf8" or "latin1"); its list of
// errors and warnings goes to TidyErrorsFileName(). 0 when tidy finished in time.
// The error list lives in a folder of this process only, never in the shared temp folder.
int RunHTMLTidy(const QString &fileName, const QString &encoding);
// tidy's name of the input encoding for a page in this character set (DetectHTMLCharset's
// name): the sets tidy reads as they are, "latin1" for every other, whose markup it reads alike.
QString TidyInputEncoding(const QByteArray &charset);
int RunTidyProgram(const QString &program, const QString &fileName, const QString &encoding, int timeLimitMs);
QString TidyErrorsFileName();
// The same with the list going to a file of the caller's choice, for runs that overlap; a run
// whose caller says `cancelled` is ended at once (kTidyCancelled).
constexpr int kTidyCancelled = 1223;
int RunTidyProgram(const QString &program, const QString &fileName, const QString &encoding, int timeLimitMs,
                   const QString &errorsFile, const std::function<bool()> &cancelled = {});
// A file name in tidy's private working folder (owner-only, removed when the program ends).
QString TidyFolderFile(const QString &name);

// The file to play for a sound entry: a bare file name is looked up in mediaFolder, then
// among the sounds shipped with the program (":/sounds/"); empty when the entry is empty.
QString ResolveSoundFile(const QString &entry, const QString &mediaFolder);
// Plays a sound file asynchronously; silent when the file or an audio device is missing.
// True on the thread the application object lives in; false before it exists.
bool OnMainThread();

void PlaySoundFile(const QString &fileName);

// Program events of g_Sounds.
enum TSoundEvent { seProgramStart, seProgramEnd, seAnalysisComplete, seRankingComplete, seSubmissionComplete };
// Plays the event's sound from g_Sounds; nothing in unattended runs or with sounds disabled.
void PlayEventSound(int event);

// Opens an address in the browser of g_HTMLBrowser, or with the desktop's default when
// that setting is empty.
void OpenURL(const QString &URL);

// The proxy the system sets for a scheme ("http", "https", "ftp"), from the environment
// ("<scheme>_proxy" as "host:port" or "scheme://host:port/"); empty texts when none.
void GetSystemProxy(const QString &scheme, QString &host, QString &port);
// The user name and password of that proxy ("user:password@host:port", percent-decoded);
// empty texts when it names none.
void GetSystemProxyCredentials(const QString &scheme, QString &userName, QString &password);
// The process-wide proxy of the embedded browsers and Qt's network classes ("host:port").
bool SetSessionProxy(const QString &proxy);
// Back to the system's configuration.
bool ClearSessionProxy();

} // namespace qv
