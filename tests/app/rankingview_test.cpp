// The ranking view as the program builds it: the navigation's "Query Search Engines" docks it
// on its query page with the open project's lists, "Ranking Status" on its results, its texts
// reach the header and the status bar, the report window finds its queries, a run deleted from
// the history keeps its report until the project is saved, project files that share the
// reports show each run its own, and long texts are shown cut.

#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestFiles.h"
#include "qvGeneralReportContent.h"
#include "ranking/qvRanking.h"
#include "reports/qvReportPage.h"

#include "app/qvReportSources.h"
#include "host/qvShellHost.h"
#include "model/qvClassesCollections.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The ranking view docked on its Rank Status page, questions answered Yes (a delete goes ahead).
qvRanking::TfrmRanking *DockRankStatus(TfrmMain *form)
{
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    form->ShowSection(5, 1);
    return dynamic_cast<qvRanking::TfrmRanking *>(form->AttachedView());
}

// Catches the placeholder docked for the ranking, a view that does not see the open project,
// Rank Status that opens on the query page, and a view the report window cannot find.
TEST(RankingViewInProgram, NavigationDocksTheQueryAndTheStatusPages)
{
    auto program = StartWithLastProject(QStringLiteral("Ranked.sit"), "http://www.ranked.example/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(5, 0);
    auto *view = dynamic_cast<qvRanking::TfrmRanking *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Pages()->currentIndex(), qvRanking::TfrmRanking::pgQuery);
    ASSERT_EQ(view->lvURLs->count(), 1);
    EXPECT_EQ(view->lvURLs->item(0)->text(), "http://www.ranked.example/");
    EXPECT_EQ(form->HeaderText(), "Ranking Analysis: Query Search Engines");
    EXPECT_EQ(form->StatusText(1), "Selected URLs: 1; Search engines: 0; Keywords: 0; Max. ranking results: 10");
    EXPECT_FALSE(view->acStartQuery->isEnabled()) << "no keyword, no engine";

    ASSERT_TRUE(qv::ExecuteMainAction("acRankingStatus"));
    EXPECT_EQ(form->AttachedView(), view);
    EXPECT_EQ(view->Pages()->currentIndex(), qvRanking::TfrmRanking::pgRankStatus);
    EXPECT_EQ(form->HeaderText(), "Ranking Analysis: Rank Status");
    EXPECT_EQ(qv::FindViewAs<qv::IRankingQuery>(qv::kViewRanking), view);

    form->CloseProject();
    EXPECT_EQ(view->lvURLs->count(), 0);
    EXPECT_EQ(view->QueryItems(), nullptr);
    program.reset();
    qv::SetInteraction({});
}

// Catches the program's ranking view dropping a recent address for one added in other letters:
// "…/GT" took the place of "…/gt", another page of the site.
TEST(RankingViewInProgram, RecentAddressesInOtherLettersAreBothKept)
{
    auto program = StartWithLastProject(QStringLiteral("Ranked.sit"), "http://www.ranked.example/");
    ASSERT_NE(program, nullptr);
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    TfrmMain *form = program->MainForm();
    form->ShowSection(5, 0);
    auto *view = dynamic_cast<qvRanking::TfrmRanking *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddURL(QStringLiteral("http://www.ranked.example/gt")));
    view->lvURLs->item(1)->setSelected(true);
    view->DeleteSelectedURLs();
    ASSERT_TRUE(view->AddURL(QStringLiteral("http://www.ranked.example/GT")));
    QStringList recent;
    for (int i = 0; i < view->cbURL->count(); ++i)
        recent << view->cbURL->itemText(i);
    EXPECT_EQ(recent, QStringList({"http://www.ranked.example/GT", "http://www.ranked.example/gt"}));
    program.reset();
    qv::SetInteraction({});
}

// Catches a run deleted from the Rank Status history that, the project closed without saving,
// comes back with the report of the later run of its minute: the delete moved that report into
// the deleted run's place at once, and both the Report tab and the general report read it.
TEST(RankingViewInProgram, ADeletedRunThatIsNotSavedKeepsItsReport)
{
    const QString file = QDir(DefaultDocumentsPath()).filePath(QStringLiteral("Runs.sit"));
    const QDateTime minute(QDate(2026, 12, 16), QTime(9, 41));
    const int number = qv::ReportNumberOf(minute);
    {
        TQVProject project;
        project.SetURL(QStringLiteral("http://www.ranked.example/"));
        for (int second : {10, 20})
            project.GetRankHistoryItems()->Add()->SetQueryDate(qv::DateTimeToDayNumber(minute.addSecs(second)));
        const QDir reports(qv::GetReportFolder(&project)); // gives the project its data folder
        ASSERT_TRUE(QDir().mkpath(DefaultDocumentsPath()) && reports.mkpath(QStringLiteral(".")));
        project.SaveToFile(file);
        for (const auto &[name, run] : {std::pair{QStringLiteral("ranking_%1.html"), "first run"},
                                        {QStringLiteral("ranking_%1_2.html"), "second run"}})
            ASSERT_TRUE(qv::test::WriteBytes(reports.filePath(name.arg(number)),
                                             QByteArray("<html><body><div id=report_content>") + run +
                                                 "</div></body></html>"));
    }
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    qvRanking::TfrmRanking *view = DockRankStatus(form);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lvRankHistory->count(), 2);
    view->lvRankHistory->setCurrentRow(0);
    view->acDelete->trigger();
    ASSERT_EQ(view->lvRankHistory->count(), 1);

    form->AskSaveChanges = [] { return TfrmMain::kAnswerDoNotSave; };
    form->Action(QStringLiteral("acCloseProject"))->trigger();
    ASSERT_FALSE(form->HasProject());
    form->OpenProjectFile(file);
    form->ShowSection(5, 1);
    ASSERT_EQ(view->lvRankHistory->count(), 2);
    view->ShowPage(qvRanking::TfrmRanking::pgReport);
    view->ShowHistoryEntry(0);
    const QByteArray shown = qv::test::ReadBytes(view->ReportPage()->ShownFile());
    EXPECT_TRUE(shown.contains("first run")) << shown.toStdString();
    const QByteArray general =
        qv::BuildReportContent(form->CurrentProject(), qv::GetReportFolder(form->CurrentProject()), {{2, number}});
    EXPECT_TRUE(general.contains("first run") && !general.contains("second run")) << general.toStdString();
    form->CloseProject();
    program.reset();
    qv::SetInteraction({});
}

// Catches the reports of one data folder swapped between a project file and its copy saved
// with "Save As" (which keeps the identifier, so both share the folder) after a run was deleted
// without saving: the copy's save moved the later runs' reports forward, and the old file,
// opened again, showed the deleted run the next run's report on the Report tab and in the
// general report, and that run the one after it's.
TEST(RankingViewInProgram, FilesSavedUnderAnotherNameShowEachRunItsOwnReport)
{
    const QDir documents(DefaultDocumentsPath());
    const QString file = documents.filePath(QStringLiteral("Shared.sit"));
    const QString copy = documents.filePath(QStringLiteral("Shared copy.sit"));
    const QDateTime minute(QDate(2026, 12, 16), QTime(10, 5));
    const QStringList keywords{QStringLiteral("hotel"), QStringLiteral("jacket"), QStringLiteral("kettle")};
    {
        TQVProject project;
        project.SetURL(QStringLiteral("http://www.ranked.example/"));
        for (int run = 0; run < keywords.size(); ++run) {
            TRankHistoryItem *entry = project.GetRankHistoryItems()->Add();
            entry->SetQueryDate(qv::DateTimeToDayNumber(minute.addSecs(10 * (run + 1))));
            TEngineQueryItem *query = entry->GetQueries()->Add();
            query->SetKeyword(keywords[run]);
            query->SetEngine(QStringLiteral("Engine A"));
            query->SetStatus(qvTypes::tsCompleted);
            query->SetTopPosition(1);
            query->SetURLs({QStringLiteral("1=http://www.ranked.example/ ")});
        }
        qv::GetReportFolder(&project); // gives the project its data folder, which the file names
        ASSERT_TRUE(documents.mkpath(QStringLiteral(".")));
        project.SaveToFile(file);
    }
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    qvRanking::TfrmRanking *view = DockRankStatus(form);
    ASSERT_NE(view, nullptr);
    view->ShowPage(qvRanking::TfrmRanking::pgReport);
    // Each run's Report tab shows its keyword and no other run's.
    const auto expectOwnReports = [&](const QStringList &runs, const char *which) {
        ASSERT_EQ(view->lvRankHistory->count(), runs.size()) << which;
        for (int run = 0; run < runs.size(); ++run) {
            view->ShowHistoryEntry(run);
            const QByteArray shown = qv::test::ReadBytes(view->ReportPage()->ShownFile());
            for (const QString &keyword : keywords)
                EXPECT_EQ(shown.contains("Search Term: " + keyword.toUtf8()), keyword == runs[run])
                    << which << ", run " << runs[run].toStdString() << ": " << keyword.toStdString();
        }
    };
    // The general report's ranking report of the minute: the first run's.
    const auto expectGeneralReport = [&](const QString &first, const char *which) {
        const QByteArray general = qv::BuildReportContent(form->CurrentProject(), qv::GetReportFolder(form->CurrentProject()),
                                                          {{2, qv::ReportNumberOf(minute)}});
        for (const QString &keyword : keywords)
            EXPECT_EQ(general.contains("Search Term: " + keyword.toUtf8()), keyword == first)
                << which << ": " << keyword.toStdString();
    };
    expectOwnReports(keywords, "written");

    view->lvRankHistory->setCurrentRow(0);
    view->acDelete->trigger();
    ASSERT_EQ(view->lvRankHistory->count(), 2);
    form->SaveProjectAs(copy);
    ASSERT_EQ(form->CurrentFile(), copy);

    form->OpenProjectFile(file);
    ASSERT_EQ(form->CurrentFile(), file);
    expectGeneralReport(keywords[0], "the old file opened again");
    form->ShowSection(5, 1);
    view->ShowPage(qvRanking::TfrmRanking::pgReport);
    expectOwnReports(keywords, "the old file opened again");

    form->OpenProjectFile(copy);
    ASSERT_EQ(form->CurrentFile(), copy);
    expectGeneralReport(keywords[1], "the copy opened again");
    form->ShowSection(5, 1);
    view->ShowPage(qvRanking::TfrmRanking::pgReport);
    expectOwnReports(keywords.mid(1), "the copy opened again");
    form->CloseProject();
    program.reset();
    qv::SetInteraction({});
}

// Catches the view laying out the project's long texts whole (a primary keyword of 10 MiB held
// the window for minutes): the lists, the Rank Status filters and the chart title show them
// cut, and the view stores them whole.
TEST(RankingViewInProgram, LongTextsAreShownCutAndStoredWhole)
{
    const QString address = QStringLiteral("http://www.ranked.example/") + QString(40000, u'a');
    const QString keyword(40000, u'k');
    auto program = StartWithSavedProject(QStringLiteral("Long.sit"), [&](TQVProject &project) {
        project.SetURL(address);
        project.SetPrimaryKeyword(keyword);
        project.SetSelectedEngines({QStringLiteral("Google (US)")});
    });
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(5, 0);
    auto *view = dynamic_cast<qvRanking::TfrmRanking *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->lvURLs->count(), 1);
    ASSERT_EQ(view->lvKeywords->count(), 1);
    EXPECT_EQ(view->lvURLs->item(0)->text().size(), kShownTextChars);
    EXPECT_EQ(view->lvKeywords->item(0)->text().size(), kShownTextChars);

    view->lvKeywords->item(0)->setCheckState(Qt::Checked); // stores the lists
    const TQVProject *project = form->CurrentProject();
    // Compared, not printed: a failure would print 40,000 letters.
    EXPECT_TRUE(project->GetSelectedKeywords() == QStringList{keyword}) << "stored cut";
    EXPECT_TRUE(project->GetUserURLs() == QStringList{address}) << "stored cut";

    ASSERT_TRUE(qv::ExecuteMainAction("acRankingStatus"));
    for (QComboBox *filter : {view->cbWebDomain, view->cbKeywordQuery}) {
        ASSERT_EQ(filter->count(), 1);
        EXPECT_EQ(filter->currentText().size(), kShownTextChars);
    }
    const QString title = view->Chart->chart()->title();
    EXPECT_TRUE(title.contains(CutForDisplay(keyword))) << title.left(80).toStdString();
    EXPECT_LT(title.size(), 2 * kShownTextChars);
    program.reset();
    qv::SetInteraction({});
}

} // namespace
