// TfrmProjects: the commands on the selected projects and folders. File operations go through
// the shell kit, which keeps data folders and scheduled runs in step and refuses to touch the
// open project or one another process holds.

#include "qvProjects.h"
#include "qvProjects_p.h"

#include "app/qvInteraction.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesKeywords.h"
#include "model/qvProjectTypes.h"
#include "projects/qvFetchURL.h"
#include "projects/qvProjectFacts.h"
#include "projects/qvProjectNames.h"
#include "qvShellHooks.h"
#include "web/qvUtilsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTreeView>

#include <cerrno>
#include <cstring>
#include <stdexcept>

using namespace qv::projects;

// Opens only the topmost selected row, since SelectedRows returns the rows in list order. A
// folder, an empty selection and the project that is already open are passed over.
void TfrmProjects::acOpenProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.isEmpty() || rows.first()->IsFolder || IsOpenProjectFile(rows.first()->Name))
        return;
    const QString file = rows.first()->Name;
    try {
        FHost.openProject(file);
        // Remembered only after the open succeeded, so that a failed one leaves the earlier
        // selection in place for ListFolder below.
        FSelectedFile = file;
    } catch (const std::exception &e) {
        // An open that threw may have stopped halfway, so the host is told to close before the
        // failure is shown.
        if (FHost.closeProject)
            FHost.closeProject();
        // With nobody at the screen a message box would wait for an answer that never comes.
        if (!qv::IsUnattended())
            Warn(QString(), LoadFailure("IDS_6", file, QString::fromUtf8(e.what())));
    }
    // Runs after success and failure alike and reads the rows again, lock holders included.
    ListFolder(FOpenDir);
}

void TfrmProjects::acEditProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder || !qv::Hooks().projectProperties)
        return; // file-manager property sheets have no counterpart here
    // The name is copied here because both branches and the relisting at the end use it after the
    // dialog has run.
    const QString file = rows.first()->Name;
    // The open project is edited as the live object and its changes stay in memory, with only the
    // summary redrawn. Another project is loaded into a temporary and written back only if the
    // dialog reports a change to keep.
    if (IsOpenProjectFile(file) && CurrentProject()) {
        if (qv::Hooks().projectProperties(CurrentProject(), file))
            RefreshSummary();
    } else {
        try {
            TQVProject project;
            project.LoadFromFile(file);
            // Saving the properties would write the part that was read over the whole file.
            if (project.LastLoad().outcome == TQVProject::TLoadOutcome::Damaged)
                throw std::runtime_error(qv::qvText(QStringLiteral("qvMainForm"), QStringLiteral("DamagedRefused")).toStdString());
            if (qv::Hooks().projectProperties(&project, file))
                project.SaveToFile(file);
        } catch (const std::exception &e) {
            Warn(QString(), LoadFailure("IDS_6", file, QString::fromUtf8(e.what())));
        }
    }
    // Listing again reads the header anew, so a changed title or URL appears in the row, which
    // stays selected through FSelectedFile.
    FSelectedFile = file;
    ListFolder(FOpenDir);
}

// Copies the file first and then rewrites the copy with an identifier of its own. The source is
// only read.
void TfrmProjects::acDuplicateProjectExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder)
        return;
    const QString source = rows.first()->Name;
    const QString target = qv::DuplicateProjectFileName(source);
    QFile file(source);
    // QFile::copy never overwrites: if the target name is taken it fails, and the existing file
    // stays as it is.
    if (!file.copy(target)) {
        Warn(QString(), file.errorString());
        return;
    }
    try {
        TQVProject copy;
        copy.LoadFromFile(target);
        copy.SetProjectID(NewProjectID());
        copy.SaveToFile(target);
    } catch (const std::exception &e) {
        // A copy that keeps the source's identifier would share its data folder: remove it.
        QFile::remove(target);
        Warn(QString(), LoadFailure("IDS_6", target, QString::fromUtf8(e.what())));
        return;
    }
    // Both selections must be set before BuildTree, which looks up FSelectedFolder and ends in
    // ListFolder, which selects FSelectedFile. Refresh comes first because the tree is built from
    // what the storage holds.
    FSelectedFile = target;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
}


// Deletes either the tree's current folder or the selected list rows, depending on `treeFocused`.
// Failures are gathered in `errors` and shown in one box at the end, so one entry that cannot go
// does not stop the others.
void TfrmProjects::acDeleteProjectExecute(bool treeFocused)
{
    QString errors;
    const qv::TProjectFileContext context = FileContext(OpenProjectFile());
    if (treeFocused) {
        const QModelIndex node = tvProjects->currentIndex();
        if (!node.isValid() || !node.parent().isValid())
            return; // never the root
        if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), T("IDS_2")))
            return;
        const QString folder = node.data(kPathRole).toString();
        // The parent is selected in advance: the deleted folder would not be found by BuildTree,
        // which would then jump to the root.
        FSelectedFolder = node.parent().data(kPathRole).toString();
        qv::DeleteProjectFolder(folder, errors, context);
        FSelectedFile.clear();
    } else {
        const QStringList paths = SelectedFiles();
        if (paths.isEmpty())
            return;
        // One project is named, so that the user sees what goes.
        const QString question = paths.size() == 1 && !QFileInfo(paths.first()).isDir()
                                     ? T("IDS_DeleteProject", {qv::ProjectNameOf(paths.first())})
                                     : T("IDS_4");
        if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), question))
            return;
        FSelectedFolder = FOpenDir;
        for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
            if (QFileInfo(*it).isDir()) {
                qv::DeleteProjectFolder(*it, errors, context);
            } else {
                // Each project gets an error string of its own, joined line by line; the folder
                // call is handed the shared one directly.
                QString error;
                if (!qv::DeleteProject(*it, error, context))
                    errors += error + QLatin1Char('\n');
            }
        }
    }
    FLocalStorage->Refresh();
    BuildTree();
    // Trimming drops the newline left after the last message and keeps a blank text from opening a
    // box.
    if (!errors.trimmed().isEmpty())
        Warn(T("IDS_5"), errors.trimmed());
}

// Renames a list row, project or folder, by moving the entry within its own directory. It returns
// true only if the move was made; a refused name returns false without a message.
bool TfrmProjects::RenameRow(const QString &path, const QString &text)
{
    const QFileInfo info(path);
    if (IsOpenProjectFile(path)) {
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(), T("IDS_0", {path}));
        return false;
    }
    const QString name = text.trimmed();
    // A slash would turn the rename into a move to another folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    // The list shows projects without their suffix, so it is added back here: "b" typed over
    // /p/a.sit gives /p/b.sit, while a folder /p/a becomes /p/b.
    const QString target = info.absolutePath() + QLatin1Char('/') + name + (info.isDir() ? QString() : QStringLiteral(".sit"));
    QString error;
    if (!qv::MoveProjectEntry(path, target, error, FileContext(OpenProjectFile()))) {
        Warn(T("IDS_100"), error);
        return false;
    }
    FSelectedFile = target;
    FSelectedFolder = FOpenDir;
    FLocalStorage->Refresh();
    BuildTree();
    return true;
}

// Renames a tree folder; the root is refused because the whole storage hangs from it.
bool TfrmProjects::RenameFolder(const QString &path, const QString &text)
{
    const QString name = text.trimmed();
    if (SamePath(path, FLocalStorage->Root() ? FLocalStorage->Root()->Name : QString()) || name.isEmpty()
        || name.contains(QLatin1Char('/')))
        return false;
    // The path is cleaned first because a trailing slash would shift the result: for "/p/a/"
    // QFileInfo reports the directory /p/a, and the new name would land inside the folder instead
    // of beside it.
    const QString target = QFileInfo(QDir::cleanPath(path)).absolutePath() + QLatin1Char('/') + name;
    QString error;
    if (!qv::MoveProjectEntry(path, target, error, FileContext(OpenProjectFile()))) {
        Warn(T("IDS_106"), error);
        return false;
    }
    FSelectedFolder = target;
    FLocalStorage->Refresh();
    BuildTree();
    return true;
}

// Creates a folder under the tree's current one and opens its name for editing straight away.
void TfrmProjects::acNewFolderExecute()
{
    TQVLocalItem *node = SelectedTreeItem();
    if (!node)
        return;
    const QString folder = qv::NewFolderPath(node->Name);
    if (!QDir().mkpath(folder)) {
        Warn(T("IDS_19"), QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    FSelectedFolder = folder;
    FLocalStorage->Refresh();
    BuildTree();
    // BuildTree has just made the new folder the current index, so this edits that node.
    tvProjects->edit(tvProjects->currentIndex());
}

// Decides whether an entry may be moved into a folder. Null pointers are accepted and refused as a
// drop, so callers can pass lookup results unchecked.
bool TfrmProjects::CanDropItem(TQVLocalItem *item, TQVLocalItem *target) const
{
    if (!item || !target || !target->IsFolder || !item->LockedBy.isEmpty())
        return false;
    const QString parent = QFileInfo(QDir::cleanPath(item->Name)).absolutePath();
    const QString targetPath = QDir::cleanPath(target->Name);
    // An entry already in the target folder is refused, as the move would change nothing.
    return !SamePath(parent, targetPath) && !targetPath.contains(QDir::cleanPath(item->Name), Qt::CaseInsensitive);
}

// Moves the entries one by one. Entries that may not be dropped are skipped and still count as
// success; the first failed move ends the loop, and the moves made before it stay.
bool TfrmProjects::DropItems(const QStringList &paths, const QString &targetFolder)
{
    TQVLocalItem *target = FLocalStorage->FindItem(targetFolder);
    bool ok = true;
    for (const QString &path : paths) {
        TQVLocalItem *item = FLocalStorage->FindItem(path);
        // CanDropItem judges by LockedBy, which may be old by now, so the lock is read again just
        // before the check.
        if (item && !item->IsFolder)
            FillProjectRow(item); // current lock state
        if (!CanDropItem(item, target))
            continue;
        QString error;
        // `target` may be null if the folder was not found; it is used only here, after
        // CanDropItem has refused that case.
        const QString to = QDir::cleanPath(target->Name) + QLatin1Char('/') + QFileInfo(QDir::cleanPath(path)).fileName();
        if (!qv::MoveProjectEntry(path, to, error, FileContext(OpenProjectFile()))) {
            Warn(T("IDS_3a"), error);
            ok = false;
            break;
        }
    }
    // Needed on failure too, because earlier entries may already have moved.
    acRefreshExecute();
    return ok;
}

// A drop on a folder row goes into that folder. On a project row or on empty space it goes into
// the tree's current folder, and an empty result means there is none.
QString TfrmProjects::ListDropTarget(const QModelIndex &row) const
{
    TQVLocalItem *item = row.isValid() ? ItemOfRow(row.row()) : nullptr;
    if (item && item->IsFolder)
        return item->Name;
    TQVLocalItem *folder = SelectedTreeItem();
    return folder ? folder->Name : QString();
}

void TfrmProjects::acClearCacheExecute()
{
    const QList<TQVLocalItem *> rows = SelectedRows();
    if (rows.size() != 1 || rows.first()->IsFolder || IsOpenProjectFile(rows.first()->Name))
        return;
    // The data folder is found through the project's identifier, so the file has to be loaded just
    // to learn it. A project without one is left alone.
    TQVProject project;
    try {
        project.LoadFromFile(rows.first()->Name);
    } catch (const std::exception &) {
        return; // nothing known to clear
    }
    if (!project.GetProjectID().isEmpty())
        DeleteProjectDataFolder(&project);
}

void TfrmProjects::acUpdateScreenShotExecute()
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    const QString url = project->GetURL();
    try {
        const QString file = qv::ScratchScreenshotFile(*project);
        QString error;
        // Failures of the fetch and of reading the file are thrown, so that both end in the single
        // message below.
        if (!qv::FetchURLScreenshot(this, url, file, error))
            throw std::runtime_error(error.toStdString());
        QFile shot(file);
        if (!shot.open(QIODevice::ReadOnly))
            throw std::runtime_error(shot.errorString().toStdString());
        project->SetScreenshot(shot.readAll());
        // The picture is now only in the project in memory; the mark shows that it still has to be
        // saved.
        project->SetModified(true);
        RefreshSummary();
    } catch (const std::exception &e) {
        Warn(QString(), LoadFailure("IDS_8", url, QString::fromUtf8(e.what())));
    }
}

