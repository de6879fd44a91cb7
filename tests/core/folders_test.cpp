// Shared folders, project data folders, recent lists and window positions.

#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

// Runs the folder, recent list and window position helpers against the test home folder and checks
// the values and files they leave behind. The folder paths are program-wide variables that the
// tests read directly, and InitAppDataFolder has to run before AppDataFolder is used to build a
// path. The recent list and window tests make a round trip instead: a state is saved under a name,
// read back into a fresh object under the same name, and compared.
TEST(Folders, DataFolderFollowsXdgDataHome)
{
    const QString expected = qv::test::TestHome() + QStringLiteral("/.local/share/Kestrune/Quorvane 11/");
    EXPECT_EQ(DataFolder, expected);
    EXPECT_TRUE(QDir(DataFolder).exists());
    EXPECT_EQ(StopWordsFileName, expected + QStringLiteral("stopwords.txt"));
    EXPECT_TRUE(TempFolder.endsWith(QLatin1Char('/')));
    InitAppDataFolder();
    EXPECT_EQ(AppDataFolder, g_DocumentsPath + QStringLiteral("AppData/"));
    EXPECT_TRUE(QDir(AppDataFolder).exists());
}

// A project identifier read from a file must never steer a recursive delete outside its folder.
TEST(Folders, OnlyGuidIdentifiersNameAProjectFolder)
{
    const QString guid = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    // Each entry breaks the form in its own way: nothing at all, a parent step, a path, a valid
    // identifier with "/.." behind it, one without braces, and one whose last digit is Z, which is
    // not hexadecimal. Checking only the start or the length would let some of them through.
    for (const QString &bad : {QString(), QStringLiteral(".."), QStringLiteral("../../Documents"),
                               QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}/.."),
                               QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"),
                               QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1FZ}")}) {
        EXPECT_FALSE(IsValidProjectID(bad)) << bad.toStdString();
        EXPECT_TRUE(ProjectDataFolderOf(bad).isEmpty()) << bad.toStdString();
        EXPECT_FALSE(DeleteProjectDataFolderOf(bad)) << bad.toStdString();
    }
    InitAppDataFolder();
    // This file lies beside the project folder, in Projects itself. It must outlive the delete
    // below, which may remove the folder of the one identifier and nothing above it.
    const QString sibling = AppDataFolder + QStringLiteral("Projects/keep.txt");
    QDir().mkpath(AppDataFolder + QStringLiteral("Projects"));
    QFile(sibling).open(QIODevice::WriteOnly);

    const QString folder = ProjectDataFolderOf(guid);
    EXPECT_EQ(folder, AppDataFolder + QStringLiteral("Projects/") + guid + QLatin1Char('/'));
    QFile(folder + QStringLiteral("ranking.cds")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(DeleteProjectDataFolderOf(guid));
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(QFile::exists(sibling));
}

// Catches an entry that is not moved to the top, a list past its limit, and an entry dropped
// for a new one in other letters: "…/GT" is another page than "…/gt", "Shop.sit" another file.
TEST(RecentList, MovesToTopAndKeepsTheLimit)
{
    struct Case { QStringList before; QString text; int max; QStringList after; };
    // A limit of 2 shows the order of steps: "d" goes in front of a, b, c and the tail is cut,
    // leaving d, a. Blank text changes nothing, yet " padded " keeps its spaces, so the text is
    // tested for content but not trimmed.
    const Case cases[] = {
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, "f", 10,
         {"f", "a", "b", "c", "d", "e", "g", "h", "i", "j"}},
        {{"a", "b"}, "   ", 10, {"a", "b"}},
        {{"a", "b", "c"}, "d", 2, {"d", "a"}},
        {{"/p/Shop.sit", "x"}, "/p/shop.sit", 5, {"/p/shop.sit", "/p/Shop.sit", "x"}},
        {{"http://site/gt", "http://site/"}, "http://site/GT", 5, {"http://site/GT", "http://site/gt", "http://site/"}},
        {{"http://site/", "http://site/gt"}, "http://site/gt", 5, {"http://site/gt", "http://site/"}},
        {{}, " padded ", 5, {" padded "}},
    };
    for (const Case &c : cases) {
        QStringList list = c.before;
        AddToRecentList(list, c.text, c.max);
        EXPECT_EQ(list, c.after) << c.text.toStdString();
    }
}

TEST(RecentList, SavedListsComeBackWithQuotedEntries)
{
    // The comma and the space matter here: a plain comma-joined value would split "a,b" and give
    // back four entries instead of three.
    const QStringList list = {QStringLiteral("/p/My Shop.sit"), QStringLiteral("a,b"), QStringLiteral("plain")};
    SaveRecentList(list, QStringLiteral("Projects"));
    QStringList back;
    LoadRecentList(back, QStringLiteral("Projects"));
    EXPECT_EQ(back, list);
    QStringList untouched = {QStringLiteral("keep")};
    LoadRecentList(untouched, QStringLiteral("NeverSaved"));
    EXPECT_EQ(untouched, QStringList({"keep"}));
}

TEST(FormPosition, MaximisedKeepsNormalBoundsAndOffscreenComesBack)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QWidget form;
    form.setGeometry(desktop.left() + 20, desktop.top() + 30, 300, 200);
    SaveFormPosition(&form, QStringLiteral("Test Window"));
    // The second save overwrites the first under the same name, now with the window maximised. It
    // has to store the 300 x 200 bounds and not the maximised ones.
    form.setWindowState(Qt::WindowMaximized);
    SaveFormPosition(&form, QStringLiteral("Test Window"));

    QWidget restored;
    restored.setGeometry(desktop.left() + 5, desktop.top() + 5, 100, 100);
    RestoreFormPosition(&restored, QStringLiteral("Test Window"));
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);
    // Leaving the maximised state brings out the normal bounds, which must be the saved size and
    // not the 100 x 100 set before the restore.
    restored.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(restored.size(), QSize(300, 200));

    QWidget far;
    far.move(desktop.right() + 500, desktop.bottom() + 500);
    SaveFormPosition(&far, QStringLiteral("Far Window"));
    QWidget back;
    RestoreFormPosition(&back, QStringLiteral("Far Window"));
    EXPECT_EQ(back.pos(), desktop.topLeft());
}
