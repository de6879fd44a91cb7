/*
 * Wraps outside services for the program: unpacking gzip files, running the tidy program, playing
 * sounds, opening addresses and choosing a network proxy. The tidy functions share one private
 * temporary folder, and the shorter forms end in the RunTidyProgram that starts, watches and if
 * necessary kills the process. An event sound goes from PlayEventSound through ResolveSoundFile to
 * PlaySoundFile, whose effect deletes itself. The proxy getters read the environment through
 * SystemProxyAuthority, while SetSessionProxy and ClearSessionProxy change Qt's proxy for the
 * whole application.
 */
#include "app/qvUtilsSystem.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

#include <zlib.h>

namespace qv {

// The output goes through QSaveFile, so a damaged, cut or oversized source leaves an existing
// target as it was; only commit replaces it.
bool GunzipFile(const QString &source, const QString &target, qint64 maxBytes)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) // window bits 31: gzip header
        return false;
    QByteArray input;
    char buffer[64 * 1024];
    int rc = Z_OK;
    bool ok = true;
    while (ok) {
        if (stream.avail_in == 0) {
            input = in.read(sizeof buffer);
            if (input.isEmpty())
                break;
            stream.next_in = reinterpret_cast<Bytef *>(input.data());
            stream.avail_in = uInt(input.size());
        }
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR is no damage: it says that no progress was possible with these buffers, and
        // the loop goes on with more input or fresh output space.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        const qint64 produced = qint64(sizeof buffer - stream.avail_out);
        // Tested on the running total before writing: with maxBytes 100000, a second full block of
        // 65536 bytes would make 131072 and fails.
        if (out.pos() + produced > maxBytes) // a small file that unpacks without end
            ok = false;
        else if (produced > 0 && out.write(buffer, produced) != produced)
            ok = false;
        if (rc == Z_STREAM_END) {
            // Another gzip member may follow (concatenated files).
            if (stream.avail_in == 0 && in.atEnd())
                break;
            // Whatever follows a finished member must be another member; other trailing bytes make
            // the whole call fail.
            inflateReset(&stream);
        }
    }
    inflateEnd(&stream);
    // An empty source, or one cut in the middle of a member, leaves the loop with rc still other
    // than Z_STREAM_END.
    if (!ok || rc != Z_STREAM_END)
        return false;
    return out.commit();
}

namespace {

constexpr int kLongestSoundMs = 60000;

// Created on first use with owner-only access; removed when the program ends.
QTemporaryDir &TidyFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvane11-tidy-XXXXXX"));
    return folder;
}

} // namespace

QString TidyErrorsFileName()
{
    return TidyFolderFile(QStringLiteral("errors.txt"));
}

QString TidyFolderFile(const QString &name)
{
    return TidyFolder().filePath(name);
}

// Every call of this form names the same report file, so runs that overlap need the longer form
// with an errorsFile of their own.
int RunTidyProgram(const QString &program, const QString &fileName, const QString &encoding, int timeLimitMs)
{
    return RunTidyProgram(program, fileName, encoding, timeLimitMs, TidyErrorsFileName());
}

int RunTidyProgram(const QString &program, const QString &fileName, const QString &encoding, int timeLimitMs,
                   const QString &errorsFile, const std::function<bool()> &cancelled)
{
    if (!TidyFolder().isValid())
        return kTidyNotStarted;
    QProcess tidy;
    tidy.setWorkingDirectory(TidyFolder().path());
    tidy.setStandardOutputFile(QProcess::nullDevice()); // the cleaned page is not wanted
    tidy.start(program, {QStringLiteral("-quiet"), QStringLiteral("--input-encoding"), encoding,
                         QStringLiteral("-file"), errorsFile, fileName});
    if (!tidy.waitForStarted())
        return kTidyNotStarted;
    constexpr int kCancelCheckMs = 100;
    const QDeadlineTimer deadline(timeLimitMs);
    // Waits in slices of at most 100 ms, so that cancelled is asked about ten times a second. Near
    // the deadline the slice shrinks to the time left, but not below 1 ms.
    while (!tidy.waitForFinished(int(std::min<qint64>(kCancelCheckMs, std::max<qint64>(1, deadline.remainingTime()))))) {
        const bool stop = cancelled && cancelled();
        if (stop || deadline.hasExpired()) {
            tidy.kill();
            // Lets the killed process end before the QProcess is destroyed. When cancel and time
            // limit fall together, cancel decides the result.
            tidy.waitForFinished();
            return stop ? kTidyCancelled : kTidyTimedOut;
        }
    }
    // The exit code of the program is not passed on: 0 means that it ended within the limit, and
    // its messages are in errorsFile.
    return 0;
}

int RunHTMLTidy(const QString &fileName, const QString &encoding)
{
    return RunTidyProgram(QStringLiteral("tidy"), fileName, encoding, kTidyTimeLimitMs);
}

QString TidyInputEncoding(const QByteArray &charset)
{
    static const std::pair<const char *, const char *> kKnown[] = {
        {"UTF-8", "utf8"},       {"UTF-16LE", "utf16le"},   {"UTF-16BE", "utf16be"},
        {"ISO-2022-JP", "iso2022"}, {"Shift_JIS", "shiftjis"}, {"Big5", "big5"},
    };
    // The names must match exactly, letter case included; every other charset, an empty one too,
    // gives "latin1".
    for (const auto &[name, tidyName] : kKnown)
        if (charset == name)
            return QString::fromLatin1(tidyName);
    return QStringLiteral("latin1");
}

QString ResolveSoundFile(const QString &entry, const QString &mediaFolder)
{
    const QString file = entry.trimmed();
    if (file.isEmpty())
        return {};
    if (file.contains(QLatin1Char('/')))
        return file;
    // The default sounds ship with the program; a file of that name in the media folder wins.
    const QString installed = QDir(mediaFolder).filePath(file);
    const QString shipped = QStringLiteral(":/sounds/") + file;
    // When neither file exists the media folder's path is returned, and PlaySoundFile then does
    // nothing with it.
    return !QFileInfo::exists(installed) && QFileInfo::exists(shipped) ? shipped : installed;
}

bool OnMainThread()
{
    // Without an application object the answer is false, whatever the thread.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PlaySoundFile(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName) || !QCoreApplication::instance())
        return;
    // Without an audio output nothing would be heard; the sample would still be loaded on the
    // sound library's own thread, which a program ending meanwhile leaves behind half done.
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // QSoundEffect takes a URL, so the resource path ":/sounds/a.wav" becomes "qrc:/sounds/a.wav".
    const QUrl source = fileName.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + fileName)
                                                                  : QUrl::fromLocalFile(fileName);
    // The effect deletes itself once it stopped; without an audio device it never plays.
    auto *effect = new QSoundEffect(QCoreApplication::instance());
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying())
            effect->deleteLater();
    });
    // Connected before setSource, so that a status change it sets off is not missed.
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error)
            effect->deleteLater();
        else if (effect->status() == QSoundEffect::Ready)
            effect->play();
    });
    // The effect is the timer's context, so nothing happens when it is already deleted. A sound
    // longer than 60 seconds is cut off.
    QTimer::singleShot(kLongestSoundMs, effect, &QObject::deleteLater); // a device that never answers
    effect->setSource(source);
}

void PlayEventSound(int event)
{
    if (g_SoundsDisabled || IsUnattended() || event < 0 || event >= g_Sounds.size())
        return;
    PlaySoundFile(ResolveSoundFile(g_Sounds[event], MediaFolder));
}

void OpenURL(const QString &URL)
{
    const QString browser = g_HTMLBrowser.trimmed();
    if (browser.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(URL));
    else // one argument, never shell text; "--" keeps an address starting with "-" from being an option
        QProcess::startDetached(browser, {QStringLiteral("--"), URL});
}

namespace {

// The "<scheme>_proxy" variable (or its upper-case twin) without the scheme and path:
// "[user:password@]host[:port]".
QString SystemProxyAuthority(const QString &scheme)
{
    const QByteArray name = scheme.toLower().toLatin1() + "_proxy";
    QString value = QString::fromLocal8Bit(qgetenv(name.constData())).trimmed();
    if (value.isEmpty())
        value = QString::fromLocal8Bit(qgetenv(name.toUpper().constData())).trimmed();
    // Must come before the cut at the first slash, which would otherwise leave only the scheme and
    // its colon.
    if (const qsizetype at = value.indexOf(QLatin1String("://")); at >= 0)
        value = value.mid(at + 3);
    return value.section(QLatin1Char('/'), 0, 0);
}

} // namespace

void GetSystemProxy(const QString &scheme, QString &host, QString &port)
{
    host.clear();
    port.clear();
    QString value = SystemProxyAuthority(scheme);
    if (value.isEmpty())
        return;
    value = value.section(QLatin1Char('@'), -1); // drop "user:password@"
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    // A closing bracket at the end means an IPv6 address without a port, whose colons separate
    // nothing: "[::1]" is all host, while "[::1]:3128" gives "[::1]" and "3128".
    if (colon >= 0 && !value.endsWith(QLatin1Char(']'))) {
        host = value.left(colon);
        port = value.mid(colon + 1);
    } else {
        host = value;
    }
}

void GetSystemProxyCredentials(const QString &scheme, QString &userName, QString &password)
{
    userName.clear();
    password.clear();
    const QString value = SystemProxyAuthority(scheme);
    const qsizetype at = value.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return;
    const QString credentials = value.left(at);
    const auto decoded = [](const QString &part) {
        return QUrl::fromPercentEncoding(part.toUtf8());
    };
    // Split before decoding, so that an encoded colon does not end the user name: "a%3Ab:c:d"
    // gives "a:b" and the password "c:d".
    userName = decoded(credentials.section(QLatin1Char(':'), 0, 0));
    password = decoded(credentials.section(QLatin1Char(':'), 1));
}

bool SetSessionProxy(const QString &proxy)
{
    const qsizetype colon = proxy.lastIndexOf(QLatin1Char(':'));
    const QString host = colon >= 0 ? proxy.left(colon) : proxy;
    bool ok = true;
    // No colon means port 80. "proxy:" and "proxy:x" fail in toInt, and 0 or 70000 fails the range
    // test, which also keeps the cast to quint16 from wrapping.
    const int port = colon >= 0 ? proxy.mid(colon + 1).toInt(&ok) : 80;
    if (host.trimmed().isEmpty() || !ok || port <= 0 || port > 65535)
        return false;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host.trimmed(), quint16(port)));
    return true;
}

bool ClearSessionProxy()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    // Has to come second: setApplicationProxy switches the system configuration off, so in the
    // reverse order it would not be in use afterwards.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    return true;
}

} // namespace qv
