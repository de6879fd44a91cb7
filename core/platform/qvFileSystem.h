#pragma once
// Small file system helpers with the semantics the program's callers expect.

#include <QString>

// Creates the folder with all its parents; false when that fails (also when a file stands
// there or the path is empty).
bool ForceDirectories(const QString &path);

// The path with exactly one trailing "/".
QString IncludeTrailingPathDelimiter(const QString &path);

// The longest name of one file or folder on the file systems we write to (Linux NAME_MAX),
// counted in bytes of UTF-8.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// Copies source over target through a temporary file beside target and a rename, so that a
// failed copy leaves target as it was; false with the reason in error.
bool ReplaceFileWithCopy(const QString &source, const QString &target, QString &error);
