// The optimisation list as the program builds it: created at start, docked from the
// navigation with the open project's analysis, its counts in the status bar, its filter
// reachable by the reports, and its layout kept in the settings.

#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "engines/qvCrawlTreeModel.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "optimization/qvNoFixEditor.h"
#include "optimization/qvOptimization.h"
#include "reports/qvReportPage.h"
#include "shared/qvAnalysisHistory.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCommandLinkButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Catches the placeholder docked instead of the view, a list not built from the project's
// analysis, counts missing from the status bar, a filter the reports cannot reach, and
// settings written under another section.
TEST(OptimizationInProgram, TheViewDocksWithTheProjectsFindings)
{
    auto program = StartWithLastProject(QStringLiteral("Optimized.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    ASSERT_NE(form->Views().Existing(QString::fromLatin1(qv::kViewOptimization)), nullptr) << "built at start";
    form->ShowSection(1, 1);
    auto *view = dynamic_cast<qvOptimization::TfrmOptimization *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Analysis & Errors Recognition: Analysis Report");
    EXPECT_EQ(view->vtAnalysis->topLevelItemCount(), 6);
    EXPECT_TRUE(form->StatusText(1).startsWith("Optimized: 0 elements; Not optimized: 0 elements")) << form->StatusText(1).toStdString();
    const QModelIndex firstPage = view->ProblemsModel()->index(0, 0);
    ASSERT_TRUE(firstPage.isValid()) << "the project's page in the problems tree";
    EXPECT_FALSE(firstPage.data(Qt::CheckStateRole).isValid()) << "pages are listed, not offered for choosing";
    ASSERT_NE(view->imgStatus, nullptr);
    EXPECT_FALSE(view->imgStatus->pixmap().isNull()) << "the first group's status picture from the data module";

    auto *report = qv::FindViewAs<qv::IOptimizationReport>(qv::kViewOptimization);
    ASSERT_EQ(report, dynamic_cast<qv::IOptimizationReport *>(view));
    TsviValueItem *links = CurrentProject()->AnalysisItem()->FindItem(0x102);
    EXPECT_FALSE(report->IsFiltered(links)) << "no filter applied";

    view->acViewFilter->setChecked(false);
    form->CloseProject();
    EXPECT_FALSE(view->Attach(1)) << "no project, no list";
    program.reset();
    const TRegistryIniFile settings;
    EXPECT_FALSE(settings.ReadBool(QStringLiteral("Optimization"), QStringLiteral("acViewFilter"), true));
    EXPECT_GE(settings.ReadInteger(QStringLiteral("Optimization"), QStringLiteral("ColA_0"), 0), 20);
    qv::SetInteraction({});
}

// Catches a Fix command that does not reach the fix dialog, a submission fix that does not
// bring up the program's submission view, a report tab that writes no report, "History"
// that leaves the history list 0 pixels wide, and a rating chart that drops one of two
// analyses of one minute.
TEST(OptimizationInProgram, FixDialogAndReportTabRunInTheProgram)
{
    auto program = StartWithLastProject(QStringLiteral("Optimized.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(1, 1);
    auto *view = dynamic_cast<qvOptimization::TfrmOptimization *>(form->AttachedView());
    ASSERT_NE(view, nullptr);

    // One date twice, as an older snapshot analysed again gives it.
    const double date = CurrentProject()->AnalysisItem()->GetDate();
    CurrentProject()->RatingHistory = QStringList{qvAnalysis::RatingHistoryLine(date, 82.11),
                                                  qvAnalysis::RatingHistoryLine(date, 85.42)};
    // As the analysis summary's "View Complete Report" asks it.
    auto *pages = qv::FindViewAs<qvAnalysis::IOptimizationPages>(qv::kViewOptimization);
    ASSERT_NE(pages, nullptr);
    pages->ShowReportPage();
    EXPECT_EQ(view->PageControl->currentIndex(), 2);
    ASSERT_FALSE(view->ReportFileName().isEmpty());
    EXPECT_TRUE(QFileInfo(view->ReportFileName()).fileName().startsWith("analysis_"));
    EXPECT_TRUE(QFile::exists(view->ReportFileName()));
    const auto *bars = qobject_cast<QBarSeries *>(view->Chart->chart()->series().value(0));
    ASSERT_TRUE(bars && bars->barSets().size() == 1);
    EXPECT_EQ(bars->barSets()[0]->count(), 2);
    const auto *dates = qobject_cast<QBarCategoryAxis *>(view->Chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->count(), 2) << "a caption for each bar";
    view->ReportPage()->acViewHistory->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->ReportPage()->HistoryShown());
    EXPECT_GE(view->ReportPage()->History()->width(), 120) << "the history list beside the report";

    TsviValueItem *submission = CurrentProject()->AnalysisItem()->FindItem(0x102);
    submission->SetStatus(visCompleted);
    submission->SetFixAction(8);
    view->PageControl->setCurrentIndex(1);
    ASSERT_NE(view->NodeOf(submission), nullptr);
    view->vtAnalysis->setCurrentItem(view->NodeOf(submission));
    ASSERT_TRUE(view->acFix->isEnabled());
    bool shown = false;
    qv::test::WhenShown<qvOptimization::TfrmNoFixEditor>([&shown](qvOptimization::TfrmNoFixEditor *dialog) {
        shown = true;
        dialog->btFix->click();
    });
    view->acFix->trigger();
    EXPECT_TRUE(shown);
    EXPECT_NE(dynamic_cast<qv::ISubmissionCommands *>(form->AttachedView()), nullptr) << "the submission view is docked";
    EXPECT_EQ(submission->GetOptimizationStatus(), osUnknown);
    qv::SetInteraction({});
}

} // namespace
