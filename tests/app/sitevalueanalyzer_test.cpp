// The site value analyzer in the program as main() builds it: the off-page library is
// registered, and the analyzer's window runs while the main window is disabled.

#include "FakeSiteValueWorld.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "host/qvShellHost.h"
#include "qvOffpageRegistration.h"
#include "sitevalue/qvSVIAnalyzer.h"
#include "sitevalue/qvSVIFactorTree.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Catches a main window that stays usable during a run (the user could start other work on the
// same browsers) or stays disabled after it, and an analyzer window left behind.
TEST(SiteValueInProgram, AnalyzerRunsWhileTheMainWindowIsDisabled)
{
    auto program = StartWithLastProject(QStringLiteral("Rated.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(qvOffpage::IsOffpageRegistered());
    QWidget *main = qv::MainWindow();
    ASSERT_EQ(main, program->MainForm());

    qv::test::FakeSiteValueWorld world; // after the start, which reads the settings it changes
    world.checkReply = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString()
                       + "\r\n250000\r\n3/40";
    TsviProject project;
    InitProject2(project);
    project.SetURL(world.SiteURL(1));

    QString caption;
    bool mainEnabledDuringRun = true, analyzerEnabled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *analyzer = qobject_cast<qvSVIAnalyzer::TfrmSVIAnalyzer *>(window); analyzer && analyzer->isVisible()) {
                caption = analyzer->windowTitle();
                analyzerEnabled = analyzer->isEnabled();
                mainEnabledDuringRun = main->isEnabled();
            }
    });
    watch.start(0);
    QString error;
    EXPECT_TRUE(qvSVIAnalyzer::AnalyzeSiteValue(project, error)) << error.toStdString();
    watch.stop();

    EXPECT_EQ(caption, "Site Rating Analyzer - " + world.SiteURL(1));
    EXPECT_TRUE(analyzerEnabled);
    EXPECT_FALSE(mainEnabledDuringRun);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_EQ(project.Rating(), 250000);
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<qvSVIAnalyzer::TfrmSVIAnalyzer *>(window), nullptr);
    program.reset();
    qv::SetInteraction({});
}

} // namespace
