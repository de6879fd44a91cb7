#pragma once
// Small file system helpers with the semantics the program's callers expect.

#include <QString>

// Creates the folder with all its parents; false when that fails (also when a file stands
// there or the path is empty).
bool ForceDirectories(const QString &path);

// The path with exactly one trailing "/".
QString IncludeTrailingPathDelimiter(const QString &path);
