/*
 * Deletes, moves and inspects project files on disk and reports failures as text for the user.
 * DeleteProjectFolder walks the tree depth first and hands each project file to DeleteProject,
 * which makes the refusal checks. The same context travels through the whole walk and supplies the
 * open project, the ID lookup and the scheduler. Scheduled runs are changed only after the file
 * operation itself has succeeded.
 */
#include "qvProjectFiles.h"

#include "app/qvUtilsFolders.h"
#include "app/qvUtilsLock.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "persist/zbComponentStream.h"
#include "qvProjectSchedules.h"

#include <QDir>
#include <QTemporaryFile>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace qv {

namespace {

QString ProjectFilesText(const char *key, const QStringList &args = {})
{
    return FormatText(qvText(QStringLiteral("qvProjects"), QString::fromLatin1(key)), args);
}

// An empty path matches nothing, so with no project open no file is taken for the open one.
bool SamePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The suffix is compared without case, so "Shop.SIT" counts as a project too.
bool IsProjectFile(const QFileInfo &info) { return info.isFile() && info.suffix().compare(QLatin1String("sit"), Qt::CaseInsensitive) == 0; }

} // namespace

QString LockHolderText(const QString &holder)
{
    const qsizetype backslash = holder.indexOf(QLatin1Char('\\'));
    if (backslash < 0)
        return holder;
    const QString computer = holder.left(backslash).trimmed();
    const QString user = holder.mid(backslash + 1).trimmed();
    // With one half missing the other is shown alone: "\anna" becomes "anna".
    if (computer.isEmpty() || user.isEmpty())
        return computer + user;
    return ProjectFilesText("IDS_LockHolder", {user, computer});
}

bool ReadProjectHeader(const QString &fileName, QString &title, QString &url)
{
    QFile file;
    try {
        zb::OpenDocumentFile(file, fileName);
    } catch (const EStorageError &) {
        return false;
    }
    zb::TStreamObject root;
    if (!zb::DecodeComponent(file.read(4096), root))
        return false;
    // By name: a project with an empty title stores its URL first, which must not become the title.
    bool found = false;
    for (const zb::TStreamProperty &p : root.properties) {
        if (p.name == QLatin1String("Title"))
            title = p.value.text, found = true;
        else if (p.name == QLatin1String("URL"))
            url = p.value.text, found = true;
    }
    // A stream that decodes but holds neither property also gives false, and both outputs keep
    // what the caller put in them.
    return found;
}

bool DeleteProject(const QString &fileName, QString &error, const TProjectFileContext &context)
{
    try {
        // Both refusals come before the first deletion, so a refused project loses nothing.
        if (SamePath(fileName, context.openProjectFile)) {
            error = FormatText(qvText(QStringLiteral("qvDataModule"), QStringLiteral("strsCannotDeleteOpenProject")),
                               {fileName});
            return false;
        }
        // Any live lock means the project is open somewhere (another user, or another instance).
        TLockRecord lock;
        bool heldByOther = false;
        if (ReadProjectLock(fileName, lock, heldByOther)) {
            error = ProjectFilesText("IDS_98", {LockHolderText(lock.Holder)});
            return false;
        }
        // The ID is found by loading the file, so it must be asked for while the file still
        // exists. If the lookup throws, the handler below reports it and nothing has been deleted
        // yet. An empty ID skips the data folder.
        const QString projectID = context.projectIDOf ? context.projectIDOf(fileName) : QString();
        if (!projectID.isEmpty())
            DeleteProjectDataFolderOf(projectID);
        QFile file(fileName);
        if (!file.remove()) {
            error = file.errorString();
            return false;
        }
        // Runs are removed last, so a file that could not be deleted keeps its schedule.
        if (context.scheduler)
            RemoveScheduledRuns(*context.scheduler, fileName);
        return true;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
}

bool DeleteProjectFolder(const QString &folder, QString &errors, const TProjectFileContext &context)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    bool keep = false;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QFileInfo &entry = entries[i];
        QString error;
        // A linked folder is not entered, since its projects live elsewhere; only the link goes
        // with the tree.
        if (entry.isDir() && !entry.isSymLink()) {
            // The call stands on the right of |=, which does not short-circuit, so the walk goes
            // on after a refusal. With a.sit and b.sit, a refused b.sit still lets a.sit be
            // deleted; the folder then stays, and so does each parent up to the starting folder.
            keep |= !DeleteProjectFolder(entry.absoluteFilePath(), errors, context);
        } else if (IsProjectFile(entry)) {
            if (!DeleteProject(entry.absoluteFilePath(), error, context)) {
                errors += error + QLatin1Char('\n');
                keep = true;
            }
        }
    }
    if (keep)
        return false; // a refused project keeps its folder and everything beside it
    // This also takes the remaining files that are not projects.
    if (!QDir(folder).removeRecursively()) {
        errors += QStringLiteral("%1: %2\n").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

bool MoveProjectEntry(const QString &from, const QString &to, QString &error, const TProjectFileContext &context)
{
    if (QFileInfo::exists(to)) {
        error = QString::fromLocal8Bit(std::strerror(EEXIST));
        return false;
    }
    if (!QDir().rename(from, to)) {
        // EIO stands in when errno is zero, so a failed move never reads as a success message.
        error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
        return false;
    }
    if (context.scheduler)
        RetargetScheduledRuns(*context.scheduler, from, to);
    return true;
}

QString FolderWriteError(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    // mkpath also succeeds for a folder that already exists. When it fails although the path
    // exists, something other than a folder is reported there.
    if (!QDir().mkpath(path))
        return QFileInfo(path).exists() ? QStringLiteral("Not a folder") : QStringLiteral("The folder cannot be created");
    // The X's are replaced to give an unused name, and the probe file is deleted when this object
    // goes out of scope. A folder created above stays.
    QTemporaryFile probe(path + QStringLiteral("/.write-test-XXXXXX"));
    return probe.open() ? QString() : probe.errorString();
}

} // namespace qv
