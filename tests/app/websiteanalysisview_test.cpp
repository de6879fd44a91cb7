// The website analysis as the program builds it: the view exists from the start, docks with the
// open project's check tree filled from the catalogue and the shipped rating defaults, answers
// the catalogue questions of the options dialog and the reports (also with no project open), and refuses to dock without a
// project. The library's SEO check list pane sits in the projects window when it is switched on.

#include "AnalysisFixtureSite.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "app/qvAnalysisProvider.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "website/qvAnalysSummary.h"
#include "website/qvAnalysis.h"
#include "checklist/qvSEOCheckList.h"
#include "model/qvProjectTasks.h"
#include "qvProjects.h"
#include "web/qvUtilsText.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Catches the placeholder docked instead of the view, a tree not built from the catalogue (no
// titles, the shipped importances lost), a selection count that misses checks, no way from
// the view to the optimisation view, and a catalogue the options dialog and reports cannot
// reach.
TEST(WebsiteAnalysisInProgram, TheViewDocksWithTheProjectsCheckTree)
{
    auto program = StartWithLastProject(QStringLiteral("Analysed.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    ASSERT_NE(form->Views().Existing(QString::fromLatin1(qv::kViewAnalysis)), nullptr) << "built at start";
    form->ShowSection(1, 0);
    auto *view = dynamic_cast<qvAnalysis::TfrmAnalysis *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Analysis & Errors Recognition: Website Analysis");
    EXPECT_EQ(view->vtAnalysis->topLevelItemCount(), 6);
    EXPECT_EQ(form->StatusText(1), "62 of 62 Analysis elements selected");
    EXPECT_TRUE(view->acStartAnalysis->isEnabled());

    TsviValueItem *links = CurrentProject()->AnalysisItem()->FindItem(0x102);
    QTreeWidgetItem *node = view->NodeOf(links);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "Links Checker");
    EXPECT_EQ(node->text(4), "Very Important");

    // Unticking a check reaches its item, the count and the group's state.
    node->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(links->GetChecked());
    EXPECT_EQ(form->StatusText(1), "61 of 62 Analysis elements selected");
    EXPECT_EQ(node->parent()->checkState(0), Qt::PartiallyChecked);

    // The tool bar leads on to the findings: the optimisation view docks.
    ASSERT_TRUE(view->ToolBar->actions().contains(view->acGoToOptimization));
    view->acGoToOptimization->trigger();
    EXPECT_EQ(form->AttachedView(), form->Views().Existing(QString::fromLatin1(qv::kViewOptimization)));
    EXPECT_NE(form->AttachedView(), nullptr);
    form->ShowSection(1, 0);

    // The library's registration installed the catalogue for the levels below.
    EXPECT_TRUE(qv::CanRunWebsiteAnalysis());
    qv::IAnalysisCatalogue *catalogue = qv::AnalysisCatalogue();
    ASSERT_NE(catalogue, nullptr);
    TsviValueItem item;
    item.SetID(0x753);
    catalogue->InitializeItem(&item);
    EXPECT_EQ(item.GetTitle(), "Content length");
    EXPECT_EQ(catalogue->GroupIndexToCategory(3), "Meta Tags");

    form->CloseProject();
    EXPECT_FALSE(view->Attach(0)) << "no project, no analysis";
    TsviValueItem ranking;
    ranking.SetID(0x601);
    catalogue->InitializeItem(&ranking);
    EXPECT_EQ(ranking.GetDescription(), "Retrieves top 50 results for \"keyword\" from  search.")
        << "the stand-in project while none is open";
    program.reset();
    qv::SetInteraction({});
}

// Catches a summary shown while the run still holds the view, so that its "Go to Optimization
// Area" leaves the user where he was.
TEST(WebsiteAnalysisInProgram, SummaryLeadsToTheOptimisationViewAfterARun)
{
    qv::test::AnalysisFixtureSite site;
    auto program = StartWithLastProject(QStringLiteral("Summary.sit"), site.StartURL());
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(1, 0);
    auto *view = dynamic_cast<qvAnalysis::TfrmAnalysis *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    view->acUncheckAll->trigger();
    QTreeWidgetItem *title = view->NodeOf(CurrentProject()->AnalysisItem()->FindItem(0x701));
    ASSERT_NE(title, nullptr);
    title->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(view->acStartAnalysis->isEnabled());

    bool answered = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (auto *summary = qobject_cast<qvAnalysis::TfrmAnalysSummary *>(QApplication::activeModalWidget())) {
            answered = true;
            summary->Button1->click();
        }
    });
    clicker.start(50);
    view->acStartAnalysis->trigger();
    const QDeadlineTimer deadline(60000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    ASSERT_TRUE(answered) << "the summary was shown";
    EXPECT_EQ(CurrentProject()->AnalysisItem()->FindItem(0x701)->GetStatus(), visCompleted);
    EXPECT_EQ(form->AttachedView(), form->Views().Existing(QString::fromLatin1(qv::kViewOptimization)));
    clicker.stop();
    program.reset();
    qv::SetInteraction({});
}

// Catches the view laying out the project's long texts whole: a check's description holds the
// primary keyword, and Start Analysis refused an unreachable address of 1 MiB after 18 s of
// layout. The view and the refusal show them cut; the project keeps them whole.
TEST(WebsiteAnalysisInProgram, LongTextsAreShownCut)
{
    const QString address = QStringLiteral("http://127.0.0.1:9/") + QString(40000, u'p');
    const QString keyword(40000, u'k');
    auto program = StartWithSavedProject(QStringLiteral("Long.sit"), [&](TQVProject &project) {
        project.SetURL(address);
        project.SetPrimaryKeyword(keyword);
    });
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(1, 0);
    auto *view = dynamic_cast<qvAnalysis::TfrmAnalysis *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    QTreeWidgetItem *ranking = view->NodeOf(CurrentProject()->AnalysisItem()->FindItem(0x601));
    ASSERT_NE(ranking, nullptr);
    const QString description = ranking->text(1);
    EXPECT_TRUE(description.contains(CutForDisplay(keyword))) << description.left(80).toStdString();
    EXPECT_LT(description.size(), 2 * kShownTextChars);

    QStringList told;
    qv::SetInteraction({[&told](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    view->acStartAnalysis->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(CutForDisplay(address))) << told[0].left(80).toStdString();
    EXPECT_LT(told[0].size(), 2 * kShownTextChars);
    EXPECT_TRUE(CurrentProject()->GetURL() == address && CurrentProject()->GetPrimaryKeyword() == keyword);
    program.reset();
    qv::SetInteraction({});
}

// Catches a pane that is never built or placed, one that shows no project, and ticks that do
// not reach the open project.
TEST(SEOCheckListInProgram, ProjectsWindowShowsThePaneOfTheOpenProject)
{
    auto program = StartWithLastProject(QStringLiteral("Checked.sit"), "https://shop.example/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(0, 0);
    QWidget *projects = form->Views().Existing(QString::fromLatin1(qv::kViewProjects));
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->findChild<qvCheckList::TfrmSEOCheckList *>(), nullptr) << "off by default";

    {
        TRegistryIniFile settings;
        settings.WriteBool(QStringLiteral("Projects"), QStringLiteral("ViewSEOCheckList"), true);
        settings.UpdateFile();
    }
    static_cast<TQVCustomForm *>(projects)->LoadSettings();
    auto *pane = projects->findChild<qvCheckList::TfrmSEOCheckList *>();
    ASSERT_NE(pane, nullptr);
    auto *tabs = projects->findChild<QTabWidget *>(QStringLiteral("pcBottom"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), "SEO Check-List");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->IsActiveProject());
    EXPECT_EQ(pane->TaskTree->topLevelItemCount(), 12);

    pane->TaskNode(0, 0)->setCheckState(qvCheckList::colTask, Qt::Checked);
    ASSERT_EQ(CurrentProject()->GetSEOCheckList()->Count(), 75);
    EXPECT_TRUE(CurrentProject()->GetSEOCheckList()->GetItem(0)->GetIsDone());

    form->CloseProject();
    EXPECT_FALSE(pane->TaskTree->isEnabled());
    static_cast<TQVCustomForm *>(projects)->SaveSettings();
    EXPECT_TRUE(TRegistryIniFile().ReadBool(QStringLiteral("Projects"), QStringLiteral("ViewSEOCheckList"), false));
    program.reset();
    qv::SetInteraction({});
}

} // namespace
