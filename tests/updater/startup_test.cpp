// Start-up of the update service through its start function (the program itself is started
// against an update server in updatecheck_test.cpp).

#include "EventWait.h"
#include "QStringPrinter.h"
#include "skUpdate.h"
#include "skUpdaterMain.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Catches a background start that shows a window or never ends, and a start by menu (or with
// "/BG") that shows none; the language falls back to English when the stored one is unknown.
// The program folder is empty, so no search reaches a server.
TEST(UpdaterStart, WindowOnlyOutsideTheBackground)
{
    QTemporaryDir programFolder;
    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, "g_Language", 9);
    ASSERT_TRUE(settings.UpdateFile());
    for (const char *argument : {"", "/BG"}) {
        const auto form = sk::StartUpdater(QStringList{"skupdater", argument}, {programFolder.path(), nullptr});
        form->OnEnd = {};
        EXPECT_TRUE(form->isVisible()) << argument;
        EXPECT_EQ(form->windowTitle(), "Quorvane 11 - Search for Updates");
        EXPECT_EQ(g_Language, 1);
    }
    const auto form = sk::StartUpdater({"skupdater", "/bg"}, {programFolder.path(), nullptr});
    form->OnEnd = {};
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(qv::test::WaitFor([&] { return form->Ended(); }));
    ResetProgramSettings();
}
