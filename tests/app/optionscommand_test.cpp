// The options dialog in the program as main() builds it: the main window's Options command
// and the feature libraries' entry both reach it.

#include "app/qvOptions.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "platform/qvRegistry.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvOptionsDialog.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <gtest/gtest.h>

using qv::test::WhenShown;

// Catches an Options command that opens another page or does not apply the confirmed language
// and style, and a feature library's entry that lands nowhere.
TEST(OptionsCommand, OpensTheGeneralPageAndAppliesLanguageAndStyle)
{
    ResetProgramSettings();
    {
        TRegistryIniFile settings; // no automatic update check: it would start the update service
        settings.WriteInteger(SettingsSection, QStringLiteral("g_UpdateMode"), qv::kUpdateModeNever);
    }
    ASSERT_TRUE(QDir().mkpath(DefaultDocumentsPath()));
    qv::TProgram program;
    ASSERT_TRUE(program.Start(false));
    TfrmMain *form = program.MainForm();
    form->show();

    int page = -1;
    WhenShown<qv::TfrmOptions>([&page](qv::TfrmOptions *dialog) {
        page = dialog->PageControl->currentIndex();
        dialog->cbLanguage->setCurrentIndex(1); // German
        dialog->cbTheme->setCurrentIndex(dialog->cbTheme->findText(QStringLiteral("Fusion")));
        WhenShown<QMessageBox>([](QMessageBox *note) { note->accept(); }); // the restart note
        dialog->btnOK->click();
    });
    form->Action(QStringLiteral("acOptions"))->trigger();
    EXPECT_EQ(page, qv::opGeneral);
    EXPECT_EQ(g_Language, 2);
    EXPECT_EQ(g_Theme, QStringLiteral("Fusion"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    WhenShown<qv::TfrmOptions>([&page](qv::TfrmOptions *dialog) {
        page = dialog->PageControl->currentIndex();
        dialog->btnCancel->click();
    });
    EXPECT_FALSE(qv::ShowOptionsPage(qv::opBacklinks));
    EXPECT_EQ(page, qv::opBacklinks);
}
