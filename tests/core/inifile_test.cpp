// The ordered INI file: the order other programs read back, the platform's reading rules, and
// a failed write.

#include "persist/zbIniFile.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::test::ReadBytes;
using qv::test::WriteBytes;
using zb::TIniFile;

// Catches sorted sections or keys (QSettings' order), true/false Booleans, and a rewritten key
// moving to the end of its section.
TEST(IniFile, WritesSectionsAndKeysInTheOrderTheyCameFirst)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("two.filter"));
    {
        TIniFile ini(name);
        ini.WriteBool(QStringLiteral("block_0"), QStringLiteral("BoolAnd"), true);
        ini.WriteInteger(QStringLiteral("filter_0_0"), QStringLiteral("ColumnIndex"), 3);
        ini.WriteString(QStringLiteral("filter_0_0"), QStringLiteral("Value"), QStringLiteral("Größe"));
        ini.WriteBool(QStringLiteral("block_1"), QStringLiteral("BoolAnd"), false);
        ini.WriteString(QStringLiteral("Filter_0_0"), QStringLiteral("COLUMNINDEX"), QStringLiteral("4"));
        ini.WriteString(QStringLiteral("filter_0_0"), QStringLiteral("Note"), QStringLiteral("two\r\nlines"));
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(name), QByteArray("[block_0]\r\nBoolAnd=1\r\n\r\n"
                                          "[filter_0_0]\r\nColumnIndex=4\r\nValue=Gr\xC3\xB6\xC3\x9F" "e\r\nNote=two lines\r\n\r\n"
                                          "[block_1]\r\nBoolAnd=0\r\n"));
    const TIniFile back(name);
    EXPECT_EQ(back.Sections(), QStringList({"block_0", "filter_0_0", "block_1"}));
    EXPECT_EQ(back.Keys(QStringLiteral("filter_0_0")), QStringList({"ColumnIndex", "Value", "Note"}));
    EXPECT_EQ(back.ReadString(QStringLiteral("filter_0_0"), QStringLiteral("Value")), QStringLiteral("Größe"));
    EXPECT_TRUE(back.ReadBool(QStringLiteral("block_0"), QStringLiteral("BoolAnd"), false));
    EXPECT_FALSE(back.ReadBool(QStringLiteral("block_1"), QStringLiteral("BoolAnd"), true));
}

// Catches a reader stricter than the files written elsewhere: CR LF, blanks, comments, letter
// case, a byte order mark, ANSI text, a repeated section and values that are no numbers.
TEST(IniFile, ReadsFilesAsThePlatformDoes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("old.filter"));
    ASSERT_TRUE(WriteBytes(name, "\xEF\xBB\xBF" "orphan=1\r\n; a comment\r\n[Common]\r\n  Logic = 1  \r\n"
                                 "count=many\r\n=nameless\r\n[filter_0]\r\nvalue=first\r\n"
                                 "[COMMON]\r\ncolumn=7\r\nlogic=0\r\n"));
    const TIniFile ini(name);
    EXPECT_EQ(ini.Sections(), QStringList({"Common", "filter_0"}));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("common"), QStringLiteral("LOGIC"), false)) << "the first value counts";
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("common"), QStringLiteral("column"), -1), 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("common"), QStringLiteral("count"), -1), -1);
    EXPECT_EQ(ini.ReadString(QStringLiteral("filter_0"), QStringLiteral("value")), QStringLiteral("first"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("filter_1")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("common"), QString()));

    const QString ansi = dir.filePath(QStringLiteral("ansi.filter"));
    ASSERT_TRUE(WriteBytes(ansi, "[filter_0]\nvalue=Gr\xF6\xDF" "e \x80\n"));
    EXPECT_EQ(TIniFile(ansi).ReadString(QStringLiteral("filter_0"), QStringLiteral("value")), QStringLiteral("Größe €"));
}

// Catches look-ups that go wrong once sections and keys are found through their index: a
// section with many keys read in another letter case, the first of two equal keys, keys and
// sections found after others were deleted, and a section written anew after it was erased.
TEST(IniFile, ManySectionsAndKeysAreFoundAfterChanges)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("many.ini"));
    QByteArray text = "[Wide]\r\n";
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("Key%1=%1\r\n").arg(i).toLatin1();
    text += "KEY3=later\r\n";
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("[s%1]\r\nv=%1\r\n").arg(i).toLatin1();
    ASSERT_TRUE(WriteBytes(name, text));
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("WIDE"), QStringLiteral("key3")), "3");
    EXPECT_EQ(ini.Keys(QStringLiteral("wide")).size(), 20);
    ini.DeleteKey(QStringLiteral("wide"), QStringLiteral("KEY2"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("wide"), QStringLiteral("Key2")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("wide"), QStringLiteral("Key19")), "19");
    ini.WriteString(QStringLiteral("wide"), QStringLiteral("KEY19"), QStringLiteral("changed"));
    EXPECT_EQ(ini.Keys(QStringLiteral("wide")).last(), "Key19");
    EXPECT_EQ(ini.ReadString(QStringLiteral("wide"), QStringLiteral("key19")), "changed");

    ini.EraseSection(QStringLiteral("S10"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("s10")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S49"), QStringLiteral("v"), -1), 49);
    ini.WriteInteger(QStringLiteral("s10"), QStringLiteral("v"), 100);
    EXPECT_EQ(ini.Sections().last(), "s10");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S10"), QStringLiteral("v"), -1), 100);
    ini.Clear();
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("s49")));
    ini.WriteInteger(QStringLiteral("s49"), QStringLiteral("v"), 1);
    EXPECT_EQ(ini.Sections(), QStringList({"s49"}));
}

// Catches a failed save reported as success.
TEST(IniFile, FailedWriteRaises)
{
    QTemporaryDir dir;
    TIniFile ini(dir.filePath(QStringLiteral("no/such/folder/keep.filter")));
    ini.WriteString(QStringLiteral("filter_0"), QStringLiteral("value"), QStringLiteral("x"));
    EXPECT_THROW(ini.UpdateFile(), zb::EIniFileError);
}
