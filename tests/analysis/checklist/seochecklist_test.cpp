// The SEO check list: the catalogue of steps and tasks, the ready share of a step, ticks saved
// with the open project, read-only lists of other project files, the expanded steps, and
// which click runs a task's tool.

#include "QStringPrinter.h"
#include "checklist/qvSEOCheckList.h"
#include "checklist/qvSEOCheckListCatalogue.h"

#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "model/qvProjectTasks.h"

#include <QAction>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qvCheckList;

namespace {

constexpr int kStepKeywords = 3; // step 4: six tasks
constexpr int kStepOptimise = 4; // step 5: the two seoOptim5 tasks are its 6th and 7th

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        analyzer.setText(QStringLiteral("SEO &Analyzer"));
        analyzer.setStatusTip(QStringLiteral("Analyses one page"));
        qv::ViewHostHandlers handlers;
        handlers.action = [this](const QString &name) { return name == "acSEOAnalyzer" ? &analyzer : nullptr; };
        qv::SetViewHostHandlers(handlers);
        QObject::connect(&analyzer, &QAction::triggered, [this] { ++runs; });
        fileName = dir.filePath("Shop.sit");
        project.SetURL(QStringLiteral("https://shop.example/"));
        project.SaveToFile(fileName);
        project.LoadFromFile(fileName);
        SetCurrentProject(&project);
        view.reset(TQVCustomForm::Create<TfrmSEOCheckList>());
    }
    void TearDown() override
    {
        view.reset();
        SetCurrentProject(nullptr);
        qv::SetViewHostHandlers({});
        g_Language = 1;
    }
    void Tick(int step, int task, bool done = true)
    {
        view->TaskNode(step, task)->setCheckState(colTask, done ? Qt::Checked : Qt::Unchecked);
    }

    struct Deleter {
        void operator()(TfrmSEOCheckList *form) const { TQVCustomForm::Free(form); }
    };
    QTemporaryDir dir;
    QString fileName;
    TQVProject project;
    QAction analyzer;
    int runs = 0;
    std::unique_ptr<TfrmSEOCheckList, Deleter> view;
};

} // namespace

// Catches a step or task lost from the catalogue, a task with the wrong check type count, and
// a text missing in one of the languages.
TEST_F(CheckListTest, CatalogueHasTwelveStepsAndSeventyFiveTasks)
{
    TSEOComponents components;
    for (int language = 1; language <= 4; ++language) {
        g_Language = language;
        BuildCatalogue(components);
        ASSERT_EQ(components.Count(), 12);
        int tasks = 0;
        QSet<int> types;
        for (const TSEOComponent *step : components) {
            EXPECT_FALSE(step->DisplayName.isEmpty()) << language;
            EXPECT_FALSE(step->Comments.isEmpty()) << step->DisplayName.toStdString();
            for (const TSEOCheckListItem *task : *step->SEOCheckList()) {
                ++tasks;
                types << int(task->GetCheckType());
                EXPECT_FALSE(task->DisplayName.isEmpty()) << language << " " << int(task->GetCheckType());
            }
        }
        EXPECT_EQ(tasks, 75);
        EXPECT_EQ(types.size(), 74);
    }
    g_Language = 1;
    BuildCatalogue(components);
    EXPECT_EQ(components.GetItem(1)->Comments.count(QStringLiteral("\r\r")), 2) << "three paragraphs";
    EXPECT_EQ(components.GetItem(0)->SEOCheckList()->GetItem(0)->GetHelpContext(), 68);
    EXPECT_EQ(components.GetItem(3)->SEOCheckList()->GetItem(1)->DisplayName,
              "Use different spellings as for example \"survey software\", \"survey-software\" and \"surveysoftware\". "
              "Ignore upper and lower cases - they are not relevant.");
    EXPECT_EQ(StepCaption(4, QStringLiteral("Content")), "Step 4: Content");
}

// Catches a ready share computed over the wrong count, or a tick that does not reach the
// open project.
TEST_F(CheckListTest, TickingShowsTheStepsShareAndStoresItInTheProject)
{
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    EXPECT_TRUE(view->IsActiveProject());
    EXPECT_EQ(view->StepNode(kStepKeywords)->childCount(), 6);
    EXPECT_EQ(view->StepNode(kStepKeywords)->text(colTaskStatus), "0.00 % Ready");
    for (int task = 0; task < 4; ++task)
        Tick(kStepKeywords, task);
    EXPECT_EQ(view->StepNode(kStepKeywords)->text(colTaskStatus), "66.67 % Ready");
    EXPECT_EQ(view->TaskNode(kStepKeywords, 0)->text(colTaskStatus), "Done");
    EXPECT_EQ(view->TaskNode(kStepKeywords, 5)->text(colTaskStatus), "Pending");
    EXPECT_TRUE(project.GetModified());
    EXPECT_EQ(project.GetSEOCheckList()->Count(), 75);
    const TSEOCheckListItem *stored = project.GetSEOCheckList()->GetItem(3);
    EXPECT_EQ(stored->GetCheckType(), seoKeywords1);
    EXPECT_TRUE(stored->GetIsDone());
    EXPECT_GT(stored->GetDoneTime(), 40000.0);

    Tick(kStepKeywords, 0, false);
    EXPECT_FALSE(project.GetSEOCheckList()->GetItem(3)->GetIsDone());
    EXPECT_EQ(project.GetSEOCheckList()->GetItem(3)->GetDoneTime(), 0.0);
}

// Catches the second of two tasks with one check type keeping its own saved state: the
// project stores one entry per task, and the first task of the type takes each.
TEST_F(CheckListTest, TasksSharingACheckTypeShareOneSavedState)
{
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    EXPECT_EQ(view->TaskNode(kStepOptimise, 5)->text(colTask), "Does the document title contain the keyword?");
    Tick(kStepOptimise, 6);
    project.SaveToFile(fileName);
    view->CloseProject();
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    EXPECT_EQ(view->TaskNode(kStepOptimise, 5)->checkState(colTask), Qt::Checked);
    EXPECT_EQ(view->TaskNode(kStepOptimise, 6)->checkState(colTask), Qt::Unchecked);
}

// Catches ticks offered on a list nothing will save: another project file is shown read-only
// and the open project is left alone.
TEST_F(CheckListTest, OtherProjectFilesAreReadOnly)
{
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    Tick(kStepKeywords, 0);
    const QString otherFile = dir.filePath("Other.sit");
    project.SaveToFile(otherFile); // a copy with the tick
    ASSERT_TRUE(view->OpenProjectQV(otherFile));
    EXPECT_FALSE(view->IsActiveProject());
    QTreeWidgetItem *task = view->TaskNode(kStepKeywords, 0);
    EXPECT_EQ(task->checkState(colTask), Qt::Checked);
    EXPECT_FALSE(task->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(view->OpenProjectQV(dir.filePath("missing.sit")));
    EXPECT_EQ(view->TaskTree->topLevelItemCount(), 0);
}

// Catches expanded steps forgotten when the catalogue is rebuilt.
TEST_F(CheckListTest, ExpandedStepsStayExpandedAfterCloseAndReopen)
{
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    view->StepNode(1)->setExpanded(true);
    view->StepNode(4)->setExpanded(true);
    view->CloseProject();
    EXPECT_FALSE(view->TaskTree->isEnabled());
    EXPECT_EQ(view->TaskTree->topLevelItemCount(), 12) << "the steps stay, disabled";
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    EXPECT_EQ(view->ExpandedMask(), (1u << 1) | (1u << 4));
    for (int step = 0; step < 12; ++step)
        EXPECT_EQ(view->StepNode(step)->isExpanded(), step == 1 || step == 4) << step;
    EXPECT_TRUE(view->TaskTree->isEnabled());
}

// Catches a task's tool started by a click on its text or status.
TEST_F(CheckListTest, OnlyTheProgramFunctionsColumnRunsTheTool)
{
    ASSERT_TRUE(view->OpenProjectQV(fileName));
    QTreeWidgetItem *task = view->TaskNode(kStepOptimise, 1);
    EXPECT_EQ(task->text(colFunctions), "SEO Analyzer");
    EXPECT_EQ(task->toolTip(colFunctions), "Analyses one page");
    view->TaskTreeClick(task, colTask);
    view->TaskTreeClick(task, colTaskStatus);
    EXPECT_EQ(runs, 0);
    view->TaskTreeClick(task, colFunctions);
    EXPECT_EQ(runs, 1);
    view->TaskTreeClick(view->StepNode(kStepOptimise), colFunctions);
    view->TaskTreeClick(view->TaskNode(kStepOptimise, 0), colFunctions); // no tool
    EXPECT_EQ(runs, 1);
}
