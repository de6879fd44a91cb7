// The Tools menu's engine export, engine report wizard and connection test as the program
// installs them: each command is enabled and opens its window over the program's data.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "FakeHttpServer.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"
#include "web/qvWebSettings.h"
#include "wizards/qvConnectTest.h"
#include "wizards/qvEngineWizard.h"
#include "wizards/qvExportEngines.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Triggers the command and runs `act` on the modal window of type Dialog once it is shown.
template <typename Dialog>
bool TriggerAndHandle(QAction *command, const std::function<void(Dialog *)> &act)
{
    bool handled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || handled)
            return;
        handled = true;
        act(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    poll.start(10);
    command->trigger();
    return handled;
}

// Catches a command left disabled or a window that opens without the program's engine table,
// lookup tables or test address.
TEST(EngineTools, CommandsOpenTheirWindowsOverTheProgramsData)
{
    QTemporaryDir data;
    g_Language = 1;
    ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
    qv::InstallProjectDialogs();
    auto form = std::make_unique<TfrmMain>();
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});

    QAction *exportEngines = form->Action(QStringLiteral("acExportEngines"));
    ASSERT_TRUE(exportEngines->isEnabled());
    int countries = 0;
    EXPECT_TRUE(TriggerAndHandle<qv::TfrmExportEngines>(
        exportEngines, [&](qv::TfrmExportEngines *dialog) { countries = dialog->clbCountry->count(); }));
    EXPECT_GT(countries, 1);

    QAction *engineWizard = form->Action(QStringLiteral("acEngineWizard"));
    ASSERT_TRUE(engineWizard->isEnabled());
    QString firstType;
    EXPECT_TRUE(TriggerAndHandle<qv::TfrmEngineWizard>(
        engineWizard, [&](qv::TfrmEngineWizard *wizard) { firstType = wizard->cbType->itemText(0); }));
    EXPECT_EQ(firstType, "Other");

    qv::test::FakeHttpServer site;
    site.server().Get("/ok", [](const httplib::Request &, httplib::Response &res) { res.set_content("success\n", "text/plain"); });
    site.Start();
    g_ConnectionTestURL = site.url("/ok");
    QAction *testConnection = form->Action(QStringLiteral("acTestConnect"));
    ASSERT_TRUE(testConnection->isEnabled());
    QString log;
    int result = -1;
    EXPECT_TRUE(TriggerAndHandle<qv::TfrmConnectTest>(testConnection, [&](qv::TfrmConnectTest *wizard) {
        wizard->btnNext->click();
        log = wizard->memLog->toPlainText();
        wizard->btnNext->click();
        result = wizard->result();
    }));
    EXPECT_EQ(log, "The wizard has found no connection problems");
    EXPECT_EQ(result, QDialog::Accepted);

    qv::SetInteraction({});
    qv::Hooks() = qv::ShellHooks();
    form.reset();
    qv::FreeDataModule();
    ResetProgramSettings();
}

} // namespace
