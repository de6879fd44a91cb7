// The sitemap generator as the program builds it: the navigation's sitemap entry reaches the
// window, its status line reaches the main window, and saving the project stores its list.

#include "QStringPrinter.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvSiteMapWnd.h"
#include "qvUpdateCheck.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Catches the sitemap entry still showing the placeholder, a status line that does not reach
// the main window, and a project save that leaves the window's list unsaved.
TEST(SiteMapWindowInProgram, NavigationOpensTheGeneratorAndSavingStoresItsList)
{
    ResetProgramSettings();
    QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    QDir projects(DefaultDocumentsPath());
    ASSERT_TRUE(projects.mkpath("."));
    const QString file = projects.filePath("SiteMap.sit");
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

    form->ShowSection(6, 5);
    auto *generator = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(form->AttachedView());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 0; Selected for Sitemap: 0");
    ASSERT_EQ(generator->AddURLs({"http://127.0.0.1:9/page.html"}), 1);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 1; Selected for Sitemap: 1");
    const QDeadlineTimer fetched(20000);
    while (generator->LinkCheckManager()->Scanning && !fetched.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const QString list = generator->ListFile();
    ASSERT_FALSE(list.isEmpty());
    QFile::remove(list);
    form->SaveProject();
    EXPECT_TRUE(QFileInfo::exists(list)) << qPrintable(list);
    program.reset();
    qv::SetInteraction({});
}

} // namespace
