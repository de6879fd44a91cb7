// Unpacking packages and installing them so that a failure leaves the installed copy working.

#include "FakeSubmissionServer.h"
#include "QStringPrinter.h"
#include "UpdateFixture.h"
#include "skUpdateInstall.h"
#include "skUpdatePackage.h"

#include <QDirIterator>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <linux/capability.h>
#include <sys/syscall.h>

using namespace qv::test;

namespace {

// Root writes anywhere whatever the modes say; while this lives, the calling thread respects
// them like any user, so a read-only folder stays read-only for it.
class TRespectFileModes {
public:
    TRespectFileModes()
    {
        if (syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        FActive = syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TRespectFileModes()
    {
        if (FActive)
            syscall(SYS_capset, &FHeader, FSaved);
    }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2] = {};
    bool FActive = false;
};

QStringList Listing(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString PackageFile(const QTemporaryDir &dir, const QByteArray &zip)
{
    const QString file = dir.filePath("package.zip");
    WriteBytes(file, zip);
    return file;
}

QString LinkTarget(const QString &root) { return QFileInfo(root + "/current").symLinkTarget(); }

// The ZIP with the size its one entry declares unpacked (local and central header) replaced.
QByteArray WithDeclaredSize(QByteArray zip, quint32 size)
{
    qToLittleEndian(size, zip.data() + 22);
    qToLittleEndian(size, zip.data() + zip.indexOf("PK\x01\x02") + 24);
    return zip;
}

qint64 BytesBelow(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// The countries table as a view of endless rows: SQLite sorts them by rowid for ever.
QByteArray EndlessCountriesTable(const QTemporaryDir &dir)
{
    const QString file = dir.filePath("endless.cds");
    WriteBytes(file, SeedTable("Countries.cds"));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db,
                 "ALTER TABLE Countries RENAME TO seed;"
                 "CREATE VIEW Countries AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                 "SELECT i AS rowid, s.* FROM n, (SELECT * FROM seed LIMIT 1) AS s;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(file);
}

// "id name" of every engine row, and "engine:field" of every accepted field row, sorted.
QStringList EngineRows(const QString &db)
{
    qv::TLookupTables tables;
    tables.cdAcceptedFields.SetMaster(nullptr, {}, {});
    tables.cdSearchEngine.LoadFromFile(db + "/SearchEngine.cds");
    tables.cdAcceptedFields.LoadFromFile(db + "/AcceptedFields.cds");
    QStringList rows;
    for (int r = 0; r < tables.cdSearchEngine.StoredCount(); ++r)
        rows << tables.cdSearchEngine.Value(r, "ID").toString() + ' ' + tables.cdSearchEngine.Value(r, "Name").toString();
    for (int r = 0; r < tables.cdAcceptedFields.StoredCount(); ++r)
        rows << tables.cdAcceptedFields.Value(r, "Engine_ID").toString() + ':' + tables.cdAcceptedFields.Value(r, "Field_ID").toString();
    rows.sort();
    rows.removeDuplicates();
    return rows;
}

// The package's copies of the tables in `names`, made from these engines.
QByteArray EnginePackage(const QList<qv::test::SubmissionEngine> &engines, const QStringList &names)
{
    QTemporaryDir made;
    qv::test::WriteSubmissionTables(made.path(), engines);
    std::vector<TZipEntry> entries;
    for (const QString &name : names)
        entries.push_back({name, ReadBytes(made.filePath(name))});
    return Zip(entries);
}

} // namespace

// Catches entries that would land outside the target passing the check.
TEST(UpdatePackage, EntryNamesThatLeaveTheFolderAreUnsafe)
{
    for (const char *name : {"../x", "a/../../x", "/etc/passwd", "a\\b", "C:x", "c:/x", "a//b", "./a", "", "a/./b"})
        EXPECT_FALSE(sk::UnsafeEntryReason(name).isEmpty()) << name;
    for (const char *name : {"quorvane11", "DB/", "DB/Countries.cds", "..a", "a..b/c"})
        EXPECT_TRUE(sk::UnsafeEntryReason(name).isEmpty()) << name;
}

// Catches a package written in part before its unsafe entry was found, links unpacked, and
// modes (set-user-id, private) taken over as they were.
TEST(UpdatePackage, UnsafePackagesWriteNothingAndModesKeepOnlyTheExecutableBit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target");
    const struct {
        const char *what;
        std::vector<TZipEntry> entries;
    } refused[] = {
        {"parent folder", {{"a.txt", "a"}, {"../x", "x"}}},
        {"link", {{"a.txt", "a"}, {"link", "/etc/passwd", S_IFLNK | 0777}}},
        {"device", {{"a.txt", "a"}, {"dev", "", S_IFCHR | 0644}}},
        {"backslash", {{"a.txt", "a"}, {"..\\x", "x"}}},
    };
    for (const auto &c : refused) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QString error;
        EXPECT_FALSE(sk::UnpackPackage(PackageFile(dir, Zip(c.entries)), target, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(Listing(target), QStringList()) << c.what;
    }

    QDir(target).removeRecursively();
    QDir().mkpath(target);
    QString error;
    ASSERT_TRUE(sk::UnpackPackage(PackageFile(dir, Zip({{"run", "#!/bin/sh\n", S_IFREG | 04755},
                                                         {"secret", "s", S_IFREG | 0600},
                                                         {"sub/", {}, S_IFDIR | 0700},
                                                         {"sub/file", "f", S_IFREG | 0666}})),
                                  target, error))
        << error.toStdString();
    auto mode = [&](const char *file) {
        struct stat info {};
        stat(QFile::encodeName(QDir(target).filePath(file)).constData(), &info);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode("run"), 0755u);
    EXPECT_EQ(mode("secret"), 0644u);
    EXPECT_EQ(mode("sub/file"), 0644u);
    EXPECT_EQ(ReadBytes(QDir(target).filePath("sub/file")), "f");
}

// Catches a package of a few KiB unpacked to gigabytes: its declared sizes beyond the package
// limit refuse it before a byte is written, and an entry giving more than it declares stops at
// its declared size (the archive itself checks the size only at the entry's end).
TEST(UpdatePackage, UnpackedSizeIsBounded)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("target");
    const QByteArray zeros = Zip({{"zeros.bin", QByteArray(16 * 1024 * 1024, 0)}});
    const struct {
        quint32 declared;
        const char *error;
    } cases[] = {
        {1000, "holds more than the 1000 bytes it declares"},
        {0xF0000000, "would unpack to more than 1073741824 bytes"}, // 0xFFFFFFFF would mean ZIP64
    };
    for (const auto &c : cases) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QString error;
        EXPECT_FALSE(sk::UnpackPackage(PackageFile(dir, WithDeclaredSize(zeros, c.declared)), target, error)) << c.declared;
        EXPECT_TRUE(error.contains(c.error)) << c.declared << ": " << error.toStdString();
        EXPECT_LE(BytesBelow(target), 1000) << c.declared;
    }
}

// Catches a damaged package unpacked without complaint.
TEST(UpdatePackage, DamagedPackageIsRefused)
{
    QTemporaryDir dir;
    QByteArray zip = Zip({{"a.txt", QByteArray(4000, 'a') + "end"}});
    zip[40] = char(zip[40] ^ 0x55); // inside the compressed data
    QString error;
    EXPECT_FALSE(sk::UnpackPackage(PackageFile(dir, zip), dir.filePath("t"), error));
    EXPECT_FALSE(sk::UnpackPackage(PackageFile(dir, "not a zip"), dir.filePath("t"), error));
    EXPECT_TRUE(error.contains("package.zip")) << error.toStdString();
}

// Catches tables replaced by files that do not open, files left half replaced after a failed
// step, and the staging folder left behind.
TEST(UpdateInstall, DatabasePackageReplacesTablesOnlyWhenAllOpen)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data"), db = data + "/DB";
    WriteBytes(db + "/Countries.cds", "old countries");
    WriteBytes(db + "/mine.txt", "kept");
    const QByteArray countries = SeedTable("Countries.cds"), languages = SeedTable("Languages.cds");
    ASSERT_FALSE(countries.isEmpty());
    QString error;

    EXPECT_FALSE(sk::InstallDatabasePackage(PackageFile(dir, Zip({{"Countries.cds", countries}, {"Languages.cds", "damaged"}})), db, error));
    EXPECT_TRUE(error.contains("Languages.cds")) << error.toStdString();
    EXPECT_FALSE(sk::InstallDatabasePackage(PackageFile(dir, Zip({{"Unknown.cds", countries}})), db, error));
    EXPECT_EQ(ReadBytes(db + "/Countries.cds"), "old countries");

    // A step that fails after the first file moved puts that file back.
    WriteBytes(db + "/sub/x.txt", "old x");
    {
        QFile::setPermissions(db + "/sub", QFile::ReadOwner | QFile::ExeOwner);
        TRespectFileModes respect;
        EXPECT_FALSE(sk::InstallDatabasePackage(PackageFile(dir, Zip({{"Countries.cds", countries}, {"sub/x.txt", "new x"}})), db, error));
        QFile::setPermissions(db + "/sub", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(ReadBytes(db + "/Countries.cds"), "old countries");
    EXPECT_EQ(ReadBytes(db + "/sub/x.txt"), "old x");

    ASSERT_TRUE(sk::InstallDatabasePackage(PackageFile(dir, Zip({{"Countries.cds", countries}, {"Languages.cds", languages}})), db, error))
        << error.toStdString();
    EXPECT_EQ(ReadBytes(db + "/Countries.cds"), countries);
    EXPECT_EQ(ReadBytes(db + "/Languages.cds"), languages);
    EXPECT_EQ(ReadBytes(db + "/mine.txt"), "kept");
    EXPECT_EQ(Listing(data), QStringList({"DB", "DB/Countries.cds", "DB/Languages.cds", "DB/mine.txt", "DB/sub", "DB/sub/x.txt"}));
}

// Catches a package whose table is a view without end keeping the install busy for ever (and,
// stopped then, leaving its staging folder): the table fails after its time limit and the
// staging folder goes; one that a killed install left goes with the next install.
TEST(UpdateInstall, TableWithoutEndFailsInTimeAndLeavesNoStagingFolder)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data"), db = data + "/DB";
    WriteBytes(db + "/Countries.cds", "old countries");
    WriteBytes(data + "/.DB-staging-left/new/Countries.cds", "left by a killed install");
    QString error;
    EXPECT_FALSE(sk::InstallDatabasePackage(PackageFile(dir, Zip({{"Countries.cds", EndlessCountriesTable(dir)}})), db, error));
    EXPECT_EQ(error, "The table Countries.cds of the package did not open within 10 seconds.");
    EXPECT_EQ(ReadBytes(db + "/Countries.cds"), "old countries");
    EXPECT_EQ(Listing(data), QStringList({"DB", "DB/Countries.cds"}));
}

// Catches a database package that drops the user's own engines (identifiers from 32000) or
// their accepted fields, keeps the old shipped rows, or lets a package row take the user's range.
TEST(UpdateInstall, DatabasePackageKeepsTheUsersOwnEngines)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("DB");
    const QString url = "http://127.0.0.1:1/";
    qv::test::WriteSubmissionTables(db, {{7, "Shipped", "GET", url}, {32000, "Mine", "GET", url}, {32001, "Also Mine", "GET", url}});
    const QStringList tables{"SearchEngine.cds", "AcceptedFields.cds"};
    QString error;
    ASSERT_TRUE(sk::InstallDatabasePackage(
        PackageFile(dir, EnginePackage({{8, "Shipped Anew", "GET", url}, {32001, "Package Row", "GET", url}}, tables)), db, error))
        << error.toStdString();
    const QStringList expected{"32000 Mine", "32000:1", "32000:13", "32000:2", "32000:20",
                               "32001 Also Mine", "32001:1", "32001:13", "32001:2", "32001:20",
                               "8 Shipped Anew", "8:1", "8:13", "8:2", "8:20"};
    EXPECT_EQ(EngineRows(db), expected);

    // A package of the detail table alone keeps the user's rows in it as well.
    ASSERT_TRUE(sk::InstallDatabasePackage(PackageFile(dir, EnginePackage({{9, "Other", "GET", url}}, {"AcceptedFields.cds"})), db, error))
        << error.toStdString();
    QStringList afterDetails = expected;
    afterDetails.removeAll("8:1");
    afterDetails.removeAll("8:13");
    afterDetails.removeAll("8:2");
    afterDetails.removeAll("8:20");
    afterDetails << "9:1" << "9:13" << "9:2" << "9:20";
    afterDetails.sort();
    EXPECT_EQ(EngineRows(db), afterDetails);
}

// Catches a program update that replaces the running tree, switches to an incomplete or wrong
// package, or leaves a partial tree behind; and a copy outside the layout taking one.
TEST(UpdateInstall, ProgramPackageSwitchesCurrentOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("qv11");
    const QString installed = InstallFakeProgram(root, "11.2.0");
    QString error;

    EXPECT_FALSE(sk::InstallProgramPackage(PackageFile(dir, ProgramPackage("11.3.0")), "11.3.0", dir.filePath("build"), error));
    EXPECT_TRUE(error.contains("versions")) << error.toStdString();

    const struct {
        const char *what;
        QByteArray package;
    } refused[] = {
        {"service of another version", ProgramPackage("11.3.0", "11.2.9")},
        {"no service", Zip({{"quorvane11", FakeProgram("11.3.0"), S_IFREG | 0755}})},
        {"program not runnable", Zip({{"quorvane11", FakeProgram("11.3.0")}, {"skupdater", FakeProgram("11.3.0"), S_IFREG | 0755}})},
        {"unsafe entry", Zip({{"quorvane11", FakeProgram("11.3.0"), S_IFREG | 0755}, {"../x", "x"}})},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(sk::InstallProgramPackage(PackageFile(dir, c.package), "11.3.0", installed, error)) << c.what;
        EXPECT_EQ(LinkTarget(root), root + "/versions/11.2.0") << c.what;
        EXPECT_EQ(Listing(root + "/versions"), QStringList({"11.2.0", "11.2.0/quorvane11", "11.2.0/skupdater"})) << c.what;
    }

    // What an earlier, failed attempt left under the new version's name gives way.
    WriteBytes(root + "/versions/11.3.0/stale", "x");
    ASSERT_TRUE(sk::InstallProgramPackage(PackageFile(dir, ProgramPackage("11.3.0")), "11.3.0", installed, error)) << error.toStdString();
    EXPECT_EQ(LinkTarget(root), root + "/versions/11.3.0");
    EXPECT_EQ(Listing(root + "/versions/11.3.0"), QStringList({"DB", "DB/readme.txt", "quorvane11", "skupdater"}));
    EXPECT_EQ(ReadBytes(installed + "/quorvane11"), FakeProgram("11.2.0"));
    EXPECT_EQ(Listing(root), QStringList({"current", "versions", "versions/11.2.0", "versions/11.2.0/quorvane11",
                                          "versions/11.2.0/skupdater", "versions/11.3.0", "versions/11.3.0/DB",
                                          "versions/11.3.0/DB/readme.txt", "versions/11.3.0/quorvane11",
                                          "versions/11.3.0/skupdater"}));
    QProcess program;
    program.start(root + "/current/quorvane11");
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "11.3.0");
}

// Catches a read-only versions folder ending with current switched or the old program gone.
TEST(UpdateInstall, ReadOnlyVersionsFolderKeepsTheOldProgramStarting)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("qv11");
    const QString installed = InstallFakeProgram(root, "11.2.0");
    QFile::setPermissions(root + "/versions", QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    {
        TRespectFileModes respect;
        EXPECT_FALSE(sk::InstallProgramPackage(PackageFile(dir, ProgramPackage("11.3.0")), "11.3.0", installed, error));
    }
    QFile::setPermissions(root + "/versions", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(error.contains(root + "/versions")) << error.toStdString();
    EXPECT_EQ(LinkTarget(root), root + "/versions/11.2.0");
    QProcess program;
    program.start(root + "/current/quorvane11");
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.readAllStandardOutput().trimmed(), "11.2.0");
}
