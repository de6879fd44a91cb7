// The multiple projects wizard and the import list as the program installs them behind the
// main window's commands, on the stores its main window creates.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "ModalDriver.h"
#include "model/qvClassesTemplates.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"
#include "templates/qvTemplateProperties.h"
#include "wizards/qvBulkProjectsWizard.h"
#include "wizards/qvImportProjects.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using qv::test::WhenShown;

// Catches the wizard's command left disabled, "New Template..." adding an empty entry to the
// box or leaving the store locked, and a cancelled wizard reported as having made projects.
TEST(ProgramProjectImports, BulkProjectsCommandOpensTheWizardOnTheSharedStores)
{
    LoadProgramSettings();
    qv::InstallProjectDialogs();
    TfrmMain form;
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    QAction *command = form.Action(QStringLiteral("acBulkProjects"));
    ASSERT_TRUE(command->isEnabled());

    bool shown = false;
    WhenShown<qv::TfrmBulkProjectsWizard>([&](qv::TfrmBulkProjectsWizard *wizard) {
        shown = true;
        WhenShown<qv::TfrmTemplateEditor>([](qv::TfrmTemplateEditor *editor) {
            editor->edtReportName->setText(QStringLiteral("Quarterly"));
            editor->btnOK->click();
        });
        wizard->btnNewReportTemplate->click();
        EXPECT_EQ(wizard->cbReportTemplates->count(), 1) << "names only";
        EXPECT_EQ(wizard->cbReportTemplates->currentText(), QStringLiteral("Quarterly"));
        wizard->btnCancel->click();
    });
    command->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(qv::SharedStores()->Reports->GetTemplates()->Count(), 1);
    EXPECT_TRUE(QDir(AppDataFolder).entryList({QStringLiteral("*.~lock")}, QDir::Files | QDir::Hidden).isEmpty())
        << "the store is unlocked";
    EXPECT_TRUE(QDir(g_DocumentsPath).entryList({QStringLiteral("*.sit")}).isEmpty());
    qv::SetInteraction({});
}

TEST(ProgramProjectImports, ImportHookReturnsTheListedFilesInOrder)
{
    qv::InstallProjectDialogs();
    WhenShown<qv::TfrmImportProjects>([](qv::TfrmImportProjects *dialog) {
        dialog->AddFiles({QStringLiteral("/old/b.sit"), QStringLiteral("/old/a.sit")});
        dialog->btnOK->click();
    });
    EXPECT_EQ(qv::Hooks().importProjects(), QStringList({"/old/b.sit", "/old/a.sit"}));
}
