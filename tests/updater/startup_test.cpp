// Start-up of the update service: in the program itself and through its start function.

#include "QStringPrinter.h"
#include "skUpdate.h"
#include "skUpdaterMain.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Processes events until `done` holds or five seconds have passed.
template <typename Done>
bool Settle(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

// Catches a background start that shows a window or never ends, and a start by menu (or with
// "/BG") that shows none; the language falls back to English when the stored one is unknown.
TEST(UpdaterStart, WindowOnlyOutsideTheBackground)
{
    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, "g_Language", 9);
    ASSERT_TRUE(settings.UpdateFile());
    for (const char *argument : {"", "/BG"}) {
        const auto form = sk::StartUpdater(QStringList{"skupdater", argument});
        form->OnEnd = {};
        EXPECT_TRUE(form->isVisible()) << argument;
        EXPECT_EQ(form->windowTitle(), "Quorvane 11 - Search for Updates");
        EXPECT_EQ(g_Language, 1);
    }
    const auto form = sk::StartUpdater({"skupdater", "/bg"});
    form->OnEnd = {};
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(Settle([&] { return form->Ended(); }));
    ResetProgramSettings();
}

// Catches the program itself hanging or failing in the background.
TEST(UpdaterStart, ProgramEndsByItselfInTheBackground)
{
    QProcess program;
    program.start(QString::fromLocal8Bit(std::getenv("QV_UPDATER")), {"/bg"});
    ASSERT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
