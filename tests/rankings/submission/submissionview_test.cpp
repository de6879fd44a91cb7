// The submission view headless over a project whose engine list is already filled: the tree
// build with its disabled nodes, Show selection, the selection commands, sorting and the
// stored column widths.

#include "submission/qvSubmission.h"
#include "submission/qvSubmissionNodes.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvSubmission;

namespace {

class SubmissionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
        project.SetLanguage(1);
        project.SetCountry(840);
        items().Loaded = true;
    }
    TEngineSubmissionItems &items() { return *project.GetEngineSubmissionItems(); }
    TEngineSubmissionItem *Add(int id, const QString &name, bool selected, double lastSubmitted = 0)
    {
        TEngineSubmissionItem *item = items().Add();
        item->SetID(id);
        item->Name = name;
        item->IsAutomatic = true;
        item->CountryID = 840;
        item->SetSelected(selected);
        item->SetLastSubmitted(lastSubmitted);
        return item;
    }
    QTreeWidgetItem *Node(TfrmSubmission &view, const QString &name)
    {
        const auto found = view.vtAutomatic->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    TQVProject project;
};

} // namespace

// Catches an engine offered for a language it does not take, and Check all that skips it.
TEST_F(SubmissionViewTest, EngineForAnotherLanguageIsDisabledAndUnchecked)
{
    Add(1, "Elsewhere", true)->Languages = "11;";
    Add(2, "Anywhere", true);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    QTreeWidgetItem *elsewhere = Node(*view, "Elsewhere");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_FALSE(elsewhere->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(elsewhere->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(Node(*view, "Anywhere")->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(Node(*view, "Anywhere")->checkState(0), Qt::Checked);
    EXPECT_EQ(view->SelectedCountText(), "Selected engines: 1");

    view->acCheckAll->trigger();
    EXPECT_TRUE(items().FindItem(1)->GetSelected()) << "Check all reaches disabled nodes too";
    EXPECT_EQ(view->SelectedCount(), 2);
    view->acUncheckAll->trigger();
    EXPECT_FALSE(items().FindItem(2)->GetSelected());
    EXPECT_EQ(view->SelectedCount(), 0);
    TQVCustomForm::Free(view);
}

// Catches Show selection that keeps unselected engines, and Submit left enabled over nothing.
TEST_F(SubmissionViewTest, ShowSelectionWithNothingSelectedEmptiesTheTrees)
{
    Add(1, "One", false);
    TEngineSubmissionItem *manual = Add(2, "Two", false);
    manual->IsAutomatic = false;
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    EXPECT_EQ(view->vtAutomatic->topLevelItemCount(), 1);
    EXPECT_EQ(view->vtManual->topLevelItemCount(), 1);
    view->acShowSelection->trigger();
    EXPECT_TRUE(view->acShowSelection->isChecked());
    EXPECT_EQ(view->vtAutomatic->topLevelItemCount(), 0);
    EXPECT_EQ(view->vtManual->topLevelItemCount(), 0);
    EXPECT_FALSE(view->acSubmit->isEnabled());
    TQVCustomForm::Free(view);
}

// Catches the date column sorted by text or oldest first, and the recommendation texts.
TEST_F(SubmissionViewTest, LatestSubmissionFirstAndRecommendations)
{
    const double today = NowAsDayNumber();
    Add(1, "Older", false, today - 30)->SetIndexStatus(isNotFound);
    Add(2, "Recent", false, today - 12)->SetIndexStatus(isNotFound);
    Add(3, "Never", false);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    view->SortTree(view->vtAutomatic, colLastSubmitted, Qt::AscendingOrder);
    QTreeWidgetItem *country = view->vtAutomatic->topLevelItem(0);
    ASSERT_EQ(country->childCount(), 3);
    EXPECT_EQ(country->child(0)->text(colName), "Recent");
    EXPECT_EQ(country->child(1)->text(colName), "Older");
    EXPECT_EQ(country->child(2)->text(colName), "Never");
    EXPECT_EQ(country->child(0)->text(colRecommendation), "Re-submit in 18 days.");
    EXPECT_EQ(country->child(1)->text(colRecommendation), "Submit now!");
    TQVCustomForm::Free(view);
}

// Catches a stored width outside 20 to 1000 taken as it is.
TEST_F(SubmissionViewTest, StoredColumnWidthsOutsideTheirRangeGiveTwoHundred)
{
    {
        TRegistryIniFile registry;
        registry.WriteInteger("Submission", "ColAu_0", 5);
        registry.WriteInteger("Submission", "ColAu_2", 1500);
        registry.WriteInteger("Submission", "ColMa_0", 321);
        registry.UpdateFile();
    }
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    EXPECT_EQ(view->vtAutomatic->columnWidth(0), 200);
    EXPECT_EQ(view->vtAutomatic->columnWidth(2), 200);
    EXPECT_EQ(view->vtManual->columnWidth(0), 321);
    TQVCustomForm::Free(view);
}
