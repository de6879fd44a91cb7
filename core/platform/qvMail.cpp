/*
 * Runs xdg-email for one message and turns the way it ends into a TMailResult. SendMail takes its
 * argument list from MailArguments and blocks its caller in a local event loop until the process
 * is over. Attachments travel as paths, so their files must exist before the call;
 * MailAttachmentPath builds such paths inside the folder of PrivateMailFolder.
 */
#include "platform/qvMail.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qv {
namespace {

// xdg-email's exit code when no mail program is set up.
constexpr int kNoMailProgramExit = 3;

bool IsFileNameChar(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() >= 0x20 && c.unicode() != 0x7f && !forbidden.contains(c);
}

} // namespace

QStringList MailArguments(const TMailMessage &message)
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.Subject,
                     QStringLiteral("--body"), message.Body};
    for (const QString &file : message.Attachments)
        args << QStringLiteral("--attach") << file;
    args << message.Recipient;
    return args;
}

TMailResult SendMail(const TMailMessage &message)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty())
        return TMailResult::NoMailProgram;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A crash also emits finished, but a process that never started emits only this error; without
    // this handler the loop would not end.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, MailArguments(message));
    // A failed start may already be reported inside start(), when quit() finds no running loop;
    // entering it then would hang.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart)
        return TMailResult::NoMailProgram;
    if (process.exitStatus() != QProcess::NormalExit)
        return TMailResult::Failed;
    switch (process.exitCode()) {
    case 0: return TMailResult::Accepted;
    case kNoMailProgramExit: return TMailResult::NoMailProgram;
    default: return TMailResult::Failed;
    }
}

QString PrivateMailFolder()
{
    // QTemporaryDir creates the folder for the owner alone and removes it at exit.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvane11-mail-XXXXXX"));
    return folder.path();
}

QString MailAttachmentPath(const QString &name, const QString &extension)
{
    QString base = name;
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // A dot before a path delimiter starts no extension: "a.b/c" stays whole and becomes "a.b_c",
    // while "report.v2.txt" loses only ".txt".
    if (dot >= 0 && !base.mid(dot).contains(QLatin1Char('/')) && !base.mid(dot).contains(QLatin1Char('\\')))
        base.truncate(dot);
    for (QChar &c : base)
        if (!IsFileNameChar(c))
            c = QLatin1Char('_');
    return PrivateMailFolder() + QLatin1Char('/') + base + extension;
}

} // namespace qv
