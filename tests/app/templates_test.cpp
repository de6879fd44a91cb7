// The template commands as the program composes them: the project dialogs it installs work on
// the stores its main window creates.

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "ModalDriver.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "projects/qvProjectTemplates.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProjectDialogs.h"
#include "qvShellHooks.h"
#include "templates/qvTemplateProperties.h"
#include "TestEnvironment.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using qv::test::WhenShown;

// Catches stores kept in the working folder instead of the documents folder's AppData,
// "New Template..." writing where the main window's stores do not read, or the template
// boxes not listing what those stores hold.
TEST(ProgramTemplates, NewReportTemplateFromThePropertiesDialogReachesTheSharedStore)
{
    LoadProgramSettings(); // as at start: places the stores' folder in the documents folder
    qv::InstallProjectDialogs();
    TfrmMain form;
    TQVProject project;
    WhenShown<qv::TfrmProjectProperties>([](qv::TfrmProjectProperties *dialog) {
        WhenShown<qv::TfrmTemplateEditor>([](qv::TfrmTemplateEditor *editor) {
            editor->edtReportName->setText(QStringLiteral("Quarterly"));
            editor->btnOK->click();
        });
        EXPECT_TRUE(dialog->Templates->NewTemplate(qv::TTemplateKind::Report));
        EXPECT_EQ(dialog->Editor->cbReportTemplates->currentText(), QStringLiteral("Quarterly"));
        dialog->reject();
    });
    EXPECT_FALSE(qv::Hooks().projectProperties(&project, qv::test::TestHome() + QStringLiteral("/site.sit")));

    const TReportTemplatesStorage *reports = qv::SharedStores()->Reports;
    ASSERT_EQ(reports->GetTemplates()->Count(), 1);
    EXPECT_EQ(reports->GetTemplates()->GetItem(0)->GetName(), QStringLiteral("Quarterly"));
    EXPECT_TRUE(QFile::exists(g_DocumentsPath + QStringLiteral("AppData/Reports.template")));

    qv::TfrmProjectProperties next(&project, QStringLiteral("/docs/site.sit"), nullptr);
    EXPECT_NE(next.Editor->cbReportTemplates->findText(QStringLiteral("Quarterly")), -1);
}
