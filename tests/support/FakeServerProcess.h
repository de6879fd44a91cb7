#pragma once
// Small helpers for fake servers that run as child processes.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qv::test {

// Runs a program to its end; throws with its output when it fails.
void RunOrThrow(const QString &program, const QStringList &arguments);

// Waits for the "PORT <n>" line a child prints once it listens; throws when none comes.
int ReadPortLine(QProcess &process, const char *what);

// A loopback port that was free a moment ago, for servers that must be told their port.
int FreeLoopbackPort();

// Ends a child politely, then firmly.
void StopChild(QProcess &process);

} // namespace qv::test
