/*
 * Moves a documents folder to a new place and makes the program's settings follow it.
 * ChangeProjectsFolder asks the user, has the open project closed, stops the templates watch and
 * calls MoveFolder. That tries a plain rename first and falls back to TFolderCopy, which copies,
 * publishes replacements and only then deletes the sources. FollowNewFolder runs only if the files
 * arrived or the user chose not to move them. The globals g_DocumentsPath, g_ReportFolder and
 * AppDataFolder are shared state, so the order in which they are set matters.
 */
#include "qvProjectsFolderMove.h"

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "host/qvShellHost.h"
#include "model/qvClassesTemplates.h"
#include "platform/qvFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qv {

namespace {

// A file that will replace an existing one waits beside it under this suffix until Publish:
// /new/a.sit is written as /new/a.sit.~qvmove.
const QString kPartSuffix = QStringLiteral(".~qvmove");

// Brings paths to one form without a trailing slash, so that "/p/x/../y/" and "/p/y" compare equal
// and a "/" can be appended for prefix tests.
QString Clean(const QString &path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// A merge copies everything first and publishes replacements last, so that a failure can
// take back what it wrote without touching the source or an existing target file.
class TFolderCopy {
public:
    TFolderCopy(QString source, QString target) : FSource(std::move(source)), FTarget(std::move(target)) {}

    // A cancel is undone just like a failure. Files the user declined do not change the result,
    // which is still Moved.
    TMoveResult Run(const ReplaceQuestion &askReplace, QString *error)
    {
        const TMoveResult result = CopyAll(askReplace, error);
        if (result != TMoveResult::Moved) {
            RollBack();
            return result;
        }
        if (!Publish(error)) {
            RollBack();
            return TMoveResult::Failed;
        }
        DeleteCopiedSources();
        return TMoveResult::Moved;
    }

private:
    TMoveResult CopyAll(const ReplaceQuestion &askReplace, QString *error)
    {
        // MakeDir creates a single level, so the parent of the target must exist already;
        // MoveFolder sees to that.
        if (!MakeDir(FTarget, error))
            return TMoveResult::Failed;
        QDirIterator it(FSource, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            // For the source /old, the entry /old/a/b.sit gives a/b.sit and so /new/a/b.sit. The
            // iterator reports a folder before its content, so /new/a is there by then.
            const QString to = FTarget + QLatin1Char('/') + QDir(FSource).relativeFilePath(entry.filePath());
            // A link to a folder is recreated as a link further down; the iterator does not
            // descend into it either.
            if (entry.isDir() && !entry.isSymLink()) {
                if (!MakeDir(to, error))
                    return TMoveResult::Failed;
                continue;
            }
            QString writeTo = to;
            // exists() follows links and is false for one whose target is gone, so a dangling link
            // has to be asked for separately. Without a question callback the existing file is
            // kept.
            if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) {
                const TReplaceAnswer answer = askReplace ? askReplace(to) : TReplaceAnswer::No;
                if (answer == TReplaceAnswer::Cancel)
                    return TMoveResult::Cancelled;
                if (answer == TReplaceAnswer::No)
                    continue; // stays in the source
                writeTo = to + kPartSuffix;
                // QFile::copy fails if the file exists, so a part left by an earlier run must go
                // first.
                QFile::remove(writeTo);
                FReplacements << writeTo;
            } else {
                // Recorded before the copy starts, as with the replacements above, so that
                // RollBack also removes a half-written file.
                FCreatedFiles << to;
            }
            const bool copied = entry.isSymLink() ? QFile::link(entry.symLinkTarget(), writeTo)
                                                  : QFile::copy(entry.filePath(), writeTo);
            if (!copied) {
                if (error)
                    *error = QStringLiteral("%1: cannot be copied to %2").arg(entry.filePath(), writeTo);
                return TMoveResult::Failed;
            }
            // Only names entered here are deleted from the source later, which is what keeps
            // declined files there.
            FCopiedSources << entry.filePath();
        }
        return TMoveResult::Moved;
    }

    // Only folders made here are recorded, so RollBack leaves alone those that existed before.
    bool MakeDir(const QString &path, QString *error)
    {
        if (QFileInfo(path).isDir())
            return true;
        if (QDir().mkdir(path)) {
            FCreatedDirs << path;
            return true;
        }
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(path);
        return false;
    }

    bool Publish(QString *error)
    {
        while (!FReplacements.isEmpty()) {
            const QString part = FReplacements.takeFirst();
            std::error_code code;
            const QString finalName = part.chopped(kPartSuffix.size());
            // Unlike QFile::rename, this call overwrites an existing file.
            std::filesystem::rename(part.toStdString(), finalName.toStdString(), code); // replaces atomically
            if (code) {
                // Put back in the list so that RollBack deletes this part together with those not
                // yet published.
                FReplacements.prepend(part);
                if (error)
                    *error = QStringLiteral("%1: %2").arg(finalName, QString::fromStdString(code.message()));
                return false;
            }
        }
        return true;
    }

    void RollBack()
    {
        for (const QString &file : std::as_const(FReplacements))
            QFile::remove(file);
        for (const QString &file : std::as_const(FCreatedFiles))
            QFile::remove(file);
        // Newest first, so that subfolders go before their parents. rmdir removes empty folders
        // only, so one that holds anything else stays.
        for (auto dir = FCreatedDirs.crbegin(); dir != FCreatedDirs.crend(); ++dir)
            QDir().rmdir(*dir);
    }

    // Only what was copied goes; folders are removed once they are empty.
    void DeleteCopiedSources()
    {
        for (const QString &file : std::as_const(FCopiedSources))
            QFile::remove(file);
        QStringList dirs;
        QDirIterator it(FSource, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            dirs << it.next();
        // A subfolder's path is longer than its parent's, so sorting by length puts /p/a/b before
        // /p/a. A folder that still holds a declined file fails its rmdir and stays.
        std::sort(dirs.begin(), dirs.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &dir : std::as_const(dirs))
            QDir().rmdir(dir);
        QDir().rmdir(FSource);
    }

    QString FSource, FTarget;
    // The first three lists are what RollBack takes back; the last is what DeleteCopiedSources
    // removes.
    QStringList FCreatedDirs, FCreatedFiles, FReplacements, FCopiedSources;
};

} // namespace

bool SameFolderText(const QString &a, const QString &b)
{
    return Clean(a).compare(Clean(b), Qt::CaseInsensitive) == 0;
}

TMoveResult MoveFolder(const QString &source, const QString &target, const ReplaceQuestion &askReplace,
                       QString *error)
{
    const QString from = Clean(source);
    const QString to = Clean(target);
    // The slash keeps siblings apart: from /p, the target /p/x is refused but /p2 is allowed.
    if (to == from || to.startsWith(from + QLatin1Char('/'))) {
        if (error)
            *error = QStringLiteral("%1 lies inside %2").arg(to, from);
        return TMoveResult::Failed;
    }
    if (!QFileInfo(from).isDir()) // nothing to carry over
        return ForceDirectories(to) ? TMoveResult::Moved : TMoveResult::Failed;
    if (!QFileInfo::exists(to)) {
        if (!ForceDirectories(QFileInfo(to).absolutePath())) {
            if (error)
                *error = QStringLiteral("%1: the folder cannot be created").arg(QFileInfo(to).absolutePath());
            return TMoveResult::Failed;
        }
        // Fails, for instance, between two file systems. Control then falls through to the copy,
        // for which the parent folder now exists.
        if (QDir().rename(from, to))
            return TMoveResult::Moved;
    }
    return TFolderCopy(from, to).Run(askReplace, error);
}

void RepointTemplateStores(const QString &appDataFolder)
{
    TSharedStores *stores = SharedStores();
    if (!stores)
        return;
    const QList<TBaseTemplatesStorage *> templates = {stores->Websites, stores->Keywords, stores->Submission,
                                                      stores->Customers, stores->Access, stores->Reports};
    for (TBaseTemplatesStorage *store : templates) {
        if (!store)
            continue;
        // Only the folder part changes; each store keeps its own file name.
        store->SetFileName(IncludeTrailingPathDelimiter(appDataFolder) + QFileInfo(store->GetFileName()).fileName());
        store->LoadFromFile();
    }
}

namespace {

// The setting and everything kept under the documents folder follow `newFolder`.
void FollowNewFolder(const QString &oldFolder, const QString &newFolder)
{
    // Set first because the reports folder is rebuilt from it: with /d/old/ moved to /d/new/,
    // /d/old/rep/ becomes /d/new/rep/.
    g_DocumentsPath = IncludeTrailingPathDelimiter(newFolder);
    // A reports folder inside the documents folder moved with it.
    if (g_ReportFolder.startsWith(oldFolder, Qt::CaseSensitive))
        g_ReportFolder = g_DocumentsPath + g_ReportFolder.mid(oldFolder.size());
    // Must run before the next line reads AppDataFolder.
    InitAppDataFolder();
    RepointTemplateStores(AppDataFolder);
}

} // namespace

bool ChangeProjectsFolder(const QString &newFolder, const TFolderChangeHost &host)
{
    if (newFolder.trimmed().isEmpty() || SameFolderText(newFolder, g_DocumentsPath))
        return false;
    // A copy, since FollowNewFolder overwrites the global. The trailing delimiter keeps /d/old
    // from matching a reports folder in /d/old2.
    const QString oldFolder = IncludeTrailingPathDelimiter(g_DocumentsPath);
    switch (host.ask()) {
    case TFolderChoice::Cancel:
        return false;
    case TFolderChoice::DontMove:
        StopTemplatesWatch();
        FollowNewFolder(oldFolder, newFolder);
        RestartTemplatesWatch(AppDataFolder);
        return true;
    case TFolderChoice::Move:
        break;
    }
    // A missing callback counts as nothing to close. If the project stays open, nothing has been
    // moved or changed yet.
    if (host.closeProject && !host.closeProject()) {
        host.showError({});
        return false;
    }
    // The watch is off while the files move and the stores are loaded again.
    StopTemplatesWatch();
    QString cause;
    const TMoveResult result = MoveFolder(oldFolder, newFolder, host.askReplace, &cause);
    if (result == TMoveResult::Moved)
        FollowNewFolder(oldFolder, newFolder);
    RestartTemplatesWatch(AppDataFolder); // in every case, on the folder now in use
    // A cancelled move comes here too, with an empty cause.
    if (result != TMoveResult::Moved)
        host.showError(cause);
    return result == TMoveResult::Moved;
}

} // namespace qv
