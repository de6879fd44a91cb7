// The program as a whole: one interactive instance at a time, and unattended runs that
// write their log and end by themselves.

#include "EventWait.h"
#include "AnalysisFixtureSite.h"
#include "FakeLinkMetricsService.h"
#include "FakeSearchEngine.h"
#include "FakeSiteFigures.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsLock.h"
#include "data/qvRankingTable.h"
#include "html/HTMLParser.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvUpdateCheck.h"
#include "AppTestFiles.h"
#include "qvUnattendedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>

using qv::test::WaitFor;

namespace {

QString ProgramPath() { return QString::fromLocal8Bit(std::getenv("QV_PROGRAM")); }

QString InstanceLockFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath("QV11Mutex.lock");
}

QStringList LogLines(const QString &path) { return qv::test::ReadFile(path).split('\n'); }

// The programs started here run no automatic update check: it would start the update service.
class NoUpdateCheck : public ::testing::Environment {
public:
    void SetUp() override
    {
        TRegistryIniFile settings;
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
    }
};
[[maybe_unused]] const auto *const g_noUpdateCheck = ::testing::AddGlobalTestEnvironment(new NoUpdateCheck);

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
    ASSERT_TRUE(WaitFor([] { return QFile::exists(InstanceLockFile()); }));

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
    // The scheduler sees the failure too, not only the log.
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 1);
}

// Catches an unattended run that never empties the page cache, or that empties the cache of
// the program the user works with: it keeps a folder of its own and removes it, together with
// the folders of earlier runs that died.
TEST(Program, UnattendedRunEmptiesItsOwnPageCache)
{
    const QString cache = DataFolder + "Cache/";
    ASSERT_TRUE(QDir().mkpath(cache + "run-999999999"));
    const QString userPage = WriteFile(cache + "user-page", "<html></html>");
    WriteFile(cache + "run-999999999/left-behind", "x");
    QTemporaryDir dir;
    const QString project = dir.filePath("missing.sit");
    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-ranking", project});
    ASSERT_TRUE(run.waitForFinished(90000));
    EXPECT_TRUE(QFile::exists(userPage)) << "the interactive program's cache stays";
    EXPECT_EQ(QDir(cache).entryList({"run-*"}, QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QFile::remove(userPage);
}

// Catches a damaged project run as an empty or partial project, which the run then saves.
TEST(Program, UnattendedRunRefusesDamagedProjectFiles)
{
    QTemporaryDir dir;
    const QString noise = WriteFile(dir.filePath("x.sit"), QByteArray(3000, '\x5a'));
    TQVProject saved;
    saved.SetURL("https://example.org/");
    saved.SaveToFile(dir.filePath("whole.sit"));
    const QByteArray bytes = qv::test::ReadBytes(dir.filePath("whole.sit"));
    const QString cut = WriteFile(dir.filePath("cut.sit"), bytes.left(bytes.size() / 2));
    const QString list = WriteFile(dir.filePath("night.txt"), (noise + "\n" + cut + "\n").toUtf8());

    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-analysis", list});
    ASSERT_TRUE(run.waitForFinished(90000));
    const QStringList lines = LogLines(list + ".log");
    ASSERT_GE(lines.size(), 6) << lines.join("|").toStdString();
    EXPECT_TRUE(lines[2].contains("is not a project file")) << lines[2].toStdString();
    EXPECT_TRUE(lines[5].contains("damaged")) << lines[5].toStdString();
    EXPECT_EQ(qv::test::ReadBytes(cut), bytes.left(bytes.size() / 2));
    EXPECT_EQ(run.exitCode(), 1);
}

// Catches a run without its project or list that writes ".log" into the working folder and
// ends as a success.
TEST(Program, UnattendedRunWithoutItsFileIsRefused)
{
    QTemporaryDir dir;
    QProcess run;
    run.setWorkingDirectory(dir.path());
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-analysis"});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_TRUE(QString::fromLocal8Bit(run.readAllStandardError()).contains("needs a project file"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Catches an unattended analysis that is not available, leaves no snapshot or crawl behind, ends
// without the log's success line and "0", or runs without the program's check table; and the
// program's site rank and page speed checks not reaching the services its settings name (here
// local fakes).
TEST(Program, UnattendedAnalysisWritesASnapshotAndLogsItsSuccess)
{
    qv::test::AnalysisFixtureSite site;
    qv::test::FakeSiteFigures figures;
    figures.SetTrafficRank("100");
    figures.SetFirstCapture("20100101");
    figures.SetPageSpeedAnswer(R"({"formattedResults":{"ruleResults":{"MinifyCss":{"localizedRuleName":"Minify CSS","ruleImpact":30}}}})");
    qv::test::FakeLinkMetricsService metrics;
    metrics.Start();
    metrics.SetMetricsAnswer(R"({"fmrp":5,"pda":30})");
    QTemporaryDir dir;
    const QString file = dir.filePath("Fixture.sit");
    {
        TQVProject project;
        project.SetURL(site.StartURL());
        project.SetCompetitorMode(cmNone);
        project.SaveToFile(file);
    }
    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-analysis", file});
    ASSERT_TRUE(run.waitForFinished(240000));
    EXPECT_EQ(LogLines(file + ".log"),
              QStringList({file, QString::fromLatin1(qv::kUnattendedSuccessText), QString(), "0"}));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    TQVProject saved;
    saved.LoadFromFile(file);
    InitAppDataFolder();
    const QDir analysis(GetProjectDataFolder(&saved) + "Analysis");
    EXPECT_EQ(analysis.entryList({"*.adb"}, QDir::Files).size(), 1);
    EXPECT_TRUE(analysis.exists("technical.dat"));
    EXPECT_FALSE(site.Server().requestsTo("/large.html").empty()) << "the site was crawled";
    EXPECT_GT(saved.AnalysisItem()->GetDate(), 0);
    EXPECT_EQ(saved.GetSummary()->AlexaRank, 100);
    EXPECT_EQ(saved.GetSummary()->DomainAuthority, 30);
    EXPECT_EQ(saved.GetSummary()->DomainMozRank, 5);
    EXPECT_GT(saved.GetSummary()->SiteAge, 0);
    const TsviValueItem *pageSpeed = saved.AnalysisItem()->FindItem(0x864);
    ASSERT_NE(pageSpeed, nullptr);
    ASSERT_EQ(pageSpeed->GetSubItems()->Count(), 1);
    EXPECT_EQ(pageSpeed->GetSubItems()->GetItem(0)->StoredValue(), 70);
    // The start page checks scored the start page's h1, which repeats its title.
    EXPECT_EQ(saved.AnalysisItem()->FindItem(0x750)->GetData(), "Title and h1 tag are the same.");
    // Unattended runs write the analysis report, whose content the general report finds.
    const QDir reports(GetProjectDataFolder(&saved) + "Reports");
    const QStringList written = reports.entryList({"analysis_*.html"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    QFile report(reports.filePath(written[0]));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    THTMLParser parser;
    parser.Parse(QString::fromUtf8(report.readAll()));
    TTagNodeList content;
    parser.GetTree()->GetTagsByParam("div", &content, "id", "report_content");
    EXPECT_EQ(content.GetCount(), 1);
    EXPECT_TRUE(reports.exists(QFileInfo(written[0]).completeBaseName() + ".png"));
    DeleteProjectDataFolder(&saved);
}

namespace {

// The ranking table of a saved project as "<position> <address> <keyword>" rows.
QStringList RankingRows(TQVProject &project)
{
    qv::TRankingTable table;
    table.BeginUpdateRankingData(GetProjectDataFolder(&project));
    QStringList rows;
    for (int r = 0; r < table.DataSet().StoredCount(); ++r)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(table.DataSet().Value(r, "POS").toInt())
                    .arg(table.DataSet().Value(r, "URL").toString(), table.DataSet().Value(r, "KEYWORD").toString());
    table.Close();
    return rows;
}

} // namespace

// Catches an unattended ranking check that does not reach the ranking view, records nothing,
// loses the new history entry or leaves lock files: two projects checked against a fake engine.
TEST(Program, UnattendedRankingCheckRecordsEveryProjectOfTheList)
{
    qv::test::FakeSearchEngine engine;
    engine.SetResults([](const QString &term, int position) -> QString {
        if (term == "alpha" && position == 3)
            return "http://www.one.test/alpha";
        if (term == "beta" && position == 6)
            return "http://two.test/";
        return {};
    });
    engine.Start();
    QTemporaryDir database, dir;
    engine.WriteEngineTable(database.path());
    {
        TRegistryIniFile settings;
        settings.WriteString(QString(), "DatabaseFolder", database.path());
        for (const char *pause : {"g_MinDelayHome", "g_MaxDelayHome", "g_MinDelayQuery", "g_MaxDelayQuery"})
            settings.WriteInteger(SettingsSection, pause, 0);
        settings.UpdateFile();
    }
    const auto project = [&dir](const char *name, const QString &site, const QString &keyword) {
        TQVProject saved;
        saved.SetURL(site);
        saved.SetUserURLs({site});
        saved.SetKeywords({keyword});
        saved.SetSelectedKeywords({keyword});
        saved.SetSelectedEngines({"FakeEngine"});
        saved.SaveToFile(dir.filePath(name));
        return dir.filePath(name);
    };
    const QString one = project("one.sit", "http://www.one.test/", "alpha");
    const QString two = project("two.sit", "http://two.test/", "beta");
    const QString list = WriteFile(dir.filePath("list.txt"), (one + "\n" + two + "\n").toUtf8());

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS",
                       "--no-sandbox --disable-gpu \"--host-resolver-rules=MAP search.test 127.0.0.1\"");
    run.setProcessEnvironment(environment);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(ProgramPath(), {"-ranking", list, "suffix"});
    ASSERT_TRUE(run.waitForFinished(240000));
    {
        TRegistryIniFile settings;
        settings.DeleteKey(QString(), "DatabaseFolder");
        settings.UpdateFile();
    }
    const QString success = QString::fromLatin1(qv::kUnattendedSuccessText);
    EXPECT_EQ(LogLines(list + "suffix.log"), QStringList({one, success, two, success, QString(), "0"}));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    InitAppDataFolder();
    const std::pair<QString, QString> expected[] = {{one, "3 http://www.one.test/alpha alpha"},
                                                    {two, "6 http://two.test/ beta"}};
    for (const auto &[file, row] : expected) {
        TQVProject saved;
        saved.LoadFromFile(file);
        EXPECT_EQ(RankingRows(saved), QStringList{row}) << file.toStdString();
        ASSERT_EQ(saved.GetRankHistoryItems()->Count(), 1) << file.toStdString();
        const TEngineQueryItems *queries = saved.GetRankHistoryItems()->GetItem(0)->GetQueries();
        ASSERT_EQ(queries->Count(), 1);
        EXPECT_EQ(queries->GetItem(0)->GetStatus(), tsCompleted);
        DeleteProjectDataFolder(&saved);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.~lock"}, QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

QString ProjectInDocuments(const QString &name)
{
    QDir documents(DefaultDocumentsPath());
    documents.mkpath(".");
    TQVProject project;
    project.SetURL("https://example.org/");
    project.SaveToFile(documents.filePath(name));
    return documents.filePath(name);
}

// Ends the program as the session does (SIGTERM); false when it did not end cleanly.
bool EndProgram(QProcess &program)
{
    program.terminate();
    return program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

} // namespace

// Catches the start-up loop: a start with a project (the desktop entry's form) and the next
// start with the last project never showed the window, and grew until they crashed.
TEST(Program, TwoStartsInARowOpenTheLastProject)
{
    const QString project = ProjectInDocuments("Start.sit");
    for (const QStringList &arguments : {QStringList{project}, QStringList{}}) {
        QProcess run;
        run.start(ProgramPath(), arguments);
        ASSERT_TRUE(run.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return QFile::exists(LockFileName(project)); })) << arguments.size();
        QThread::msleep(1000);
        ASSERT_EQ(run.state(), QProcess::Running) << arguments.size();
        EXPECT_TRUE(EndProgram(run)) << run.exitCode();
        EXPECT_FALSE(QFile::exists(LockFileName(project)));
    }
}

// Catches the crash after the projects folder changed while its tree was shown (the tree's
// model was cleared behind the view's back; the next paint used freed items).
TEST(Program, ProjectsFolderChangeWhileTheTreeIsShown)
{
    const QString project = ProjectInDocuments("Watched.sit");
    QProcess run;
    run.start(ProgramPath(), {project});
    ASSERT_TRUE(run.waitForStarted());
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(LockFileName(project)); }));
    QDir documents(DefaultDocumentsPath());
    for (const char *folder : {"Clients", "Clients/2027", "Archive"}) {
        ASSERT_TRUE(documents.mkpath(folder));
        QThread::msleep(700); // the watcher's refresh, and a paint after it
    }
    WriteFile(documents.filePath("Clients/copy.sit"), qv::test::ReadBytes(project));
    QThread::msleep(1000);
    ASSERT_EQ(run.state(), QProcess::Running) << run.exitCode();
    EXPECT_TRUE(EndProgram(run));
}

// Catches a second start that ends without passing on its file: the running program must come
// forward and open it (the desktop entry and file managers start the program this way).
TEST(Program, SecondStartHandsItsFileToTheRunningProgram)
{
    const QString project = ProjectInDocuments("Handed.sit");
    QProcess first;
    first.start(ProgramPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitFor([] { return QFile::exists(InstanceLockFile()); }));

    QProcess second;
    second.setWorkingDirectory(QFileInfo(project).absolutePath());
    second.start(ProgramPath(), {"Handed.sit"}); // relative to the second start's folder
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(LockFileName(project)); }));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(EndProgram(first));
}
