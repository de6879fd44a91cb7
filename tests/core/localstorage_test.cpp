// The projects folder tree: what is listed, what is left out, lookups, symbolic link loops.

#include "model/qvProjectTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first, since opening a file for writing doesn't. The assertion
// leaves just this helper, not the calling test.
void Touch(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Flattens the tree depth first into paths relative to the root. The final sort makes the result
// independent of scan order; it is case-sensitive, so "BLOG.SIT" comes before "Clients" and
// "shop.sit" last.
QStringList NamesBelow(const TQVLocalItems &items, const QString &root)
{
    QStringList names;
    for (const TQVLocalItem *item : items) {
        names.append(QDir(root).relativeFilePath(item->Name));
        names += NamesBelow(*item->GetSubItems(), root);
    }
    names.sort();
    return names;
}

} // namespace

// Extensions match in any letter case, but "notes.sit.bak" is no project. An empty folder is
// listed, whereas "reports" and "AppData" are left out together with the project files inside
// them.
TEST(LocalStorage, ListsFoldersAndProjectFilesOnly)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    Touch(root + QStringLiteral("/shop.sit"), "12345");
    Touch(root + QStringLiteral("/BLOG.SIT"));
    Touch(root + QStringLiteral("/notes.sit.bak"));
    Touch(root + QStringLiteral("/readme.txt"));
    Touch(root + QStringLiteral("/Clients/acme.sit"));
    Touch(root + QStringLiteral("/Clients/reports/old.sit"));
    Touch(root + QStringLiteral("/AppData/Projects/x.sit"));
    QDir().mkpath(root + QStringLiteral("/Empty"));

    TQVLocalStorage storage;
    storage.SetProjectsDir(root);
    // The single top-level item is the projects folder itself; its contents hang below it.
    ASSERT_EQ(storage.GetItems()->Count(), 1);
    ASSERT_NE(storage.Root(), nullptr);
    EXPECT_TRUE(storage.Root()->IsFolder);
    EXPECT_EQ(NamesBelow(*storage.Root()->GetSubItems(), root),
              QStringList({"BLOG.SIT", "Clients", "Clients/acme.sit", "Empty", "shop.sit"}));

    // Looked up in another letter case than on disk.
    const TQVLocalItem *shop = storage.FindItem(root + QStringLiteral("/SHOP.sit"));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Size, 5);
    EXPECT_GT(shop->LastModified, 40000.0);
    const TQVLocalItem *clients = storage.FindItem(root + QStringLiteral("/clients"));
    ASSERT_NE(clients, nullptr);
    // Folders carry -1 for size and date, which tells them apart from an empty file of size 0.
    EXPECT_EQ(clients->Size, -1);
    EXPECT_EQ(clients->LastModified, -1.0);
    EXPECT_EQ(clients->GetSubItems()->Parent(), clients);
}

// "b.sit" appears after the first scan: setting the same folder again still shows 1 item, and
// Refresh raises it to 2. A missing folder then leaves those 2 in place.
TEST(LocalStorage, SameFolderDoesNotRescanAndMissingFolderKeepsTheTree)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("a.sit")));
    TQVLocalStorage storage;
    storage.SetProjectsDir(dir.path());
    Touch(dir.filePath(QStringLiteral("b.sit")));
    storage.SetProjectsDir(dir.path());
    EXPECT_EQ(storage.Root()->GetSubItems()->Count(), 1);
    storage.Refresh();
    EXPECT_EQ(storage.Root()->GetSubItems()->Count(), 2);
    storage.SetProjectsDir(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(storage.Root()->GetSubItems()->Count(), 2);
}

// A link back to an ancestor folder must not make the scan endless.
TEST(LocalStorage, SymbolicLinkLoopEnds)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("Sites/shop.sit")));
    // Two kinds of loop: "up" leads to the scan's root, "self" to the very folder that contains
    // it.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath(QStringLiteral("Sites/up"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Sites")), dir.filePath(QStringLiteral("Sites/self"))));
    TQVLocalStorage storage;
    storage.SetProjectsDir(dir.path());
    const TQVLocalItem *up = storage.FindItem(dir.filePath(QStringLiteral("Sites/up")));
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(up->IsFolder);
    // The link is listed as a folder but not entered, which is what ends the recursion.
    EXPECT_EQ(up->GetSubItems()->Count(), 0);
    EXPECT_NE(storage.FindItem(dir.filePath(QStringLiteral("Sites/shop.sit"))), nullptr);
}
