// The check catalogue: the tree's groups and checks with their texts, fix actions and
// importances, the checks a local project cannot run, the exclusion list, and the rating
// defaults a fresh installation starts from.

#include "QStringPrinter.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisTree.h"

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvAnalysis;

namespace {

QList<int> IDsOf(const TsviValueItems &items)
{
    QList<int> ids;
    for (const TsviValueItem *item : items)
        ids << item->GetID();
    return ids;
}

TQVProject &WebProject(TQVProject &project)
{
    project.SetURL(QStringLiteral("https://shop.example/"));
    project.SetPrimaryKeyword(QStringLiteral("shoes"));
    RebuildAnalysisTree(project);
    return project;
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { g_Language = 1; }
    void TearDown() override
    {
        qv::FreeSharedStores();
        qv::FreeDataModule();
        g_Language = 1;
    }
};

struct CheckCase {
    int id;
    const char *title;
    int fixAction;
    int importance;
    int category;
};

} // namespace

// Catches a catalogue that disagrees with the fixed tree: a check in the wrong group or order
// has no texts, or the view walks checks the tree does not hold.
TEST_F(CatalogueTest, GroupsAndChecksFollowTheFixedTree)
{
    TSiteAnalysisItem tree;
    tree.Initialize();
    QList<int> groups;
    QList<int> sizes;
    for (const TsviValueItem *group : *tree.GetItems()) {
        groups << group->GetID();
        sizes << int(CatalogueChecksOf(group->GetID()).size());
        QList<int> catalogueIDs;
        for (const TCatalogueEntry *entry : CatalogueChecksOf(group->GetID()))
            catalogueIDs << entry->ID;
        EXPECT_EQ(catalogueIDs, IDsOf(*group->GetSubItems())) << "group " << group->GetID();
        for (const TsviValueItem *check : *group->GetSubItems())
            EXPECT_EQ(FindCatalogueEntry(check->GetID())->Category, check->GetGroupIndex()) << check->GetID();
    }
    EXPECT_EQ(groups, QList<int>({0x100, 0x200, 0x400, 0x600, 0x700, 0x800}));
    EXPECT_EQ(sizes, QList<int>({8, 4, 1, 5, 42, 2}));
    EXPECT_EQ(CatalogueEntries().size(), 68);
}

// Catches a wrong text key, fix action or importance for a check, a placeholder left unfilled,
// and a "keep" column that overwrites the stored value.
TEST_F(CatalogueTest, InitializeItemFillsTitleFixActionAndImportance)
{
    TQVProject project;
    project.SetMaxTop100(30);
    project.SetMaxRankPages(5);
    project.SetPrimaryEngines(QStringLiteral("Google UK\nBing"));
    WebProject(project);
    const CheckCase cases[] = {
        {0x101, "HTML Code Validation", 0, 1, 0},
        {0x102, "Links Checker", 0, 2, 0},
        {0x104, "Analysis of ROBOTS.TXT file", 7, 2, 0},
        {0x105, "Sitemap Files", 6, 1, 0},
        {0x107, "HREFLANG Validation", 19, 1, 0},
        {0x207, "Alexa Rank", 0, 0, 0},
        {0x401, "Submission recommendations", 8, 1, 0},
        {0x601, "Top 30 ranking in Google UK", 0, 2, 0},
        {0x604, "Top 5 Ranking in Bing", 0, 2, 0},
        {0x701, "Title of HTML document", 5, 2, 1},
        {0x718, "Usage of keywords in document name", 0, 1, 2},
        {0x746, "Meta tag \"keywords\" word count", 5, 0, 3},
        {0x709, "Text to Graphics Ratio", 1, 1, 4},
        {0x755, "Script files", 21, 0, 5},
        {0x754, "CSS Stylesheets", 22, 0, 5},
        {0x8C8, "Mobile Analysis", 0, 1, 0},
    };
    TSiteAnalysisItem *analysis = project.AnalysisItem();
    for (const CheckCase &c : cases) {
        const TsviValueItem *item = analysis->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->GetTitle(), QString::fromUtf8(c.title)) << c.id;
        EXPECT_EQ(item->GetFixAction(), c.fixAction) << c.id;
        EXPECT_EQ(item->GetImportance(), c.importance) << c.id;
        EXPECT_EQ(item->GetGroupIndex(), c.category) << c.id;
        EXPECT_FALSE(item->GetDescription().isEmpty()) << c.id;
    }
    EXPECT_EQ(analysis->FindItem(0x601)->GetDescription(),
              QStringLiteral("Retrieves top 30 results for \"shoes\" from Google UK search."));
    EXPECT_EQ(analysis->FindItem(0x603)->GetDescription(), QStringLiteral("Queries the project keywords in \"Yahoo\"."));
    EXPECT_EQ(analysis->FindItem(0x800)->GetTitle(), QStringLiteral("Page Speed Insights"));
    EXPECT_EQ(analysis->FindItem(0x864)->GetExtraData(),
              QStringLiteral("https://developers.google.com/speed/docs/insights/about"));

    // A stored fix action survives where the catalogue keeps it; an unknown identifier keeps all.
    TsviValueItem kept;
    kept.SetID(0x733);
    kept.SetFixAction(12);
    InitializeItem(&kept, &project);
    EXPECT_EQ(kept.GetFixAction(), 12);
    TsviValueItem stranger;
    stranger.SetID(0x7777);
    stranger.SetTitle(QStringLiteral("mine"));
    InitializeItem(&stranger, &project);
    EXPECT_EQ(stranger.GetTitle(), QStringLiteral("mine"));

    g_Language = 2;
    qv::LoadSharedTexts();
    InitializeItem(analysis->FindItem(0x102), &project);
    EXPECT_EQ(analysis->FindItem(0x102)->GetTitle(), QStringLiteral("Link-Prüfung"));
    EXPECT_EQ(GroupIndexToCategory(4), QStringLiteral("Textinhalt"));
    g_Language = 1;
    qv::LoadSharedTexts();
}

// Catches a category caption for an index that has none, and checks without a project: the
// optimisation list and the options dialog initialise items before any project is open.
TEST_F(CatalogueTest, CategoriesAndTheStandInProject)
{
    EXPECT_EQ(GroupIndexToCategory(1), QStringLiteral("Title Tag"));
    EXPECT_EQ(GroupIndexToCategory(5), QStringLiteral("Technical SEO aspects"));
    for (int index : {0, 6, -1})
        EXPECT_EQ(GroupIndexToCategory(index), QString()) << index;
    TsviValueItem ranking;
    ranking.SetID(0x601);
    InitializeItem(&ranking, nullptr);
    EXPECT_EQ(ranking.GetDescription(), QStringLiteral("Retrieves top 50 results for \"keyword\" from  search."));
    EXPECT_FALSE(ranking.Disabled);
}

// Catches a local project that offers checks needing the web (the page speed service would be
// sent a "file://" address), or one that greys out more.
TEST_F(CatalogueTest, LocalProjectDisablesExactlyTheWebChecks)
{
    TQVProject project;
    project.SetURL(QStringLiteral("file:///home/user/site/index.html"));
    RebuildAnalysisTree(project);
    QList<int> disabled;
    for (const TsviValueItem *group : *project.AnalysisItem()->GetItems())
        for (const TsviValueItem *check : *group->GetSubItems())
            if (check->Disabled)
                disabled << check->GetID();
    EXPECT_EQ(disabled, QList<int>({0x104, 0x105, 0x106, 0x205, 0x206, 0x207, 0x204, 0x401, 0x601, 0x602, 0x603,
                                    0x604, 0x605, 0x717, 0x864, 0x8C8}));
    EXPECT_EQ(ShownChecksCount(project), 62);
    EXPECT_EQ(SelectedChecksCount(project), 46);

    project.SetURL(QStringLiteral("https://shop.example/"));
    RebuildAnalysisTree(project);
    EXPECT_EQ(SelectedChecksCount(project), 62);
}

// Catches an excluded check that still shows, counts in the report, or holds the analysis at
// "pending" for good because it never runs.
TEST_F(CatalogueTest, ExcludedIdentifierIsDoneWithFullMarksAndNoNode)
{
    qv::CreateSharedStores();
    qv::SharedStores()->AnalysisExclusions = {QStringLiteral("1793"), QStringLiteral("2048")};
    TQVProject project;
    WebProject(project);
    TSiteAnalysisItem *analysis = project.AnalysisItem();
    const TsviValueItem *title = analysis->FindItem(0x701);
    EXPECT_EQ(title->GetValue(), 100);
    EXPECT_FALSE(title->GetIncludeInReport());
    EXPECT_EQ(title->GetStatus(), visCompleted);
    EXPECT_TRUE(title->GetReady());
    EXPECT_FALSE(HasTreeNode(title));
    EXPECT_FALSE(HasTreeNode(analysis->FindItem(0x864))) << "the checks of an excluded group";
    EXPECT_EQ(ShownChecksCount(project), 59);

    // Every check that shows has run: the analysis is complete, the excluded one included.
    for (TsviValueItem *group : *analysis->GetItems())
        for (TsviValueItem *check : *group->GetSubItems())
            if (HasTreeNode(check))
                check->SetStatus(visCompleted);
    analysis->SetStatus(visCompleted);
    analysis->UpdateRating();
    EXPECT_EQ(analysis->GetStatus(), visCompleted);

    qv::SharedStores()->AnalysisExclusions.clear();
    RebuildAnalysisTree(project);
    EXPECT_TRUE(HasTreeNode(analysis->FindItem(0x701)));
    EXPECT_TRUE(analysis->FindItem(0x701)->GetIncludeInReport());
}

// Catches an excluded submission check that its engines' rebuild values anew: it must count
// with full marks in the rating, whatever state its engines are in, also after reopening.
TEST_F(CatalogueTest, ExcludedSubmissionCheckKeepsFullMarksOverItsEngines)
{
    QTemporaryDir data;
    ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
    qv::CreateSharedStores();
    TQVProject project;
    project.SetURL(QStringLiteral("https://shop.example/"));
    for (const TIndexStatus status : {isNotFound, isFound, isUnknown}) {
        TEngineSubmissionItem *engine = project.GetEngineSubmissionItems()->Add();
        engine->SetID(int(project.GetEngineSubmissionItems()->Count()));
        engine->SetIndexStatus(status);
    }
    RebuildAnalysisTree(project);
    ASSERT_LT(project.AnalysisItem()->FindItem(0x401)->GetValue(), 100) << "the engines value a shown check";

    qv::SharedStores()->AnalysisExclusions = {QStringLiteral("1025")};
    for (int reopening = 0; reopening < 2; ++reopening) {
        RebuildAnalysisTree(project);
        const TsviValueItem *submission = project.AnalysisItem()->FindItem(0x401);
        EXPECT_EQ(submission->GetValue(), 100) << "rebuild " << reopening;
        EXPECT_TRUE(submission->GetReady());
        EXPECT_FALSE(HasTreeNode(submission));
    }
}

// Catches shipped rating defaults with importance 1 everywhere (the catalogue's importances
// lost) and defaults that do not reach the items.
TEST_F(CatalogueTest, FreshInstallationTakesTheCataloguesImportances)
{
    QTemporaryDir data;
    ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
    TsviValueItem links;
    links.SetID(0x102);
    InitializeItem(&links, nullptr);
    EXPECT_EQ(links.GetImportance(), 2);
    EXPECT_EQ(links.GetWeight(), 100);

    // The user's defaults win over the catalogue's.
    qv::DM->DefaultRatingItem->FindItem(0x102)->SetImportance(0);
    qv::DM->DefaultRatingItem->FindItem(0x102)->SetWeight(40);
    InitializeItem(&links, nullptr);
    EXPECT_EQ(links.GetImportance(), 0);
    EXPECT_EQ(links.GetWeight(), 40);
}

// Catches findings of the submission check that are not the project's engines, or keep the
// importance of another engine.
TEST_F(CatalogueTest, SubmissionFindingsAreTheProjectsEngines)
{
    TQVProject project;
    project.SetURL(QStringLiteral("https://shop.example/"));
    const std::pair<int, int> engines[] = {{7, 1}, {12, 4}, {30, 3}}; // ID, importance
    for (const auto &[id, importance] : engines) {
        TEngineSubmissionItem *engine = project.GetEngineSubmissionItems()->Add();
        engine->SetID(id);
        engine->Name = QStringLiteral("Engine %1").arg(id);
        engine->URL = QStringLiteral("https://engine%1.example/").arg(id);
        engine->Importance = importance;
    }
    RebuildAnalysisTree(project);
    const TsviValueItems *findings = project.AnalysisItem()->FindItem(0x401)->GetSubItems();
    ASSERT_EQ(findings->Count(), 3);
    EXPECT_EQ(findings->GetItem(0)->GetID(), 7 | 0x70000000);
    EXPECT_EQ(findings->GetItem(1)->GetTitle(), QStringLiteral("Engine 12"));
    EXPECT_EQ(findings->GetItem(1)->GetDescription(), QStringLiteral("https://engine12.example/"));
    EXPECT_EQ(findings->GetItem(0)->GetImportance(), 0);
    EXPECT_EQ(findings->GetItem(1)->GetImportance(), 2);
    EXPECT_EQ(findings->GetItem(2)->GetImportance(), 1);
    EXPECT_EQ(findings->GetItem(2)->GetFixAction(), 18);
    EXPECT_EQ(findings->GetItem(2)->EngineData, project.GetEngineSubmissionItems()->GetItem(2));
}
