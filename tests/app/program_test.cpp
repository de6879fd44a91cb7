// The program as a whole: one interactive instance at a time, and unattended runs that
// write their log and end by themselves.

#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "model/qvClassesProject.h"
#include "AppTestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString ProgramPath() { return QString::fromLocal8Bit(std::getenv("QV_PROGRAM")); }

QString InstanceLockFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("QV11Mutex.lock");
}

bool WaitFor(const std::function<bool()> &condition, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 100) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

QStringList LogLines(const QString &path) { return qv::test::ReadFile(path).split('\n'); }

} // namespace

using qv::test::WriteFile;

// Catches a second interactive start that opens another window, and an unattended run that
// waits for the interactive instance (or for anyone) instead of running.
TEST(Program, SecondInteractiveStartEndsAndUnattendedRunStillRuns)
{
    ASSERT_FALSE(ProgramPath().isEmpty());
    QProcess first;
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitFor([] { return QFile::exists(InstanceLockFile()); }, 20000));

    QProcess second;
    second.start(ProgramPath(), {});
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    QTemporaryDir dir;
    const QString project = dir.filePath("missing.sit");
    QProcess unattended;
    unattended.setStandardInputFile(QProcess::nullDevice());
    unattended.start(ProgramPath(), {"-Ranking", project});
    EXPECT_TRUE(unattended.waitForFinished(60000));
    EXPECT_EQ(LogLines(project + ".log").value(0), project);

    first.kill();
    first.waitForFinished();
}

// Catches a list run that stops at a bad entry, leaves lock files, or misses the end mark.
TEST(Program, UnattendedListRunLogsEveryEntryAndLeavesNoLocks)
{
    QTemporaryDir dir;
    const auto project = [&dir](const char *name) {
        TQVProject saved;
        saved.SetURL("https://example.org/");
        saved.SaveToFile(dir.filePath(name));
        return dir.filePath(name);
    };
    const QString a = project("a.sit"), c = project("c.sit");
    const QString missing = dir.filePath("b.sit");
    const QString list = WriteFile(dir.filePath("night.txt"), (a + "\n" + missing + "\n" + c + "\n").toUtf8());

    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-ranking", list, "_suffix"});
    ASSERT_TRUE(run.waitForFinished(90000));

    // The failure message names the file and, on its next line, the reason.
    const QStringList lines = LogLines(list + "_suffix.log");
    ASSERT_EQ(lines.size(), 9) << lines.join("|").toStdString();
    EXPECT_EQ(lines[0], a);
    EXPECT_EQ(lines[2], missing);
    EXPECT_EQ(lines[3], QString("Could not load project \"%1\".").arg(missing));
    EXPECT_EQ(lines[5], c);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "-1");
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.~lock"}, QDir::Files | QDir::Hidden).isEmpty());
}
