#pragma once
// System helpers of the web utility library: the temporary folder, temporary files, the
// program version, environment variables and the programs registered for a file type
// (from the XDG MIME associations and .desktop files).

#include <QString>
#include <QStringList>

// The temporary folder with a trailing "/"; read once and kept for the run.
QString GetTempDir();
// A new, empty, uniquely named file "kvx..." in GetTempDir; empty when none can be made.
QString NewTempFileName();
// "major.minor.release" of the running program.
QString GetAppVersion();
// $NAME, ${NAME} and %NAME% replaced by the environment's values (unknown names stay), trimmed.
QString ExpandEnvVars(const QString &Text);
// Lines "program path=display name" for the programs that open files of Extension (".htm"):
// the default application first, then the other associated ones; existing programs only.
void GetOpenWithPrograms(const QString &Extension, QStringList &List);
