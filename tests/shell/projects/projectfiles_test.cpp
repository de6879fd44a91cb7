// Delete and move of project files: refusals, folders that keep refused projects, data
// folders and scheduled runs kept in step.

#include "app/qvUtilsFolders.h"
#include "app/qvUtilsLock.h"
#include "persist/zbComponentStream.h"
#include "platform/saTask.h"
#include "projects/qvProjectFiles.h"
#include "projects/qvProjectSchedules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// The first properties of a project, as the project stream writes them.
class HeaderProject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QString Comments MEMBER Comments)
public:
    QString Title, URL, Comments;
};

// googletest builds a new fixture for each test, so folders, tasks and context start empty every
// time and nothing set in one test reaches the next.
class ProjectFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Kept apart from dir, so that deleting project folders cannot touch the stored tasks. It must
    // be declared before scheduler, whose initializer reads its path; members are destroyed in
    // reverse order, so the scheduler also goes before its folder.
    QTemporaryDir tasks;
    TTaskScheduler scheduler{tasks.path()};
    // Handed to each delete and move call. SetUp fills in the identifier function and the
    // scheduler; a test sets openProjectFile itself when a project is to count as open.
    TProjectFileContext context;

    void SetUp() override
    {
        scheduler.Open();
        // Each project's identifier is its file's name, made into the identifier form.
        context.projectIDOf = [](const QString &file) {
            // "open.sit" gives the stem "open", padded to "open0000"; the low four bits of each
            // character code make "F05E0000", the first group of the identifier. Only eight
            // characters and those bits count, so "a" (97) and "q" (113) would share an
            // identifier: test files need names that differ in this form.
            const QString stem = QFileInfo(file).completeBaseName().left(8).leftJustified(8, QLatin1Char('0'));
            QString hex;
            for (QChar c : stem)
                hex += QString::number(c.unicode() % 16, 16);
            return QStringLiteral("{%1-0000-0000-0000-000000000000}").arg(hex.toUpper());
        };
        context.scheduler = &scheduler;
    }
    // Creates an empty file under dir, with its parent folders, and returns its full path. The
    // file is closed on return, and a file already there is emptied.
    QString Make(const QString &relative)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    // Stores a run whose parameters carry the project's path. That path is what ties the run to
    // the project, and ScheduledRunProject reads it back in the move test.
    void Schedule(const QString &name, const QString &file)
    {
        TTaskItem *item = scheduler.CreateNewItem(name);
        item->SetParameters(ScheduledRunParameters(QStringLiteral("-ranking"), file));
        item->Save();
        item->Deactivate(false);
    }
};

} // namespace

// Catches a header read that takes the URL for the title when the title is empty.
TEST_F(ProjectFiles, HeaderReadsTitleAndURLByName)
{
    // Writes a project stream holding one object; the callback returns no children. The local
    // QFile closes when the lambda returns, so the contents are on file before ReadProjectHeader
    // opens it.
    auto write = [&](const QString &name, const QString &title, const QString &url) {
        HeaderProject p;
        p.setObjectName(QStringLiteral("Project"));
        p.Title = title;
        p.URL = url;
        p.Comments = QString(100000, QLatin1Char('x')); // far beyond what the header read takes
        const QString path = Make(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(zb::EncodeComponent(p, [](const QObject &) { return QList<QObject *>(); }));
        return path;
    };
    QString title, url;
    ASSERT_TRUE(ReadProjectHeader(write(QStringLiteral("a.sit"), QStringLiteral("Site A"), QStringLiteral("http://a.test/")), title, url));
    EXPECT_EQ(title, QStringLiteral("Site A"));
    EXPECT_EQ(url, QStringLiteral("http://a.test/"));
    // Emptied so that the first project's values cannot pass for what the second read returns.
    title.clear(), url.clear();
    ASSERT_TRUE(ReadProjectHeader(write(QStringLiteral("b.sit"), QString(), QStringLiteral("http://b.test/")), title, url));
    EXPECT_TRUE(title.isEmpty());
    EXPECT_EQ(url, QStringLiteral("http://b.test/"));
    // A file of zero bytes has no header to read and must give false.
    EXPECT_FALSE(ReadProjectHeader(Make(QStringLiteral("empty.sit")), title, url));
}

TEST_F(ProjectFiles, DeleteRemovesDataFolderAndScheduledRuns)
{
    const QString project = Make(QStringLiteral("a.sit"));
    const QString data = ProjectDataFolderOf(context.projectIDOf(project));
    // Nothing in the test makes this folder, so asking for its path is expected to create it.
    // Without this check the later one for its absence could pass for no reason.
    ASSERT_TRUE(QDir(data).exists());
    Schedule(QStringLiteral("QV11RUN1"), project);
    QString error;
    ASSERT_TRUE(DeleteProject(project, error, context)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(project));
    EXPECT_FALSE(QDir(data).exists());
    scheduler.Refresh();
    EXPECT_EQ(scheduler.ActivateTask(QStringLiteral("QV11RUN1")), nullptr);
}

TEST_F(ProjectFiles, OpenOrLockedProjectsAreRefused)
{
    const QString open = Make(QStringLiteral("open.sit"));
    // The project counts as open only through this path in the context; the file itself is not
    // held open.
    context.openProjectFile = open;
    QString error;
    EXPECT_FALSE(DeleteProject(open, error, context));
    EXPECT_TRUE(error.startsWith(QLatin1String("Could not delete the opened project"))) << error.toStdString();

    const QString locked = Make(QStringLiteral("locked.sit"));
    TProjectLock lock = CreateProjectLock(locked); // held by a live process
    // Cleared so that the next check sees the text of the lock refusal and not that of the open
    // project.
    error.clear();
    EXPECT_FALSE(DeleteProject(locked, error, context));
    EXPECT_TRUE(error.startsWith(QLatin1String("Could not delete file locked by other user"))) << error.toStdString();
    EXPECT_TRUE(QFile::exists(locked));
    ReleaseProjectLock(lock);
}

// Catches a folder delete that removes a project whose own deletion was refused.
TEST_F(ProjectFiles, FolderDeleteKeepsRefusedProjects)
{
    // Four cases in one tree: a project at the top, one in a subfolder, a folder without projects,
    // and a folder whose project is refused because it is open.
    Make(QStringLiteral("top/one.sit"));
    Make(QStringLiteral("top/sub/two.sit"));
    Make(QStringLiteral("top/empty/notes.txt"));
    const QString open = Make(QStringLiteral("top/keep/open.sit"));
    const QString beside = Make(QStringLiteral("top/keep/beside.txt"));
    context.openProjectFile = open;
    QString errors;
    EXPECT_FALSE(DeleteProjectFolder(dir.filePath(QStringLiteral("top")), errors, context));
    // Of the three projects only open.sit is refused, so one line break is expected in the
    // collected messages.
    EXPECT_EQ(errors.count(QLatin1Char('\n')), 1) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(open));
    // A file that is no project stays when its folder must stay for a refused project, whereas
    // notes.txt goes along with its folder.
    EXPECT_TRUE(QFile::exists(beside));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("top/one.sit"))));
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("top/sub"))).exists());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("top/empty"))).exists());

    // With no project open any more, the same call must finish what the first one left, the top
    // folder included.
    context.openProjectFile.clear();
    errors.clear();
    EXPECT_TRUE(DeleteProjectFolder(dir.filePath(QStringLiteral("top")), errors, context)) << errors.toStdString();
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("top"))).exists());
}

TEST_F(ProjectFiles, MoveKeepsScheduledRunsAndRefusesToOverwrite)
{
    const QString from = Make(QStringLiteral("old.sit"));
    const QString taken = Make(QStringLiteral("taken.sit"));
    Schedule(QStringLiteral("QV11RUN2"), from);
    QString error;
    // The target exists, so the move is refused. The source must survive this, since the next move
    // starts from the same file.
    EXPECT_FALSE(MoveProjectEntry(from, taken, error, context));
    EXPECT_FALSE(error.isEmpty());
    const QString to = dir.filePath(QStringLiteral("new.sit"));
    ASSERT_TRUE(MoveProjectEntry(from, to, error, context)) << error.toStdString();
    TTaskItem *item = scheduler.ActivateTask(QStringLiteral("QV11RUN2"));
    item->Activate();
    // The stored run must now name the new path; with the old one it would start for a file that
    // is gone.
    EXPECT_EQ(ScheduledRunProject(item->Parameters()), to);
}

#include "projectfiles_test.moc"

// Catches a folder judged by its permission bits, which say nothing for root or a read-only
// mount: only a real file tells.
TEST(FolderWriteError, TriesARealFile)
{
    QTemporaryDir dir;
    EXPECT_TRUE(FolderWriteError(dir.path()).isEmpty());
    // Two levels are missing, so the check has to create the parent folder as well.
    const QString missing = dir.filePath(QStringLiteral("new/projects"));
    EXPECT_TRUE(FolderWriteError(missing).isEmpty()) << "a missing folder is made";
    EXPECT_TRUE(QFileInfo(missing).isDir());
    EXPECT_TRUE(QDir(missing).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "the probe is removed";
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path below a plain file can never become a folder, whatever rights the user has, so this
    // fails for root too.
    EXPECT_FALSE(FolderWriteError(file.fileName() + QStringLiteral("/below")).isEmpty());
}
