// The main window's own commands: the automatic update check, interface styles and the
// About box.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "platform/qvRegistry.h"
#include "qvAboutQV.h"
#include "qvHelp.h"
#include "qvMainForm.h"
#include "app/qvOptions.h"
#include "app/qvUIStyle.h"
#include "app/qvUtilsFolders.h"
#include "platform/qvLockFile.h"
#include "qvUpdateCheck.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "web/qvWebSettings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A stand-in update service that writes its arguments to a file.
class FakeUpdater {
public:
    FakeUpdater()
    {
        TfrmMain::UpdaterPath = dir.filePath("skupdater");
        QFile script(TfrmMain::UpdaterPath);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\necho \"started $*\" > \"$(dirname \"$0\")/args.txt\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~FakeUpdater() { TfrmMain::UpdaterPath.clear(); }
    // The arguments it was started with; empty when it was not started.
    QString Arguments() const
    {
        // The shell makes the file before echo writes to it: wait for the whole line.
        QByteArray line;
        qv::test::WaitFor([&] {
            QFile args(dir.filePath("args.txt"));
            line = args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
            return line.endsWith('\n');
        });
        return QString::fromUtf8(line).trimmed();
    }
    QTemporaryDir dir;
};

} // namespace

// Catches a check that starts too early, too late, or despite the "never" mode.
TEST(UpdateCheck, DueAfterTheIntervalUnlessModeIsNever)
{
    struct Case { int today, last, interval, mode; bool due; };
    const Case cases[] = {
        {46000, 45999, 1, 0, true}, {46000, 46000, 1, 0, false}, {46000, 45993, 7, 1, true},
        {46000, 45994, 7, 1, false}, {46000, 0, 1, 2, false},
        {46000, -2147483647, 2147483647, 0, true}, // no overflow on a damaged setting
    };
    for (const Case &c : cases)
        EXPECT_EQ(qv::IsUpdateCheckDue(c.today, c.last, c.interval, c.mode), c.due)
            << c.today << " " << c.last << " " << c.interval << " " << c.mode;
}

// Catches the update service started without "/bg", or started when not due.
TEST(UpdateCheck, MainWindowStartsTheServiceInTheBackgroundWhenDue)
{
    TfrmMain form;
    {
        FakeUpdater updater;
        g_UpdateMode = 0;
        g_UpdateInterval = 1;
        g_LastCheck = qv::DayNumber(QDate::currentDate());
        EXPECT_FALSE(form.RunAutomaticUpdateCheck());
        g_LastCheck -= 1;
        EXPECT_TRUE(form.RunAutomaticUpdateCheck());
        EXPECT_EQ(updater.Arguments(), "started /bg");
    }
    {
        FakeUpdater updater;
        g_UpdateMode = 2;
        EXPECT_FALSE(form.RunAutomaticUpdateCheck());
        form.Action("acSearchForUpdates")->trigger(); // the menu command still works
        EXPECT_EQ(updater.Arguments(), "started");
    }
    ResetProgramSettings();
}

// Catches every start of the program adding one more update service while one hangs on a
// server that trickles its answer (three starts: three services): the running service holds its
// lock, and the program starts none beside it.
TEST(UpdateCheck, NoSecondServiceWhileOneRuns)
{
    qv::test::FakeHttpServer slow;
    slow.ServeTrickle("/download/qv11.info");
    slow.Start();
    TRegistryIniFile settings;
    settings.WriteString(SettingsSection, "UpdateServer", slow.url(QString()));
    ASSERT_TRUE(settings.UpdateFile());
    TfrmMain::UpdaterPath = QString::fromLocal8Bit(std::getenv("QV_UPDATER"));
    g_UpdateMode = 0;
    g_UpdateInterval = 1;
    g_LastCheck = qv::DayNumber(QDate::currentDate()) - 1;
    TfrmMain form;
    ASSERT_TRUE(form.RunAutomaticUpdateCheck());
    ASSERT_TRUE(qv::test::WaitFor([&] { return !slow.requestsTo("/download/qv11.info").empty(); }));
    EXPECT_FALSE(form.RunAutomaticUpdateCheck()); // the second start of the program
    EXPECT_FALSE(form.RunAutomaticUpdateCheck()); // the third

    // Stopped as the session's end stops it, the service ends and takes its lock along.
    QFile lock(UpdateServiceLockFile());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    const int service = lock.readAll().toInt();
    ASSERT_GT(service, 0);
    ::kill(service, SIGTERM);
    EXPECT_TRUE(qv::test::WaitFor([] { return !QFileInfo::exists(UpdateServiceLockFile()); }));
    EXPECT_EQ(slow.requestsTo("/download/qv11.info").size(), 1u);
    TfrmMain::UpdaterPath.clear();
    settings.DeleteKey(SettingsSection, "UpdateServer");
    settings.UpdateFile();
    ResetProgramSettings();
}

// Catches "Default" in other letter cases loading a named style, and names with blanks not found.
TEST(UIStyle, DefaultIsTheSystemStyleAndBlanksAreIgnored)
{
    qv::RememberSystemStyle();
    const QString system = QApplication::style()->name();
    EXPECT_TRUE(qv::ApplyUIStyle("Fusion Dark"));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(53, 53, 53));
    EXPECT_TRUE(qv::ApplyUIStyle("DEFAULT"));
    EXPECT_EQ(QApplication::style()->name(), system);
    EXPECT_TRUE(qv::ApplyUIStyle("fusiondark"));
    EXPECT_FALSE(qv::ApplyUIStyle("Carbon Glass"));
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion"); // unknown name changes nothing
    qv::ApplyUIStyle("Default");
}

// Catches a box that can be pushed off the screen, or a correction on the wrong edge.
TEST(AboutBox, KeepsTenPixelsInsideTheWorkArea)
{
    const QRect area(0, 0, 1000, 800);
    struct Case { QRect frame; QPoint expected; };
    const Case cases[] = {
        {QRect(100, 100, 300, 200), QPoint(100, 100)},
        {QRect(900, 100, 300, 200), QPoint(690, 100)},
        {QRect(-50, 700, 300, 200), QPoint(10, 590)},
        {QRect(5, 2, 300, 200), QPoint(10, 10)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeepInsideWorkArea(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
}

// Catches a missing database version showing as empty, the stored one being ignored, and the
// package the update service installed ("DB") not shown.
TEST(AboutBox, ShowsProgramAndDatabaseVersion)
{
    {
        TfrmAbout box;
        EXPECT_EQ(box.VersionText(), "Program Version: 11.0.0\nDatabase Version: 4.0.0");
    }
    TRegistryIniFile settings;
    settings.WriteString("db.inf", "Version", "4.2.7");
    settings.UpdateFile();
    {
        TfrmAbout box;
        EXPECT_TRUE(box.VersionText().endsWith("Database Version: 4.2.7")) << box.VersionText().toStdString();
    }
    settings.WriteString(QString(), "DB", "4.0.1");
    settings.UpdateFile();
    TfrmAbout box;
    EXPECT_TRUE(box.VersionText().endsWith("Database Version: 4.0.1")) << box.VersionText().toStdString();
    settings.EraseSection("db.inf");
    settings.DeleteKey(QString(), "DB");
    settings.UpdateFile();
}

// Catches help in the wrong language, or a language without its page.
TEST(Help, EachLanguageHasItsOwnPage)
{
    QTemporaryDir dir;
    struct Case { int language; const char *file; const char *title; };
    const Case cases[] = {
        {1, "Help.html", "Quorvane 11 Help"}, {2, "Hilfe.html", "Hilfe zu Quorvane 11"},
        {3, "Aide.html", "Aide de Quorvane 11"}, {4, "Ayuda.html", "Ayuda de Quorvane 11"},
        {7, "Help.html", "Quorvane 11 Help"},
    };
    for (const Case &c : cases) {
        const QString page = qv::ExtractHelpPage(c.language, dir.path());
        EXPECT_EQ(QFileInfo(page).fileName(), c.file) << c.language;
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.language;
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(c.title))) << c.language;
    }
}

// Catches help pages written at a fixed name in the shared temporary folder, where another
// user could have put a page (or a link) first.
TEST(Help, PagesGoToThePrivateRuntimeFolder)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    EXPECT_TRUE(qv::HelpFolder().startsWith(runtime + "/")) << qv::HelpFolder().toStdString();
}

// Catches the raw key shown as a Help > Products item and a product address fixed in the text.
TEST(Help, ProductItemsHaveTextsAndLeadToTheMakerSite)
{
    for (int language = 1; language <= 4; ++language) {
        const QString text = qv::TextTable::Text(QStringLiteral("qvMainForm"), QStringLiteral("mnuProductUpdater"), language);
        EXPECT_FALSE(text.isEmpty() || text == QLatin1String("mnuProductUpdater")) << language;
    }
    const QString saved = g_MakerSite;
    g_MakerSite = QStringLiteral("http://127.0.0.1:9");
    for (const char *item : {"mnuProductQuorvane", "mnuProductUpdater", "mnuKnowledgeBase"})
        EXPECT_TRUE(qv::SupportLinkAddress(QString::fromLatin1(item)).startsWith(QLatin1String("http://127.0.0.1:9/")))
            << item << " " << qv::SupportLinkAddress(QString::fromLatin1(item)).toStdString();
    EXPECT_TRUE(qv::SupportLinkAddress(QStringLiteral("mnuEmail")).startsWith(QLatin1String("mailto:")));
    g_MakerSite = saved;
}

// Catches support links leading to a site that never resolves while report footers named
// another: every link to the maker follows the one setting "MakerSite".
TEST(Help, SupportLinksAndReportFootersFollowTheMakerSite)
{
    const QString saved = g_MakerSite;
    g_MakerSite = QStringLiteral("https://maker.test");
    for (const char *item : {"mnuForum", "mnuKnowledgeBase", "mnuProductQuorvane"})
        EXPECT_TRUE(qv::SupportLinkAddress(QString::fromLatin1(item)).startsWith(QLatin1String("https://maker.test/")))
            << item << " " << qv::SupportLinkAddress(QString::fromLatin1(item)).toStdString();
    EXPECT_EQ(qv::SupportLinkAddress(QStringLiteral("mnuEmail")), QStringLiteral("mailto:") + g_SupportEmail);
    qv::LoadSharedTexts();
    EXPECT_TRUE(strSReportFooter.contains(QLatin1String("href=\"https://maker.test/\""))) << strSReportFooter.toStdString();
    EXPECT_TRUE(strSReportFooter.contains(QLatin1String(">maker.test<"))) << strSReportFooter.toStdString();
    EXPECT_TRUE(strSReportDescH.contains(QLatin1String("https://maker.test/quorvane/"))) << strSReportDescH.toStdString();
    g_MakerSite = saved;
    qv::LoadSharedTexts();
}

// Catches File > Import enabled while its converter is missing, failing with a Windows library
// name and no advice; and a main window that Ctrl+Q did not close.
TEST(MainWindowCommands, ImportSaysWhatItNeedsAndCtrlQQuits)
{
    TfrmMain form;
    QAction *import = form.Action(QStringLiteral("acImportOld"));
    EXPECT_FALSE(import->isEnabled());
    EXPECT_TRUE(import->toolTip().contains(QLatin1String("converter library"))) << import->toolTip().toStdString();
    EXPECT_FALSE(import->toolTip().contains(QLatin1String(".dll")));
    EXPECT_EQ(form.Action(QStringLiteral("acExit"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

