// The unattended "-submit" run of the program itself against a fake submission server: the
// main window reaches the submission view, submits every project of the list and logs it.

#include "FakeSubmissionServer.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "AppTestFiles.h"
#include "qvUnattendedRun.h"

#include "app/qvOptions.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvUpdateCheck.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using qv::test::FakeSubmissionServer;
using qv::test::WriteFile;

// Catches a "-submit" run that never reaches the submission view, submits nothing, leaves the
// states unsaved, or sends personal data to an engine the project's list did not hold.
TEST(SubmissionProgram, UnattendedSubmitRunSubmitsEveryProjectOfTheList)
{
    // The fake server has to run before the engine table is written, because the table stores its
    // addresses.
    FakeSubmissionServer server;
    server.Start();
    QTemporaryDir database, dir;
    // Engine 103 is in the database but in neither project's list. Its address serves as a trap: a
    // single request to it shows that an unlisted engine was submitted.
    qv::test::WriteSubmissionTables(database.path(), {{101, "Get Engine", "GET", server.http.url("/get")},
                                                      {102, "Post Engine", "POST", server.http.url("/post")},
                                                      {103, "New Engine", "GET", server.http.url("/forbidden")}});
    {
        // The program runs as a separate process, so it learns of the temporary database only
        // through stored settings. They must be written out before it starts.
        TRegistryIniFile settings;
        settings.WriteString(QString(), "DatabaseFolder", database.path());
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
        settings.UpdateFile();
    }
    // Saves a project that lists engines 101 and 102 only, and returns its path for the list file.
    const auto project = [&dir](const char *name, const QString &site) {
        TQVProject saved;
        saved.SetURL(site);
        saved.SetWebmasterEmail("me@site.test");
        for (int id : {101, 102})
            saved.GetEngineSubmissionItems()->Add()->SetID(id);
        saved.SaveToFile(dir.filePath(name));
        return dir.filePath(name);
    };
    const QString one = project("one.sit", "http://www.one.test/");
    const QString two = project("two.sit", "http://two.test/");
    const QString list = WriteFile(dir.filePath("list.txt"), (one + "\n" + two + "\n").toUtf8());

    QProcess run;
    run.setStandardInputFile(QProcess::nullDevice());
    // The third argument becomes part of the log's name: list.txt gives list.txtsuffix.log.
    run.start(QString::fromLocal8Bit(std::getenv("QV_PROGRAM")), {"-submit", list, "suffix"});
    // This also fails when the program could not be started at all.
    ASSERT_TRUE(run.waitForFinished(240000));
    {
        // Removes the override, so that later runs with the same settings do not look for a
        // database in a deleted temporary folder.
        TRegistryIniFile settings;
        settings.DeleteKey(QString(), "DatabaseFolder");
        settings.UpdateFile();
    }
    const QString success = QString::fromLatin1(qv::kUnattendedSuccessText);
    // Each project gives two lines, its path and the success text, in list order. An empty line
    // and "0" follow, with no line break at the end.
    EXPECT_EQ(qv::test::ReadFile(list + "suffix.log").split('\n'), QStringList({one, success, two, success, QString(), "0"}));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();

    for (const QString &file : {one, two}) {
        TQVProject saved;
        saved.LoadFromFile(file);
        // The saved projects held no item 103, so finding one now proves that the run added it and
        // saved it as pending.
        const TEngineSubmissionItems &items = *saved.GetEngineSubmissionItems();
        ASSERT_NE(items.FindItem(101), nullptr) << file.toStdString();
        EXPECT_EQ(items.FindItem(101)->GetStatus(), tsCompleted) << file.toStdString();
        EXPECT_EQ(items.FindItem(102)->GetStatus(), tsCompleted) << file.toStdString();
        EXPECT_EQ(items.FindItem(102)->GetStatusCode(), 200);
        ASSERT_NE(items.FindItem(103), nullptr) << "the new engine is listed";
        EXPECT_EQ(items.FindItem(103)->GetStatus(), tsPending) << "but not submitted unattended";
    }
    // Two projects with one GET engine and one POST engine each make two requests per address;
    // more would mean a repeated submission.
    EXPECT_EQ(server.http.requestsTo("/get").size(), 2u);
    EXPECT_EQ(server.http.requestsTo("/post").size(), 2u);
    EXPECT_TRUE(server.http.requestsTo("/forbidden").empty());
}
