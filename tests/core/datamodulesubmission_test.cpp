// Submission state from the shipped engine table: the project's submission list, the
// evaluation of one engine and the sum over the submission check.

#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "data/qvDataModule.h"
#include "app/qvOptions.h"
#include "model/qvRankEngines_v7.h"
#include "data/qvSharedTexts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Runs the submission logic against a real data module that SetUp creates on a temporary directory
// and TearDown frees again, so tests share no state through it. The first three tests fill a
// project's submission items from the engine table, by a reload of the database or by
// LoadEnginesToSubmission, and look at what stays, goes or changes. The last one needs no table
// rows: it evaluates hand-made engines one by one into value items, then lets the data module sum
// these up in their parent.
class SubmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the module is created, as the tests compare literal English texts.
        g_Language = 1;
        ASSERT_TRUE(CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
    }
    void TearDown() override { FreeDataModule(); }
    // Takes the ID from the table, so that the tests depend on engine names alone. ASSERT_TRUE
    // needs a void function; with EXPECT_TRUE a missing name is reported and the test still runs
    // on.
    int EngineID(const QString &name)
    {
        EXPECT_TRUE(DM->cdSearchEngine.Locate("Name", name)) << name.toStdString();
        return DM->cdSearchEngine.FieldInt("ID");
    }
    // Deleted with the fixture, after TearDown has freed the module that works in it.
    QTemporaryDir data;
};

} // namespace

// Catches a reload that leaves tables closed, engines stale or the open project's list unfilled.
TEST_F(SubmissionTest, EnginesAndDefaultRatingLoadWithTheTables)
{
    EXPECT_EQ(DM->RankEngines->GetEngines()->Count(), DM->cdSearchEngine.RecordCount());
    TQVProject project;
    DM->Project = &project;
    DM->ReloadDatabase();
    // The module outlives this local project, so the pointer must be cleared before the test
    // returns.
    DM->Project = nullptr;
    EXPECT_TRUE(DM->cdCountries.Active());
    EXPECT_EQ(DM->RankEngines->GetEngines()->Count(), DM->cdSearchEngine.RecordCount());
    EXPECT_EQ(project.GetEngineSubmissionItems()->Count(), DM->cdSearchEngine.RecordCount());
    // The table spells it "Google (DE)": the lookup must ignore case. Index 0 is a hit too.
    EXPECT_GE(DM->RankEngines->GetEngines()->Find("google (de)"), 0);
    EXPECT_GT(DM->DefaultRatingItem->GetItems()->Count(), 0);
    EXPECT_TRUE(QFile::exists(data.filePath("DefRating.dat")));
}

// Catches identifiers matched as text ("2" in "12;3;"), restrictions that pile up on a
// second load, and items of engines that left the table.
TEST_F(SubmissionTest, SubmissionListFollowsTheEngineTable)
{
    TQVProject project;
    project.SetLanguage(33); // German
    project.SetCountry(840); // United States
    TEngineSubmissionItems &items = *project.GetEngineSubmissionItems();
    // An ID the table lacks, with no submission date or result, so the load has to drop it.
    items.Add()->SetID(99999);
    const int yandex = EngineID("Yandex (RU)"), googleDE = EngineID("Google (DE)"), googleUS = EngineID("Google (US)");
    items.Add()->SetID(googleUS);
    items.FindItem(googleUS)->SetIndexStatus(isNotFound);
    items.FindItem(googleUS)->SetLastSubmitted(NowAsDayNumber() - 5);

    // The second round loads into items that are already filled; the exact Restrictions texts
    // below would show anything appended twice.
    for (int round = 0; round < 2; ++round)
        DM->LoadEnginesToSubmission(&project, &items);
    EXPECT_TRUE(items.Loaded);
    EXPECT_EQ(items.FindItem(99999), nullptr);
    // Also proves that the Google (US) item added by hand was reused and not doubled.
    EXPECT_EQ(items.Count(), DM->cdSearchEngine.RecordCount());

    const TEngineSubmissionItem *y = items.FindItem(yandex);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->GetIndexStatus(), isNotRecommended) << "German project, Russian-only engine";
    EXPECT_EQ(y->Languages, "136;");
    EXPECT_EQ(y->Restrictions, "Languages: Russian; Countries: Russian Federation");
    const TEngineSubmissionItem *g = items.FindItem(googleDE);
    EXPECT_EQ(g->GetIndexStatus(), isNotRecommended) << "country 840 is not 276";
    EXPECT_EQ(g->Restrictions, "Countries: Germany");
    EXPECT_EQ(g->CountryName, "Germany");
    // Status 0 is an active engine; 1 to 5 are the table's states of a switched-off one.
    for (const TEngineSubmissionItem *item : items)
        EXPECT_FALSE(item->SearchEngineIsDeactivated()) << item->Name.toStdString() << " ships switched off";
    EXPECT_TRUE(g->SearchEngineStatusName.isEmpty());
    EXPECT_FALSE(g->GetSelected());
    const TEngineSubmissionItem *us = items.FindItem(googleUS);
    // Set by hand before the loads, and kept through both.
    EXPECT_EQ(us->GetIndexStatus(), isNotFound);
    EXPECT_FALSE(us->GetSelected()) << "submitted five days ago";
    EXPECT_TRUE(items.FindItem(EngineID("Bing (US)"))->GetSelected()) << "never submitted";
}

// Catches the records of tried engines dropped (or kept nameless) once the engine table lost
// them, untried ones kept, and a name stored for engines never tried.
TEST_F(SubmissionTest, TriedEnginesOutliveTheEngineTableWithTheirNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("site.sit");
    {
        TQVProject project;
        TEngineSubmissionItems &items = *project.GetEngineSubmissionItems();
        struct Row { int id; double last; TThreadStatus status; int code; };
        // 99991 has a date and a success, 99992 a failure without a date: either counts as tried.
        // 99993 and Google (DE) have neither, but only the latter is in the table.
        for (const Row &row : {Row{99991, 45000, tsCompleted, 200}, Row{99992, 0, tsFailed, 500},
                               Row{99993, 0, tsPending, 0}, Row{EngineID("Google (DE)"), 0, tsPending, 0}}) {
            TEngineSubmissionItem *item = items.Add();
            item->SetID(row.id);
            // Named for untried engines as well, so an empty name after loading means that the
            // file left it out.
            item->Name = QStringLiteral("Engine %1").arg(row.id);
            item->SetLastSubmitted(row.last);
            item->SetStatus(row.status);
            item->SetStatusCode(row.code);
        }
        project.SaveToFile(file);
    }
    TQVProject project;
    project.LoadFromFile(file);
    TEngineSubmissionItems &items = *project.GetEngineSubmissionItems();
    // Must come before LoadEnginesToSubmission, which removes this item.
    EXPECT_EQ(items.FindItem(99993)->Name, QString()) << "untried: no name in the file";
    EXPECT_EQ(items.FindItem(EngineID("Google (DE)"))->Name, QString());
    DM->LoadEnginesToSubmission(&project, &items);
    EXPECT_EQ(items.FindItem(99993), nullptr) << "never tried: nothing to keep";
    for (int id : {99991, 99992}) {
        const TEngineSubmissionItem *kept = items.FindItem(id);
        ASSERT_NE(kept, nullptr) << id;
        EXPECT_TRUE(kept->Removed);
        EXPECT_EQ(kept->Name, QStringLiteral("Engine %1").arg(id));
    }
    EXPECT_EQ(items.FindItem(99992)->GetStatusCode(), 500);
    EXPECT_EQ(items.Count(), DM->cdSearchEngine.RecordCount() + 2);
    EXPECT_EQ(items.SuccessCount(), 1);
    EXPECT_EQ(items.FailedCount(), 1);
    EXPECT_FALSE(items.FindItem(EngineID("Google (DE)"))->Removed);
}

// Catches a wrong row of the evaluation table, in particular the resubmission days.
TEST_F(SubmissionTest, EvaluationAndSum)
{
    // A negative daysAgo stands for never submitted; a null data text is not compared in the loop.
    struct Case { TIndexStatus status; double daysAgo; int value; TOptimizationStatus os; QString data; QString rec; };
    const double never = -1;
    // Ten days after a submission 20 more are to be waited, which makes a period of 30; 45 days
    // are past it, so the last row says to submit now. That row's text holds a date and is checked
    // by its beginning after the loop, as item 5: keep it sixth.
    const Case cases[] = {
        {isFound, never, 100, osOptimized, strsWebsiteIndexed, ssNoAction},
        {isNotFound, 10, 0, osOptimized, strsCouldNotDetect, "Re-submit in 20 days."},
        {isNotFound, never, 0, osNotoptimized, strsCouldNotDetect, ssSubmitNow},
        {isNotRecommended, never, 100, osExcluded, strsNeverSubmitted, ssNoSubmission},
        {isUnknown, never, 50, osUnknown, strsNeverSubmitted, ssSubmitNow},
        {isUnknown, 45, 50, osUnknown, QString(), ssSubmitNow},
    };
    TsviValueItem parent;
    QList<TEngineSubmissionItem *> engines;
    for (const Case &c : cases) {
        auto *engine = new TEngineSubmissionItem();
        engine->SetIndexStatus(c.status);
        // Day number 0 means never submitted.
        engine->SetLastSubmitted(c.daysAgo < 0 ? 0 : NowAsDayNumber() - c.daysAgo);
        engine->SetRankReady(c.status == isFound);
        engines << engine;
        TsviValueItem *sub = parent.GetSubItems()->Add();
        sub->EngineData = engine;
        EvaluateEngineSubmission(sub, engine);
        EXPECT_EQ(sub->GetValue(), c.value) << int(c.status) << " " << c.daysAgo;
        EXPECT_EQ(sub->GetOptimizationStatus(), c.os) << int(c.status) << " " << c.daysAgo;
        if (!c.data.isNull())
            EXPECT_EQ(sub->GetData(), c.data) << int(c.status) << " " << c.daysAgo;
        EXPECT_EQ(sub->GetRecommendation(), c.rec) << int(c.status) << " " << c.daysAgo;
        EXPECT_EQ(sub->GetStatus(), c.status == isFound ? visCompleted : visPending);
    }
    EXPECT_TRUE(parent.GetSubItems()->GetItem(5)->GetData().startsWith("Last submitted on "));

    DM->UpdateSubmissionStatus(&parent);
    // Gives 50, which is also the mean of the row values: (100 + 0 + 0 + 100 + 50 + 50) / 6.
    EXPECT_EQ(parent.GetValue(), 3 * 100 / 6);
    EXPECT_EQ(parent.GetData(), "The web site is indexed or recently submitted in 3 engines.");
    // The three rows with ssSubmitNow: not found and never submitted, and both unknown ones.
    EXPECT_TRUE(parent.GetRecommendation().startsWith("It is recommended to submit the web page into 3 engines."));
    // The test owns the engines; the value items only point to them, so they go after the last
    // evaluation.
    qDeleteAll(engines);
}
