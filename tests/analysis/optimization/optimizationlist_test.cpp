// The optimisation list on a small analysis: which findings its trees show under a filter,
// what the status commands change, the status bar counts and the focus rules of the problems
// tree.

#include "QStringPrinter.h"
#include "optimization/qvOptimization.h"
#include "shared/qvAnalysisTree.h"

#include "app/qvColumnWidths.h"
#include "data/qvSharedTexts.h"
#include "engines/qvCrawlTreeModel.h"
#include "engines/qvSiteMapTypes.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "platform/qvRegistry.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvOptimization;

namespace {

TsviValueItem *AddFinding(TsviValueItem *check, const QString &title, TOptimizationStatus status)
{
    TsviValueItem *finding = check->GetSubItems()->Add();
    finding->SetID(check->GetID());
    finding->SetTitle(title);
    finding->SetData(title + QStringLiteral("\nsecond line"));
    finding->SetOptimizationStatus(status);
    return finding;
}

// A project whose analysis has open findings under checks with and without bit 8.
class OptimizationListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::LoadSharedTexts();
        qv::SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        project.SetURL(QStringLiteral("https://shop.example/"));
        qvAnalysis::RebuildAnalysisTree(project);
        TSiteAnalysisItem *analysis = project.AnalysisItem();
        links = analysis->FindItem(0x102);
        AddFinding(links, "https://shop.example/a.html", osNotoptimized);
        keywords = analysis->FindItem(0x204);
        AddFinding(keywords, "shoes", osNotoptimized);
        AddFinding(keywords, "boots", osOptimized);
        ranking = analysis->FindItem(0x602);
        AddFinding(ranking, "Google", osNotoptimized);
        lonely = analysis->FindItem(0x103);
        lonely->SetOptimizationStatus(osNotoptimized);
        view.InitProject(&project);
        view.show(); // a hidden list builds nothing
        view.LoadTable();
    }
    void TearDown() override { qv::SetStatusTextHandler({}); }

    QList<TsviValueItem *> SimpleItems() const
    {
        QList<TsviValueItem *> items;
        for (int i = 0; i < view.vtAnalysisSimple->topLevelItemCount(); ++i)
            items << view.ItemOf(view.vtAnalysisSimple->topLevelItem(i));
        return items;
    }
    void AddFilter(const QString &value, TFilterOperator op = foContaining, int column = colElement)
    {
        TFilterElement *element = view.FilterBlocks()->Add()->GetElements()->Add();
        element->SetColumnIndex(column);
        element->SetFilterOperator(op);
        element->SetValue(value);
        view.RebuildFilterStrip();
    }

    TQVProject project;
    TfrmOptimization view;
    QString status;
    TsviValueItem *links = nullptr, *keywords = nullptr, *ranking = nullptr, *lonely = nullptr;
};

// Catches a closed list that keeps its trees (the bulk of its memory with many pages), a
// hidden one that builds them on every change, and one that does not build them again when
// it shows.
TEST_F(OptimizationListTest, OnlyAShownListHoldsItsTrees)
{
    ASSERT_GT(view.vtAnalysis->topLevelItemCount(), 0);
    view.ProblemsModel()->AddChild(nullptr, false)->Caption = "shop.example";
    view.ProblemsModel()->Flush();
    ASSERT_EQ(view.ProblemsModel()->rowCount(), 1);
    view.hide();
    EXPECT_EQ(view.vtAnalysis->topLevelItemCount(), 0);
    EXPECT_EQ(view.vtAnalysisSimple->topLevelItemCount(), 0);
    EXPECT_EQ(view.ProblemsModel()->rowCount(), 0);
    view.LoadTable();
    EXPECT_EQ(view.vtAnalysis->topLevelItemCount(), 0) << "a hidden list builds when it shows";
    view.show();
    EXPECT_GT(view.vtAnalysis->topLevelItemCount(), 0);
    EXPECT_TRUE(SimpleItems().contains(lonely));
}

// Catches a check with findings listed as a problem itself, findings of the crawl checks
// (bit 8) listed twice, and the line breaks of a finding's data left in the list.
TEST_F(OptimizationListTest, OpenProblemsFollowTheCrawlCheckBit)
{
    const QList<TsviValueItem *> simple = SimpleItems();
    EXPECT_TRUE(simple.contains(keywords->GetSubItems()->GetItem(0))) << "0x204 has bit 8 clear";
    EXPECT_TRUE(simple.contains(ranking->GetSubItems()->GetItem(0))) << "0x602 has bit 8 clear";
    EXPECT_FALSE(simple.contains(links->GetSubItems()->GetItem(0))) << "0x102 has bit 8 set";
    EXPECT_FALSE(simple.contains(keywords->GetSubItems()->GetItem(1))) << "optimized";
    EXPECT_FALSE(simple.contains(keywords));
    EXPECT_TRUE(simple.contains(lonely)) << "a not-optimized check without findings";
    const int row = simple.indexOf(keywords->GetSubItems()->GetItem(0));
    QTreeWidgetItem *node = view.vtAnalysisSimple->topLevelItem(row);
    EXPECT_EQ(node->text(0), "shoes, second line");
    EXPECT_EQ(node->text(1), keywords->GetTitle());
    EXPECT_EQ(node->text(2), "shoes") << "below 0x600 the finding names its document";
    const QTreeWidgetItem *rankingNode = view.vtAnalysisSimple->topLevelItem(simple.indexOf(ranking->GetSubItems()->GetItem(0)));
    EXPECT_EQ(rankingNode->text(2), "https://shop.example/");
}

// Catches the bit-8 rule read from the wrong bit: the submission check 0x401 (whose findings
// the catalogue rebuilds from the project's engines, so the walk is given them as they are).
TEST_F(OptimizationListTest, SubmissionFindingsAreOpenProblems)
{
    TsviValueItem *submission = project.AnalysisItem()->FindItem(0x401);
    TsviValueItem *engine = AddFinding(submission, "Engine", osNotoptimized);
    const TOptimizationLists lists = BuildLists(
        *project.AnalysisItem(), [](TsviValueItem *) {}, [](const TsviValueItem *) { return false; });
    EXPECT_TRUE(lists.Simple.contains(engine));
    EXPECT_FALSE(lists.Simple.contains(links->GetSubItems()->GetItem(0)));
    EXPECT_FALSE(lists.Simple.contains(submission));
}

// Catches a group's status reaching its checks' findings, the excluded list left behind, and
// status counts that do not follow.
TEST_F(OptimizationListTest, ExcludingAGroupExcludesItsChecksOnly)
{
    view.PageControl->setCurrentIndex(1);
    QTreeWidgetItem *groupNode = view.NodeOf(keywords->ParentItem());
    ASSERT_NE(groupNode, nullptr);
    view.vtAnalysis->setCurrentItem(groupNode);
    ASSERT_TRUE(view.acExclude->isEnabled());
    view.acExclude->trigger();
    for (TsviValueItem *check : *keywords->ParentItem()->GetSubItems()) {
        EXPECT_EQ(check->GetOptimizationStatus(), osExcluded) << check->GetID();
        EXPECT_TRUE(project.IsItemExcluded(check));
    }
    EXPECT_EQ(keywords->GetSubItems()->GetItem(0)->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(keywords->GetSubItems()->GetItem(1)->GetOptimizationStatus(), osOptimized);
    EXPECT_TRUE(project.GetModified());
    EXPECT_EQ(view.NodeOf(keywords)->text(colStatus), "Excluded");

    view.acReset->trigger();
    EXPECT_EQ(keywords->GetOptimizationStatus(), osUnknown);
    EXPECT_FALSE(project.IsItemExcluded(keywords));
}

// Catches a check that never ran shown with a value in the overall view (the "0 %" or "77 %"
// a rebuild leaves there), which the analysis does not rate.
TEST_F(OptimizationListTest, OnlyChecksThatRanShowAValue)
{
    TsviValueItem *ran = project.AnalysisItem()->FindItem(0x101);
    ran->SetValue(80);
    ran->SetStatus(visCompleted);
    TsviValueItem *pending = project.AnalysisItem()->FindItem(0x105);
    pending->SetValue(77);
    view.LoadTable();
    view.PageControl->setCurrentIndex(1);
    ASSERT_NE(view.NodeOf(ran), nullptr);
    ASSERT_NE(view.NodeOf(pending), nullptr);
    EXPECT_EQ(view.NodeOf(ran)->text(colValue), "80 %");
    EXPECT_EQ(view.NodeOf(pending)->text(colValue), "");
    EXPECT_EQ(view.NodeOf(keywords->GetSubItems()->GetItem(0))->text(colValue), "0 %") << "findings keep theirs";
}

// Catches counts over the wrong nodes (groups or findings) or in the wrong order.
TEST_F(OptimizationListTest, StatusBarCountsTheShownChecks)
{
    QList<TsviValueItem *> checks;
    for (TsviValueItem *group : *project.AnalysisItem()->GetItems())
        for (TsviValueItem *check : *group->GetSubItems())
            if (view.NodeOf(check))
                checks << check;
    const TStatusCounts counts = CountStatuses(checks);
    EXPECT_EQ(counts.NotOptimized, 1);
    EXPECT_EQ(status, QStringLiteral("Optimized: %1 elements; Not optimized: 1 elements; Excluded: %2 elements; "
                                     "Not analysed: %3 elements")
                          .arg(counts.Optimized)
                          .arg(counts.Excluded)
                          .arg(counts.Unknown));

    // Setting the open problem optimized from the flat list takes it off the list.
    view.PageControl->setCurrentIndex(0);
    view.vtAnalysisSimple->setCurrentItem(view.vtAnalysisSimple->topLevelItem(SimpleItems().indexOf(lonely)));
    view.acSetOptimized->trigger();
    EXPECT_EQ(lonely->GetOptimizationStatus(), osOptimized);
    EXPECT_FALSE(SimpleItems().contains(lonely));
    EXPECT_TRUE(status.contains("Not optimized: 0 elements")) << status.toStdString();
}

// Catches a filter that keeps empty groups, one applied while switched off, and filtering
// left on with no group to apply.
TEST_F(OptimizationListTest, FilterRemovesEmptyGroupsAndEndsWithTheLastGroup)
{
    const int allGroups = view.vtAnalysis->topLevelItemCount();
    AddFilter(keywords->GetTitle());
    EXPECT_FALSE(view.IsFiltered(links)) << "off until applied";
    view.acApplyFilterExecute();
    ASSERT_TRUE(view.Filtered());
    EXPECT_TRUE(view.IsFiltered(links));
    EXPECT_FALSE(view.IsFiltered(keywords));
    EXPECT_EQ(view.vtAnalysis->topLevelItemCount(), 1) << "groups without a shown check go";
    EXPECT_NE(view.NodeOf(keywords), nullptr);
    EXPECT_EQ(view.NodeOf(links), nullptr);

    view.RemoveBlock(0);
    EXPECT_FALSE(view.Filtered());
    EXPECT_FALSE(view.acApplyFilter->isChecked());
    EXPECT_EQ(view.vtAnalysis->topLevelItemCount(), allGroups);
}

// Catches the value column not reading the check's mean, and a competitor's page tested on
// columns it has no value for.
TEST_F(OptimizationListTest, FilterColumnsReadTheFindingAndCompetitorPages)
{
    AddFilter("Very Important", foEqual, colImportance);
    view.acApplyFilterExecute();
    links->SetImportance(2);
    keywords->SetImportance(0);
    EXPECT_FALSE(view.IsFiltered(links));
    EXPECT_TRUE(view.IsFiltered(keywords));

    view.FilterBlocks()->Clear();
    AddFilter("abc", foEqual, colValue);
    view.acApplyFilterExecute();
    view.acApplyFilterExecute();
    ASSERT_TRUE(view.Filtered());
    keywords->GetSubItems()->GetItem(0)->SetValue(0);
    keywords->GetSubItems()->GetItem(1)->SetValue(0);
    EXPECT_FALSE(view.IsFiltered(keywords)) << "the mean of its findings is 0";

    TTop10Item page;
    page.SetTitle("Rival shoes");
    EXPECT_FALSE(view.IsFiltered(&page)) << "only Containing tests a page's value";
    view.FilterBlocks()->GetItem(0)->GetElements()->GetItem(0)->SetFilterOperator(foContaining);
    EXPECT_TRUE(view.IsFiltered(&page));
}

// Catches the focus resting on a page's address or on a cell that shows "-".
TEST_F(OptimizationListTest, FocusOnTheAddressMovesToTheFirstCellWithAFinding)
{
    qvSiteMapTypes::TXMLUrlItems pages;
    qvSiteMapTypes::TXMLUrlItem *clean = pages.Add();
    clean->SetLoc("https://shop.example/clean.html");
    clean->SetFullSize(4096);
    qvSiteMapTypes::TCrawlTreeModel *model = view.ProblemsModel();
    qvSiteMapTypes::TTreeNode *root = model->AddChild(nullptr, false);
    root->Caption = "shop.example";
    qvSiteMapTypes::TTreeNode *node = model->AddChild(root, false);
    node->Record = clean;
    model->Flush();
    const QModelIndex address = model->IndexOf(node);
    EXPECT_EQ(view.ProblemsCellText(address.siblingAtColumn(1)), "-");
    EXPECT_EQ(view.ProblemsCellText(address.siblingAtColumn(2)), "-");
    EXPECT_EQ(view.ProblemsCellText(address.siblingAtColumn(3)), "4.00 KB");

    view.PageControl->setCurrentIndex(0);
    view.vtProblems->setCurrentIndex(address);
    QApplication::processEvents();
    EXPECT_EQ(view.vtProblems->currentIndex(), address.siblingAtColumn(3));
}

struct ProblemsSortStep {
    int clickedColumn;
    const char *hostOrder; // the host's children after the click
    const char *docsOrder; // the children of the folder "docs"
};

// Catches a problems tree that does not follow header clicks, sorts only its top level, puts
// pages before folders, loses the current cell's page in a sort or afterwards lets the focus
// rest on a "-" cell.
TEST_F(OptimizationListTest, ProblemsTreeSortsByHeaderClicksAtEveryLevel)
{
    qvSiteMapTypes::TXMLUrlItems pages;
    qvSiteMapTypes::TCrawlTreeModel *model = view.ProblemsModel();
    qvSiteMapTypes::TTreeNode *host = model->AddChild(nullptr, false);
    host->Caption = "shop.example";
    const auto folder = [&](const char *caption) {
        qvSiteMapTypes::TTreeNode *node = model->AddChild(host, false);
        node->Caption = caption;
        return node;
    };
    const auto page = [&](qvSiteMapTypes::TTreeNode *parent, const char *loc, int htmlErrors, qint64 size) {
        qvSiteMapTypes::TXMLUrlItem *record = pages.Add();
        record->SetLoc(loc);
        record->HTMLErrors = htmlErrors;
        record->SetFullSize(size);
        qvSiteMapTypes::TTreeNode *node = model->AddChild(parent, false);
        node->Record = record;
        return node;
    };
    page(host, "z.html", 3, 1000);
    qvSiteMapTypes::TTreeNode *docs = folder("docs");
    page(docs, "b.html", 0, 3000);
    page(docs, "a.html", 5, 2000);
    page(host, "a.html", 1, 5000);
    qvSiteMapTypes::TTreeNode *blog = folder("blog");
    qvSiteMapTypes::TTreeNode *clean = page(blog, "x.html", 0, 10);
    model->Flush();
    qvSiteMapTypes::TTreeNode *watched = docs->Children[0]; // "b.html"
    view.PageControl->setCurrentIndex(0);
    view.vtProblems->setCurrentIndex(model->IndexOf(watched).siblingAtColumn(3));
    QApplication::processEvents();

    const auto childTexts = [&](const qvSiteMapTypes::TTreeNode *parent) {
        const QModelIndex index = model->IndexOf(parent);
        QStringList texts;
        for (int row = 0; row < model->rowCount(index); ++row)
            texts << view.ProblemsCellText(model->index(row, 0, index));
        return texts.join(' ');
    };
    const ProblemsSortStep steps[] = {
        {0, "blog docs a.html z.html", "a.html b.html"},
        {0, "docs blog z.html a.html", "b.html a.html"},
        {0, "blog docs a.html z.html", "a.html b.html"},
        {1, "blog docs a.html z.html", "b.html a.html"},
        {1, "blog docs z.html a.html", "a.html b.html"},
        {3, "blog docs z.html a.html", "a.html b.html"},
    };
    int step = 0;
    for (const ProblemsSortStep &row : steps) {
        emit view.vtProblems->header()->sectionClicked(row.clickedColumn);
        QApplication::processEvents();
        EXPECT_EQ(childTexts(host), row.hostOrder) << "step " << step;
        EXPECT_EQ(childTexts(docs), row.docsOrder) << "step " << step;
        const QModelIndex current = view.vtProblems->currentIndex();
        EXPECT_EQ(model->NodeAt(current), watched) << "step " << step;
        EXPECT_EQ(current.column(), 3) << "step " << step;
        EXPECT_TRUE(view.vtProblems->selectionModel()->isSelected(current)) << "step " << step;
        ++step;
    }

    view.vtProblems->setCurrentIndex(model->IndexOf(clean));
    QApplication::processEvents();
    EXPECT_EQ(view.vtProblems->currentIndex(), model->IndexOf(clean).siblingAtColumn(3));
    EXPECT_EQ(model->IndexOf(blog).row(), 0);
}

} // namespace

// Catches a second click on a check tree's sorted header that sorts the same way again: the
// header flips its own indicator before it reports the click, so a view that reads the
// indicator sees the order the click asks for, not the one the tree had.
TEST_F(OptimizationListTest, SecondRealClickOnACheckTreeHeaderTurnsTheOrder)
{
    view.resize(1000, 700);
    view.show();
    view.PageControl->setCurrentIndex(0); // the problems page, with the list of open problems
    QTreeWidget *tree = view.vtAnalysisSimple;
    ASSERT_GT(tree->topLevelItemCount(), 1);
    const auto clickHeader = [tree](int column) {
        QHeaderView *header = tree->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto firstRow = [tree] { return tree->topLevelItem(0)->text(1); };
    clickHeader(1);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::AscendingOrder) << "a new column starts ascending";
    const QString ascendingFirst = firstRow();
    clickHeader(1);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_NE(firstRow(), ascendingFirst);
    clickHeader(1);
    EXPECT_EQ(tree->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(firstRow(), ascendingFirst);
    view.hide();
}

// Catches page addresses cut by the address column's first width of 200 pixels, and a column
// widened until the figures beside it leave the view.
TEST_F(OptimizationListTest, AddressColumnFitsTheAddressesShown)
{
    view.resize(1200, 800);
    view.PageControl->setCurrentIndex(0);
    qvSiteMapTypes::TCrawlTreeModel *model = view.ProblemsModel();
    qvSiteMapTypes::TTreeNode *root = model->AddChild(nullptr, false);
    root->Caption = "https://shop.example/catalogue/garden-furniture/benches-and-chairs/teak/";
    model->Flush();
    QApplication::processEvents();
    view.FitProblemsAddressColumn();
    const int shown = view.vtProblems->header()->sectionSize(0);
    EXPECT_GT(shown, qv::kDefaultColumnWidth);
    EXPECT_GE(shown, static_cast<const QAbstractItemView *>(view.vtProblems)->sizeHintForColumn(0));

    root->Caption = QString(2000, u'x');
    model->Flush();
    view.FitProblemsAddressColumn();
    EXPECT_LE(view.vtProblems->header()->sectionSize(0), view.vtProblems->viewport()->width() * 2 / 3);
}

// Catches the address column cut to 200 pixels from the second session on: the width saved at
// exit was taken for one the user had chosen, and a fit made while another tab showed measured
// a tree that had no width yet.
TEST_F(OptimizationListTest, AddressColumnFitsInEachSessionUntilTheUserSizesIt)
{
    {
        TRegistryIniFile settings;
        settings.EraseSection(QStringLiteral("Optimization"));
        settings.UpdateFile();
    }
    // One run of the program: the list is built while "Overall view" shows (the tab it opens
    // on), the user turns to "Problems found" and may size the column, and the exit saves the
    // settings.
    const auto session = [this](const char *address, int userWidth) {
        auto *list = TQVCustomForm::Create<TfrmOptimization>();
        list->InitProject(&project);
        list->resize(1200, 800);
        list->show();
        if (address) {
            list->ProblemsModel()->AddChild(nullptr, false)->Caption = QString::fromLatin1(address);
            list->ProblemsModel()->Flush();
            list->FitProblemsAddressColumn();
        }
        list->PageControl->setCurrentIndex(0);
        QApplication::processEvents();
        if (userWidth > 0)
            list->vtProblems->header()->resizeSection(0, userWidth);
        const int width = list->vtProblems->header()->sectionSize(0);
        TQVCustomForm::Free(list);
        return width;
    };
    const char *shortAddress = "https://shop.example/catalogue/garden/";
    const char *longAddress = "https://shop.example/catalogue/garden-furniture/benches-and-chairs/teak/";
    EXPECT_EQ(session(nullptr, 0), qv::kDefaultColumnWidth) << "nothing listed, nothing fitted";
    const int fitted = session(shortAddress, 0);
    EXPECT_GT(fitted, qv::kDefaultColumnWidth) << "the next session fits the address";
    EXPECT_GT(session(longAddress, 0), fitted) << "a fitted width is no width of the user's";
    session(longAddress, 150);
    EXPECT_EQ(session(longAddress, 0), 150) << "the user's own width lasts";
}
