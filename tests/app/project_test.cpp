// The open project's life cycle in the main window: new, save, close, open, the lock and the
// recent files.

#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "model/qvClassesProject.h"
#include "qvMainForm.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "qvShellHooks.h"
#include "TestFiles.h"
#include "model/qvClassesTemplates.h"
#include "app/qvUtilsFolders.h"
#include "app/qvInteraction.h"
#include "app/qvUtilsLock.h"
#include "engines/qvHeapTrim.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Message {
    QString caption, text;
};

class ProjectLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_DocumentsPath = dir.path() + "/";
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &caption, const QString &text) {
            messages.append({caption, text});
            return true;
        };
        qv::SetInteraction(interaction);
        qv::Hooks().newProjectWizard = [this](TQVProject *project) {
            project->SetURL("https://shop.example/");
            return qv::NewProjectResult{true, false, dir.filePath("shop.sit")};
        };
        form = std::make_unique<TfrmMain>();
        form->AskSaveChanges = [] {
            ADD_FAILURE() << "unexpected save-changes question";
            return TfrmMain::kAnswerCancel;
        };
    }
    void TearDown() override
    {
        form.reset();
        qv::Hooks().newProjectWizard = nullptr;
        qv::SetInteraction({});
    }
    // A project file written by the model, not by the window.
    QString MakeProject(const QString &name, const QString &url)
    {
        TQVProject project;
        project.SetURL(url);
        project.SaveToFile(dir.filePath(name));
        return dir.filePath(name);
    }

    // "Save As..." as the user gives it: the file chosen in the save dialog and, for a file that
    // exists, its replace question answered with Yes.
    void SaveAsThroughTheDialog(const QString &chosen)
    {
        bool asked = false;
        qv::test::WhenShown<QFileDialog>([&asked, chosen](QFileDialog *dialog) {
            asked = true;
            if (QFileInfo::exists(chosen))
                qv::test::WhenShown<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
            dialog->selectFile(chosen);
            static_cast<QDialog *>(dialog)->accept();
        });
        form->Action("acSaveProjectAs")->trigger();
        EXPECT_TRUE(asked);
    }
    QString ProjectURLIn(const QString &file)
    {
        TQVProject project;
        project.LoadFromFile(file);
        return project.GetURL();
    }

    QTemporaryDir dir;
    QList<Message> messages;
    std::unique_ptr<TfrmMain> form;
};

} // namespace

// Catches a new project that is not filed, locked and listed, or a close that keeps its lock.
TEST_F(ProjectLifecycleTest, NewSaveCloseOpenAndRecentFiles)
{
    form->Action("acNewProject")->trigger();
    const QString file = dir.filePath("shop.sit");
    ASSERT_TRUE(form->HasProject());
    EXPECT_EQ(form->CurrentFile(), file);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(LockFileName(file)));
    EXPECT_EQ(form->windowTitle(), QCoreApplication::applicationName() + " - " + file);

    form->CurrentProject()->SetURL("https://shop.example/new/");
    form->CurrentProject()->SetModified(true);
    form->SaveProject();
    EXPECT_FALSE(form->CurrentProject()->GetModified());
    EXPECT_EQ(g_LastProject, file);

    ASSERT_TRUE(form->CanCloseProject());
    form->CloseProject();
    EXPECT_FALSE(form->HasProject());
    EXPECT_FALSE(QFile::exists(LockFileName(file)));
    EXPECT_EQ(form->windowTitle(), QCoreApplication::applicationName());
    EXPECT_EQ(form->RecentFiles(), QStringList{file});

    const QString other = MakeProject("other.sit", "https://other.example/");
    form->OpenProjectFile(other);
    form->OpenProjectFile(file);
    ASSERT_TRUE(form->HasProject());
    EXPECT_EQ(form->CurrentProject()->GetURL(), "https://shop.example/new/");
    EXPECT_EQ(form->RecentFiles(), QStringList({file, other}));
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();

    // A file deleted meanwhile leaves the list when it is opened from it.
    QFile::remove(other);
    form->OpenProjectFile(other);
    EXPECT_EQ(form->RecentFiles(), QStringList{file});
    EXPECT_EQ(form->CurrentFile(), file); // the failed open leaves the open project open
}

// Catches memory the closed project's views leave with the process: pictures in the shared
// picture cache and freed heap not handed back to the system.
TEST_F(ProjectLifecycleTest, CloseEmptiesThePictureCacheAndTrimsTheHeap)
{
    form->OpenProjectFile(MakeProject("site.sit", "https://site.example/"));
    ASSERT_TRUE(form->HasProject());
    QPixmap picture(64, 64);
    picture.fill(Qt::red);
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("page-icon"), picture));
    qvSiteMapTypes::WaitForHeapTrim();
    const int trimsBefore = qvSiteMapTypes::HeapTrimsDone();

    form->Action("acCloseProject")->trigger();
    ASSERT_FALSE(form->HasProject());
    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("page-icon"), &found));
    qvSiteMapTypes::WaitForHeapTrim();
    EXPECT_GT(qvSiteMapTypes::HeapTrimsDone(), trimsBefore);
}

// Catches a locked project being opened, or the holder not being named.
TEST_F(ProjectLifecycleTest, ProjectLockedByOtherUserIsNotOpened)
{
    const QString file = MakeProject("held.sit", "https://held.example/");
    qv::platform::ExclusiveLockFile held; // a running holder on another computer
    held.Acquire(LockFileName(file));
    TLockRecord record;
    record.Holder = "PC7\\bob";
    record.Address = "192.0.2.7";
    record.Time = 45000.5;
    held.WriteContent(record.ToBytes());

    EXPECT_FALSE(form->CanOpenProject(file));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].caption, "Cannot open project");
    EXPECT_TRUE(messages[0].text.startsWith("The project is being used by an other person.\nUser: PC7\\bob\nIP Address: 192.0.2.7\nSince: "))
        << messages[0].text.toStdString();
    form->OpenProjectFile(file);
    EXPECT_FALSE(form->HasProject());
}

// Catches a stale lock of this user and computer blocking the project.
TEST_F(ProjectLifecycleTest, StaleLockOfSameUserOpensAndIsReplaced)
{
    const QString file = MakeProject("mine.sit", "https://mine.example/");
    TLockRecord record;
    record.Holder = LocalLockHolder();
    record.Time = 1;
    QFile stale(LockFileName(file));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(record.ToBytes());
    stale.close();

    EXPECT_TRUE(form->CanOpenProject(file));
    form->OpenProjectFile(file);
    ASSERT_TRUE(form->HasProject());
    TLockRecord now;
    bool other = true;
    ASSERT_TRUE(ReadProjectLock(file, now, other));
    EXPECT_FALSE(other);
    EXPECT_GT(now.Time, 1.0);
}

// Catches a failed save in the save-changes question closing the project and losing changes.
TEST_F(ProjectLifecycleTest, FailedSaveInCloseQuestionKeepsProjectOpen)
{
    const QString file = MakeProject("busy.sit", "https://busy.example/");
    form->OpenProjectFile(file);
    ASSERT_TRUE(form->HasProject());
    form->CurrentProject()->SetModified(true);
    QDir().mkpath(dir.filePath("busy.temp")); // the safe save's temporary file cannot be written
    form->AskSaveChanges = [] { return TfrmMain::kAnswerSave; };

    EXPECT_FALSE(form->CanCloseProject());
    EXPECT_TRUE(form->HasProject());
    EXPECT_TRUE(form->CurrentProject()->GetModified());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.contains(file)) << messages[0].text.toStdString();

    form->AskSaveChanges = [] { return TfrmMain::kAnswerCancel; };
    EXPECT_FALSE(form->CanCloseProject());
    form->AskSaveChanges = [] { return TfrmMain::kAnswerDoNotSave; };
    EXPECT_TRUE(form->CanCloseProject());
}

// Catches the lock staying on the old file after "Save As".
TEST_F(ProjectLifecycleTest, SaveAsMovesTheLockToTheNewFile)
{
    const QString file = MakeProject("old.sit", "https://old.example/");
    form->OpenProjectFile(file);
    const QString renamed = dir.filePath("new.sit");
    form->SaveProjectAs(renamed);
    EXPECT_EQ(form->CurrentFile(), renamed);
    EXPECT_EQ(g_LastProject, renamed);
    EXPECT_TRUE(QFile::exists(LockFileName(renamed)));
    EXPECT_FALSE(QFile::exists(LockFileName(file)));
    EXPECT_EQ(form->RecentFiles().value(0), renamed);
}

// Catches a "Save As" onto the open project's own file, under any of its names, reported as
// failed because its own lock was taken again, or moving the lock away from the file.
TEST_F(ProjectLifecycleTest, SaveAsOntoTheOpenFileIsAPlainSave)
{
    const QString file = MakeProject("acme.sit", "https://acme.example/");
    ASSERT_TRUE(QFile::link(file, dir.filePath("alias.sit")));
    const QString names[] = {file, dir.filePath("alias.sit"), dir.path() + "/./acme.sit",
                             dir.path() + "/../" + QFileInfo(dir.path()).fileName() + "/acme.sit"};
    form->OpenProjectFile(file);
    ASSERT_TRUE(form->HasProject());
    int round = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString url = QStringLiteral("https://acme.example/%1/").arg(++round);
        form->CurrentProject()->SetURL(url);
        form->CurrentProject()->SetModified(true);
        SaveAsThroughTheDialog(name);
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();
        messages.clear();
        EXPECT_EQ(ProjectURLIn(file), url);
        EXPECT_FALSE(form->CurrentProject()->GetModified());
        EXPECT_EQ(form->CurrentFile(), file);
        TLockRecord record;
        bool other = true;
        EXPECT_TRUE(ReadProjectLock(file, record, other)) << "the project keeps its lock";
        EXPECT_FALSE(other);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("alias.sit")).isSymLink());
}

// Catches a "Save As" that writes over a project another process has open, or that moves the
// open project to that file.
TEST_F(ProjectLifecycleTest, SaveAsOntoAProjectOpenElsewhereIsRefused)
{
    const QString file = MakeProject("mine.sit", "https://mine.example/");
    const QString theirs = MakeProject("theirs.sit", "https://theirs.example/");
    qv::platform::ExclusiveLockFile held; // the other process's lock
    held.Acquire(LockFileName(theirs));
    form->OpenProjectFile(file);
    ASSERT_TRUE(form->HasProject());
    form->CurrentProject()->SetModified(true);

    SaveAsThroughTheDialog(theirs);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith("Could not save project \"" + theirs + "\"."))
        << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("in use by another process")) << messages[0].text.toStdString();
    EXPECT_EQ(ProjectURLIn(theirs), "https://theirs.example/");
    EXPECT_EQ(form->CurrentFile(), file);
    EXPECT_TRUE(form->CurrentProject()->GetModified());
    EXPECT_TRUE(held.IsHeld());
    TLockRecord record;
    bool other = true;
    EXPECT_TRUE(ReadProjectLock(file, record, other)) << "the open project keeps its lock";
}

// Catches the recent list keeping files that no longer exist.
TEST_F(ProjectLifecycleTest, RecentListLoadsOnlyExistingFiles)
{
    const QString a = MakeProject("a.sit", "https://a.example/"), b = MakeProject("b.sit", "https://b.example/");
    g_MRU = a + "," + dir.filePath("gone.sit") + "," + b + "," + a;
    TfrmMain fresh;
    EXPECT_EQ(fresh.RecentFiles(), QStringList({a, b}));
    g_MRU.clear();
}

// Catches shared stores that are not loaded at start, or exclusions kept unsorted with duplicates.
TEST(SharedStores, LoadedWhenTheMainWindowIsCreated)
{
    ASSERT_TRUE(qv::test::WriteBytes(DataFolder + "proxies.cfg", "10.0.0.1:8080\n10.0.0.2:3128\n"));
    ASSERT_TRUE(qv::test::WriteBytes(DataFolder + "analysis.exclude", "1805\n1793\n1805\n"));
    {
        TfrmMain form;
        const qv::TSharedStores *stores = qv::SharedStores();
        ASSERT_NE(stores, nullptr);
        EXPECT_EQ(ProxyList, QStringList({"10.0.0.1:8080", "10.0.0.2:3128"}));
        EXPECT_EQ(stores->AnalysisExclusions, QStringList({"1793", "1805"}));
        ASSERT_NE(stores->Reports, nullptr);
        EXPECT_EQ(stores->Access->GetFileName(), AppDataFolder + "Accesss.template");
    }
    EXPECT_EQ(qv::SharedStores(), nullptr);
    QFile::remove(DataFolder + "proxies.cfg");
    QFile::remove(DataFolder + "analysis.exclude");
}
