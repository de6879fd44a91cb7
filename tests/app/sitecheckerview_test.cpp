// The site checker as the program builds it: the navigation's four site checker entries reach
// the one window and its tools, and its status line reaches the main window.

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
#include "sitechecker/qvSiteChecker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Catches a site checker entry of the navigation that still shows the placeholder, or tools
// chosen by the wrong view number.
TEST(SiteCheckerInProgram, NavigationReachesTheFourTools)
{
    auto program = StartWithLastProject(QStringLiteral("Site.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();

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
    // The whole line fits a window 1,024 pixels wide while no hint is shown.
    form->resize(1024, 700);
    QCoreApplication::processEvents();
    QLabel *message = nullptr;
    for (QLabel *label : form->statusBar()->findChildren<QLabel *>())
        if (label->text() == form->StatusText(1))
            message = label;
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->contentsRect().width(), message->fontMetrics().horizontalAdvance(message->text()));
    program.reset();
    qv::SetInteraction({});
}

} // namespace
