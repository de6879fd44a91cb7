// The submission view as the program builds it: "Manual Submission" docks its manual page with
// the field list of the open project, and its Report page writes the submission report through
// the report window's tags into the project's history.

#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "submission/qvSubmission.h"

#include "reports/qvReportPage.h"
#include "reports/qvReportViewTools.h"

#include "browser/WebBrowser2.h"

#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Catches a manual page without its field list or browser, a report page that does not
// generate when turned to, and a report written without the report window's title or table.
TEST(SubmissionViewInProgram, ManualPageAndReportPageWork)
{
    auto program = StartWithLastProject(QStringLiteral("Submitted.sit"), "http://www.submitted.example/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 11);
    auto *view = dynamic_cast<qvSubmission::TfrmSubmission *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PageControl->currentIndex(), qvSubmission::TfrmSubmission::pgManual);
    ASSERT_EQ(view->lvFields->topLevelItemCount(), 15);
    EXPECT_EQ(view->lvFields->topLevelItem(1)->text(0), "URL");
    EXPECT_EQ(view->lvFields->topLevelItem(1)->text(1), "http://www.submitted.example/");
    EXPECT_NE(view->wbBrowser, nullptr);

    view->pcMain->setCurrentIndex(1);
    const QListWidget *history = view->ReportPage()->History();
    ASSERT_EQ(history->count(), 1);
    const QString file = qv::PrefixedReportFile(view->ReportPage()->Folder(), "submission_",
                                                history->item(0)->data(Qt::UserRole).toLongLong());
    QFile report(file);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray html = report.readAll();
    EXPECT_TRUE(html.contains("<title>Submission Report</title>"));
    EXPECT_TRUE(html.contains("report_content")) << "the report window's submission table";
    EXPECT_EQ(view->ReportPage()->ShownFile(), file);

    program.reset();
    qv::SetInteraction({});
}

} // namespace
