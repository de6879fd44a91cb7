// The sitemap generator as the program builds it: the navigation's sitemap entry reaches the
// window, its status line reaches the main window, and saving the project stores its list.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"
#include "sitemaps/qvSiteMapWnd.h"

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
    auto program = StartWithLastProject(QStringLiteral("SiteMap.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();

    form->ShowSection(6, 5);
    auto *generator = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(form->AttachedView());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 0; Selected for Sitemap: 0");
    ASSERT_EQ(generator->AddURLs({"http://127.0.0.1:9/page.html"}), 1);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 1; Selected for Sitemap: 1");
    const QDeadlineTimer fetched(60000);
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
