// Names of copies, folders, new projects and scheduled runs; the project list order; the
// scheduled runs following their project file.

#include "platform/saTask.h"
#include "projects/qvProjectNames.h"
#include "projects/qvProjectSchedules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

void Touch(const QString &path)
{
    // An empty file is enough, as the tests need the name to be taken and nothing more.
    QFile f(path);
    // ASSERT_TRUE returns from the function it stands in, so Touch must return void, and a failure
    // here does not end the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// CompareProjectRows accepts this local type, so it depends on the member names and not on one row
// class. The rows further down are filled by position: a member moved here shifts their values.
struct Row {
    QString Name;
    bool IsFolder = false;
    QString URL, Title;
    double LastModified = 0;
    qint64 Size = 0;
    QString LockedBy;
};

} // namespace

TEST(ProjectNames, CopiesFoldersAndNewProjectsCountFromTwo)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("site.sit"));
    Touch(source);
    // Only a name is returned and no file is made. The test has to create "site - Copy.sit" itself
    // before the next call finds it taken and goes on to "(2)".
    const QString first = DuplicateProjectFileName(source);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("site - Copy.sit")));
    Touch(first);
    EXPECT_EQ(DuplicateProjectFileName(source), dir.filePath(QStringLiteral("site - Copy (2).sit")));

    const QString folder = NewFolderPath(dir.path());
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("New folder")));
    // The folder is likewise just proposed; without this mkpath the second call would return "New
    // folder" again.
    QDir().mkpath(folder);
    EXPECT_EQ(NewFolderPath(dir.path()), dir.filePath(QStringLiteral("New folder (2)")));

    // The folder is passed with its closing slash, unlike the path given to NewFolderPath.
    const QString docs = dir.path() + QLatin1Char('/');
    EXPECT_EQ(ProposedProjectName(docs, QStringLiteral("example.com")), QStringLiteral("example.com"));
    // The proposal comes back without an extension but is checked against the .sit files: the
    // plain name and "(2)" are taken, which leaves "(3)".
    Touch(docs + QStringLiteral("example.com.sit"));
    Touch(docs + QStringLiteral("example.com (2).sit"));
    EXPECT_EQ(ProposedProjectName(docs, QStringLiteral("example.com")), QStringLiteral("example.com (3)"));
}

// Catches a new project's name cut at its last dot: "www.example.com" became "www.example.sit"
// and example.com and example.de fell on one file.
TEST(ProjectNames, OnlyTheProjectExtensionIsRemoved)
{
    // Dots within a site name stay; what goes is the folder path and a closing .sit in either
    // letter case. A number such as "(2)" belongs to the name.
    const struct {
        const char *given, *name;
    } rows[] = {
        {"www.example.com", "www.example.com"},
        {"example.de", "example.de"},
        {"/docs/sub/shop.example.com.sit", "shop.example.com"},
        {"site.SIT", "site"},
        {"example.com (2)", "example.com (2)"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ProjectNameOf(QString::fromLatin1(row.given)), QString::fromLatin1(row.name)) << row.given;
}

TEST(ProjectNames, TaskNamesAreTwelveCharacters)
{
    // An all-zero ID, an empty one and a single letter must give the same length: the prefix QV11
    // and eight more characters.
    for (const char *id : {"{00000000-0000-0000-0000-000000000000}", "", "x"}) {
        const QString name = ProjectTaskName(QString::fromLatin1(id), QStringLiteral("-ranking"));
        EXPECT_EQ(name.size(), 12) << name.toStdString();
        EXPECT_TRUE(name.startsWith(QLatin1String("QV11")));
        EXPECT_EQ(name.mid(4), name.mid(4).toUpper());
    }
    // Both runs of a project sit in one scheduler under the same ID, so the switch has to change
    // the name or one run would take the other's place.
    EXPECT_NE(ProjectTaskName(QStringLiteral("a"), QStringLiteral("-ranking")),
              ProjectTaskName(QStringLiteral("a"), QStringLiteral("-submit")));
}

TEST(ProjectNames, SiteAge)
{
    // A fixed day, so that the expected ages do not depend on when the test runs.
    const QDate today(2026, 12, 13);
    EXPECT_EQ(SiteAgeToStr(QDate(1899, 12, 30), today), QStringLiteral("Unknown"));
    // From 1 November to 13 December is 42 days, one full month and part of a second, and the age
    // reads 2 months. Years are cut instead: nearly seven give "> 6 years".
    EXPECT_EQ(SiteAgeToStr(QDate(2026, 11, 1), today), QStringLiteral("2 months"));
    EXPECT_EQ(SiteAgeToStr(QDate(2020, 1, 1), today), QStringLiteral("> 6 years"));
}

TEST(ProjectNames, FoldersStayTogetherInBothDirections)
{
    // Folders and files alternate and their values overlap. By date alone the order would be 1, 2,
    // 3, 9: file, folder, file, folder, so the grouping must come from the comparison itself.
    const QList<Row> rows = {
        {"/p/b.sit", false, "http://b", "Beta", 3, 30, ""},
        {"/p/Zeta", true, "", "", 9, -1, ""},
        {"/p/a.sit", false, "http://c", "alpha", 1, 10, "someone"},
        {"/p/alpha", true, "", "", 2, -1, ""},
    };
    for (int column : {0, 1, 2, 3, 4, 5, 6}) {
        for (int direction : {1, -1}) {
            QList<Row> sorted = rows;
            // The sort needs a strict less-than, hence < 0: rows that compare equal are not less
            // than each other and keep their order.
            std::stable_sort(sorted.begin(), sorted.end(), [&](const Row &x, const Row &y) {
                return CompareProjectRows(x, y, column, direction) < 0;
            });
            // Two of the four rows are folders, so looking at the first two or the last two is
            // enough. Descending order mirrors the whole list, which puts the folders at the end.
            const bool foldersFirst = sorted[0].IsFolder && sorted[1].IsFolder;
            const bool foldersLast = sorted[2].IsFolder && sorted[3].IsFolder;
            EXPECT_TRUE(direction > 0 ? foldersFirst : foldersLast) << "column " << column;
        }
    }
    // "alpha" against "Beta": by character codes the capital B would come first.
    EXPECT_LT(CompareProjectRows(rows[2], rows[0], 2, 1), 0) << "titles ignore letter case";
    EXPECT_GT(CompareProjectRows(rows[2], rows[0], 2, -1), 0);
    EXPECT_LT(CompareProjectRows(rows[2], rows[0], 5, 1), 0) << "sizes compare as numbers";
}

// Catches scheduled runs left pointing at a renamed, moved or deleted project.
TEST(ProjectSchedules, RunsFollowTheirProjectFile)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.filePath(QStringLiteral("tasks")));
    scheduler.Open();
    // Stores a run the way the program writes it: ScheduledRunParameters builds the text, so its
    // quoting is not repeated in the test.
    auto add = [&](const QString &name, const QString &runSwitch, const QString &file) {
        TTaskItem *item = scheduler.CreateNewItem(name);
        item->SetParameters(ScheduledRunParameters(runSwitch, file));
        item->Save();
        item->Deactivate(false);
    };
    // Three paths for three risks: quotes inside the name, a project below a folder, and a file
    // whose name merely begins like that folder.
    add(QStringLiteral("QV11A"), QStringLiteral("-ranking"), QStringLiteral("/docs/Old \"quoted\" name.sit"));
    add(QStringLiteral("QV11B"), QStringLiteral("-submit"), QStringLiteral("/docs/sub/x.sit"));
    add(QStringLiteral("QV11C"), QStringLiteral("-ranking"), QStringLiteral("/docs/subway.sit"));
    // The path stands in quotes within the parameters, so quotes of its own must survive the way
    // in and out, or the run could not be matched to its file.
    EXPECT_EQ(ScheduledRunProject(ScheduledRunParameters(QStringLiteral("-ranking"), QStringLiteral("/a \"b\".sit"))),
              QStringLiteral("/a \"b\".sit"));

    EXPECT_EQ(RetargetScheduledRuns(scheduler, QStringLiteral("/docs/Old \"quoted\" name.sit"),
                                    QStringLiteral("/docs/New.sit")), 1);
    // The result counts the runs changed. Comparing just the beginning of the path would also take
    // /docs/subway.sit and give 2.
    EXPECT_EQ(RetargetScheduledRuns(scheduler, QStringLiteral("/docs/sub"), QStringLiteral("/moved/sub")), 1)
        << "a folder move takes the projects below it, not /docs/subway.sit";
    auto parameters = [&](const QString &name) {
        TTaskItem *item = scheduler.ActivateTask(name);
        item->Activate();
        const QString p = item->Parameters();
        item->Deactivate(false);
        return p;
    };
    // The path is replaced and the switch before it stays, so the run still does the same job.
    EXPECT_EQ(parameters(QStringLiteral("QV11A")), QStringLiteral("-ranking \"/docs/New.sit\""));
    EXPECT_EQ(parameters(QStringLiteral("QV11B")), QStringLiteral("-submit \"/moved/sub/x.sit\""));

    // The run is found under its new path, so this also depends on the first retargeting having
    // been stored.
    EXPECT_EQ(RemoveScheduledRuns(scheduler, QStringLiteral("/docs/New.sit")), 1);
    // Read again before counting: of the three runs, QV11B and QV11C remain.
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 2);
    EXPECT_EQ(scheduler.ActivateTask(QStringLiteral("QV11A")), nullptr);
}

// Catches schedule edits that survive Cancel, and saved runs without their arguments.
TEST(ProjectSchedules, CancelUndoesAndSaveCarriesTheArguments)
{
    QTemporaryDir dir;
    TTaskScheduler scheduler(dir.filePath(QStringLiteral("tasks")));
    scheduler.Open();
    const QString id = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    // Add returns a reference to the trigger inside the item, so the lines below edit the item's
    // own trigger; a copy would leave it unchanged.
    auto addDaily = [](TTaskItem *item) {
        TTrigger &t = item->Triggers().Add();
        t.FTaskTrigger.TriggerType = TTriggerType::ttDaily;
        t.FTaskTrigger.DaysInterval = 1;
        SetTriggerBeginDate(t.FTaskTrigger, QDate(2026, 12, 13));
        SetTriggerStartTime(t.FTaskTrigger, QTime(6, 0));
    };
    {
        // The block ends this object before the scheduler is looked at, as closing the dialog
        // would.
        TProjectSchedules runs(scheduler, id, QStringLiteral("/docs/p.sit"), QStringLiteral("/bin/q11"), QStringLiteral("Q11"));
        runs.Open();
        EXPECT_EQ(runs.Label(TProjectSchedules::Ranking), QStringLiteral("Task not scheduled"));
        addDaily(runs.Item(TProjectSchedules::Ranking));
        runs.Discard();
    }
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0) << "Cancel leaves nothing behind";

    TProjectSchedules runs(scheduler, id, QStringLiteral("/docs/p.sit"), QStringLiteral("/bin/q11"), QStringLiteral("Q11"));
    runs.Open();
    addDaily(runs.Item(TProjectSchedules::Ranking));
    runs.Save();
    // The run is looked up under the name made from the project ID and the switch, the same pair
    // that has to find it again when the project is next opened.
    TTaskItem *item = scheduler.ActivateTask(ProjectTaskName(id, QStringLiteral("-ranking")));
    ASSERT_NE(item, nullptr);
    item->Activate();
    EXPECT_EQ(item->ApplicationName(), QStringLiteral("/bin/q11"));
    EXPECT_EQ(item->Parameters(), QStringLiteral("-ranking \"/docs/p.sit\""));
    item->Deactivate(false);
    EXPECT_EQ(scheduler.ActivateTask(ProjectTaskName(id, QStringLiteral("-submit"))), nullptr)
        << "a run without triggers is not stored";

    // A new object with the same ID has to read the trigger back from the scheduler, so the label
    // proves what was stored: daily, 06:00, from 13 December 2026.
    TProjectSchedules again(scheduler, id, QStringLiteral("/docs/p.sit"), QStringLiteral("/bin/q11"), QStringLiteral("Q11"));
    again.Open();
    EXPECT_EQ(again.Label(TProjectSchedules::Ranking), QStringLiteral("At 06:00 every day, starting 13/12/2026"));
    again.Item(TProjectSchedules::Ranking)->Triggers().Clear();
    again.Save();
    scheduler.Refresh();
    EXPECT_EQ(scheduler.Count(), 0) << "saving without triggers removes the run";
}
