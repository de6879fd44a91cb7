// The unattended job: which entries it runs, what it logs, and how it ends.

#include "TestEnvironment.h"
#include "AppTestFiles.h"
#include "qvUnattendedRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using qv::TUnattendedAction;
using qv::test::ReadFile;
using qv::test::WriteFile;

namespace {

// Steps that "open" every existing file and record what ran.
struct FakeSteps {
    QStringList ran;
    QString open;
    qv::UnattendedSteps Steps()
    {
        qv::UnattendedSteps steps;
        steps.hasProject = [this] { return !open.isEmpty(); };
        steps.closeProject = [this] { open.clear(); };
        steps.openProject = [this](const QString &file) {
            if (!QFile::exists(file))
                throw std::runtime_error(QStringLiteral("Could not load project \"%1\".").arg(file).toStdString());
            open = file;
        };
        steps.settle = [] {};
        steps.runAction = [this](TUnattendedAction) { ran << open; };
        return steps;
    }
};

} // namespace

// Catches a failing entry that stops the run, a wrong log line, or a wrong end mark.
TEST(UnattendedJob, ListWithMissingProjectLogsEachEntryAndEndsWithMinusOne)
{
    QTemporaryDir dir;
    const QString a = WriteFile(dir.filePath("a.sit"), "x"), c = WriteFile(dir.filePath("c.sit"), "x");
    const QString missing = dir.filePath("b.sit");
    const QString list = WriteFile(dir.filePath("list.txt"), (a + "\n" + missing + "\r\n" + c + "\n").toUtf8());
    FakeSteps fake;

    EXPECT_FALSE(qv::RunUnattendedJob(TUnattendedAction::Ranking, list, "_night", fake.Steps()));

    EXPECT_EQ(fake.ran, QStringList({a, c}));
    const QString ok = QString::fromLatin1(qv::kUnattendedSuccessText);
    EXPECT_EQ(ReadFile(list + "_night.log"),
              a + "\n" + ok + "\n" + missing + "\nCould not load project \"" + missing + "\".\n"
                  + c + "\n" + ok + "\n\n-1");
}

// Catches an empty last line of a list becoming an entry that fails the whole run.
TEST(UnattendedJob, BlankLinesOfTheListAreNoEntries)
{
    QTemporaryDir dir;
    const QString a = WriteFile(dir.filePath("a.sit"), "x");
    const QString list = WriteFile(dir.filePath("list.txt"), (a + "\n\n   \n").toUtf8());
    FakeSteps fake;
    EXPECT_TRUE(qv::RunUnattendedJob(TUnattendedAction::Submit, list, "", fake.Steps()));
    EXPECT_TRUE(ReadFile(list + ".log").endsWith("\n\n0"));
}

// Catches a project file being read as a list, and a missing list being logged as success.
TEST(UnattendedJob, ProjectFileRunsAloneAndUnreadableListFails)
{
    QTemporaryDir dir;
    const QString project = WriteFile(dir.filePath("Shop.SIT"), "x");
    FakeSteps fake;
    EXPECT_TRUE(qv::RunUnattendedJob(TUnattendedAction::Analysis, project, "", fake.Steps()));
    EXPECT_EQ(fake.ran, QStringList{project});

    const QString list = dir.filePath("nothing.txt");
    EXPECT_FALSE(qv::RunUnattendedJob(TUnattendedAction::Analysis, list, "", fake.Steps()));
    const QString log = ReadFile(list + ".log");
    EXPECT_TRUE(log.startsWith("Cannot read the project list")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\n\n-1"));
}

// Catches a failing action being logged as success, and the open project leaking into the next entry.
TEST(UnattendedJob, FailingActionIsLoggedAndNextEntryStartsClosed)
{
    QTemporaryDir dir;
    const QString a = WriteFile(dir.filePath("a.sit"), "x"), b = WriteFile(dir.filePath("b.sit"), "x");
    const QString list = WriteFile(dir.filePath("l.lst"), (a + "\n" + b).toUtf8());
    FakeSteps fake;
    QStringList closed;
    qv::UnattendedSteps steps = fake.Steps();
    steps.closeProject = [&] { closed << fake.open; fake.open.clear(); };
    steps.runAction = [](TUnattendedAction) { throw std::runtime_error("engine refused"); };
    EXPECT_FALSE(qv::RunUnattendedJob(TUnattendedAction::Ranking, list, "", steps));
    EXPECT_EQ(closed, QStringList{a});
    EXPECT_EQ(ReadFile(list + ".log"), a + "\nengine refused\n" + b + "\nengine refused\n\n-1");
}

TEST(UnattendedJob, SwitchesIgnoreLetterCase)
{
    struct Case { const char *arg; TUnattendedAction action; };
    const Case cases[] = {
        {"-Ranking", TUnattendedAction::Ranking}, {"-RANKING", TUnattendedAction::Ranking},
        {"-analysis", TUnattendedAction::Analysis}, {"-Submit", TUnattendedAction::Submit},
        {"/ranking", TUnattendedAction::None}, {"shop.sit", TUnattendedAction::None}, {"", TUnattendedAction::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qv::UnattendedActionOf(QString::fromLatin1(c.arg)), c.action) << c.arg;
}
