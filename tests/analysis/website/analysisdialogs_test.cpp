// The analysis summary and the default analysis settings: what the summary shows of complete
// and stopped runs, and how the settings tree reads and writes the exclusion list.

#include "QStringPrinter.h"
#include "TestFiles.h"
#include "website/qvAnalysSummary.h"
#include "website/qvAnalysisSettingsDialog.h"

#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvAnalysis;

namespace {

QTreeWidgetItem *GroupNode(QTreeWidget &tree, int id)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree.topLevelItem(i);
        if (static_cast<TsviValueItem *>(node->data(0, Qt::UserRole).value<void *>())->GetID() == id)
            return node;
    }
    return nullptr;
}

// Every check of the analysis done with a value, as a run leaves it.
void Complete(TSiteAnalysisItem &analysis, int value)
{
    for (TsviValueItem *group : *analysis.GetItems()) {
        group->SetTitle(QStringLiteral("Group %1").arg(group->GetID(), 0, 16));
        group->SetStatus(visCompleted);
        for (TsviValueItem *check : *group->GetSubItems()) {
            check->SetTitle(QStringLiteral("Check %1").arg(check->GetID(), 0, 16));
            check->SetValue(value);
            check->SetStatus(visCompleted);
        }
    }
    analysis.UpdateRating();
    analysis.SetStatus(visCompleted);
}

} // namespace

// Catches a complete run that hides its rating behind a list, and a stopped run that lists
// checks that never ran or were not selected.
TEST(AnalysisSummary, CompleteRunShowsTheRatingStoppedRunTheAnalysedChecks)
{
    TSiteAnalysisItem analysis;
    analysis.Initialize();
    Complete(analysis, 80);
    {
        TfrmAnalysSummary summary;
        summary.Fill(QStringLiteral("62 elements"), analysis);
        EXPECT_EQ(summary.lblSecondInstruction->text(), "62 elements");
        EXPECT_EQ(summary.Label1->text(), "80.00 %");
        EXPECT_TRUE(summary.lvResults->isHidden()) << "every check ran";
    }

    analysis.SetStatus(visAborted);
    analysis.FindItem(0x200)->SetStatus(visActive);         // stopped inside this group
    analysis.FindItem(0x103)->SetStatus(visPending);        // never ran
    analysis.FindItem(0x104)->SetChecked(false);            // not selected
    TfrmAnalysSummary summary;
    summary.Fill(QStringLiteral("x"), analysis);
    EXPECT_EQ(summary.Label1->text(), "Not available!");
    EXPECT_EQ(summary.Label2->text(), "The overall rating is not available as not all elements have been analyzed.");
    EXPECT_EQ(summary.Label1->font().pointSize(), 24);
    EXPECT_TRUE(summary.Label1->styleSheet().contains("139, 0, 0"));
    EXPECT_FALSE(summary.lvResults->isHidden());
    QStringList rows;
    for (int i = 0; i < summary.lvResults->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = summary.lvResults->topLevelItem(i);
        rows << row->text(0) + "|" + row->text(1) + (row->font(0).bold() ? "|bold" : "");
    }
    EXPECT_EQ(rows.mid(0, 4), QStringList({"Group 100|80 %|bold", "     Check 101|80 %", "     Check 102|80 %", "     Check 105|80 %"}))
        << rows.join("\n").toStdString();
    EXPECT_FALSE(rows.join("\n").contains("Group 200"));
    EXPECT_FALSE(rows.join("\n").contains("Check 205"));
}

class AnalysisSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        project.AnalysisItem()->Initialize();
    }
    void Load(const QStringList &exclusions) { LoadAnalysisSettingsTree(project, &tree, exclusions); }
    QTreeWidgetItem *Group(int id) { return GroupNode(tree, id); }

    TQVProject project;
    QTreeWidget tree;
};

// Catches a group stored as excluded while some of its checks run, a fully unchecked group
// whose identifier is lost, and a group excluded while its checks say otherwise.
TEST_F(AnalysisSettingsTest, StoringRuleForGroupsAndChecks)
{
    Load({});
    EXPECT_TRUE(ExclusionsOfTree(&tree).isEmpty());
    QTreeWidgetItem *siteRank = Group(0x200);
    ASSERT_NE(siteRank, nullptr);
    for (int i = 0; i < siteRank->childCount(); ++i)
        siteRank->child(i)->setCheckState(0, Qt::Unchecked);
    siteRank->setCheckState(0, Qt::Unchecked);
    Group(0x100)->child(1)->setCheckState(0, Qt::Unchecked);
    Group(0x100)->setCheckState(0, Qt::PartiallyChecked);
    EXPECT_EQ(ExclusionsOfTree(&tree),
              QStringList({QString::number(0x102), QString::number(0x200), QString::number(0x205),
                           QString::number(0x206), QString::number(0x207), QString::number(0x204)}));

    // Loading the stored list gives the same tree.
    Load(ExclusionsOfTree(&tree));
    EXPECT_EQ(Group(0x200)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Group(0x100)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Group(0x100)->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Group(0x400)->checkState(0), Qt::Checked);

    // An excluded group shows unchecked, whatever its checks.
    Load({QString::number(0x400)});
    EXPECT_EQ(Group(0x400)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Group(0x400)->child(0)->checkState(0), Qt::Checked);
}

// Catches an import that applies a group identifier, or leaves checks it does not list as
// they were; and an export that misses the groups.
TEST_F(AnalysisSettingsTest, ImportSetsChecksOnlyExportWritesEveryUncheckedNode)
{
    Load({QString::number(0x101)});
    const Qt::CheckState technicalBefore = Group(0x100)->checkState(0);
    ApplySelection(&tree, {QString::number(0x600), QString::number(0x602) + "\r", QString::number(0x205)});
    EXPECT_EQ(Group(0x600)->checkState(0), Qt::Checked) << "a group identifier is not applied";
    EXPECT_EQ(Group(0x600)->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Group(0x100)->child(0)->checkState(0), Qt::Checked) << "0x101 is not listed: checked";
    EXPECT_EQ(Group(0x100)->checkState(0), technicalBefore) << "groups keep their state";

    QTemporaryDir dir;
    TfrmAnalysisSettings dialog;
    dialog.vtAnalysis->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // the group and its checks
    const QString file = dir.filePath("selection.dat");
    dialog.ExportSelection(file);
    const QString written = QString::fromUtf8(qv::test::ReadBytes(file));
    EXPECT_TRUE(written.startsWith("256\r\n257\r\n258\r\n")) << written.toStdString();

    TfrmAnalysisSettings other;
    other.ImportSelection(file);
    EXPECT_EQ(other.vtAnalysis->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(other.vtAnalysis->topLevelItem(1)->child(0)->checkState(0), Qt::Checked);
}

// Catches Check All ticking checks that cannot run for the project.
TEST_F(AnalysisSettingsTest, CheckAllLeavesDisabledChecksUnchecked)
{
    project.SetURL(QStringLiteral("file:///site/index.html"));
    Load({});
    QTreeWidgetItem *robots = Group(0x100)->child(3);
    EXPECT_EQ(robots->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(robots->flags() & Qt::ItemIsEnabled);
    SetAllChecked(&tree, false);
    EXPECT_EQ(Group(0x100)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(project.AnalysisItem()->FindItem(0x101)->GetChecked());
    SetAllChecked(&tree, true);
    EXPECT_EQ(robots->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Group(0x100)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Group(0x200)->checkState(0), Qt::Unchecked) << "all its checks need the web";
    EXPECT_TRUE(project.AnalysisItem()->FindItem(0x101)->GetChecked());
}

// Catches the ranking titles built from the dialog's own blank project: "Top 50 ranking in "
// named no engine. They name the open project's engine and numbers, or the engine last
// chosen when no project (or one without an engine) is open.
TEST_F(AnalysisSettingsTest, RankingTitlesNameTheEngine)
{
    const QString lastUsed = g_LastUsedEngine;
    g_LastUsedEngine = QStringLiteral("Bing (UK)");
    TQVProject withEngine;
    withEngine.SetPrimaryEngines(QStringLiteral("Google (US)"));
    withEngine.SetMaxTop100(30);
    withEngine.SetMaxRankPages(20);
    TQVProject withoutEngine;
    struct Case {
        const char *name;
        const TQVProject *open;
        QString top, googleTop;
    } cases[] = {
        {"open project with an engine", &withEngine, "Top 30 ranking in Google (US)", "Top 20 Ranking in Google"},
        {"open project without one", &withoutEngine, "Top 50 ranking in Bing (UK)", "Top 10 Ranking in Google"},
        {"no open project", nullptr, "Top 50 ranking in Bing (UK)", "Top 10 Ranking in Google"},
    };
    for (const Case &c : cases) {
        TfrmAnalysisSettings dialog(nullptr, c.open);
        const QTreeWidgetItem *ranking = GroupNode(*dialog.vtAnalysis, 0x600);
        ASSERT_NE(ranking, nullptr) << c.name;
        EXPECT_EQ(ranking->child(0)->text(0), c.top) << c.name;
        EXPECT_EQ(ranking->child(1)->text(0), c.googleTop) << c.name;
    }
    g_LastUsedEngine = lastUsed;
}
