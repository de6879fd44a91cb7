// The projects window headless, on a temporary documents folder: list columns read from the
// file headers, sort order, and duplicate, rename, delete and new folder through its commands,
// the refusals that keep the open or locked project, and the summary page with its links.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsLock.h"
#include "app/qvViewRegistry.h"
#include "model/qvClasses.h"
#include "model/qvClassesKeywords.h"
#include "projects/qvProjectFiles.h"
#include "web/qvUtilsText.h"
#include "qvMainForm.h"
#include "qvProjects.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTreeView>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Message {
    qv::TAskKind kind;
    QString caption, text;
};

class ProjectsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + QStringLiteral("/Projects/");
        QDir().mkpath(root + QStringLiteral("Clients"));
        g_DocumentsPath = root;
        InitAppDataFolder();
        TempFolder = dir.path() + QStringLiteral("/tmp/");
        QDir().mkpath(TempFolder);
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &caption, const QString &text) {
                                messages.push_back({kind, caption, text});
                                return answer;
                            },
                            {}});
        alpha = WriteProject(QStringLiteral("Alpha"), QStringLiteral("Alpha Site"), QStringLiteral("http://alpha.example/"));
        beta = WriteProject(QStringLiteral("beta"), QStringLiteral("Beta Site"), QStringLiteral("http://beta.example/"));
        form = TQVCustomForm::Create<TfrmProjects>();
        TProjectsHost host;
        host.openProjectFile = [this] { return openFile; };
        host.openProject = [this](const QString &file) {
            if (failOpen)
                throw std::runtime_error("damaged stream");
            opened << file;
        };
        host.closeProject = [this] { ++closes; };
        host.runAction = [this](const QString &name) { actions << name; };
        host.openUrl = [this](const QUrl &url) { outside << url; };
        host.showStatus = [this](const QString &text) { status = text; };
        form->SetHost(host);
        TfrmProjects::SortColumn = 0;
        TfrmProjects::SortDirection = 1;
        form->FormShow();
    }
    void TearDown() override
    {
        SetCurrentProject(nullptr);
        TQVCustomForm::Free(form);
        qv::SetInteraction({});
    }

    QString WriteProject(const QString &name, const QString &title, const QString &url, const QString &folder = QString())
    {
        TQVProject project;
        project.SetTitle(title);
        project.SetURL(url);
        project.SetProjectID(NewProjectID());
        const QString file = root + folder + name + QStringLiteral(".sit");
        project.SaveToFile(file);
        return file;
    }
    static QString IDOf(const QString &file)
    {
        TQVProject project;
        project.LoadFromFile(file);
        return project.GetProjectID();
    }
    QStringList Names() const
    {
        QStringList names;
        for (const QStringList &row : form->Rows())
            names << row.at(0);
        return names;
    }

    QTemporaryDir dir;
    QString root, alpha, beta, openFile;
    TfrmProjects *form = nullptr;
    std::vector<Message> messages;
    bool answer = true;
    bool failOpen = false;
    QStringList opened, actions;
    QList<QUrl> outside;
    QString status;
    int closes = 0;
};

} // namespace

// Catches columns out of place, a project read whole instead of its header, a folder shown
// with a size, a lock not shown, and a wrong item count in the status text.
TEST_F(ProjectsWindowTest, ListShowsFoldersAndProjectHeaders)
{
    TProjectLock lock = CreateProjectLock(beta);
    form->acRefreshExecute();
    const QList<QStringList> rows = form->Rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].at(0), "Clients");
    EXPECT_EQ(rows[0].at(4), "File folder");
    EXPECT_TRUE(rows[0].at(5).isEmpty());
    EXPECT_EQ(rows[1], (QStringList{"Alpha", "http://alpha.example/", "Alpha Site", rows[1].at(3), "Quorvane project",
                                    rows[1].at(5), ""}));
    EXPECT_FALSE(rows[1].at(3).isEmpty());
    EXPECT_TRUE(rows[1].at(5).endsWith(" B") || rows[1].at(5).endsWith(" KB")) << rows[1].at(5).toStdString();
    // The record's "computer\\user" is shown as a user reads it.
    EXPECT_EQ(rows[2].at(6), GetUserNameText() + QStringLiteral(" on ") + GetComputerNameText());
    EXPECT_EQ(status, "3 items");
    form->SelectFiles({alpha, beta});
    EXPECT_EQ(status, "2 items selected");
    ReleaseProjectLock(lock);
}

// Catches the open project's title laid out whole in the list and the summary: a title of
// megabytes held the program for minutes at every start. A title read from a file's header is
// cut as well.
TEST_F(ProjectsWindowTest, LongTitlesAreShownCut)
{
    const QString cutTitle = QString(kShownTextChars - 1, u'x') + QChar(0x2026);
    const QString gamma = WriteProject(QStringLiteral("Gamma"), QString(kShownTextChars + 1, u'x'), QStringLiteral("http://gamma.example/"));
    TQVProject project;
    project.SetTitle(QString(3 * kShownTextChars, u'x'));
    project.SetURL(QStringLiteral("http://alpha.example/"));
    SetCurrentProject(&project);
    openFile = alpha;
    form->acRefreshExecute();
    form->RefreshSummary();

    const QList<QStringList> rows = form->Rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].at(0), "Alpha");
    EXPECT_TRUE(rows[1].at(2) == cutTitle) << "shown: " << rows[1].at(2).size() << " characters";
    EXPECT_EQ(rows[3].at(0), "Gamma");
    EXPECT_TRUE(rows[3].at(2) == cutTitle) << "shown: " << rows[3].at(2).size() << " characters";
    const QString summary = form->SummaryBrowser()->toPlainText();
    EXPECT_TRUE(summary.contains(cutTitle));
    EXPECT_FALSE(summary.contains(QString(kShownTextChars, u'x')));
    EXPECT_EQ(project.GetTitle().size(), 3 * kShownTextChars) << "the project keeps its title";
    QFile::remove(gamma);
}

// Catches folders mixed into the projects, a column compared as the wrong kind, and a second
// click that does not reverse.
TEST_F(ProjectsWindowTest, SortKeepsFoldersTogetherAndReversesOnSecondClick)
{
    WriteProject(QStringLiteral("Zeta"), QStringLiteral("Aardvark"), QStringLiteral("http://zz.example/"));
    QDir().mkpath(root + QStringLiteral("Archive"));
    form->acRefreshExecute();
    // Projects in ascending order per column; folders compare equal among themselves there.
    struct Case { int column; QStringList projects; };
    const Case cases[] = {
        {0, {"Alpha", "beta", "Zeta"}},
        {1, {"Alpha", "beta", "Zeta"}},
        {2, {"Zeta", "Alpha", "beta"}},
        {5, {"Alpha", "beta", "Zeta"}}, // sizes follow the title lengths: only the folders are checked
    };
    const auto sorted = [](QStringList list) { list.sort(); return list; };
    const QStringList folders{"Archive", "Clients"};
    for (const Case &c : cases) {
        form->SortBy(0); // a known order for the stable sort
        if (TfrmProjects::SortDirection < 0)
            form->SortBy(0);
        form->SortBy(c.column);
        if (TfrmProjects::SortDirection < 0)
            form->SortBy(c.column);
        EXPECT_EQ(sorted(Names().first(2)), folders) << "column " << c.column;
        if (c.column != 5)
            EXPECT_EQ(Names().mid(2), c.projects) << "column " << c.column;
        form->SortBy(c.column);
        ASSERT_EQ(TfrmProjects::SortDirection, -1);
        EXPECT_EQ(sorted(Names().mid(3)), folders) << "column " << c.column;
        QStringList descending = c.projects;
        std::reverse(descending.begin(), descending.end());
        if (c.column != 5)
            EXPECT_EQ(Names().first(3), descending) << "column " << c.column;
    }
}

// Catches a copy that overwrites the first copy, and copies sharing an identifier (and so a
// data folder) with the source.
TEST_F(ProjectsWindowTest, DuplicateTwiceGivesNumberedCopiesWithOwnIdentifiers)
{
    form->SelectFiles({alpha});
    form->acDuplicateProjectExecute();
    form->SelectFiles({alpha});
    form->acDuplicateProjectExecute();
    const QString first = root + "Alpha - Copy.sit", second = root + "Alpha - Copy (2).sit";
    ASSERT_TRUE(QFile::exists(first));
    ASSERT_TRUE(QFile::exists(second));
    const QStringList ids{IDOf(alpha), IDOf(first), IDOf(second)};
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_TRUE(Names().contains("Alpha - Copy (2)"));
    EXPECT_EQ(form->SelectedFiles(), QStringList{second});
}

// Catches a rename of the open project, an extension lost or doubled, and a rename onto an
// existing project that overwrites it.
TEST_F(ProjectsWindowTest, RenameRules)
{
    EXPECT_TRUE(form->RenameRow(alpha, QStringLiteral("  Gamma ")));
    EXPECT_TRUE(QFile::exists(root + "Gamma.sit"));
    EXPECT_FALSE(QFile::exists(alpha));
    EXPECT_TRUE(Names().contains("Gamma"));

    EXPECT_FALSE(form->RenameRow(root + "Gamma.sit", QStringLiteral("beta")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().caption, "Error renaming file object.");
    EXPECT_EQ(IDOf(beta).isEmpty(), false);
    EXPECT_TRUE(QFile::exists(root + "Gamma.sit"));

    EXPECT_FALSE(form->RenameRow(root + "Gamma.sit", QStringLiteral("   ")));

    openFile = beta;
    EXPECT_FALSE(form->RenameRow(beta, QStringLiteral("Delta")));
    EXPECT_EQ(messages.back().kind, qv::TAskKind::Information);
    EXPECT_EQ(messages.back().text, QString("Cannot rename the open project \"%1\".").arg(beta));
    EXPECT_TRUE(QFile::exists(beta));

    EXPECT_TRUE(form->RenameFolder(root + "Clients", QStringLiteral("Customers")));
    EXPECT_TRUE(QFileInfo(root + "Customers").isDir());
    EXPECT_FALSE(form->RenameFolder(root + "Customers", QStringLiteral("a/b")));
    EXPECT_EQ(messages.back().caption, "Error renaming folder.");
    EXPECT_TRUE(messages.back().text.contains("\"a/b\" cannot be used")) << messages.back().text.toStdString();
    EXPECT_FALSE(form->RenameFolder(root, QStringLiteral("Other"))); // never the root
}

// Catches a delete without confirmation, the open or a locked project deleted, and a refusal
// that is not reported.
TEST_F(ProjectsWindowTest, DeleteRowsKeepsOpenAndLockedProjects)
{
    const QString gamma = WriteProject(QStringLiteral("Gamma"), QStringLiteral("G"), QStringLiteral("http://g.example/"));
    form->acRefreshExecute();
    form->SelectFiles({alpha, beta, gamma});
    answer = false;
    form->acDeleteProjectExecute();
    EXPECT_TRUE(QFile::exists(alpha) && QFile::exists(beta) && QFile::exists(gamma));

    answer = true;
    openFile = alpha;
    TProjectLock lock = CreateProjectLock(beta);
    form->SelectFiles({alpha, beta, gamma});
    form->acDeleteProjectExecute();
    EXPECT_TRUE(QFile::exists(alpha));
    EXPECT_TRUE(QFile::exists(beta));
    EXPECT_FALSE(QFile::exists(gamma));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().caption, "The following errors were detected");
    EXPECT_TRUE(messages.back().text.contains("locked by other user")) << messages.back().text.toStdString();
    EXPECT_TRUE(messages.back().text.contains(alpha)) << messages.back().text.toStdString();
    EXPECT_EQ(Names(), QStringList({"Clients", "Alpha", "beta"}));
    ReleaseProjectLock(lock);
}

// Catches a folder delete that takes the open project with it, and a delete of the root.
TEST_F(ProjectsWindowTest, DeleteFolderFromTreeKeepsRefusedProject)
{
    const QString kept = WriteProject(QStringLiteral("Kept"), QStringLiteral("K"), QStringLiteral("http://k.example/"), QStringLiteral("Clients/"));
    const QString gone = WriteProject(QStringLiteral("Gone"), QStringLiteral("X"), QStringLiteral("http://x.example/"), QStringLiteral("Clients/"));
    openFile = kept;
    ASSERT_TRUE(form->SelectFolder(root + "Clients"));
    form->acDeleteProjectExecute(true);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_EQ(messages.back().caption, "The following errors were detected");

    form->SelectFolder(root);
    form->acDeleteProjectExecute(true);
    EXPECT_TRUE(QFile::exists(alpha));
}

// Catches a second new folder that reuses the first name.
TEST_F(ProjectsWindowTest, NewFoldersAreNumbered)
{
    form->SelectFolder(root);
    form->acNewFolderExecute();
    form->SelectFolder(root);
    form->acNewFolderExecute();
    EXPECT_TRUE(QFileInfo(root + "New folder").isDir());
    EXPECT_TRUE(QFileInfo(root + "New folder (2)").isDir());
    EXPECT_EQ(form->OpenDir(), QDir::cleanPath(root + "New folder (2)"));
}

// Catches the open project opened again, and a failed opening that is not reported or leaves
// a half-open project behind.
TEST_F(ProjectsWindowTest, OpenGoesThroughTheMainWindow)
{
    form->SelectFiles({alpha});
    form->acOpenProjectExecute();
    EXPECT_EQ(opened, QStringList{alpha});

    openFile = alpha;
    form->SelectFiles({alpha});
    form->acOpenProjectExecute();
    EXPECT_EQ(opened.size(), 1);

    failOpen = true;
    form->SelectFiles({beta});
    form->acOpenProjectExecute();
    EXPECT_EQ(closes, 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QString("Could not load project \"%1\".\nError: damaged stream").arg(beta));
}

// Catches outside data put into the page unescaped, a blank page missing without a project,
// and links routed to the wrong command or swallowed.
TEST_F(ProjectsWindowTest, SummaryPageAndItsLinks)
{
    form->RefreshSummary();
    EXPECT_TRUE(form->SummaryBrowser()->toPlainText().trimmed().isEmpty());

    TQVProject project;
    project.SetTitle(QStringLiteral("<b>Shop</b> & more"));
    project.SetURL(QStringLiteral("http://alpha.example/"));
    project.GetSummary()->Backlinks = 1234;
    SetCurrentProject(&project);
    openFile = alpha;
    form->RefreshSummary();
    const QString text = form->SummaryBrowser()->toPlainText();
    EXPECT_TRUE(text.contains("<b>Shop</b> & more")) << text.toStdString();
    EXPECT_TRUE(text.contains("1234"));
    const QString html = form->SummaryBrowser()->document()->toHtml();
    EXPECT_FALSE(html.contains("<b>Shop</b>"));

    struct Case { QString link; QString action; };
    const Case cases[] = {{"4", "acWebsiteAnalysis"}, {"3", "acBacklinksDetails"}, {"5", "acRankingQuery"}, {"6", "acCheckLinks"}};
    for (const Case &c : cases) {
        actions.clear();
        form->SummaryLinkClicked(QUrl(c.link));
        EXPECT_EQ(actions, QStringList{c.action}) << c.link.toStdString();
    }
    actions.clear();
    form->SummaryLinkClicked(QUrl(QStringLiteral("http://competitor.example/4")));
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(outside, QList<QUrl>{QUrl(QStringLiteral("http://competitor.example/4"))});
}

// Catches an in-place edit that does not reach the file, a failed one that leaves the new
// caption on the row, and a name with "/" ignored without a word.
TEST_F(ProjectsWindowTest, InPlaceEditsRename)
{
    auto *list = form->findChild<QTreeView *>("lvProjects");
    ASSERT_NE(list, nullptr);
    const auto editRow = [&](const QString &from, const QString &to) {
        const int row = static_cast<int>(Names().indexOf(from));
        list->model()->setData(list->model()->index(row, 0), to);
        QCoreApplication::processEvents();
    };
    editRow("Alpha", "Omega");
    EXPECT_TRUE(QFile::exists(root + "Omega.sit"));
    EXPECT_TRUE(Names().contains("Omega"));
    editRow("Omega", "beta"); // taken
    EXPECT_TRUE(Names().contains("Omega"));
    EXPECT_EQ(messages.back().caption, "Error renaming file object.");

    // A name the folder cannot take says why, for a project and for a folder alike.
    for (const char *row : {"Omega", "Clients"}) {
        messages.clear();
        editRow(row, "shop/blog");
        EXPECT_TRUE(Names().contains(row)) << row;
        ASSERT_EQ(messages.size(), 1u) << row;
        EXPECT_EQ(messages[0].kind, qv::TAskKind::Warning);
        EXPECT_EQ(messages[0].text, "The name \"shop/blog\" cannot be used: a name must not contain \"/\" and must not be "
                                    "\".\" or \"..\".");
    }
    EXPECT_FALSE(QDir(root + "shop").exists());
    messages.clear();
    editRow("Omega", "  "); // an emptied caption only goes back
    EXPECT_TRUE(Names().contains("Omega"));
    EXPECT_TRUE(messages.empty());
}

// Catches commands offered where they cannot work: duplicating several rows, clearing the
// cache of a locked project, deleting or renaming the root folder.
TEST_F(ProjectsWindowTest, CommandsAreEnabledByTheSelection)
{
    const auto enabled = [&](const char *name) { return form->Action(QString::fromLatin1(name))->isEnabled(); };
    form->SelectFiles({alpha});
    EXPECT_TRUE(enabled("acDuplicateProject"));
    EXPECT_TRUE(enabled("acClearCache"));
    EXPECT_TRUE(enabled("acDeleteProject"));
    form->SelectFiles({alpha, beta});
    EXPECT_FALSE(enabled("acDuplicateProject"));
    TProjectLock lock = CreateProjectLock(beta);
    form->acRefreshExecute();
    form->SelectFiles({beta});
    EXPECT_FALSE(enabled("acClearCache"));
    ReleaseProjectLock(lock);
    form->SelectFiles({});
    EXPECT_FALSE(enabled("acDeleteProject"));
    EXPECT_FALSE(enabled("acRenameProject"));
}

// Catches a move into the folder itself or below it, a locked project moved away from its
// holder, and a drop on a list row that ignores the folder under the cursor.
TEST_F(ProjectsWindowTest, DropRules)
{
    QDir().mkpath(root + "Clients/Sub");
    form->acRefreshExecute();
    EXPECT_TRUE(form->DropItems({root + "Clients"}, root + "Clients/Sub"));
    EXPECT_TRUE(QFileInfo(root + "Clients/Sub").isDir());

    TProjectLock lock = CreateProjectLock(beta);
    form->DropItems({beta}, root + "Clients");
    EXPECT_TRUE(QFile::exists(beta));
    ReleaseProjectLock(lock);

    // Dropping on the "Clients" row of the list moves into that folder.
    form->SelectFolder(root);
    auto *list = form->findChild<QTreeView *>("lvProjects");
    ASSERT_NE(list, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(alpha)});
    ASSERT_EQ(form->Rows().at(0).at(0), "Clients");
    list->model()->dropMimeData(&data, Qt::MoveAction, -1, -1, list->model()->index(0, 0));
    EXPECT_TRUE(QFile::exists(root + "Clients/Alpha.sit"));
    EXPECT_FALSE(QFile::exists(alpha));
}

// Catches a new project filed over an existing one, or not handed to the main window to open.
TEST_F(ProjectsWindowTest, AddNewProjectFilesUniquelyInTheSelectedFolder)
{
    form->SelectFolder(root + "Clients");
    for (int i = 0; i < 2; ++i) {
        auto *project = new TQVProject;
        project->SetTitle(QStringLiteral("Shop"));
        project->SetURL(QStringLiteral("http://shop.example/"));
        form->AddNewProject(project, QStringLiteral("/elsewhere/Shop.sit"));
    }
    const QString first = QDir::cleanPath(root + "Clients/Shop.sit"), second = QDir::cleanPath(root + "Clients/Shop (2).sit");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(QDir::cleanPath(opened[0]), first);
    EXPECT_EQ(QDir::cleanPath(opened[1]), second);
    EXPECT_EQ(QDir::cleanPath(g_LastProject), second);
    EXPECT_EQ(closes, 2);
    QString title, url;
    ASSERT_TRUE(qv::ReadProjectHeader(second, title, url));
    EXPECT_EQ(title, "Shop");
}

// Catches the cache of the open project cleared, or a selected project's cache left behind.
TEST_F(ProjectsWindowTest, ClearCacheDeletesTheDataFolder)
{
    const QString alphaData = ProjectDataFolderOf(IDOf(alpha));
    const QString betaData = ProjectDataFolderOf(IDOf(beta));
    ASSERT_TRUE(QFileInfo(alphaData).isDir());
    openFile = beta;
    form->SelectFiles({beta});
    form->acClearCacheExecute();
    EXPECT_TRUE(QFileInfo(betaData).isDir());
    form->SelectFiles({alpha});
    form->acClearCacheExecute();
    EXPECT_FALSE(QFileInfo(alphaData).exists());
}

// Catches a list that does not follow files another program adds to the projects folder.
TEST_F(ProjectsWindowTest, ListFollowsTheFolderWatcher)
{
    WriteProject(QStringLiteral("Fresh"), QStringLiteral("F"), QStringLiteral("http://f.example/"));
    const QDeadlineTimer deadline(60000);
    while (!Names().contains("Fresh") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(Names().contains("Fresh"));
}

// Catches the main window docking its placeholder instead of the projects window.
TEST(ProjectsWindowRegistry, MainWindowDocksTheProjectsWindow)
{
    TfrmMain main;
    EXPECT_NE(dynamic_cast<TfrmProjects *>(main.Views().View(qv::kViewProjects)), nullptr);
}

// Catches an unattended start that leaves the main window on screen or never starts the
// schedule timer that runs the job.
TEST(ProjectsWindowRegistry, UnattendedCreationHidesTheMainWindowAndStartsTheSchedule)
{
    qv::SetUnattended(true);
    {
        TfrmMain main;
        ASSERT_NE(main.Views().View(qv::kViewProjects), nullptr);
        EXPECT_EQ(main.x(), -5000);
        EXPECT_TRUE(main.TimerSchedule()->isActive());
        main.TimerSchedule()->stop();
    }
    qv::SetUnattended(false);
}

// Catches a Delete key that did nothing in the project list, and a question that did not say
// which project goes. The window is not shown: painting its folder tree crashes (a fault of the
// projects window mended apart); the key's binding on the list is what Edit > Delete and the
// key itself trigger.
TEST_F(ProjectsWindowTest, DeleteKeyInTheListAsksNamingTheProject)
{
    QAction *deleteKey = nullptr;
    for (QTreeView *view : form->findChildren<QTreeView *>())
        if (!view->actions().isEmpty() && view->actions().first()->objectName() == QLatin1String("acOpenProject"))
            for (QAction *action : view->actions())
                if (action->shortcut() == QKeySequence(Qt::Key_Delete))
                    deleteKey = action;
    ASSERT_NE(deleteKey, nullptr) << "the list binds Delete";
    EXPECT_EQ(deleteKey->shortcutContext(), Qt::WidgetShortcut) << "only while the list has the focus";
    form->SelectFiles({beta});
    answer = false;
    deleteKey->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, qv::TAskKind::Confirmation);
    EXPECT_TRUE(messages[0].text.contains(QLatin1String("\"beta\""))) << messages[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(beta)) << "No keeps it";
    answer = true;
    deleteKey->trigger();
    EXPECT_FALSE(QFile::exists(beta));

    QFile::remove(alpha);
    form->acRefreshExecute();
    form->SelectFiles({});
    EXPECT_EQ(status, "1 item") << "not \"1 items\"";
}

// Catches a failed save of a new project reported as a failed load.
TEST_F(ProjectsWindowTest, FailedSaveOfANewProjectSaysSave)
{
    QDir().mkpath(root + QStringLiteral("www.new.example.temp")); // the save's temporary file cannot be made
    auto *project = new TQVProject;
    project->SetProjectID(NewProjectID());
    form->AddNewProject(project, QStringLiteral("www.new.example"));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(root + QStringLiteral("www.new.example.sit"))) << "the name keeps its dots";
    // The words of the message, not those of the folder it names (a temporary folder may hold "load").
    const QString words = QString(messages[0].text).remove(root);
    EXPECT_TRUE(words.contains(QLatin1String("save"))) << messages[0].text.toStdString();
    EXPECT_FALSE(words.contains(QLatin1String("load"))) << messages[0].text.toStdString();
}
