// The update service's settings, its style and its settings dialog.

#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "skUpdateSettings.h"

#include "app/qvOptions.h"
#include "app/qvUIStyle.h"
#include "platform/qvRegistry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

class UpdateSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
        ResetProgramSettings();
    }
    void TearDown() override { ResetProgramSettings(); }
};

} // namespace

// Catches "/BG" or a later "/bg" taken for the background start.
TEST(UpdaterStart, OnlyAnExactFirstSlashBgIsTheBackground)
{
    EXPECT_TRUE(sk::IsBackgroundStart({"skupdater", "/bg"}));
    EXPECT_FALSE(sk::IsBackgroundStart({"skupdater", "/BG"}));
    EXPECT_FALSE(sk::IsBackgroundStart({"skupdater", "-x", "/bg"}));
    EXPECT_FALSE(sk::IsBackgroundStart({"skupdater"}));
}

// Catches missing values read as 0 or "" instead of the defaults, and stored values ignored.
TEST_F(UpdateSettings, MissingValuesGiveTheDefaults)
{
    g_Language = 3;
    g_Theme = "Fusion";
    g_LastCheck = 7;
    sk::LoadUpdaterSettings();
    EXPECT_EQ(g_Language, 3); // the current value is the default
    ResetProgramSettings();
    sk::LoadUpdaterSettings();
    EXPECT_EQ(g_Language, 1);
    EXPECT_EQ(g_Theme, "Default");
    EXPECT_EQ(g_LastCheck, 0);
    EXPECT_EQ(g_UpdateInterval, 1);
    EXPECT_EQ(g_UpdateMode, 0);

    TRegistryIniFile settings;
    settings.WriteInteger(SettingsSection, "g_Language", 2);
    settings.WriteString(SettingsSection, "g_Theme", "Fusion Dark");
    settings.WriteInteger(SettingsSection, "g_UpdateMode", 1);
    ASSERT_TRUE(settings.UpdateFile());
    sk::LoadUpdaterSettings();
    EXPECT_EQ(g_Language, 2);
    EXPECT_EQ(g_Theme, "Fusion Dark");
    EXPECT_EQ(g_UpdateMode, 1);
}

// Catches the dialog leaving the interval enabled without automatic checks (or disabled with
// them), OK not storing the choice, Cancel storing it, and the three values written out of
// order or with the language and style the service must not write.
TEST_F(UpdateSettings, DialogTiesTheIntervalToAutomaticChecksAndOkWritesInOrder)
{
    g_UpdateMode = sk::umNoAutoUpdates;
    g_UpdateInterval = 5;
    {
        sk::TfrmUpdateSettings dialog;
        EXPECT_TRUE(dialog.rbNoAutoUpdates->isChecked());
        EXPECT_FALSE(dialog.seInterval->isEnabled());
        EXPECT_FALSE(dialog.lblInterval->isEnabled());
        EXPECT_EQ(dialog.seInterval->value(), 5);
        EXPECT_EQ(dialog.seInterval->maximum(), 30);
        EXPECT_EQ(dialog.seInterval->minimum(), 1);
        dialog.rbAutoPrompt->click();
        EXPECT_TRUE(dialog.seInterval->isEnabled());
        dialog.rbNoAutoUpdates->click();
        EXPECT_FALSE(dialog.seInterval->isEnabled());
        dialog.show();
        QApplication::processEvents();
        EXPECT_NEAR(dialog.seInterval->geometry().center().y(), dialog.lblInterval->geometry().center().y(), 1);
    }

    qv::test::WhenShown<sk::TfrmUpdateSettings>([](sk::TfrmUpdateSettings *dialog) {
        dialog->rbAutoDownload->click();
        dialog->seInterval->setValue(9);
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(sk::ShowUpdateSettings());
    EXPECT_EQ(g_UpdateMode, sk::umNoAutoUpdates);
    EXPECT_EQ(g_UpdateInterval, 5);

    qv::test::WhenShown<sk::TfrmUpdateSettings>([](sk::TfrmUpdateSettings *dialog) {
        dialog->rbAutoPrompt->click();
        dialog->seInterval->setValue(9);
        dialog->btnOK->click();
    });
    ASSERT_TRUE(sk::ShowUpdateSettings());
    EXPECT_EQ(g_UpdateMode, sk::umAutoPrompt);
    EXPECT_EQ(g_UpdateInterval, 9);
    g_LastCheck = 45000;
    g_Language = 4;
    ASSERT_TRUE(sk::SaveUpdaterSettings());
    QFile file(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype last = text.indexOf("g_LastCheck=45000"), interval = text.indexOf("g_UpdateInterval=9"),
                    mode = text.indexOf("g_UpdateMode=1");
    EXPECT_TRUE(last >= 0 && last < interval && interval < mode) << text.toStdString();
    EXPECT_FALSE(text.contains("g_Language")) << text.toStdString();
}

// Catches the service resolving style names differently from the program: "Default" in any
// case is the system style, blanks are ignored, an unknown name changes nothing.
TEST_F(UpdateSettings, StyleNamesResolveAsInTheProgram)
{
    qv::RememberSystemStyle();
    const QString system = QApplication::style()->name();
    g_Theme = "Fusion Dark";
    sk::ApplyUpdaterStyle();
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(53, 53, 53));
    g_Theme = "Carbon Glass";
    sk::ApplyUpdaterStyle();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(53, 53, 53));
    g_Theme = "dEfAuLt";
    sk::ApplyUpdaterStyle();
    EXPECT_EQ(QApplication::style()->name(), system);
}
