/*
 * Installs a downloaded database or program package by preparing it beside its destination and
 * changing the copy in use only by renames at the end. The database route unpacks, opens the
 * tables, brings in the user's own engines and then swaps file by file, undoing the finished swaps
 * when one fails. The program route builds a complete new version folder and then turns one
 * symbolic link to it. The helpers return false with the reason in error, and each step runs only
 * after the one before it succeeded.
 */
#include "skUpdateInstall.h"

#include "skUpdateInfo.h"
#include "skUpdatePackage.h"
#include "skUserEngines.h"

#include "data/qvLookupTables.h"
#include "data/qvTextTable.h"
#include "platform/qvVersionRecord.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace sk {
namespace {

QString UpdateInstallText(const char *key) { return qv::TextTable::Text(QStringLiteral("skUpdateInstall"), QString::fromLatin1(key)); }

// The longest one table of a package may take to read: the program's tables take a fraction of
// a second; a view that never ends must not keep the service busy.
constexpr int kTableOpenSeconds = 10;

// Describes errno as it stands at the call, so code that cleans up after a failure saves errno
// first and puts it back before asking for this text.
QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// rename() replaces an existing file at the new name in one step but cannot cross file systems,
// which is why staging folders are made next to their destination.
bool Rename(const QString &from, const QString &to) { return std::rename(QFile::encodeName(from), QFile::encodeName(to)) == 0; }

// Files below folder, relative to it, in a fixed order.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    // Directory iteration has no defined order; sorting makes checks, moves and the first reported
    // error the same on each run.
    files.sort();
    return files;
}

// Every ".cds" file must be one of the program's lookup tables and open with its layout.
bool TablesOpen(const QString &folder, QString &error)
{
    qv::TLookupTables tables;
    for (const QString &file : FilesBelow(folder)) {
        // The suffix is matched ignoring case, but the lookup below compares the whole relative
        // path exactly. A known table under different capitals, or in a subfolder its name does
        // not include, is therefore refused as unknown; files with other suffixes pass unchecked.
        if (!file.endsWith(QLatin1String(".cds"), Qt::CaseInsensitive))
            continue;
        const QList<qv::TClientDataSet *> all = tables.AllTables();
        const auto table = std::find_if(all.begin(), all.end(),
                                        [&file](const qv::TClientDataSet *t) { return qv::TLookupTables::FileNameOf(*t) == file; });
        QString why;
        if (table == all.end()) {
            error = UpdateInstallText("strUnknownTable").arg(file);
            return false;
        }
        // Made anew for each table, so the limit applies to one table and not to the package as a
        // whole.
        const QDeadlineTimer deadline{std::chrono::seconds(kTableOpenSeconds)};
        if (!(*table)->CanLoad(QDir(folder).filePath(file), &why, deadline)) {
            error = deadline.hasExpired() ? UpdateInstallText("strTableTooSlow").arg(file).arg(kTableOpenSeconds)
                                          : UpdateInstallText("strTableDamaged").arg(file, why);
            return false;
        }
    }
    return true;
}

// Moves the staged files into the database folder, the replaced ones into backup; puts
// everything back when a rename fails.
bool ReplaceFiles(const QString &staged, const QString &backup, const QString &target, QString &error)
{
    // One finished move, kept for undoing: hadOld tells whether a replaced file waits in backup or
    // the name was new in the target.
    struct TMoved {
        QString file;
        bool hadOld;
    };
    std::vector<TMoved> moved;
    // The list is complete before the first rename, so moving files out of staged does not disturb
    // the walk.
    for (const QString &file : FilesBelow(staged)) {
        const QString destination = QDir(target).filePath(file), old = QDir(backup).filePath(file);
        const bool hadOld = QFileInfo::exists(destination);
        bool ok = QDir().mkpath(QFileInfo(destination).path()) && QDir().mkpath(QFileInfo(old).path());
        // The old file must be out of the way in backup before the new one takes its name;
        // renaming straight over it would leave nothing to restore.
        ok = ok && (!hadOld || Rename(destination, old));
        if (ok && !Rename(QDir(staged).filePath(file), destination)) {
            // Putting the old file back may itself change errno, and the message below has to name
            // the first failure.
            const int cause = errno;
            // The current file is not in moved yet, so the loop below would miss it; its old copy
            // goes back here.
            if (hadOld)
                Rename(old, destination);
            errno = cause;
            ok = false;
        }
        if (!ok) {
            error = UpdateInstallText("strCannotReplace").arg(destination, SystemError());
            // Undoes the finished moves, last one first. With a, b and c staged and c failing, c's
            // old copy is already back, then b and a follow. A file that had no predecessor is
            // only removed, so the folder ends with the names it had before.
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
                const QString back = QDir(target).filePath(it->file);
                QFile::remove(back);
                if (it->hadOld)
                    Rename(QDir(backup).filePath(it->file), back);
            }
            return false;
        }
        moved.push_back({file, hadOld});
    }
    return true;
}

// The package must hold both programs, runnable and recording the version being installed.
bool HoldsVersion(const QString &folder, const QString &version, QString &error)
{
    for (const char *program : {"quorvane11", "skupdater"}) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(program)));
        // ThreePartVersion gives an empty string for a record that is too short. That cannot equal
        // version here, because the caller has already required three dotted numbers.
        if (!file.isFile() || !file.isExecutable()
            || ThreePartVersion(qv::platform::ReadVersionRecord(file.filePath())) != version) {
            error = UpdateInstallText("strNotTheVersion").arg(QString::fromLatin1(program), version);
            return false;
        }
    }
    return true;
}

// Points <root>/current at versions/<version> by renaming a new link over it, so that the
// link is never missing.
bool SwitchCurrent(const QString &root, const QString &version, QString &error)
{
    const QString current = QDir(root).filePath(QStringLiteral("current"));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process number and the attempt make the name unlikely to be taken; a link left by an
        // earlier process with the same number only costs one more attempt.
        const QString link = QDir(root).filePath(QStringLiteral(".current-%1-%2").arg(getpid()).arg(attempt));
        // The target is relative and so resolved from root, where the link lies; the link stays
        // valid when the whole root folder is moved.
        const QByteArray target = QFile::encodeName(QStringLiteral("versions/") + version);
        // symlink() never overwrites. A taken name leads to the next attempt, while any other
        // error would only repeat and ends the loop with errno intact for the message.
        if (symlink(target.constData(), QFile::encodeName(link).constData()) != 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (Rename(link, current))
            return true;
        // Removing the unused link may change errno, so the cause of the failed rename is carried
        // past it.
        const int cause = errno;
        QFile::remove(link);
        errno = cause;
        break;
    }
    error = UpdateInstallText("strCannotSwitch").arg(current, SystemError());
    return false;
}

} // namespace

// Works upwards from the path: "/opt/q/versions/11.2.0" has the parent "versions", so the root is
// "/opt/q", provided "current" there is a link. The test looks at the link itself, so one whose
// target is gone still counts.
QString ProgramRoot(const QString &programFolder)
{
    const QFileInfo folder(QDir::cleanPath(programFolder));
    const QFileInfo versions(folder.path());
    if (versions.fileName() != QLatin1String("versions"))
        return {};
    const QString root = versions.path();
    return QFileInfo(QDir(root).filePath(QStringLiteral("current"))).isSymLink() ? root : QString();
}

bool InstallDatabasePackage(const QString &zipFile, const QString &databaseFolder, QString &error)
{
    const QString folder = QDir::cleanPath(databaseFolder);
    if (!QDir().mkpath(folder)) {
        error = UpdateInstallText("strCannotStage").arg(folder, SystemError());
        return false;
    }
    // Beside the database folder, so that the files move in by renaming. Installs run one at a
    // time, so a staging folder found there is what a stopped install left.
    const QString parent = QFileInfo(folder).path();
    for (const QString &stale : QDir(parent).entryList({QStringLiteral(".DB-staging-*")}, QDir::Dirs | QDir::Hidden))
        QDir(QDir(parent).filePath(stale)).removeRecursively();
    QTemporaryDir staging(parent + QStringLiteral("/.DB-staging-XXXXXX"));
    if (!staging.isValid()) {
        error = UpdateInstallText("strCannotStage").arg(parent, staging.errorString());
        return false;
    }
    // Only "new" is created here; ReplaceFiles makes the folders in "old" as it needs them. After
    // a success the replaced files disappear together with the staging folder.
    const QString fresh = staging.filePath(QStringLiteral("new")), old = staging.filePath(QStringLiteral("old"));
    // The order matters: the tables must have proved readable before the user's engines are
    // brought into them, and the files of the database folder are moved only by the last step. A
    // failure before that leaves them in place.
    return QDir().mkpath(fresh) && UnpackPackage(zipFile, fresh, error) && TablesOpen(fresh, error)
           && KeepUserEngines(fresh, folder, error) && ReplaceFiles(fresh, old, folder, error);
}

bool InstallProgramPackage(const QString &zipFile, const QString &version, const QString &programFolder, QString &error)
{
    const QString root = ProgramRoot(programFolder);
    if (root.isEmpty()) {
        error = UpdateInstallText("strNotInLayout").arg(QDir::cleanPath(programFolder));
        return false;
    }
    // The version becomes a folder name and a link target, so only three dotted numbers are let
    // through: "11.2.0" passes, "11.2" and "../11.2.0" do not.
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    if (!number.match(version).hasMatch()) {
        error = UpdateInstallText("strNotTheVersion").arg(QStringLiteral("quorvane11"), version);
        return false;
    }
    const QString versions = QDir(root).filePath(QStringLiteral("versions"));
    const QString installed = QDir(versions).filePath(version);
    // Canonical paths compare the real folders behind the link. They are empty when the target
    // does not exist, so the check for empty keeps a broken link and a version not yet installed
    // from looking equal.
    const QString current = QFileInfo(QDir(root).filePath(QStringLiteral("current"))).canonicalFilePath();
    if (!current.isEmpty() && current == QFileInfo(installed).canonicalFilePath())
        return true; // already the version in use
    // Lies in versions/ so that the finished tree can be renamed into place. Until
    // setAutoRemove(false) below, each return deletes whatever stands at this path.
    QTemporaryDir partial(QDir(versions).filePath(QStringLiteral(".partial-%1-XXXXXX").arg(version)));
    if (!partial.isValid()) {
        error = UpdateInstallText("strCannotStage").arg(versions, partial.errorString());
        return false;
    }
    if (!UnpackPackage(zipFile, partial.path(), error) || !HoldsVersion(partial.path(), version, error))
        return false;
    // QTemporaryDir creates its folder for the owner alone; other users of the machine must be
    // able to enter the installed tree, hence 0755.
    QFile::setPermissions(partial.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // A tree of that version that is not in use is what an earlier, failed attempt left.
    if (QFileInfo::exists(installed) && !QDir(installed).removeRecursively()) {
        error = UpdateInstallText("strCannotReplace").arg(installed, SystemError());
        return false;
    }
    if (!Rename(partial.path(), installed)) {
        error = UpdateInstallText("strCannotReplace").arg(installed, SystemError());
        return false;
    }
    partial.setAutoRemove(false);
    // Comes last, so current never points at a half-built tree. If it fails, the link still names
    // the previous version and the new tree is removed.
    if (!SwitchCurrent(root, version, error)) {
        QDir(installed).removeRecursively();
        return false;
    }
    return true;
}

} // namespace sk
