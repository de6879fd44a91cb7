// The submission view headless over a project whose engine list is already filled: the tree
// build with its disabled nodes, Show selection, the selection commands, sorting and the
// stored column widths.

#include "submission/qvSubmission.h"
#include "submission/qvSubmissionNodes.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportPage.h"
#include "EventWait.h"
#include "QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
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

// Drags the handle between the tree and the reply pane by `dy` pixels, as the mouse does.
void DragReplySplitter(QSplitter *split, int dy)
{
    QWidget *handle = split->handle(1);
    const QPointF from(handle->width() / 2.0, handle->height() / 2.0);
    const auto send = [handle](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(0, dy), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPointF(0, dy), Qt::NoButton);
}

// A left click on a column's header, as the mouse gives it.
void ClickHeader(QTreeWidget *tree, int column)
{
    QHeaderView *header = tree->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList EngineOrder(QTreeWidget *tree)
{
    QStringList names;
    const QTreeWidgetItem *country = tree->topLevelItem(0);
    for (int i = 0; country && i < country->childCount(); ++i)
        names << country->child(i)->text(colName);
    return names;
}

int StoredReplyHeight()
{
    return TRegistryIniFile().ReadInteger("Submission", "tbxReplyPage", -1);
}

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

// Catches Status and Recommendation off screen at first (every column 200 pixels wide), and
// Submit disabled without a word about the missing template.
TEST_F(SubmissionViewTest, StatusColumnsShowAndSubmitSaysWhatItWaitsFor)
{
    {
        TRegistryIniFile registry;
        registry.EraseSection("Submission");
        registry.UpdateFile();
    }
    Add(101, "Engine", true);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->resize(1200, 800);
    view->InitProject(&project);
    view->show();
    QHeaderView *header = view->vtAutomatic->header();
    ASSERT_TRUE(qv::test::WaitFor([&] { return view->vtAutomatic->viewport()->width() > 900; }));
    for (int column : {colStatus, colRecommendation})
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), view->vtAutomatic->viewport()->width())
            << "column " << column << " needs scrolling";

    view->cbSubmissionTemplates->clear();
    view->UpdateActions();
    EXPECT_FALSE(view->acSubmit->isEnabled());
    EXPECT_TRUE(view->acSubmit->toolTip().contains("template")) << view->acSubmit->toolTip().toStdString();
    EXPECT_TRUE(view->cbSubmissionTemplates->placeholderText().contains("template"));
    TQVCustomForm::Free(view);
}

// Catches a reply pane that comes back collapsed or at an arbitrary share of the splitter, a
// dragged height lost when the pane is hidden or the view closed while not on screen, and a
// pane that grows or shrinks with the window.
TEST_F(SubmissionViewTest, ReplyPaneKeepsItsHeightAcrossTogglesAndStarts)
{
    {
        TRegistryIniFile registry;
        registry.WriteInteger("Submission", "tbxReplyPage", 180);
        registry.WriteBool("Submission", "acViewReplyPage", false);
        registry.UpdateFile();
    }
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->resize(900, 700);
    view->show();
    QApplication::processEvents();
    EXPECT_TRUE(view->tbReplyPage->isHidden());

    view->acViewReplyPage->trigger();
    QApplication::processEvents();
    EXPECT_EQ(view->tbReplyPage->height(), 180) << "shown the first time";

    DragReplySplitter(view->FReplySplit, -60);
    QApplication::processEvents();
    EXPECT_EQ(view->tbReplyPage->height(), 240) << "dragged";
    view->acViewReplyPage->trigger();
    view->resize(1000, 800);
    QApplication::processEvents();
    view->acViewReplyPage->trigger();
    QApplication::processEvents();
    EXPECT_EQ(view->tbReplyPage->height(), 240) << "shown again after hiding, in a taller window";

    view->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(view->tbReplyPage->height(), 240) << "the window shrank";

    view->hide(); // another view docked: the pane is on, but not on screen
    TQVCustomForm::Free(view);
    EXPECT_EQ(StoredReplyHeight(), 240);
    EXPECT_TRUE(TRegistryIniFile().ReadBool("Submission", "acViewReplyPage", false));

    view = TQVCustomForm::Create<TfrmSubmission>();
    view->resize(900, 700);
    view->show();
    QApplication::processEvents();
    EXPECT_FALSE(view->tbReplyPage->isHidden());
    EXPECT_EQ(view->tbReplyPage->height(), 240) << "next start";
    view->acViewReplyPage->trigger(); // closed with the pane hidden
    TQVCustomForm::Free(view);
    EXPECT_EQ(StoredReplyHeight(), 240);
    EXPECT_FALSE(TRegistryIniFile().ReadBool("Submission", "acViewReplyPage", true));
}

// Catches header clicks that read the header's indicator after the header itself has flipped
// it: the second click on a column gave the same order as the first, and so on for ever.
TEST_F(SubmissionViewTest, HeaderClicksAlternateAscendingAndDescending)
{
    const double today = NowAsDayNumber();
    Add(1, "Older", false, today - 30);
    Add(2, "Recent", false, today - 12);
    Add(3, "Never", false);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    view->resize(1600, 600);
    view->show();
    QApplication::processEvents();
    const QStringList latestFirst{"Recent", "Older", "Never"};
    const QStringList neverFirst{"Never", "Older", "Recent"};
    const struct {
        int column;
        QStringList order;
    } clicks[] = {
        {colLastSubmitted, latestFirst}, {colLastSubmitted, neverFirst}, {colLastSubmitted, latestFirst},
        {colName, {"Never", "Older", "Recent"}}, {colName, {"Recent", "Older", "Never"}},
        {colLastSubmitted, latestFirst},
    };
    int n = 0;
    for (const auto &click : clicks) {
        ClickHeader(view->vtAutomatic, click.column);
        EXPECT_EQ(EngineOrder(view->vtAutomatic), click.order) << "click " << ++n;
    }
    TQVCustomForm::Free(view);
}

// Catches the HTML export offered on the Submission pages, where no report is shown to save
// (it failed with a bare file name), and exports offered over a project without results.
TEST_F(SubmissionViewTest, ExportsFollowThePageAndTheEngineList)
{
    Add(1, "One", false);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    const QList<QAction *> others{view->acExportPDF, view->acExportCSV, view->acExportExcel, view->acExportWord};
    const auto enabled = [](const QList<QAction *> &actions) {
        QList<bool> states;
        for (const QAction *action : actions)
            states << action->isEnabled();
        return states;
    };
    view->InitProject(&project);
    EXPECT_EQ(enabled(others), QList<bool>(4, false)) << "a single engine";
    view->pcMain->setCurrentIndex(1);
    EXPECT_FALSE(view->ReportPage()->acExportHTML->isEnabled());

    Add(2, "Two", false);
    view->pcMain->setCurrentIndex(0);
    view->InitProject(&project);
    EXPECT_EQ(enabled(others), QList<bool>(4, true));
    EXPECT_FALSE(view->ReportPage()->acExportHTML->isEnabled()) << "automatic page";
    view->ShowPage(TfrmSubmission::pgManual);
    EXPECT_FALSE(view->ReportPage()->acExportHTML->isEnabled()) << "manual page";
    view->pcMain->setCurrentIndex(1);
    EXPECT_TRUE(view->ReportPage()->acExportHTML->isEnabled()) << "Report page";
    TQVCustomForm::Free(view);
}

// Catches the workbook export of the submission results cutting an engine name longer than a
// workbook cell holds without a word: one message names the cell before the file opens.
TEST_F(SubmissionViewTest, WorkbookExportTellsWhichCellsWereCut)
{
    Add(1, QString(40000, u'n'), false, 45000);
    Add(2, "Two", false, 45001);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    QStringList events;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            events << text;
                            return true;
                        },
                        [&](const QString &file) { events << QStringLiteral("open ") + file; }});
    QTemporaryDir dir;
    const QString file = dir.filePath("Submission Report.xlsx");
    view->ExportSubmissionWorkbook(file, "Submission Report");
    qv::SetInteraction({});
    ASSERT_EQ(events.size(), 2) << qPrintable(events.join(u'|'));
    EXPECT_TRUE(events[0].endsWith(":\nC6")) << qPrintable(events[0]);
    EXPECT_EQ(events[1], QStringLiteral("open ") + file);
    TQVCustomForm::Free(view);
}
