// TfrmMain: the open project's life cycle: open, save, close, the lock and the recent files.

#include "qvMainForm.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsLock.h"
#include "app/qvViewCommands.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "engines/qvHeapTrim.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "persist/zbComponentStream.h"
#include "persist/zbStrings.h"
#include "qvShellHooks.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPushButton>

#include <stdexcept>

namespace {

QString MainFormProjectMainText(const QString &key) { return qv::qvText(QStringLiteral("qvMainForm"), key); }

// Limit of the recent files list, both when a file is added and when the stored list is loaded.
constexpr int kMaxRecentFiles = 20;

// "Quorvane Projects (*.sit)|*.sit|All Files (*.*)|*.*" -> the file dialogs' filter form.
QString DialogFilter()
{
    const QStringList parts = MainFormProjectMainText(QStringLiteral("IDS_Filter_QV")).split(QLatin1Char('|'));
    QStringList filters;
    // The parts alternate between label and pattern, and only the labels at 0, 2 and so on are
    // kept. Qt reads the pattern from the brackets in the label, so "All Files (*.*)|*.*" becomes
    // "All Files (*.*)".
    for (int i = 0; i < parts.size(); i += 2)
        filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

// Builds a two-line message: the context, then the IDS_3 text followed by the error. The error is
// read as UTF-8, which matches the toStdString() used where this class raises its own errors.
QString ErrorLine(const QString &context, const std::exception &e)
{
    return context + QLatin1Char('\n') + MainFormProjectMainText(QStringLiteral("IDS_3")) + QLatin1Char(' ') + QString::fromUtf8(e.what());
}

// Two names of one file: a symbolic link, or a path with "./" or "../" in it.
bool IsSameFile(const QString &a, const QString &b)
{
    // canonicalFilePath() resolves links but is empty for a file that does not exist. If either
    // name has none, the cleaned absolute paths are compared: "/p/x/../a.sit" and "/p/a.sit" are
    // then still the same file, but links are not followed.
    const QFileInfo first(a), second(b);
    const QString canonicalFirst = first.canonicalFilePath(), canonicalSecond = second.canonicalFilePath();
    if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty())
        return canonicalFirst == canonicalSecond;
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

bool TfrmMain::HasProject() const { return FProject != nullptr; }

// To be called after FProject or FCurrentFile changes, since both the title and the enabled
// commands depend on them. With no file the title is the program's name alone.
void TfrmMain::UpdateStatus()
{
    const QString title = QCoreApplication::applicationName();
    setWindowTitle(FCurrentFile.isEmpty() ? title : title + QStringLiteral(" - ") + FCurrentFile);
    UpdateActions();
}

int TfrmMain::AskSaveChangesDialog()
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), MainFormProjectMainText(QStringLiteral("IDS_46")),
                    QMessageBox::NoButton, this);
    box.setInformativeText(MainFormProjectMainText(QStringLiteral("IDS_46A")));
    QPushButton *save = box.addButton(MainFormProjectMainText(QStringLiteral("IDS_10")), QMessageBox::YesRole);
    QPushButton *discard = box.addButton(MainFormProjectMainText(QStringLiteral("IDS_11")), QMessageBox::NoRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(save);
    box.exec();
    // For buttons added with their own text the result of exec() has no fixed meaning, so the
    // clicked button itself is compared. Anything other than the two, Escape included, counts as
    // cancel.
    if (box.clickedButton() == save)
        return kAnswerSave;
    if (box.clickedButton() == discard)
        return kAnswerDoNotSave;
    return kAnswerCancel;
}

// Only asks and, if wanted, saves; closing is left to the caller. After "do not save" it returns
// true with the project still marked as modified, and the changes are lost when the caller closes
// it.
bool TfrmMain::CanCloseProject()
{
    if (!FProject || !FProject->GetModified())
        return true;
    // The replacement must return one of the kAnswer values; one that is neither cancel nor save
    // is treated as "do not save".
    const int answer = AskSaveChanges ? AskSaveChanges() : AskSaveChangesDialog();
    if (answer == kAnswerCancel)
        return false;
    if (answer == kAnswerSave) {
        try {
            SaveProject();
        } catch (const qv::EAbort &) {
            return false; // the user chose not to write over the file
        } catch (const std::exception &e) {
            // A project that could not be saved stays open, so that no change is lost.
            qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                            ErrorLine(MainFormProjectMainText(QStringLiteral("SaveFailed")).arg(FCurrentFile), e));
            return false;
        }
    }
    return true;
}

// The core's helpers (keyword highlighting, reports, the submission list) and the data
// module see the project this window has open.
void TfrmMain::PublishProject()
{
    // Both receive a bare pointer while FProject keeps the ownership. Each change of FProject must
    // therefore be followed by this call, as in ReleaseProject() and AdoptProject(); after a
    // release both get nullptr.
    SetCurrentProject(FProject.get());
    if (qv::DM)
        qv::DM->Project = FProject.get();
}

// May run when no project is open any more: CloseProject() calls it even if the project list view
// has released the project before.
void TfrmMain::ReleaseProject()
{
    FProject.reset();
    PublishProject();
    FOpenedDamaged = false;
    ReleaseProjectLock(FLock);
    FCurrentFile.clear();
}

// Does not ask about unsaved changes, so a command that closes for the user calls
// CanCloseProject() first. The error paths call it directly to get back to a window without a
// project.
void TfrmMain::CloseProject()
{
    // Must come before ReleaseProject(), which clears FCurrentFile. With nothing open the name is
    // empty, and AddToMRU() drops it again as a file that does not exist.
    AddToMRU(FCurrentFile);
    // The views let go of the project while it still exists; they were given a bare pointer to it
    // by InitProject().
    for (TQVCustomForm *view : FViews.Views())
        view->CloseProject();
    ReleaseProject(); // the project list view may have done so already
    SelectNavItem(0, 0);
    UpdateStatus();
    // The views' pictures (page icons, report images) and the heap the closed project's data
    // freed would otherwise stay with the process until it ends.
    QPixmapCache::clear();
    qvSiteMapTypes::TrimHeapAside();
}

bool TfrmMain::CanOpenProject(const QString &AFileName)
{
    TLockRecord record;
    bool heldByOther = false;
    // Only a lock held by another process stops the opening; no readable lock, or one of our own,
    // does not. This check serves to name the holder. The lock itself is taken later, in
    // ReadProject().
    if (!ReadProjectLock(AFileName, record, heldByOther) || !heldByOther)
        return true;
    const QString since = QLocale().toString(qv::DayNumberToDateTime(record.Time), QLocale::ShortFormat);
    qv::AskUser(qv::TAskKind::Warning, MainFormProjectMainText(QStringLiteral("IDS_59")),
                    MainFormProjectMainText(QStringLiteral("IDS_49")) + QLatin1Char('\n')
                        + MainFormProjectMainText(QStringLiteral("IDS_51")).arg(record.Holder) + QLatin1Char('\n')
                        + MainFormProjectMainText(QStringLiteral("IDS_55")).arg(record.Address) + QLatin1Char('\n')
                        + MainFormProjectMainText(QStringLiteral("IDS_57")).arg(since));
    return false;
}

// Works on a project of its own and leaves FProject, FCurrentFile and FLock alone, so a failure at
// any step here costs the open project nothing. When it raises, the half-read project is freed by
// its unique_ptr.
TfrmMain::TReadProject TfrmMain::ReadProject(const QString &AFileName)
{
    TReadProject read;
    read.project = std::make_unique<TQVProject>();
    try {
        read.project->LoadFromFile(AFileName);
        read.project->SetModified(false); // just read: nothing to save yet
        const TQVProject::TLoadResult &load = read.project->LastLoad();
        // Kept in the result because the flag can only be put into FOpenedDamaged once the project
        // has been adopted.
        read.damaged = load.outcome == TQVProject::TLoadOutcome::Damaged;
        // A damaged file opens only when someone agrees to work with the part that was read;
        // unattended runs have nobody to ask.
        const QString question = load.listsCut
            ? MainFormProjectMainText(QStringLiteral("ListsCutOpen")).arg(AFileName, QLocale().toString(zb::MaxListItems()))
            : MainFormProjectMainText(QStringLiteral("DamagedOpen")).arg(AFileName);
        // The order of the tests matters: in an unattended run the damaged file is refused before
        // AskUser() is reached. The refusal is raised inside this try block, so it also gets the
        // file's name put in front.
        if (read.damaged && (qv::IsUnattended()
                             || !qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), question)))
            throw std::runtime_error(MainFormProjectMainText(QStringLiteral("DamagedRefused")).toStdString());
        // Taken last, so that a file that cannot be read or is refused is never locked. It raises
        // when another process holds the lock.
        read.lock = CreateProjectLock(AFileName);
    } catch (const std::exception &e) {
        // The message is complete here, file name included. Callers show e.what() as it is and do
        // not pass it through ErrorLine().
        const QString message = MainFormProjectMainText(QStringLiteral("IDS_6")).arg(AFileName) + QLatin1Char('\n') + QString::fromUtf8(e.what());
        throw std::runtime_error(message.toStdString());
    }
    return read;
}

// The order is fixed: AdoptProject() sets FProject and FCurrentFile, the damaged flag is then set
// for that project, and the views come last because InitializeProject() hands them FProject.
void TfrmMain::AdoptReadProject(TReadProject read, const QString &AFileName)
{
    AdoptProject(read.project.release(), AFileName, std::move(read.lock));
    FOpenedDamaged = read.damaged;
    InitializeProject();
}

// Neither asks about unsaved changes nor tells the views to close the previous project, so that
// has to be done before the call. If the file cannot be read, the open project stays.
void TfrmMain::OpenProject(const QString &AFileName)
{
    TReadProject read;
    try {
        read = ReadProject(AFileName);
    } catch (const std::exception &e) {
        // Rethrown because nobody is there to read a message; the job that called the openProject
        // step has to learn of the failure.
        if (qv::IsUnattended())
            throw;
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return;
    }
    // Outside the try block: an error while the project is being adopted or shown goes to the
    // caller in attended runs as well.
    AdoptReadProject(std::move(read), AFileName);
}

void TfrmMain::AdoptProject(TQVProject *AProject, const QString &AFileName, TProjectLock ALock)
{
    // Takes ownership of AProject and frees the project held until now. PublishProject() follows
    // at once, so that the others do not keep a pointer to the freed one.
    FProject.reset(AProject);
    PublishProject();
    FCurrentFile = AFileName;
    // An empty lock counts as false, and the file is then locked here. If that raises, the new
    // project and its name are already in place; the handler of acNewProject cleans up with
    // CloseProject().
    FLock = ALock ? std::move(ALock) : CreateProjectLock(AFileName);
    // StartProjectOrSchedule() reopens this file at the next start when g_OpenLastProject is set.
    g_LastProject = AFileName;
    AddToMRU(AFileName);
    UpdateStatus();
}

void TfrmMain::OpenProjectFile(const QString &AFileName)
{
    // File names differ by letter case on this system, so they are compared exactly.
    if (AFileName.isEmpty() || AFileName == FCurrentFile)
        return;
    if (!CanOpenProject(AFileName))
        return;
    // The file is read, and a damaged one agreed to, before the open project is closed.
    TReadProject read;
    // After a failure read.project is still empty. The test below then skips the save question and
    // the closing, but the steps at the end of the method still run.
    try {
        read = ReadProject(AFileName);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    if (read.project && CanCloseProject()) {
        try {
            // Must come before the adoption: it releases whatever FProject holds, which afterwards
            // would be the new project.
            CloseProject();
            AdoptReadProject(std::move(read), AFileName);
        } catch (const std::exception &e) {
            // The old project is gone by now and the new one may be half set up, so the window
            // goes back to having no project.
            CloseProject();
            qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                        ErrorLine(MainFormProjectMainText(QStringLiteral("IDS_6")).arg(AFileName), e));
        }
    }
    ReleaseProjectLock(read.lock); // declined at the save question: the file stays free
    // A file that has vanished is taken off the recent list here, because when reading fails
    // AddToMRU(), which would drop it, is not called.
    if (!QFileInfo::exists(AFileName)) {
        FRecentFiles.removeAll(AFileName);
        UpdateReopenMenu();
    }
}

void TfrmMain::SaveProject()
{
    if (FProject) {
        // What could not be read from a damaged file is lost for good once it is written over.
        if (FOpenedDamaged) {
            // EAbort marks a decision of the user, not an error: CanCloseProject() then keeps the
            // project open and RunSaveCommand() shows nothing.
            if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(),
                             MainFormProjectMainText(QStringLiteral("DamagedOverwrite")).arg(FCurrentFile)))
                throw qv::EAbort();
        }
        FProject->SaveToFile(FCurrentFile);
        // Cleared only after the file has been written. If SaveToFile() raises, the next attempt
        // asks again.
        FOpenedDamaged = false;
        // These two views save data of their own along with the project. Views that do not exist
        // are skipped.
        for (const char *windowId : {qv::kViewBackLinks, qv::kViewSiteMap})
            if (auto *view = dynamic_cast<qv::IProjectDataView *>(FViews.Existing(QString::fromLatin1(windowId))))
                view->SaveProject();
    }
    g_LastProject = FCurrentFile;
}

void TfrmMain::SaveProjectAs(const QString &AFileName)
{
    if (!FProject)
        return;
    // The open project's own file, however the name is written: its lock is ours already.
    if (IsSameFile(AFileName, FCurrentFile)) {
        SaveProject();
        return;
    }
    // Taken before the file is written, so that a project open elsewhere is not written over.
    TProjectLock lock = CreateProjectLock(AFileName);
    // If this raises, the project keeps its old name, its old lock and the damaged flag, since
    // these are changed only after the file has been written.
    FProject->SaveToFile(AFileName);
    FOpenedDamaged = false; // the damaged file stays as it was
    // The lock follows the project to its new file; the old file is free again.
    ReleaseProjectLock(FLock);
    FLock = std::move(lock);
    FCurrentFile = AFileName;
    g_LastProject = AFileName;
    AddToMRU(AFileName);
    UpdateStatus();
}

// Does not ask about unsaved changes; the command's handler has done so. The newProjectWizard hook
// must be set, as it is called without a test.
void TfrmMain::NewProject()
{
    auto project = std::make_unique<TQVProject>();
    project->SetURL(NewProjectAddress);
    // The wizard fills in the project through a bare pointer and does not own it. If the user
    // cancels, the new project is freed at the end of this method and the open one remains.
    const qv::NewProjectResult result = qv::Hooks().newProjectWizard(project.get());
    if (result.confirmed) {
        // release() passes the ownership on in both branches. The project list view does the
        // filing itself; without it the window closes the old project, adopts the new one, writes
        // its file and only then gives it to the views.
        if (auto *projects = dynamic_cast<qv::IProjectsView *>(FViews.View(qv::kViewProjects))) {
            projects->AddNewProject(project.release(), result.fileName);
        } else {
            CloseProject();
            AdoptProject(project.release(), result.fileName);
            SaveProject();
            InitializeProject();
        }
        // Queued, so the analysis starts after this method has returned and outside the handler's
        // try block. StartWebsiteAnalysis() therefore catches its own errors.
        if (result.startAnalysis)
            QMetaObject::invokeMethod(this, &TfrmMain::StartWebsiteAnalysis, Qt::QueuedConnection);
    }
    UpdateStatus();
}

void TfrmMain::InitializeProject()
{
    if (FProject)
        for (TQVCustomForm *view : FViews.Views())
            view->InitProject(FProject.get());
    // Done even when no project is open, so that the summary does not go on showing an earlier
    // one.
    if (auto *projects = dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
        projects->RefreshSummary();
}

void TfrmMain::AddToMRU(const QString &AFileName)
{
    AddToRecentList(FRecentFiles, AFileName, kMaxRecentFiles);
    // Runs from the end so that a removal does not shift entries still to be checked. If entry 1
    // of 0 to 2 goes, the old entry 2 moves to 1, but it has been looked at already.
    for (int i = FRecentFiles.size() - 1; i >= 0; --i)
        if (!QFileInfo::exists(FRecentFiles[i]))
            FRecentFiles.removeAt(i);
    UpdateReopenMenu();
}

// Keeps the stored order. Missing files and duplicates do not use up a place: of 25 stored names
// with 3 missing and no duplicates, the first 20 of the remaining 22 are taken.
void TfrmMain::LoadMRU()
{
    for (const QString &file : zb::SplitCommaText(g_MRU))
        if (QFileInfo::exists(file) && !FRecentFiles.contains(file) && FRecentFiles.size() < kMaxRecentFiles)
            FRecentFiles << file;
    UpdateReopenMenu();
}

void TfrmMain::UpdateReopenMenu()
{
    FReopenMenu->clear();
    for (const QString &file : FRecentFiles) {
        if (!QFileInfo::exists(file))
            continue;
        // The name is captured by value, because the list may change and this menu may be rebuilt
        // while the command runs.
        QAction *item = FReopenMenu->addAction(file, this, [this, file] { OpenProjectFile(file); });
        item->setStatusTip(file);
    }
    FReopenMenu->setEnabled(!FReopenMenu->isEmpty());
}

bool TfrmMain::FormCloseQuery()
{
    // An unattended run closes without a question and leaves the stored recent files as they are.
    if (qv::IsUnattended())
        return true;
    g_MRU = zb::CommaText(FRecentFiles);
    return CanCloseProject();
}

void TfrmMain::StartProjectOrSchedule()
{
    // The project list view does this on its creation; until it is there, the window does.
    if (dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
        return;
    // The window is moved far to the left, off the usual screen area, and the job is left to the
    // timer. It runs later from the event loop, in TimerScheduleTimer(), and not during the start.
    if (qv::IsUnattended()) {
        move(-5000, y());
        FTimerSchedule.start();
        return;
    }
    // A project file on the command line wins over the last project. If argument 1 is missing or
    // is not a file, the last project is used, provided the option is on and the file still
    // exists.
    const QString first = QCoreApplication::arguments().value(1);
    QString start;
    if (!first.isEmpty() && QFileInfo(first).isFile())
        start = first;
    else if (g_OpenLastProject && QFileInfo(g_LastProject).isFile())
        start = g_LastProject;
    if (!start.isEmpty() && CanOpenProject(start))
        OpenProject(start);
}

void TfrmMain::UpdateActions()
{
    // Saving needs unsaved changes, while the three commands below need only an open project.
    Action(QStringLiteral("acSaveProject"))->setEnabled(FProject && FProject->GetModified());
    for (const char *name : {"acSaveProjectAs", "acProjectProperties", "acCloseProject"})
        Action(QString::fromLatin1(name))->setEnabled(FProject != nullptr);
}

void TfrmMain::ConnectProjectCommands()
{
    Connect(QStringLiteral("acNewProject"), [this] {
        // Asked before the wizard opens, so that a cancel here spares the user from filling it in
        // for nothing.
        if (!CanCloseProject())
            return;
        try {
            NewProject();
        } catch (const std::exception &e) {
            // The failure may have come after the new project was adopted, for example while its
            // file was being written, so whatever is open is closed.
            CloseProject();
            qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                            ErrorLine(MainFormProjectMainText(QStringLiteral("IDS_4")), e));
        }
    });
    // NewProject() calls the wizard hook without testing it, so the command is available only when
    // the hook is set.
    Action(QStringLiteral("acNewProject"))->setEnabled(bool(qv::Hooks().newProjectWizard));
    Connect(QStringLiteral("acOpenProject"), [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), g_DocumentsPath, DialogFilter());
        // A cancelled dialog gives an empty name, which OpenProjectFile() ignores.
        OpenProjectFile(file);
    });
    Connect(QStringLiteral("acSaveProject"), [this] { RunSaveCommand(FCurrentFile, [this] { SaveProject(); }); });
    Connect(QStringLiteral("acSaveProjectAs"), [this] {
        if (!FProject)
            return;
        const QString file = QFileDialog::getSaveFileName(this, QString(), FCurrentFile, DialogFilter());
        if (!file.isEmpty())
            RunSaveCommand(file, [this, file] { SaveProjectAs(file); });
    });
    Connect(QStringLiteral("acCloseProject"), [this] {
        if (CanCloseProject())
            CloseProject();
    });
    Connect(QStringLiteral("acProjectProperties"), [this] {
        // The tests run from left to right: an open project, a hook that is set, then the hook's
        // own answer. Only when that is true does the analysis view, if it exists, get the project
        // again.
        if (FProject && qv::Hooks().projectProperties && qv::Hooks().projectProperties(FProject.get(), FCurrentFile))
            if (TQVCustomForm *analysis = FViews.Existing(qv::kViewAnalysis))
                analysis->InitProject(FProject.get());
    });
}

void TfrmMain::RunSaveCommand(const QString &AFileName, const std::function<void()> &save)
{
    try {
        save();
    } catch (const qv::EAbort &) {
        // declined by the user: nothing to report
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                        ErrorLine(MainFormProjectMainText(QStringLiteral("SaveFailed")).arg(AFileName), e));
    }
}

namespace {

// The converter of the earlier product generation is an outside library; it is looked up by
// name and may well be missing.
using ConvertSIT = int (*)(const char *source, const char *target);
// One nullptr stands for both cases, a library that does not load and one without the function.
// The name has no prefix or suffix because QLibrary tries those of the platform.
ConvertSIT LoadOldProjectConverter(QLibrary &library)
{
    library.setFileName(QStringLiteral("radIrazare"));
    return library.load() ? reinterpret_cast<ConvertSIT>(library.resolve("ConvertSIT")) : nullptr;
}

} // namespace

bool TfrmMain::HasOldProjectConverter()
{
    QLibrary library;
    return LoadOldProjectConverter(library) != nullptr;
}

bool TfrmMain::CanImportOldProjects()
{
    QLibrary library;
    if (LoadOldProjectConverter(library))
        return true;
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), MainFormProjectMainText(QStringLiteral("IDS_27")));
    return false;
}

void TfrmMain::ImportOldProject(const QString &AFileName)
{
    QLibrary library;
    try {
        const ConvertSIT convert = LoadOldProjectConverter(library);
        if (!convert)
            throw std::runtime_error(MainFormProjectMainText(QStringLiteral("IDS_27")).toStdString());
        // The folder and the name are joined without a separator, so g_DocumentsPath has to end
        // with one.
        QString target = g_DocumentsPath + QFileInfo(AFileName).fileName();
        if (QFileInfo::exists(target)) {
            const auto answer = QMessageBox::warning(this, QCoreApplication::applicationName(),
                                                     MainFormProjectMainText(QStringLiteral("IDS_30")).arg(target),
                                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            // Yes keeps the target, which the converter then writes over; No asks for another
            // name; Cancel, or no name chosen, ends the import with the open project untouched.
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::No) {
                target = QFileDialog::getSaveFileName(this, QString(), target, DialogFilter());
                if (target.isEmpty())
                    return;
            }
        }
        if (!CanCloseProject())
            return;
        CloseProject();
        // The converter returns 0 on failure. It takes plain char paths, hence the local 8-bit
        // encoding; the temporary byte arrays live until the whole condition has been evaluated,
        // so the pointers hold during the call.
        if (convert(AFileName.toLocal8Bit().constData(), target.toLocal8Bit().constData()) == 0)
            throw std::runtime_error(MainFormProjectMainText(QStringLiteral("IDS_32")).toStdString());
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                        MainFormProjectMainText(QStringLiteral("IDS_31")).arg(target));
        SelectNavItem(0, 0);
        if (auto *projects = dynamic_cast<qv::IProjectsView *>(FViews.Existing(qv::kViewProjects)))
            projects->RefreshList();
        OpenProject(target);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        CloseProject();
    }
}

void TfrmMain::LoadReportTempates(QMenu *AMenu)
{
    // The menu is built anew at each call, so new templates and the current choice show up.
    // Without the shared stores it stays empty.
    AMenu->clear();
    const qv::TSharedStores *stores = qv::SharedStores();
    if (!stores || !stores->Reports)
        return;
    TReportTemplates *templates = stores->Reports->Items();
    for (int i = 0; i < templates->Count(); ++i) {
        const QString name = templates->GetItem(i)->GetName();
        QAction *item = AMenu->addAction(name, this, [this, name] { MenuReportTemplateClick(name); });
        item->setCheckable(true);
        // The names are compared without regard to letter case. With no project open, no item is
        // checked.
        item->setChecked(FProject && name.compare(FProject->GetReportTemplate(), Qt::CaseInsensitive) == 0);
    }
}

void TfrmMain::MenuReportTemplateClick(const QString &ATemplateName)
{
    if (!FProject)
        return;
    if (!ATemplateName.isEmpty())
        FProject->SetReportTemplate(ATemplateName);
    // Makes CanCloseProject() ask before closing, and lets UpdateActions() enable the save command
    // the next time it runs.
    FProject->SetModified(true);
}
