// The update service learns the installed version from the program file alone.

#include "platform/qvVersionRecord.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace qv::platform;

// Guards against the record being optimised out of the binary or read with a wrong bound.
TEST(VersionRecord, ReadsOwnProgramFile)
{
    const QString version = ReadVersionRecord(QCoreApplication::applicationFilePath());
    EXPECT_FALSE(version.isEmpty());
    EXPECT_EQ(version, ProgramVersion());
}

TEST(VersionRecord, FileWithoutRecordGivesEmpty)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("no record here");
    file.close();
    EXPECT_TRUE(ReadVersionRecord(file.fileName()).isEmpty());
    EXPECT_TRUE(ReadVersionRecord(QStringLiteral("/nonexistent/file")).isEmpty());
}
