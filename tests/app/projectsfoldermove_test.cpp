// Changing the projects folder: what moves, what the settings, the template stores and the
// templates watch point at afterwards, and that a failure loses and changes nothing.

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "host/qvShellHost.h"
#include "model/qvClassesTemplates.h"
#include "QStringPrinter.h"
#include "qvProjectsFolderMove.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;

namespace {

class ProjectsFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        g_DocumentsPath = root.filePath(QStringLiteral("Old/Quorvane 11")) + QLatin1Char('/');
        g_ReportFolder = g_DocumentsPath + QStringLiteral("Reports/");
        InitAppDataFolder();
        Write(g_DocumentsPath + QStringLiteral("Shop.sit"), "project");
        Write(AppDataFolder + QStringLiteral("Projects/{1}/ranking.cds"), "ranking");
        CreateSharedStores();
        SharedStores()->Reports->Items()->Add()->SetName(QStringLiteral("Quarterly"));
        SharedStores()->Reports->SaveToFile();
        SetTemplatesWatchControl({[this] { watch << QStringLiteral("stop"); },
                                  [this](const QString &folder) { watch << QStringLiteral("restart ") + folder; }});
        host.ask = [this] {
            ++asked;
            return choice;
        };
        host.closeProject = [this] { return closes; };
        host.askReplace = [this](const QString &file) {
            replaceAsked << QFileInfo(file).fileName();
            return replace;
        };
        host.showError = [this](const QString &cause) { errors << cause; };
    }
    void TearDown() override
    {
        SetTemplatesWatchControl({});
        FreeSharedStores();
    }
    static void Write(const QString &file, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(qv::test::WriteBytes(file, content)) << file.toStdString();
    }
    static QByteArray Read(const QString &file) { return qv::test::ReadBytes(file); }
    int ReportTemplates() const { return SharedStores()->Reports->Items()->Count(); }

    QTemporaryDir root;
    TFolderChangeHost host;
    TFolderChoice choice = TFolderChoice::Move;
    bool closes = true;
    TReplaceAnswer replace = TReplaceAnswer::No;
    int asked = 0;
    QStringList watch, errors, replaceAsked;
};

} // namespace

// Catches a move that leaves the stores or the watch on the old folder (later template edits
// would go there and vanish) or the setting pointing where nothing is.
TEST_F(ProjectsFolderTest, MoveCarriesProjectsAndAppDataAndEverythingFollows)
{
    const QString oldFolder = g_DocumentsPath;
    const QString newFolder = root.filePath(QStringLiteral("New/Quorvane 11"));
    ASSERT_TRUE(ChangeProjectsFolder(newFolder, host));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(g_DocumentsPath, newFolder + QLatin1Char('/'));
    EXPECT_EQ(AppDataFolder, newFolder + QStringLiteral("/AppData/"));
    EXPECT_EQ(g_ReportFolder, newFolder + QStringLiteral("/Reports/")); // it moved with the folder
    EXPECT_EQ(Read(newFolder + QStringLiteral("/Shop.sit")), QByteArray("project"));
    EXPECT_EQ(Read(AppDataFolder + QStringLiteral("Projects/{1}/ranking.cds")), QByteArray("ranking"));
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_EQ(SharedStores()->Reports->GetFileName(), AppDataFolder + QStringLiteral("Reports.template"));
    EXPECT_EQ(SharedStores()->Websites->GetFileName(), AppDataFolder + QStringLiteral("Websites.template"));
    EXPECT_EQ(ReportTemplates(), 1);
    EXPECT_EQ(watch, QStringList({QStringLiteral("stop"), QStringLiteral("restart ") + AppDataFolder}));
}

// Catches a merge that replaces files without asking, deletes a source the user kept, or
// leaves its temporary copies behind.
TEST_F(ProjectsFolderTest, MoveIntoAnExistingFolderAsksBeforeReplacing)
{
    const QString oldFolder = g_DocumentsPath;
    const QString newFolder = root.filePath(QStringLiteral("New/Quorvane 11/"));
    Write(newFolder + QStringLiteral("Shop.sit"), "newer project");
    Write(newFolder + QStringLiteral("Other.sit"), "other");
    ASSERT_TRUE(ChangeProjectsFolder(newFolder, host));
    EXPECT_EQ(replaceAsked, QStringList{QStringLiteral("Shop.sit")});
    EXPECT_EQ(Read(newFolder + QStringLiteral("Shop.sit")), QByteArray("newer project"));
    EXPECT_EQ(Read(oldFolder + QStringLiteral("Shop.sit")), QByteArray("project")); // declined: kept
    EXPECT_EQ(Read(newFolder + QStringLiteral("Other.sit")), QByteArray("other"));
    EXPECT_EQ(Read(newFolder + QStringLiteral("AppData/Projects/{1}/ranking.cds")), QByteArray("ranking"));
    EXPECT_FALSE(QFileInfo::exists(oldFolder + QStringLiteral("AppData")));
    EXPECT_EQ(ReportTemplates(), 1);

    // Yes replaces; no partial file is left.
    Write(oldFolder + QStringLiteral("Shop.sit"), "project");
    replace = TReplaceAnswer::Yes;
    ASSERT_EQ(MoveFolder(oldFolder, newFolder, host.askReplace), TMoveResult::Moved);
    EXPECT_EQ(Read(newFolder + QStringLiteral("Shop.sit")), QByteArray("project"));
    EXPECT_EQ(QDir(newFolder).entryList(QDir::Files), QStringList({"Other.sit", "Shop.sit"}));
}

// Catches a failed copy that deletes sources, leaves half a copy in the target or changes the
// setting (the move then pointed at a folder that did not hold the projects).
TEST_F(ProjectsFolderTest, FailedMoveLosesAndChangesNothing)
{
    const QString oldFolder = g_DocumentsPath;
    const QString oldAppData = AppDataFolder;
    // A socket cannot be copied, not even by root: the copy fails after other files were copied.
    // It is bound by a name relative to the folder: a socket's full name is limited to 107
    // bytes, which a long temporary folder exceeds.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    const auto closeSocket = qScopeGuard([socket] { ::close(socket); });
    {
        const QString current = QDir::currentPath();
        const auto back = qScopeGuard([&current] { QDir::setCurrent(current); });
        ASSERT_TRUE(QDir::setCurrent(oldFolder));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "zz.socket");
        ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << std::strerror(errno);
    }
    ASSERT_TRUE(QFileInfo(oldFolder + QStringLiteral("zz.socket")).exists());
    const QString existing = root.filePath(QStringLiteral("Existing/Quorvane 11/"));
    Write(existing + QStringLiteral("Shop.sit"), "theirs");
    replace = TReplaceAnswer::Yes;

    struct Case {
        const char *name;
        QString target;
    };
    Write(root.filePath(QStringLiteral("AFile")), "file");
    QList<Case> cases = {{"copy fails midway", existing},
                         {"parent is a file", root.filePath(QStringLiteral("AFile/Quorvane 11"))},
                         {"inside the old folder", oldFolder + QStringLiteral("Sub/Quorvane 11")}};
    const QString readOnly = root.filePath(QStringLiteral("ReadOnly"));
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0) // root writes into read-only folders
        cases << Case{"read-only parent", readOnly + QStringLiteral("/Quorvane 11")};
    for (const Case &c : cases) {
        errors.clear();
        watch.clear();
        EXPECT_FALSE(ChangeProjectsFolder(c.target, host)) << c.name;
        EXPECT_EQ(errors.size(), 1) << c.name;
        EXPECT_EQ(g_DocumentsPath, oldFolder) << c.name;
        EXPECT_EQ(AppDataFolder, oldAppData) << c.name;
        EXPECT_EQ(g_ReportFolder, oldFolder + QStringLiteral("Reports/")) << c.name;
        EXPECT_EQ(SharedStores()->Reports->GetFileName(), oldAppData + QStringLiteral("Reports.template")) << c.name;
        EXPECT_EQ(watch, QStringList({QStringLiteral("stop"), QStringLiteral("restart ") + oldAppData})) << c.name;
        EXPECT_EQ(Read(oldFolder + QStringLiteral("Shop.sit")), QByteArray("project")) << c.name;
        EXPECT_EQ(Read(oldAppData + QStringLiteral("Projects/{1}/ranking.cds")), QByteArray("ranking")) << c.name;
    }
    EXPECT_EQ(Read(existing + QStringLiteral("Shop.sit")), QByteArray("theirs"));
    EXPECT_EQ(QDir(existing).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Shop.sit")});
    EXPECT_FALSE(QFileInfo::exists(oldFolder + QStringLiteral("Sub")));

    // A project that refuses to close ends the move before anything happens.
    closes = false;
    errors.clear();
    EXPECT_FALSE(ChangeProjectsFolder(root.filePath(QStringLiteral("New/Quorvane 11")), host));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("New"))));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Catches "Don't move" leaving the stores on the old folder: edits went there while the next
// start read the new one. Also: a folder that differs in letter case only asks nothing.
TEST_F(ProjectsFolderTest, DontMoveReloadsTheStoresFromTheNewFolder)
{
    const QString oldFolder = g_DocumentsPath;
    EXPECT_FALSE(ChangeProjectsFolder(oldFolder.toUpper(), host));
    EXPECT_FALSE(ChangeProjectsFolder(oldFolder.chopped(1), host));
    EXPECT_EQ(asked, 0);

    choice = TFolderChoice::Cancel;
    EXPECT_FALSE(ChangeProjectsFolder(root.filePath(QStringLiteral("Elsewhere")), host));
    EXPECT_EQ(g_DocumentsPath, oldFolder);

    choice = TFolderChoice::DontMove;
    const QString newFolder = root.filePath(QStringLiteral("Fresh/Quorvane 11/"));
    ASSERT_TRUE(ChangeProjectsFolder(newFolder, host));
    EXPECT_EQ(g_DocumentsPath, newFolder);
    EXPECT_EQ(SharedStores()->Reports->GetFileName(), newFolder + QStringLiteral("AppData/Reports.template"));
    EXPECT_EQ(ReportTemplates(), 0); // read from the new, empty folder
    EXPECT_EQ(Read(oldFolder + QStringLiteral("Shop.sit")), QByteArray("project"));
    EXPECT_TRUE(QFileInfo::exists(oldFolder + QStringLiteral("AppData/Reports.template")));
    EXPECT_EQ(watch, QStringList({QStringLiteral("stop"), QStringLiteral("restart ") + AppDataFolder}));

    // What is saved now lands where the next start reads.
    SharedStores()->Reports->Items()->Add()->SetName(QStringLiteral("Monthly"));
    SharedStores()->Reports->SaveToFile();
    EXPECT_TRUE(QFileInfo::exists(newFolder + QStringLiteral("AppData/Reports.template")));
}
