// The report settings: the content tree's load and store rules, and the dialog over them
// (check all, moving, OK and Cancel, help).

#include "app/qvBaseForm.h"
#include "app/qvReportSources.h"
#include "app/qvViewRegistry.h"
#include "host/qvShellHost.h"
#include "ModalDriver.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportContent.h"
#include "reports/qvReportSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Gives every item a title; checks in `disabled` cannot run for the project.
class FakeAnalysisView : public TQVCustomForm, public IAnalysisCatalogue {
public:
    // Builds the title from the decimal ID, so group 0x400 reads "Item 1024". Disabled is written
    // again on each call, so a change to the list shows only when the items are next initialised.
    void InitializeItem(TsviValueItem *item) override
    {
        item->SetTitle(QStringLiteral("Item %1").arg(item->GetID()));
        item->Disabled = disabled.contains(item->GetID());
        ++initialized;
    }
    QString GetItemAnalysis(TsviValueItem *) override { return {}; }
    QString GroupIndexToCategory(int) override { return {}; }
    QList<int> disabled;
    int initialized = 0;
};

// Keeps the order of the collection, so one comparison covers both which items are there and where
// they stand.
QList<int> Ids(const TsviValueItems *items)
{
    QList<int> ids;
    for (const TsviValueItem *item : *items)
        ids << item->GetID();
    return ids;
}

// Looks at one level only; a check is found by searching its group's Children. The result points
// into the caller's list and holds only while that list is not resized.
const TReportContentNode *Find(const QList<TReportContentNode> &nodes, int id)
{
    for (const TReportContentNode &node : nodes)
        if (node.Item->GetID() == id)
            return &node;
    return nullptr;
}

class ReportSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.GetEngineSubmissionItems()->Loaded = true;
        SetCurrentProject(&project);
        // Answers for the analysis view alone and with nullptr for other names. The lambda holds
        // the fixture's address, which is why TearDown clears it.
        SetViewLookup([this](const QString &id) { return id == QLatin1String(kViewAnalysis) ? &view : nullptr; });
    }
    void TearDown() override
    {
        SetViewLookup({});
        SetHelpHandler({});
        SetCurrentProject(nullptr);
    }
    // Takes group IDs (0x200) as well as check IDs (516), since FindItem is asked through the
    // whole tree.
    TsviValueItem *Item(int id) { return project.AnalysisItem()->FindItem(id); }
    TQVProject project;
    FakeAnalysisView view;
};

} // namespace

// Catches a root that stays ticked over unticked checks, a group kept in the report after
// OK, and an excluded check that is shown or loses its place.
TEST_F(ReportSettingsTest, GroupStatesAndExcludedChecks)
{
    // With the checks of 0x200 off, one of 0x100 off and 0x400 left alone, the three possible
    // group states appear in one build.
    for (TsviValueItem *check : *Item(0x200)->GetSubItems())
        check->SetIncludeInReport(false);
    Item(0x100)->GetSubItems()->GetItem(0)->SetIncludeInReport(false);
    // Excluded checks are named by their decimal ID as text: "517" is 0x205, a check of group
    // 0x200.
    QList<TReportContentNode> roots = BuildReportContent(&project, view, {QStringLiteral("517")});
    ASSERT_EQ(roots.size(), 6);
    EXPECT_EQ(Find(roots, 0x200)->State, Qt::Unchecked);
    EXPECT_EQ(Find(roots, 0x100)->State, Qt::PartiallyChecked);
    EXPECT_EQ(Find(roots, 0x400)->State, Qt::Checked);
    // Building the tree also writes the groups' own flags in the project, not just the states of
    // the returned nodes.
    EXPECT_FALSE(Item(0x200)->GetChecked());
    EXPECT_TRUE(Item(0x100)->GetChecked()) << "a mixed group counts as checked";
    EXPECT_EQ(Find(roots, 0x200)->Children.size(), 3);
    EXPECT_EQ(Find(Find(roots, 0x200)->Children, 517), nullptr);

    // The shown checks reversed; the excluded one follows them.
    QList<TReportContentNode> &checks = roots[1].Children;
    // The steps below address the group by index, so its place is confirmed before anything is
    // reordered.
    ASSERT_EQ(roots[1].Item->GetID(), 0x200);
    // The shown order is 518, 519, 516 and becomes 516, 519, 518. Storing then puts the hidden 517
    // last.
    std::reverse(checks.begin(), checks.end());
    checks[0].State = Qt::Checked;
    // Nodes hold plain values, so a changed check does not reach its group: the group's state must
    // be worked out again before storing. One ticked check of three gives a mixed group, which is
    // stored as included.
    roots[1].State = GroupState(checks);
    StoreReportContent(roots);
    EXPECT_EQ(Ids(Item(0x200)->GetSubItems()), (QList<int>{516, 519, 518, 517}));
    EXPECT_TRUE(Item(0x200)->GetIncludeInReport());
    EXPECT_TRUE(Item(516)->GetIncludeInReport());
    EXPECT_FALSE(Item(519)->GetIncludeInReport());

    for (TReportContentNode &check : roots[1].Children)
        check.State = Qt::Unchecked;
    roots[1].State = GroupState(roots[1].Children);
    StoreReportContent(roots);
    EXPECT_FALSE(Item(0x200)->GetIncludeInReport()) << "all checks unticked leaves the group out";
    EXPECT_TRUE(BuildReportContent(nullptr, view, {}).isEmpty());
}

// Catches a disabled check ticked by Check All, a group move that is not stored, and OK that
// forgets the options or the colour.
TEST_F(ReportSettingsTest, DialogChecksMovesAndStores)
{
    // 1025 is 0x401, the only check of group 0x400. The list must be set before LoadSettings,
    // because the view marks items as disabled while the tree is filled.
    view.disabled = {1025};
    TfrmReportSettings dialog(&project);
    dialog.LoadSettings();
    QTreeWidget *tree = dialog.vtAnalysis();
    ASSERT_EQ(tree->topLevelItemCount(), 6);
    QTreeWidgetItem *group400 = tree->topLevelItem(2);
    ASSERT_EQ(group400->text(0), QStringLiteral("Item 1024"));
    ASSERT_EQ(group400->childCount(), 1);
    EXPECT_FALSE(group400->child(0)->flags().testFlag(Qt::ItemIsEnabled));
    EXPECT_EQ(group400->child(0)->checkState(0), Qt::Unchecked);

    // Unticking first makes CheckAll do real work; otherwise boxes ticked since loading would
    // satisfy the test.
    dialog.UncheckAll();
    dialog.CheckAll();
    EXPECT_EQ(group400->child(0)->checkState(0), Qt::Unchecked) << "disabled stays unticked";
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);

    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(dialog.btnMoveUp()->isEnabled());
    tree->setCurrentItem(group400);
    ASSERT_TRUE(dialog.btnMoveUp()->isEnabled());
    dialog.btnMoveUp()->click();
    // Compares pointers: the tree item itself moves up, so group400 stays usable after the click.
    EXPECT_EQ(tree->topLevelItem(1), group400);
    tree->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::PartiallyChecked) << "the root follows its checks";

    dialog.Check("chkIncludeTOC")->setChecked(false);
    dialog.SetChartColor(0x0000FF);
    dialog.StoreSettings();
    // Only 0x400 and 0x200 have changed places, which is the single move made in the dialog.
    EXPECT_EQ(Ids(project.AnalysisItem()->GetItems()), (QList<int>{0x100, 0x400, 0x200, 0x600, 0x700, 0x800}));
    EXPECT_FALSE(project.GetIncludeTOC());
    EXPECT_EQ(project.GetChartColor(), 0x0000FF);
    // 257 is 0x101, the check unticked above. Its group is mixed and so stays in the report.
    EXPECT_FALSE(Item(257)->GetIncludeInReport());
    EXPECT_TRUE(Item(0x100)->GetIncludeInReport());
    EXPECT_FALSE(Item(1025)->GetIncludeInReport());
}

// Catches Cancel that stores anything beyond what filling the tree does, and help sent to
// another topic.
TEST_F(ReportSettingsTest, CancelKeepsTheProject)
{
    for (TsviValueItem *check : *Item(0x800)->GetSubItems())
        check->SetIncludeInReport(false);
    int helpContext = 0;
    SetHelpHandler([&](int context) { helpContext = context; });
    const QList<int> order = Ids(project.AnalysisItem()->GetItems());
    // Registered before the dialog is opened, since ShowReportSettings returns only once the
    // dialog has closed.
    test::WhenShown<TfrmReportSettings>([](TfrmReportSettings *d) {
        d->findChild<QPushButton *>(QStringLiteral("btnHelp"))->click();
        // Each edit from here touches something OK would store: the ticks of group 0x800, the
        // contents option and the order of the groups.
        d->CheckAll();
        d->Check("chkIncludeTOC")->setChecked(false);
        d->vtAnalysis()->setCurrentItem(d->vtAnalysis()->topLevelItem(3));
        d->btnMoveUp()->click();
        d->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    EXPECT_FALSE(ShowReportSettings());
    EXPECT_EQ(helpContext, 19);
    EXPECT_EQ(Ids(project.AnalysisItem()->GetItems()), order);
    EXPECT_TRUE(project.GetIncludeTOC());
    // 2148 belongs to group 0x800 and was ticked by CheckAll in the dialog, so a leaked store
    // would show here.
    EXPECT_FALSE(Item(2148)->GetIncludeInReport());
    EXPECT_FALSE(Item(0x800)->GetChecked()) << "filling the tree sets the groups' flags";
    EXPECT_EQ(Item(257)->GetTitle(), QStringLiteral("Item 257")) << "and initialises the items";
    // The flags and titles written while filling the tree do not count as a change to the project.
    EXPECT_FALSE(project.GetModified());
}

// Catches the colour's bytes swapped: red is stored in the low byte.
TEST(ReportSettingsColor, RedInTheLowByte)
{
    // 9715731 is 0x944013: the low byte 0x13 is red, 0x40 green and 0x94 blue.
    EXPECT_EQ(ChartColorToColor(9715731), QColor(0x13, 0x40, 0x94));
    EXPECT_EQ(ColorToChartColor(QColor(0x13, 0x40, 0x94)), 9715731);
    EXPECT_EQ(ChartColorToColor(0xFF), QColor(Qt::red));
}
