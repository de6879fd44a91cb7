/*
 * Puts a shell script named xdg-email ahead of the real one on PATH and reads back the arguments
 * it was run with. The script writes them to a file that each call overwrites, and the query
 * methods read that file afresh. PATH belongs to the whole process, so overlapping fakes must be
 * destroyed in reverse order.
 */
#include "FakeMailProgram.h"

#include <QFile>

namespace qv::test {

FakeMailProgram::FakeMailProgram(int exitCode) : savedPath_(qgetenv("PATH"))
{
    const QString script = folder_.filePath(QStringLiteral("xdg-email"));
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) {
        // Arguments separated by NUL bytes: bodies may hold line breaks.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\nexit %2\n")
                       .arg(folder_.filePath(QStringLiteral("args")))
                       .arg(exitCode)
                       .toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The old PATH stays behind the folder, so other programs are still found.
    qputenv("PATH", folder_.path().toUtf8() + ':' + savedPath_);
}

FakeMailProgram::~FakeMailProgram() { qputenv("PATH", savedPath_); }

// The script's redirection creates the file even for a call without arguments.
bool FakeMailProgram::Called() const { return QFile::exists(folder_.filePath(QStringLiteral("args"))); }

QStringList FakeMailProgram::Arguments() const
{
    QFile file(folder_.filePath(QStringLiteral("args")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray &arg : file.readAll().split('\0'))
        args << QString::fromUtf8(arg);
    args.removeLast(); // after the last separator
    return args;
}

QString FakeMailProgram::Option(const QString &option) const
{
    const QStringList args = Arguments();
    const qsizetype at = args.indexOf(option);
    // An option that comes last has no value after it and gives an empty string, as a missing one
    // does.
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

} // namespace qv::test
