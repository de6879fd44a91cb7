// The website analysis view on its own: the check tree it builds for web and local projects,
// the exclusion list, the check commands, sorting, the stored column widths, and the refusal
// to dock without a project.

#include "QStringPrinter.h"
#include "website/qvAnalysis.h"
#include "website/qvAnalysisNodes.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvColumnWidths.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qvAnalysis;

namespace {

class AnalysisViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        qv::CreateSharedStores();
        qv::SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
        view.reset(TQVCustomForm::Create<TfrmAnalysis>());
        view->show();
    }
    void TearDown() override
    {
        view.reset();
        for (TQVProject *project : {&web, &local})
            DeleteProjectDataFolder(project);
        qv::SetStatusTextHandler({});
        qv::SetInteraction({});
        qv::FreeSharedStores();
    }
    void Open(TQVProject &project, const char *url)
    {
        project.SetURL(QString::fromLatin1(url));
        project.SetPrimaryKeyword(QStringLiteral("shoes"));
        view->InitProject(&project);
    }
    QTreeWidgetItem *Node(int id) const
    {
        TQVProject *project = web.GetURL().isEmpty() ? const_cast<TQVProject *>(&local) : const_cast<TQVProject *>(&web);
        return view->NodeOf(project->AnalysisItem()->FindItem(id));
    }
    QStringList ColumnTexts(int column) const
    {
        QStringList texts;
        for (int i = 0; i < view->vtAnalysis->topLevelItemCount(); ++i)
            texts << view->vtAnalysis->topLevelItem(i)->text(column);
        return texts;
    }

    struct Deleter {
        void operator()(TfrmAnalysis *form) const { TQVCustomForm::Free(form); }
    };
    std::unique_ptr<TfrmAnalysis, Deleter> view;
    TQVProject web, local;
    QString status;
    QStringList told;
};

} // namespace

// Catches disabled checks counted as selected or shown tickable, and a group of disabled
// checks shown ticked.
TEST_F(AnalysisViewTest, LocalProjectGreysTheChecksThatNeedTheWeb)
{
    Open(web, "https://shop.example/");
    EXPECT_EQ(status, "62 of 62 Analysis elements selected");
    view->CloseProject();
    web.SetURL({});

    Open(local, "file:///home/me/site/index.html");
    EXPECT_EQ(status, "46 of 62 Analysis elements selected");
    QTreeWidgetItem *robots = Node(0x104);
    ASSERT_NE(robots, nullptr);
    EXPECT_FALSE(robots->flags() & Qt::ItemIsEnabled) << "greyed";
    EXPECT_EQ(robots->checkState(0), Qt::Unchecked);
    QTreeWidgetItem *siteRank = Node(0x200);
    ASSERT_NE(siteRank, nullptr);
    EXPECT_EQ(siteRank->checkState(0), Qt::Unchecked) << "every check of the group needs the web";

    // Ticking such a group leaves its checks unticked.
    siteRank->setCheckState(0, Qt::Checked);
    EXPECT_EQ(siteRank->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(status, "46 of 62 Analysis elements selected");
}

// Catches Check All ticking checks that cannot run, and Uncheck All leaving them ticked.
TEST_F(AnalysisViewTest, CheckAllAndUncheckAll)
{
    Open(local, "file:///home/me/site/index.html");
    view->acUncheckAllExecute();
    EXPECT_EQ(status, "0 of 62 Analysis elements selected");
    EXPECT_FALSE(local.AnalysisItem()->FindItem(0x101)->GetChecked());
    EXPECT_FALSE(local.AnalysisItem()->FindItem(0x104)->GetChecked()) << "disabled ones are cleared too";
    EXPECT_FALSE(view->acStartAnalysis->isEnabled());
    local.SetModified(false);
    view->acCheckAllExecute();
    EXPECT_EQ(status, "46 of 62 Analysis elements selected");
    EXPECT_EQ(Node(0x104)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(local.AnalysisItem()->FindItem(0x104)->GetChecked());
    EXPECT_TRUE(local.AnalysisItem()->FindItem(0x101)->GetChecked());
    EXPECT_TRUE(local.GetModified());
    EXPECT_TRUE(view->acStartAnalysis->isEnabled());
}

// Catches an excluded check still shown, and one that stays hidden after it left the list.
TEST_F(AnalysisViewTest, ExcludedChecksHaveNoNode)
{
    qv::SharedStores()->AnalysisExclusions = {QString::number(0x103)};
    Open(web, "https://shop.example/");
    EXPECT_EQ(Node(0x103), nullptr);
    EXPECT_NE(Node(0x102), nullptr);
    EXPECT_EQ(status, "61 of 61 Analysis elements selected");
    qv::SharedStores()->AnalysisExclusions.clear();
    view->InitProject(&web);
    EXPECT_NE(Node(0x103), nullptr);
    EXPECT_EQ(status, "62 of 62 Analysis elements selected");

    // A group whose checks are all excluded keeps its box, unticked.
    qv::SharedStores()->AnalysisExclusions = {QString::number(0x864), QString::number(0x8C8)};
    view->InitProject(&web);
    ASSERT_NE(Node(0x800), nullptr);
    EXPECT_EQ(Node(0x800)->childCount(), 0);
    EXPECT_TRUE(Node(0x800)->data(colElement, Qt::CheckStateRole).isValid()) << "no check box";
    EXPECT_EQ(Node(0x800)->checkState(colElement), Qt::Unchecked);
    EXPECT_EQ(Node(0x100)->checkState(colElement), Qt::Checked) << "groups with checks still follow them";
}

// Catches a closed view that keeps its tree of findings (the bulk of its memory with many
// pages) or does not build it again when it shows.
TEST_F(AnalysisViewTest, OnlyAShownViewHoldsItsTree)
{
    Open(web, "https://shop.example/");
    ASSERT_NE(Node(0x102), nullptr);
    view->hide();
    EXPECT_EQ(view->vtAnalysis->topLevelItemCount(), 0);
    EXPECT_EQ(Node(0x102), nullptr);
    view->InitProject(&web);
    EXPECT_EQ(view->vtAnalysis->topLevelItemCount(), 0) << "a hidden view builds when it shows";
    view->show();
    EXPECT_NE(Node(0x102), nullptr);
    EXPECT_EQ(status, "62 of 62 Analysis elements selected");
}

// Catches a header click that always sorts one way, or compares values as text.
TEST_F(AnalysisViewTest, SecondClickOnTheSortedHeaderReverses)
{
    Open(web, "https://shop.example/");
    const QStringList unsorted = ColumnTexts(colElement);
    view->vtAnalysisHeaderClick(colElement);
    QStringList ascending = unsorted;
    std::sort(ascending.begin(), ascending.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(ColumnTexts(colElement), ascending);
    view->vtAnalysisHeaderClick(colElement);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(ColumnTexts(colElement), descending);
    view->vtAnalysisHeaderClick(colDescription);
    EXPECT_EQ(view->vtAnalysis->header()->sortIndicatorOrder(), Qt::AscendingOrder) << "a new column starts ascending";

    // Values compare as numbers: 9 before 10.
    TsviValueItem *group = web.AnalysisItem()->FindItem(0x100);
    const int values[] = {10, 9, 100};
    for (int i = 0; i < 3; ++i) {
        TsviValueItem *check = group->GetSubItems()->GetItem(i);
        check->SetValue(values[i]);
        check->SetReady(true);
    }
    view->InitProject(&web); // keeps the sort column, which is Description now
    view->vtAnalysisHeaderClick(colRating);
    view->vtAnalysisHeaderClick(colRating);
    view->vtAnalysisHeaderClick(colRating);
    QTreeWidgetItem *technical = Node(0x100);
    EXPECT_EQ(ItemOfNode(technical->child(0))->GetValue(), 0);
    EXPECT_EQ(ItemOfNode(technical->child(technical->childCount() - 1))->GetValue(), 100);
    EXPECT_EQ(ItemOfNode(technical->child(technical->childCount() - 2))->GetValue(), 10);
    EXPECT_EQ(ItemOfNode(technical->child(technical->childCount() - 3))->GetValue(), 9);
}

// Catches a stored width of 0 (an invisible column) or a huge one taken as it stands.
TEST_F(AnalysisViewTest, StoredColumnWidthsOutsideTheRangeReadAs200)
{
    EXPECT_EQ(qv::StoredColumnWidth(0), 200);
    EXPECT_EQ(qv::StoredColumnWidth(19), 200);
    EXPECT_EQ(qv::StoredColumnWidth(20), 20);
    EXPECT_EQ(qv::StoredColumnWidth(1000), 1000);
    EXPECT_EQ(qv::StoredColumnWidth(5000), 200);
    for (int stored : {0, 5000}) {
        {
            TRegistryIniFile store;
            store.WriteInteger(QStringLiteral("Analysis"), QStringLiteral("Col_0"), stored);
            store.WriteInteger(QStringLiteral("Analysis"), QStringLiteral("Col_1"), 333);
            store.UpdateFile();
        }
        view->LoadSettings();
        EXPECT_EQ(view->vtAnalysis->header()->sectionSize(0), 200) << stored;
        EXPECT_EQ(view->vtAnalysis->header()->sectionSize(1), 333);
    }
    view->SaveSettings();
    EXPECT_EQ(TRegistryIniFile().ReadInteger(QStringLiteral("Analysis"), QStringLiteral("Col_0"), 0), 200);
}

// Catches a view that docks without a project, or refuses without saying why.
TEST_F(AnalysisViewTest, AttachRefusesWithoutAProject)
{
    EXPECT_FALSE(view->Attach(0));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), "No project loaded. Please open an existing or create a new project.");
    Open(web, "https://shop.example/");
    EXPECT_TRUE(view->Attach(0));
    EXPECT_EQ(told.size(), 1);
}

// Catches a history pane emptied when the tree is built again (after the analysis settings,
// or the options), and snapshot times shown with seconds their names do not hold.
TEST_F(AnalysisViewTest, HistoryStaysListedWhenTheTreeIsRebuilt)
{
    Open(web, "https://shop.example/");
    QDir().mkpath(view->AnalysisRun().GetDataFolder());
    web.SaveCurrentAnalysis(view->AnalysisRun().GetDataFolder());
    view->LoadHistory();
    ASSERT_EQ(view->lvHistory->topLevelItemCount(), 1);
    const QString shown = view->lvHistory->topLevelItem(0)->text(0);
    const QDateTime saved = QDateTime::currentDateTime();
    EXPECT_TRUE(shown.endsWith(saved.time().toString(QStringLiteral(" hh:mm")))
                || shown.endsWith(saved.addSecs(-60).time().toString(QStringLiteral(" hh:mm"))))
        << shown.toStdString();

    view->InitProject(&web);
    EXPECT_EQ(view->lvHistory->topLevelItemCount(), 1);
}
