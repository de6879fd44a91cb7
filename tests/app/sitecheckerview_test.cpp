// The site checker as the program builds it: the navigation's four site checker entries reach
// the one window and its tools, and its status line reaches the main window.

#include "QStringPrinter.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvSiteChecker.h"
#include "qvUpdateCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Catches a site checker entry of the navigation that still shows the placeholder, or tools
// chosen by the wrong view number.
TEST(SiteCheckerInProgram, NavigationReachesTheFourTools)
{
    ResetProgramSettings();
    QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    QDir projects(DefaultDocumentsPath());
    ASSERT_TRUE(projects.mkpath("."));
    const QString file = projects.filePath("Site.sit");
    {
        TQVProject project;
        project.SetURL("http://127.0.0.1:9/");
        project.SaveToFile(file);
        TRegistryIniFile settings;
        settings.WriteInteger(SettingsSection, "g_UpdateMode", qv::kUpdateModeNever);
        settings.WriteString(SettingsSection, "g_LastProject", file);
        settings.WriteBool(SettingsSection, "g_OpenLastProject", true);
    }
    auto program = std::make_unique<qv::TProgram>();
    ASSERT_TRUE(program->Start(false));
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});
    TfrmMain *form = program->MainForm();
    form->show();
    const QDeadlineTimer deadline(10000);
    while (form->CurrentFile() != file && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(form->CurrentFile(), file);

    const std::pair<int, int> viewsToTabs[] = {{0, 0}, {1, 1}, {7, 2}, {8, 3}};
    for (const auto &[view, tab] : viewsToTabs) {
        form->ShowSection(6, view);
        auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(form->AttachedView());
        ASSERT_NE(checker, nullptr) << view;
        EXPECT_EQ(checker->PageControl->currentIndex(), tab);
        EXPECT_EQ(checker->GetActiveView(), view);
    }
    EXPECT_EQ(form->StatusText(1), "Analyzed URLs: 0; Average original document size: 0.00 KB; "
                                   "Average compressed document size: 0.00 KB");
    program.reset();
    qv::SetInteraction({});
}

} // namespace
