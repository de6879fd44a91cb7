// The search for updates, the downloads and the installs, through the service's start-up
// against an update server on loopback.

#include "EventWait.h"
#include "QStringPrinter.h"
#include "UpdateFixture.h"
#include "skTrayNotifier.h"
#include "skUpdate.h"
#include "skUpdaterMain.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "platform/qvLockFile.h"

#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv::test;

namespace {

class FakeTray : public sk::ITrayNotifier {
public:
    bool ShowNotification(const QString &, const QString &text) override
    {
        shown << text;
        showing = true;
        return true;
    }
    bool IsShowing() const override { return showing; }
    QStringList shown;
    bool showing = false;
};

QStringList Captions(const sk::TfrmUpdater &form)
{
    QStringList captions;
    for (int i = 0; i < form.lvUpdates->topLevelItemCount(); ++i)
        captions << form.lvUpdates->topLevelItem(i)->text(0);
    return captions;
}

int Today() { return int(qv::DateTimeToDayNumber(QDateTime(QDate::currentDate(), QTime(0, 0)))); }

QString DatabaseFolder() { return DataFolder + "DB"; }

// A fresh installation (program 11.2.0, "DB" 4.0.0, one table) whose service asks `server`.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
        ResetProgramSettings();
        QDir(DatabaseFolder()).removeRecursively();
        WriteBytes(DatabaseFolder() + "/Countries.cds", "installed countries");
        root = dir.filePath("qv11");
        programFolder = InstallFakeProgram(root, "11.2.0");
        server.UseInSettings();
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &, const QString &text) {
            messages << text;
            return true;
        };
        qv::SetInteraction(interaction);
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        ResetProgramSettings();
    }

    // The service as the program starts it, with the fake tray; the search has run.
    std::unique_ptr<sk::TfrmUpdater> Start(const QString &argument = {})
    {
        QStringList arguments{"skupdater"};
        if (!argument.isEmpty())
            arguments << argument;
        auto form = sk::StartUpdater(arguments, {programFolder, tray});
        form->OnEnd = [] {};
        EXPECT_TRUE(qv::test::WaitFor([&] { return form->Searched(); }));
        return form;
    }

    // Serves the packages and the signed information naming them.
    void Offer(const std::vector<std::pair<QString, QByteArray>> &packages, std::vector<TServedEntry> extra = {})
    {
        std::vector<TServedEntry> entries = std::move(extra);
        for (const auto &[kindAndNumber, package] : packages) {
            const QString file = QString("pkg-%1.zip").arg(entries.size());
            server.Put(file.toStdString(), package);
            entries.push_back({PackageAttributes(kindAndNumber, file, package), "Quorvane 11"});
        }
        server.PutInfo(InfoFile(entries));
    }

    // Nothing changed: the link, the tables, "DB"; no partial trees, no staging folders.
    void ExpectNothingInstalled(const char *what)
    {
        EXPECT_EQ(QFileInfo(root + "/current").symLinkTarget(), root + "/versions/11.2.0") << what;
        EXPECT_EQ(QDir(root + "/versions").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"11.2.0"})) << what;
        EXPECT_EQ(ReadBytes(DatabaseFolder() + "/Countries.cds"), "installed countries") << what;
        EXPECT_EQ(TRegistryIniFile().ReadString(QString(), "DB", "unset"), "unset") << what;
        EXPECT_EQ(QDir(DataFolder).entryList({".DB-staging-*"}, QDir::AllEntries | QDir::Hidden), QStringList()) << what;
    }

    QTemporaryDir dir;
    QString root, programFolder;
    TUpdateServer server;
    std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
    QStringList messages;
};

} // namespace

// The whole road: only the newer program entries of this major version and the newer database
// are listed; Download and Install switch the program, install the tables and record "DB".
TEST_F(UpdateCheck, DownloadAndInstallKeepTheOldProgramAndRecordTheDatabase)
{
    const QByteArray countries = SeedTable("Countries.cds");
    Offer({{"edition=\"STANDARD\" number=\"11.1.9\"", ProgramPackage("11.1.9")},
           {"edition=\"STANDARD\" number=\"11.2.1\"", ProgramPackage("11.2.1")},
           {"edition=\"STANDARD\" number=\"11.3.0\" importance=\"3\"", ProgramPackage("11.3.0")},
           {"edition=\"STANDARD\" number=\"12.0.0\"", ProgramPackage("12.0.0")},
           {"edition=\"PRO\" number=\"11.4.0\"", ProgramPackage("11.4.0")},
           {"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", countries}})}});
    auto form = Start();
    EXPECT_EQ(form->windowTitle(), "Quorvane 11 - Search for Updates");
    EXPECT_EQ(Captions(*form), QStringList({"Quorvane 11 11.2.1", "Quorvane 11 11.3.0", "Quorvane 11 4.0.1"}));
    EXPECT_EQ(form->lvUpdates->topLevelItem(0)->text(1), "Recommended");
    EXPECT_EQ(form->lvUpdates->topLevelItem(1)->text(1), "Critical");
    const QString size = form->lvUpdates->topLevelItem(0)->text(3);
    EXPECT_TRUE(size.contains(QRegularExpression(" [kKMG]?B$| bytes$"))) << "a size with its unit: " << size.toStdString();
    EXPECT_EQ(form->lblStatus->text(), "Status: Updates available for download.");
    EXPECT_EQ(form->lblHeader->text(), "The following updates are available:");
    EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), Today());
    EXPECT_TRUE(form->btnDownload->isEnabled());
    EXPECT_FALSE(form->btnInstall->isEnabled());

    form->btnDownload->click();
    EXPECT_EQ(form->lblStatus->text(), "Status: Updates downloaded and ready for installation.");
    EXPECT_TRUE(form->btnInstall->isEnabled());
    const QString downloads = QFileInfo(form->Rows()[0].LocalFile).path() + "/..";
    EXPECT_EQ(QFileInfo(downloads).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    form->btnInstall->click();
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(messages, QStringList({"The updates were installed. They take effect when Quorvane 11 is started again."}));
    EXPECT_EQ(QFileInfo(root + "/current").symLinkTarget(), root + "/versions/11.3.0");
    EXPECT_EQ(ReadBytes(root + "/versions/11.2.0/quorvane11"), FakeProgram("11.2.0"));
    EXPECT_EQ(ReadBytes(DatabaseFolder() + "/Countries.cds"), countries);
    EXPECT_EQ(TRegistryIniFile().ReadString(QString(), "DB", ""), "4.0.1");
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(downloads)); // the private download folder goes with the window
}

// Catches Escape doing nothing in the update window.
TEST_F(UpdateCheck, EscapeClosesTheWindow)
{
    Offer({{"edition=\"STANDARD\" number=\"11.2.1\"", ProgramPackage("11.2.1")}});
    auto form = Start();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Ended());
}

// Catches "DB" raised to a database package that was listed but not installed.
TEST_F(UpdateCheck, UncheckedDatabasePackageLeavesTheRecordedVersion)
{
    Offer({{"edition=\"STANDARD\" number=\"11.3.0\"", ProgramPackage("11.3.0")},
           {"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", SeedTable("Countries.cds")}})}});
    auto form = Start();
    ASSERT_EQ(form->lvUpdates->topLevelItemCount(), 2);
    form->lvUpdates->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    form->btnDownload->click();
    form->btnInstall->click();
    EXPECT_EQ(QFileInfo(root + "/current").symLinkTarget(), root + "/versions/11.3.0");
    EXPECT_EQ(TRegistryIniFile().ReadString(QString(), "DB", "unset"), "unset");
    EXPECT_EQ(ReadBytes(DatabaseFolder() + "/Countries.cds"), "installed countries");
}

// Catches anything installed, or "up to date" shown, when a file is not what the maker signed.
TEST_F(UpdateCheck, FilesThatAreNotTheMakersChangeNothing)
{
    const QByteArray package = Zip({{"Countries.cds", SeedTable("Countries.cds")}});
    const QString entry = "database=\"STANDARD\" number=\"4.0.1\"";
    const struct {
        const char *what;
        std::function<void()> serve;
        const char *message; // in the status line
    } cases[] = {
        {"package with one byte changed",
         [&] {
             QByteArray changed = package;
             changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
             server.Put("pkg.zip", changed);
             server.PutInfo(InfoFile({{PackageAttributes(entry, "pkg.zip", package), "DB"}}));
         },
         "pkg.zip does not match the size and checksum"},
        {"information changed after signing",
         [&] {
             Offer({{entry, package}});
             server.Put("qv11.info", InfoFile({{PackageAttributes(entry, "pkg-0.zip", package) + " importance=\"3\"", "DB"}}));
         },
         "The signature of qv11.info does not match"},
        {"signature by another key", [&] {
             server.Put("pkg.zip", package);
             server.PutInfo(InfoFile({{PackageAttributes(entry, "pkg.zip", package), "DB"}}), NewKey());
         },
         "The signature of qv11.info does not match"},
        {"signed package holding ../x", [&] { Offer({{entry, Zip({{"../x", "x"}})}}); }, nullptr},
        {"package answering 404", [&] {
             Offer({{entry, package}});
             server.Remove("pkg-0.zip");
         },
         "Could not download setup file.\nError: 404 Not Found"},
    };
    for (const auto &c : cases) {
        SetUp();
        c.serve();
        messages.clear();
        auto form = Start();
        if (form->btnDownload->isEnabled())
            form->btnDownload->click();
        if (form->btnInstall->isEnabled())
            form->btnInstall->click();
        if (c.message) {
            EXPECT_TRUE(form->lblStatus->text().startsWith("Status: " + QString(c.message))) << c.what << ": " << form->lblStatus->text().toStdString();
            EXPECT_TRUE(form->lblWhatsNew->isHidden()) << c.what << ": no news of what was not fetched";
        }
        else
            EXPECT_TRUE(messages.join("").contains("\"../x\"")) << c.what << ": " << messages.join("|").toStdString();
        EXPECT_FALSE(form->lblStatus->text().contains("up to date")) << c.what;
        EXPECT_NE(form->lblHeader->text(), "No updates available") << c.what;
        ExpectNothingInstalled(c.what);
    }
}

// Catches a missing program searched anyway, and the service started during an install doing
// more than saying so.
TEST_F(UpdateCheck, MissingProgramAndAnInstallInProgressStopTheSearch)
{
    Offer({{"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", SeedTable("Countries.cds")}})}});
    QFile::remove(programFolder + "/quorvane11");
    auto form = Start();
    EXPECT_TRUE(form->lblStatus->text().endsWith("(Code 2)")) << form->lblStatus->text().toStdString();
    EXPECT_EQ(form->lvUpdates->topLevelItemCount(), 0);
    EXPECT_FALSE(form->Ended());
    EXPECT_TRUE(Start("/bg")->Ended());

    InstallFakeProgram(root, "11.2.0");
    qv::platform::ExclusiveLockFile installing; // another service is installing
    installing.Acquire(DataFolder + "skupdater.lock");
    for (const QString argument : {"", "/bg"}) {
        messages.clear();
        EXPECT_TRUE(Start(argument)->Ended()) << argument.toStdString();
        EXPECT_EQ(messages.size(), argument.isEmpty() ? 1 : 0);
    }
    // Checked again at the install itself.
    installing.Release();
    form = Start();
    form->btnDownload->click();
    installing.Acquire(DataFolder + "skupdater.lock");
    messages.clear();
    form->btnInstall->click();
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(messages, QStringList({"Another update service is installing updates. Please try again when it has finished."}));
    ExpectNothingInstalled("locked");
}

// Catches background runs that show a window, notify in the wrong mode, or never end.
TEST_F(UpdateCheck, BackgroundRunsFollowTheUpdateMode)
{
    Offer({{"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", SeedTable("Countries.cds")}})}});
    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, "g_UpdateMode", 1);
    settings.UpdateFile();
    auto form = Start("/bg");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(tray->shown, QStringList({"New updates available. Click here to download them."}));
    EXPECT_FALSE(form->Ended());
    tray->showing = false; // the notification is gone
    EXPECT_TRUE(qv::test::WaitFor([&] { return form->Ended(); }));

    settings.WriteInteger(SettingsSection, "g_UpdateMode", 0); // download, then announce
    settings.UpdateFile();
    tray->shown.clear();
    form.reset(); // one service at a time
    form = Start("/bg");
    EXPECT_EQ(tray->shown, QStringList({"New updates available. Click here to install them."}));
    EXPECT_FALSE(form->Rows()[0].LocalFile.isEmpty());
    emit tray->Clicked(); // the user takes it up
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->btnInstall->isEnabled());
    QApplication::processEvents(QEventLoop::AllEvents, 1500);
    EXPECT_FALSE(form->Ended());

    settings.WriteInteger(SettingsSection, "g_UpdateMode", 2);
    settings.UpdateFile();
    tray->shown.clear();
    form.reset();
    EXPECT_TRUE(Start("/bg")->Ended());
    EXPECT_EQ(tray->shown, QStringList());

    settings.WriteInteger(SettingsSection, "g_UpdateMode", 0);
    settings.UpdateFile();
    server.PutInfo(InfoFile({})); // nothing new
    EXPECT_TRUE(Start("/bg")->Ended());
    EXPECT_EQ(tray->shown, QStringList());
    ExpectNothingInstalled("background");
}

// The program itself in the background: it searches, records the day and ends by itself.
TEST_F(UpdateCheck, ProgramSearchesAndEndsInTheBackground)
{
    server.PutInfo(InfoFile({}));
    QProcess program;
    program.start(QString::fromLocal8Bit(std::getenv("QV_UPDATER")), {"/bg"});
    ASSERT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), Today());
}

// Catches a background check that finds updates on a desktop without a system tray (stock
// GNOME) and ends without a word, counting the check as done: the window tells the user and
// stays, and "g_LastCheck" moves with that. The desktop's own tray stands in (none offscreen).
TEST_F(UpdateCheck, WithoutATrayTheWindowTellsOfUpdates)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    Offer({{"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", SeedTable("Countries.cds")}})}});
    std::unique_ptr<sk::TfrmUpdater> form;
    for (const int mode : {1, 0}) { // notify only; download first
        form.reset(); // one service at a time
        TRegistryIniFile settings;
        settings.WriteInteger(SettingsSection, "g_UpdateMode", mode);
        settings.WriteInteger(SettingsSection, "g_LastCheck", Today() - 3);
        settings.UpdateFile();
        form = sk::StartUpdater({"skupdater", "/bg"}, {programFolder, std::make_shared<sk::TSystemTrayNotifier>()});
        form->OnEnd = [] {};
        ASSERT_TRUE(qv::test::WaitFor([&] { return form->Searched(); })) << mode;
        EXPECT_TRUE(form->isVisible()) << mode;
        EXPECT_FALSE(form->Ended()) << mode;
        EXPECT_FALSE(form->TimerTerminate.isActive()) << mode; // waits for the user, not for a balloon
        EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), Today()) << mode;
        EXPECT_EQ(form->btnDownload->isEnabled(), mode == 1);
        EXPECT_EQ(form->btnInstall->isEnabled(), mode == 0);
    }
    // The window shown, the service speaks to the user as the one started by hand.
    messages.clear();
    form->btnInstall->click();
    EXPECT_EQ(messages, QStringList({"The updates were installed. They take effect when Quorvane 11 is started again."}));
}

// Catches a search that nothing stops: with the information file trickled 2 bytes a second
// the window said "Searching for updates..." for days with every button disabled, Cancel too.
TEST_F(UpdateCheck, CancelStopsASearchThatHangs)
{
    FakeHttpServer slow;
    slow.ServeTrickle("/download/qv11.info");
    slow.Start();
    TRegistryIniFile settings;
    settings.WriteString(SettingsSection, "UpdateServer", slow.url(QString()));
    settings.UpdateFile();
    auto form = sk::StartUpdater({"skupdater"}, {programFolder, tray});
    form->OnEnd = [] {};
    // The search runs inside the event loop; the user's click comes as an event too.
    QString statusWhileSearching;
    bool downloadEnabled = true, cancelEnabled = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (slow.requestsTo("/download/qv11.info").empty())
            return;
        user.stop();
        statusWhileSearching = form->lblStatus->text();
        downloadEnabled = form->btnDownload->isEnabled();
        cancelEnabled = form->btnCancel->isEnabled();
        form->btnCancel->click();
    });
    user.start(20);
    ASSERT_TRUE(qv::test::WaitFor([&] { return form->Searched(); }));
    EXPECT_EQ(statusWhileSearching, "Status: Searching for updates...");
    EXPECT_FALSE(downloadEnabled);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_TRUE(form->Ended());
    EXPECT_TRUE(form->lblStatus->text().endsWith("(Code 12017)")) << form->lblStatus->text().toStdString();
    EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), 0); // no check was made
}

// Catches a background service that a server trickling its answer keeps running for days
// (every start of the program adding one more): the signature, 4 KiB at most, is given up after
// g_Timeout and a second; the failure is reported and counts as the check, so that the next
// one comes when due, not at the next start.
TEST_F(UpdateCheck, ProgramGivesUpOnATrickledAnswerUntilTheNextCheckIsDue)
{
    FakeHttpServer slow;
    const std::string info = InfoFile({}).toStdString();
    slow.server().Get("/download/qv11.info", [&info](const httplib::Request &, httplib::Response &response) {
        response.set_content(info, "application/xml");
    });
    slow.ServeTrickle("/download/qv11.info.sig", 4000);
    slow.Start();
    TRegistryIniFile settings;
    settings.WriteString(SettingsSection, "UpdateServer", slow.url(QString()));
    settings.WriteInteger(SettingsSection, "g_Timeout", 2);
    settings.UpdateFile();
    QProcess program;
    program.start(QString::fromLocal8Bit(std::getenv("QV_UPDATER")), {"/bg"});
    ASSERT_TRUE(program.waitForFinished(120000)) << "still running";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(error.contains("Could not access information file. Error: The operation timed out (Code 12002)"))
        << error.toStdString();
    EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), Today());
}

// Catches a second background service beside one that runs (the program's check raced, or the
// user's window is open), and a service stopped from outside that leaves its lock file and
// private download folder behind.
TEST_F(UpdateCheck, OneServiceAtATimeAndStoppedServicesLeaveNothing)
{
    Offer({{"database=\"STANDARD\" number=\"4.0.1\"", Zip({{"Countries.cds", SeedTable("Countries.cds")}})}});
    {
        qv::platform::ExclusiveLockFile running;
        running.Acquire(UpdateServiceLockFile());
        server.http.clearRequests();
        EXPECT_TRUE(Start("/bg")->Ended());
        EXPECT_TRUE(server.http.requests().empty());
        EXPECT_FALSE(Start()->Ended()); // the user's own search still runs
    }

    FakeHttpServer slow;
    slow.ServeTrickle("/download/qv11.info");
    slow.Start();
    TRegistryIniFile settings;
    settings.WriteString(SettingsSection, "UpdateServer", slow.url(QString()));
    settings.WriteInteger(SettingsSection, "g_LastCheck", 0); // the user's search above counted
    settings.UpdateFile();
    QTemporaryDir temporary;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(std::getenv("QV_UPDATER")), {"/bg"});
    ASSERT_TRUE(qv::test::WaitFor([&] { return !slow.requestsTo("/download/qv11.info").empty(); }));
    EXPECT_TRUE(qv::platform::ExclusiveLockFile::IsLocked(UpdateServiceLockFile()));
    EXPECT_EQ(ReadBytes(UpdateServiceLockFile()), QByteArray::number(program.processId()));
    EXPECT_EQ(QDir(temporary.path()).entryList({"skupdater-*"}, QDir::Dirs | QDir::Hidden).size(), 1);
    program.terminate(); // SIGTERM, as the session's end sends it
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(UpdateServiceLockFile()));
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(TRegistryIniFile().ReadInteger(SettingsSection, "g_LastCheck", 0), 0); // stopped, not checked
}
