#pragma once
// File operations of the projects window on project files and their folders: delete with the
// refusal rules, and rename or move, each keeping the project's data folder and scheduled runs
// in step. A project that may not be deleted is never deleted with its folder.

#include <QString>

#include <functional>

namespace qv {

class TTaskScheduler;

struct TProjectFileContext {
    QString openProjectFile;                                     // empty when no project is open
    std::function<QString(const QString &file)> projectIDOf;     // loads the file; raises on failure
    TTaskScheduler *scheduler = nullptr;                         // scheduled runs to keep in step; optional
};

// Title and URL of a project file, read from the start of its component stream only (the
// first 4096 bytes), so listing a folder never loads whole projects. False when the start is
// not a project stream; what was read before a damage is kept.
bool ReadProjectHeader(const QString &fileName, QString &title, QString &url);

// Deletes one project file with its data folder and scheduled runs. Refused for the open
// project and for a project another process holds open; false with the reason in `error`.
bool DeleteProject(const QString &fileName, QString &error, const TProjectFileContext &context);

// Deletes the projects below `folder` (last to first) and then every folder left empty of
// projects. A folder that still holds a refused project stays with it. Each failure's reason
// and a line break are appended to `errors`; true when the folder is gone.
bool DeleteProjectFolder(const QString &folder, QString &errors, const TProjectFileContext &context);

// Renames or moves a project file or a folder; scheduled runs follow. False with the system's
// reason in `error` (the target exists, or the move failed).
bool MoveProjectEntry(const QString &from, const QString &to, QString &error, const TProjectFileContext &context);

// A lock's holder text ("PC1\anna": computer, backslash, user, as the lock file stores it for
// every program that reads it) as a user reads it: "anna on PC1". Other texts stay as they are.
QString LockHolderText(const QString &holder);

// Why no file can be created in `folder` (created first when missing); empty when one can.
// Tried with a real file, since permissions alone do not tell (root, read-only mounts).
QString FolderWriteError(const QString &folder);

} // namespace qv
