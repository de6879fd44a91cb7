// The report window in the program's own composition: registered with the main window, found
// through the view lookup the main window installs, and reached by its close chain.

#include "app/qvOptions.h"
#include "app/qvViewRegistry.h"
#include "host/qvShellHost.h"
#include "qvMainForm.h"
#include "reports/qvReports.h"

#include <gtest/gtest.h>

// Catches a report window the close chain misses (a report file name kept into the next
// project) and a view lookup that does not reach the main window's views.
TEST(ReportWindowInProgram, RegisteredFoundAndClosedWithTheProject)
{
    g_Language = 1;
    TfrmMain form;
    auto *reports = dynamic_cast<qv::TfrmReports *>(form.Views().View(qv::kViewReports));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(qv::frmReports(), reports);
    EXPECT_EQ(qv::FindView(qv::kViewReports), reports);
    EXPECT_FALSE(reports->isVisible());
    reports->SetCurrentFileName(QStringLiteral("/reports/analysis_1.html"));
    form.CloseProject();
    EXPECT_TRUE(reports->CurrentFileName().isEmpty());
}
