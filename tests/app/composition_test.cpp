// The program as main() puts it together (qv::TProgram), in this process: what the start
// opens, what the parts see of each other, damaged project files, and the settings at exit.
// The binary's own starts are in program_test.cpp.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "persist/zbComponentStream.h"
#include "platform/qvRegistry.h"
#include "projects/qvFetchURL.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvProjects.h"
#include "search/qvRankAnalyzer.h"
#include "qvUpdateCheck.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

bool Settle(const std::function<bool()> &condition, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
        TRegistryIniFile settings; // no automatic update check: it would start the update service
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
        projects = QDir(DefaultDocumentsPath());
        ASSERT_TRUE(projects.mkpath(QStringLiteral(".")));
    }
    void TearDown() override
    {
        program.reset();
        qv::SetInteraction({});
    }

    QString SaveProject(const QString &name)
    {
        TQVProject project;
        project.SetURL(QStringLiteral("https://shop.example/"));
        project.SetExcludedItems({QStringLiteral("0x101"), QStringLiteral("0x204")});
        const QString file = projects.filePath(name);
        project.SaveToFile(file);
        return file;
    }

    // Starts as main() does and shows the window; questions are answered with `answer`.
    TfrmMain *Start()
    {
        program = std::make_unique<qv::TProgram>();
        if (!program->Start(false))
            return nullptr;
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                asked << text;
                                return kind != qv::TAskKind::Confirmation || answer;
                            },
                            {}});
        program->MainForm()->show();
        QCoreApplication::processEvents();
        return program->MainForm();
    }

    QDir projects;
    std::unique_ptr<qv::TProgram> program;
    QStringList asked;
    bool answer = false;
};

// True when the projects tree lists name under its root.
bool ShowsFolder(const QTreeView *tree, const QString &name)
{
    const QModelIndex root = tree->model()->index(0, 0);
    for (int i = 0; i < tree->model()->rowCount(root); ++i)
        if (tree->model()->index(i, 0, root).data().toString() == name)
            return true;
    return false;
}

} // namespace

// Catches the start-up loop (opening the last project closed the current one, which docked the
// projects window that was still being built, which opened the last project again, without
// end), and parts of the program that never learn which project is open.
TEST_F(ProgramTest, StartOpensTheLastProjectAndEveryPartSeesIt)
{
    const QString file = SaveProject(QStringLiteral("Shop.sit"));
    {
        TRegistryIniFile settings;
        settings.WriteString(SettingsSection, QStringLiteral("g_LastProject"), file);
        settings.WriteBool(SettingsSection, QStringLiteral("g_OpenLastProject"), true);
    }
    TfrmMain *form = Start();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(Settle([form, file] { return form->CurrentFile() == file; })) << asked.join('|').toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(dynamic_cast<TfrmProjects *>(form->AttachedView()), nullptr);
    EXPECT_EQ(form->Views().Views().size(), 4); // projects, analysis, optimisation, reports: built once each

    TQVProject *open = form->CurrentProject();
    EXPECT_EQ(CurrentProject(), open);
    EXPECT_EQ(qv::DM->Project, open);
    // Reports take the style of the project's template from the shared store.
    ASSERT_NE(qv::SharedStores(), nullptr);
    EXPECT_EQ(qv::DM->ReportTemplates, qv::SharedStores()->Reports);
    // The site facts ask the link metrics service too.
    EXPECT_TRUE(bool(qv::CurrentSiteFactServices().domainAuthority));
    EXPECT_TRUE(bool(qv::CurrentSiteFactServices().subDomainMozRank));
    // Template stores live in the AppData folder from the first start, never in the working folder.
    EXPECT_EQ(AppDataFolder, g_DocumentsPath + "AppData/");
    EXPECT_EQ(qv::SharedStores()->Reports->GetFileName(), AppDataFolder + "Reports.template");
    // The rankings library registered its store of web search interface settings.
    auto *userEngines = qobject_cast<TPowerRankContainer *>(qv::SharedStores()->UserEngines);
    ASSERT_NE(userEngines, nullptr);
    EXPECT_EQ(userEngines->GetFileName(), AppDataFolder + "user.engines");
    // Views of the feature libraries reach the status bar and the report template menu.
    qv::SetStatusText(1, QStringLiteral("12 pages"));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("12 pages"));
    QMenu templates;
    qv::FillReportTemplateMenu(&templates);
    EXPECT_EQ(templates.actions().size(), qv::SharedStores()->Reports->Items()->Count());

    form->CloseProject();
    EXPECT_EQ(CurrentProject(), nullptr);
    EXPECT_EQ(qv::DM->Project, nullptr);
}

// Catches the projects window rebuilding its models behind a signal blocker: the views kept
// indexes of freed items and crashed at the next paint once anything in the folder changed.
TEST_F(ProgramTest, ProjectsFolderChangeRebuildsTheViewsThroughTheirModels)
{
    const QString file = SaveProject(QStringLiteral("Watched.sit"));
    TfrmMain *form = Start();
    ASSERT_NE(form, nullptr);
    form->OpenProjectFile(file); // its lock file is the first change
    auto *tree = form->findChild<QTreeView *>(QStringLiteral("tvProjects"));
    auto *list = form->findChild<QTreeView *>(QStringLiteral("lvProjects"));
    ASSERT_TRUE(tree && list);
    QSignalSpy treeReset(tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy listRemoved(list->model(), &QAbstractItemModel::rowsRemoved);

    ASSERT_TRUE(projects.mkdir(QStringLiteral("Clients")));
    const auto showsFolder = [tree] { return ShowsFolder(tree, QStringLiteral("Clients")); };
    ASSERT_TRUE(Settle(showsFolder)); // the folder watcher's refresh
    EXPECT_GT(treeReset.count(), 0);
    EXPECT_GT(listRemoved.count(), 0);
    EXPECT_TRUE(tree->currentIndex().isValid());
    EXPECT_EQ(tree->currentIndex().model(), tree->model());
    tree->grab(); // paints every visible node
    list->grab();
}

// Catches the hidden projects view writing its item count over the status text of the tool in
// front whenever something in the projects folder changes.
TEST_F(ProgramTest, HiddenProjectsViewLeavesTheStatusBarToTheToolInFront)
{
    TfrmMain *form = Start();
    ASSERT_NE(form, nullptr);
    auto *tree = form->findChild<QTreeView *>(QStringLiteral("tvProjects"));
    ASSERT_NE(tree, nullptr);
    form->SelectNavItem(6, 12);
    ASSERT_EQ(dynamic_cast<TfrmProjects *>(form->AttachedView()), nullptr);
    qv::SetStatusText(1, QStringLiteral("Compared documents: 0; Critical: 0"));

    ASSERT_TRUE(projects.mkdir(QStringLiteral("Archive")));
    const auto showsFolder = [tree] { return ShowsFolder(tree, QStringLiteral("Archive")); };
    ASSERT_TRUE(Settle(showsFolder));
    EXPECT_EQ(form->StatusText(1), QStringLiteral("Compared documents: 0; Critical: 0"));

    form->SelectNavItem(0, 0);
    EXPECT_TRUE(form->StatusText(1).contains(QLatin1String("item"))) << form->StatusText(1).toStdString();
}

// Catches a file of random bytes opening as an empty project, and a file cut short opening
// silently with part of its data and being saved over with the rest lost.
TEST_F(ProgramTest, DamagedProjectFilesAreRefusedOrOpenedOnlyWhenTheUserAgrees)
{
    const QString noise = qv::test::WriteBytes(projects.filePath("x.sit"), QByteArray(4000, '\x5a'))
        ? projects.filePath("x.sit") : QString();
    const QString whole = SaveProject(QStringLiteral("Whole.sit"));
    const QByteArray bytes = qv::test::ReadBytes(whole);
    const QString cut = projects.filePath(QStringLiteral("Cut.sit"));
    ASSERT_TRUE(qv::test::WriteBytes(cut, bytes.left(bytes.size() / 2)));
    TfrmMain *form = Start();
    ASSERT_NE(form, nullptr);

    form->OpenProjectFile(noise);
    EXPECT_FALSE(form->HasProject());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("is not a project file")) << asked[0].toStdString();

    asked.clear();
    answer = false;
    form->OpenProjectFile(cut);
    EXPECT_FALSE(form->HasProject());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked[0].contains("damaged")) << asked[0].toStdString();

    answer = true;
    form->OpenProjectFile(cut);
    ASSERT_TRUE(form->HasProject());
    EXPECT_TRUE(form->OpenedDamaged());
    // Saving asks before writing over the file; No leaves it as it was.
    answer = false;
    asked.clear();
    form->CurrentProject()->SetModified(true);
    ASSERT_TRUE(Settle([form] { return form->Action(QStringLiteral("acSaveProject"))->isEnabled(); }));
    form->Action(QStringLiteral("acSaveProject"))->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(qv::test::ReadBytes(cut), bytes.left(bytes.size() / 2));
    answer = true;
    form->Action(QStringLiteral("acSaveProject"))->trigger();
    EXPECT_NE(qv::test::ReadBytes(cut), bytes.left(bytes.size() / 2));
    EXPECT_FALSE(form->OpenedDamaged());
}

// Catches a pipe named as a project hanging the program, and a project whose list was cut at
// the bound of what a file may give opening as if whole: the one is refused at once, the other
// says which bound it met before it opens.
TEST_F(ProgramTest, APipeIsRefusedAndACutListIsToldBeforeTheProjectOpens)
{
    const QString pipe = projects.filePath(QStringLiteral("pipe.sit"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    TQVProject many;
    for (const char *url : {"https://a.test/", "https://b.test/", "https://c.test/"})
        many.GetTop10Items()->Add()->SetURL(QString::fromLatin1(url));
    const QString manyFile = projects.filePath(QStringLiteral("Many.sit"));
    many.SaveToFile(manyFile);
    TfrmMain *form = Start();
    ASSERT_NE(form, nullptr);

    form->OpenProjectFile(pipe);
    EXPECT_FALSE(form->HasProject());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("not a regular file")) << asked[0].toStdString();

    asked.clear();
    answer = false;
    const qsizetype bound = zb::SetMaxListItems(2);
    form->OpenProjectFile(manyFile);
    zb::SetMaxListItems(bound);
    EXPECT_FALSE(form->HasProject());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked[0].contains("more than 2 entries")) << asked[0].toStdString();
}

// Catches the program writing back, at its exit, the update settings that the update service
// changed meanwhile (the automatic check then ran at every start).
TEST_F(ProgramTest, ExitKeepsTheUpdateServicesSettings)
{
    {
        TRegistryIniFile settings;
        settings.WriteInteger(SettingsSection, QStringLiteral("g_LastCheck"), 100);
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateInterval"), 1);
    }
    ASSERT_NE(Start(), nullptr);
    {
        TRegistryIniFile updater; // the service records its check while the program runs
        updater.WriteInteger(SettingsSection, QStringLiteral("g_LastCheck"), 46000);
        ASSERT_TRUE(updater.UpdateFile());
    }
    g_UpdateInterval = 7; // changed by this run (the options dialog): written
    program->Finish();
    const TRegistryIniFile settings;
    EXPECT_EQ(settings.ReadInteger(SettingsSection, QStringLiteral("g_LastCheck"), 0), 46000);
    EXPECT_EQ(settings.ReadInteger(SettingsSection, QStringLiteral("g_UpdateInterval"), 0), 7);
}
