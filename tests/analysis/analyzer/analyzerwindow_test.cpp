// The SEO analyzer window offscreen over page records the test adds: sorting by header clicks,
// stored column widths, the keyword panel (the project's keywords follow its own root page
// only, Reset from the meta keywords), the address boxes with one page, Find URL, docking
// without a project, the report history, the proposed export names, the page report's PDF,
// the refusals of Edit HTML, and the pages a hidden view keeps when they could not be saved.

#include "EventWait.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "TypingInBox.h"

#include "analyzer/qvAnalyzer2.h"
#include "analyzer/qvAnalyzer2Browser.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "engines/qvCrawlViewTools.h"
#include "model/qvClassesProject.h"
#include "persist/zbSafeSave.h"
#include "shared/qvViewMemory.h"
#include "platform/qvRegistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qvAnalyzer;

namespace {

const QString kSite = QStringLiteral("http://www.shoes.test/");

void WriteFile(const QString &fileName)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

QString PdfInfo(const QString &fileName)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {fileName});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class AnalyzerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &, const QString &text) {
            told << text;
            return true;
        };
        interaction.OpenDocument = [](const QString &) {};
        qv::SetInteraction(interaction);
        project.SetURL(kSite);
        project.SetKeywords({QStringLiteral("shoes")});
        project.SetFileName(qv::test::TestHome() + QStringLiteral("/Shoes.sit"));
        SetCurrentProject(&project);
        qvCrawler::CopyProjectScanSettings(&project);
    }
    void TearDown() override
    {
        if (view)
            view->CloseProject();
        view.reset();
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
        ResetProgramSettings();
    }
    void Open()
    {
        view.reset(TQVCustomForm::Create<TfrmAnalyzer2>());
        view->InitProject(&project);
        view->show(); // a hidden view reads its pages when it shows
    }
    TXMLUrlItem *Add(const QString &address)
    {
        TTreeNode *node = view->Run().vtLinkChecker->AddChild(nullptr, false);
        TXMLUrlItem *record = view->Run().SiteCheckManager->NewNode(address, node);
        view->Run().vtLinkChecker->Flush();
        return record;
    }
    TTreeNode *NodeOf(TXMLUrlItem *record) { return view->Run().SiteCheckManager->NodeOf(record); }
    void Select(TXMLUrlItem *record) { view->SelectNode(NodeOf(record)); }
    QStringList TopLevelColumn(int column)
    {
        QStringList texts;
        for (int row = 0; row < view->Sorter->rowCount(); ++row)
            texts << view->Sorter->index(row, column).data().toString();
        return texts;
    }

    TQVProject project;
    QStringList told;
    std::unique_ptr<TfrmAnalyzer2> view;
};

} // namespace

// Catches a second click on the sorted column that does not reverse it, and another column
// taking over the descending order.
TEST_F(AnalyzerWindow, HeaderClicksSortAndReverse)
{
    Open();
    view->Run().SiteCheckManager->ClearList();
    view->Run().vtLinkChecker->Clear();
    int rating = 30;
    for (const char *title : {"Beta", "Alpha", "Gamma"}) {
        TXMLUrlItem *record = Add(kSite + QString::fromLatin1(title) + QStringLiteral(".html"));
        record->Title = QString::fromLatin1(title);
        record->Rating = rating;
        rating -= 10;
    }
    view->vtLinkCheckerHeaderClick(2);
    EXPECT_EQ(TopLevelColumn(2), QStringList({"Alpha", "Beta", "Gamma"}));
    view->vtLinkCheckerHeaderClick(2);
    EXPECT_EQ(TopLevelColumn(2), QStringList({"Gamma", "Beta", "Alpha"}));
    view->vtLinkCheckerHeaderClick(7);
    EXPECT_EQ(TopLevelColumn(7), QStringList({"10 %", "20 %", "30 %"}));
}

// Catches the check boxes of the shared crawl tree shown on the pages, where they do nothing.
TEST_F(AnalyzerWindow, PageTreeHasNoCheckBoxes)
{
    Open();
    TTreeNode *node = view->Run().vtLinkChecker->AddChild(nullptr, true); // as a crawl adds its pages
    view->Run().SiteCheckManager->NewNode(kSite + QStringLiteral("boxed.html"), node);
    view->Run().vtLinkChecker->Flush();
    const QModelIndex index = view->Sorter->IndexOf(node);
    ASSERT_TRUE(index.isValid());
    EXPECT_FALSE(index.data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(view->Sorter->flags(index) & Qt::ItemIsUserCheckable);
}

// Catches a closed view that keeps its pages (the bulk of the program's memory with many
// pages), one that loses them or saves over them with nothing, pages that neither showing
// the view nor a report reads again, and a view shown again at once that reads its pages anew.
TEST_F(AnalyzerWindow, AClosedViewGivesItsPagesBackAndReadsThemAgain)
{
    Open();
    const TXMLUrlItem *kept = Add(kSite + QStringLiteral("kept.html"));
    ASSERT_EQ(view->PageCount(), 2);
    view->hide();
    view->show();
    EXPECT_EQ(view->Run().SiteCheckManager->FindItemByURL(kSite + QStringLiteral("kept.html")), kept)
        << "shown again before they were freed: the same pages";

    view->hide(); // saves the pages, then frees them a moment later
    ASSERT_TRUE(qv::test::WaitFor([&] { return view->Run().SiteCheckManager->GetXMLUrlItems()->Count() == 0; }));
    EXPECT_EQ(view->Run().vtLinkChecker->TopLevelCount(), 0);
    EXPECT_EQ(view->PageCount(), 2) << "a report reads them while the view is closed";
    view->InitProject(&project);
    view->show();
    EXPECT_EQ(view->PageCount(), 2);
    EXPECT_NE(view->Run().SiteCheckManager->FindItemByURL(kSite + QStringLiteral("kept.html")), nullptr);
}

// Catches the pages of a failed save given back with the hidden view: read again from the file
// that holds the earlier state, they came without what was typed since.
TEST_F(AnalyzerWindow, PagesThatCouldNotBeSavedStayWithTheHiddenView)
{
    Open();
    const TXMLUrlItem *typed = Add(kSite + QStringLiteral("typed.html"));
    const QString blocker = zb::TempFileNameFor(view->Run().GetDataFolder() + QStringLiteral("analysis.dat"));
    ASSERT_TRUE(QDir().mkpath(blocker)); // the save's temporary file cannot be made
    told.clear();
    view->hide();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(blocker)) << told[0].toStdString();

    // Well past the moment the hidden view gives its pages back (the same event loop, a later
    // deadline).
    bool past = false;
    QTimer::singleShot(2 * qvAnalysis::kFreedMemoryDelayMs, Qt::PreciseTimer, [&past] { past = true; });
    ASSERT_TRUE(qv::test::WaitFor([&past] { return past; }));
    EXPECT_EQ(view->Run().SiteCheckManager->FindItemByURL(kSite + QStringLiteral("typed.html")), typed);
}

// Catches stored widths out of range taken as they are.
TEST_F(AnalyzerWindow, ColumnWidthsOutOfRangeReadAs200)
{
    {
        TRegistryIniFile store;
        store.WriteInteger(QStringLiteral("SEO Analyzer"), QStringLiteral("Col_1"), 0);
        store.WriteInteger(QStringLiteral("SEO Analyzer"), QStringLiteral("Col_2"), 5000);
        store.WriteInteger(QStringLiteral("SEO Analyzer"), QStringLiteral("Col_3"), 180);
        store.WriteInteger(QStringLiteral("SEO Analyzer"), QStringLiteral("ColT_0"), 5000);
        store.UpdateFile();
    }
    Open();
    QHeaderView *header = view->vtLinkChecker->header();
    EXPECT_EQ(header->sectionSize(1), 200);
    EXPECT_EQ(header->sectionSize(2), 200);
    EXPECT_EQ(header->sectionSize(3), 180);
    EXPECT_EQ(header->sectionSize(0), 300) << "unset: the column's own width";
    EXPECT_EQ(view->vtTop10->header()->sectionSize(0), 200);
}

// Catches the project's keywords taken from a page other than its own site's root page, and
// the root page's edits not reaching them.
TEST_F(AnalyzerWindow, RootPageKeywordsAreTheProjectsKeywords)
{
    Open();
    ASSERT_EQ(view->Run().vtLinkChecker->TopLevelCount(), 1);
    TXMLUrlItem *root = view->Run().SiteCheckManager->GetXMLUrlItems()->GetItem(0);
    TXMLUrlItem *other = Add(kSite + QStringLiteral("other.html"));
    Select(root);
    EXPECT_EQ(view->memKeywords->toPlainText(), "shoes");
    view->memKeywords->setPlainText(QStringLiteral(" shoes \n\nboots"));
    EXPECT_TRUE(view->KeywordsEdited());
    Select(other);
    EXPECT_EQ(root->OptimKeywords, QStringList({"shoes", "boots"}));
    EXPECT_EQ(project.GetKeywords(), QStringList({"shoes", "boots"}));

    view->memKeywords->setPlainText(QStringLiteral("sandals"));
    view->cbPrimaryKeyword->setEditText(QStringLiteral("sandals"));
    Select(root);
    EXPECT_EQ(other->OptimKeywords, QStringList({"sandals"}));
    EXPECT_EQ(other->PrimaryKeyword, "sandals");
    EXPECT_EQ(project.GetKeywords(), QStringList({"shoes", "boots"}));
}

// Catches a primary keyword typed after a click in the box completed to a listed keyword it
// begins: "garden" typed beside "garden tools" was stored "garden tools".
TEST_F(AnalyzerWindow, ATypedPrimaryKeywordIsStoredAsTyped)
{
    Open();
    TXMLUrlItem *page = Add(kSite + QStringLiteral("page.html"));
    page->OptimKeywords = QStringList{QStringLiteral("garden tools")};
    TXMLUrlItem *other = Add(kSite + QStringLiteral("other.html"));
    Select(page);
    qv::test::TypeInBox(view->cbPrimaryKeyword, QStringLiteral("garden"), true);
    Select(other);
    EXPECT_EQ(page->PrimaryKeyword, "garden");
}

// Catches a keyword typed after a click in the compare or the top-10 keyword box completed to
// the page's keyword it begins: "garden" beside "garden tools" compared and queried "garden tools".
TEST_F(AnalyzerWindow, KeywordsTypedForACompareOrATop10AreTakenAsTyped)
{
    Open();
    TXMLUrlItem *page = Add(kSite + QStringLiteral("page.html"));
    page->OptimKeywords = QStringList{QStringLiteral("garden tools")};
    view->PopulateURLs();
    const struct {
        const char *page;
        QComboBox *addresses, *keywords;
    } rows[] = {{"compare", view->cbURL1, view->edtKeywords}, {"top 10", view->cbURL, view->cbKeyword}};
    for (const auto &[name, addresses, keywords] : rows) {
        SCOPED_TRACE(name);
        const int row = addresses->findText(page->Loc);
        ASSERT_GE(row, 0);
        addresses->setCurrentIndex(row);
        emit addresses->activated(row);
        ASSERT_EQ(keywords->findText(QStringLiteral("garden tools")), 0) << "the page's keywords are listed";
        qv::test::TypeInBox(keywords, QStringLiteral("garden"), true);
        EXPECT_EQ(keywords->currentText(), QStringLiteral("garden"));
    }
}

// Catches Up and Down in the page's keyword boxes stepping from the first entry, not from the
// keyword shown: shown "boots", the last keyword, Up went nowhere and Down to the second.
TEST_F(AnalyzerWindow, UpAndDownInTheKeywordBoxesStepFromTheShownKeyword)
{
    Open();
    TXMLUrlItem *page = Add(kSite + QStringLiteral("page.html"));
    page->OptimKeywords = QStringList{QStringLiteral("garden"), QStringLiteral("tools"), QStringLiteral("boots")};
    page->PrimaryKeyword = QStringLiteral("boots");
    Select(page);
    view->PopulateURLs();
    QComboBox *top10 = view->cbKeyword;
    top10->setEditText(QStringLiteral("boots")); // the top-10 box keeps its keyword for another page
    const auto showPage = [page](QComboBox *addresses) {
        const int row = addresses->findText(page->Loc);
        addresses->setCurrentIndex(row);
        emit addresses->activated(row);
    };
    const struct {
        const char *name;
        QComboBox *keywords;
        std::function<void()> show;
    } rows[] = {
        {"primary", view->cbPrimaryKeyword, [] {}},
        {"compare", view->edtKeywords, [&] { showPage(view->cbURL1); }},
        {"top 10", top10, [&] { showPage(view->cbURL); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.show();
        ASSERT_EQ(row.keywords->currentText(), QStringLiteral("boots"));
        qv::test::FocusInBox(row.keywords);
        QTest::keyClick(row.keywords->lineEdit(), Qt::Key_Down);
        EXPECT_EQ(row.keywords->currentText(), QStringLiteral("boots")) << "the last keyword";
        QTest::keyClick(row.keywords->lineEdit(), Qt::Key_Up);
        EXPECT_EQ(row.keywords->currentText(), QStringLiteral("tools"));
    }
}

// Catches Reset keeping blanks or the empty entry between two commas.
TEST_F(AnalyzerWindow, ResetTakesTheMetaKeywordsTrimmed)
{
    Open();
    TXMLUrlItem *page = Add(kSite + QStringLiteral("page.html"));
    page->Keywords = QStringLiteral("a, b ,,c");
    Select(page);
    view->btnResetClick();
    EXPECT_EQ(view->memKeywords->toPlainText(), "a\nb\nc");
    EXPECT_TRUE(view->KeywordsEdited());
}

// Catches the one analysed page missing from the boxes, or the hint item missing beside it.
TEST_F(AnalyzerWindow, OnePageFillsTheAddressBoxesWithTheHint)
{
    Open();
    ASSERT_EQ(view->PageCount(), 1);
    view->PopulateURLs();
    const QString hint = WindowText("IDS_297");
    for (QComboBox *box : {view->cbURL, view->cbURL1}) {
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), view->Run().SiteCheckManager->GetXMLUrlItems()->GetItem(0)->Loc);
        EXPECT_EQ(box->itemText(1), hint);
        EXPECT_EQ(box->currentIndex(), 0);
    }
}

// Catches a search that honours case when "Match case" is off, and a match at the start node
// counted as found.
TEST_F(AnalyzerWindow, FindURLIgnoresCaseAndSkipsTheStartingNode)
{
    Open();
    view->Run().SiteCheckManager->ClearList();
    view->Run().vtLinkChecker->Clear();
    TXMLUrlItem *first = Add(kSite + QStringLiteral("about.html"));
    TXMLUrlItem *index = Add(kSite + QStringLiteral("index.html"));
    Select(first);
    view->FindURL(QStringLiteral("Index"), false, true);
    EXPECT_EQ(view->SelectedNode(), NodeOf(index));
    EXPECT_TRUE(told.isEmpty());

    view->FindURL(QStringLiteral("Index"), false, true);
    EXPECT_EQ(view->SelectedNode(), NodeOf(index));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("\"Index\""))) << told.first().toStdString();

    told.clear();
    Select(first);
    view->FindURL(QStringLiteral("Index"), true, true);
    EXPECT_EQ(told.size(), 1) << "case-sensitive: no match";
}

// Catches a view docked without a project.
TEST_F(AnalyzerWindow, AttachRefusesWithoutAProject)
{
    Open();
    EXPECT_TRUE(view->Attach(0));
    SetCurrentProject(nullptr);
    EXPECT_FALSE(view->Attach(0));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), "No project loaded. Please open an existing or create a new project.");
    SetCurrentProject(&project);
}

// Catches files that are no dated reports listed in the history, and a deletion of several
// entries that stops after the first.
TEST_F(AnalyzerWindow, HistoryListsDatedReportsAndDeletesTheSelected)
{
    Open();
    const QString folder = GetProjectDataFolder(&project) + QStringLiteral("Reports/");
    QDir().mkpath(folder);
    for (const char *name : {"seo_0.html", "seo_x.html", "seo_.html", "seo_63000000.html", "seo_63000100.html",
                             "analysis_63000000.html"})
        WriteFile(folder + QString::fromLatin1(name));
    view->LoadHistory();
    ASSERT_EQ(view->lvAnalysis->count(), 2);
    view->lvAnalysis->selectAll();
    view->acDeleteHistoryExecute();
    EXPECT_EQ(view->lvAnalysis->count(), 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("seo_63000000.html")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("seo_63000100.html")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("seo_0.html")));
}

// Catches export names without the Report page's caption from the Website page, or with it
// twice from the Report page.
TEST_F(AnalyzerWindow, ExportsProposeTheActivePagesName)
{
    Open();
    view->SetActiveView(0);
    EXPECT_EQ(view->ExportName(QStringLiteral("html")), "Website Report.html");
    view->SetActiveView(1);
    EXPECT_EQ(view->ExportName(QStringLiteral("html")), "Report.html");
    view->SetActiveView(3);
    EXPECT_EQ(view->ExportName(QStringLiteral("csv")), "Top 10 Compare Report.csv");
}

// Catches the page report converted in portrait or on another paper size, and a page report
// built without the selected page's checks.
TEST_F(AnalyzerWindow, PageReportPdfIsLandscapeA4)
{
    QTemporaryDir data;
    ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), {}}));
    Open();
    TXMLUrlItem *root = view->Run().SiteCheckManager->GetXMLUrlItems()->GetItem(0);
    Select(root);
    ASSERT_EQ(view->FXMLItem, root);
    QFile report(view->GeneratePageReport());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("id=\"seo0\""));
    const QString pdf = data.filePath(QStringLiteral("page.pdf"));
    view->GeneratePDF(pdf);
    const QString info = PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +842 x 595 pts \\(A4\\)"))))
        << info.toStdString();
    view.reset();
    qv::FreeDataModule();
}

// Catches Edit HTML fetching a page named like the analyzer's state over that state, or a page
// whose encoded name climbs out of the analyzer's folder; a refusal that said nothing (a NUL or
// a climbing path gave no local name and the edit just ended); and the empty folder a refused
// "a%2Fb.html" left behind.
TEST_F(AnalyzerWindow, RefusedEditsAreToldAndLeaveTheFolderAsItWas)
{
    Open();
    const QString folder = view->Run().GetDataFolder();
    const QString state = folder + QStringLiteral("analysis.dat");
    QDir().mkpath(folder);
    WriteFile(state);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString noOwnFile = QStringLiteral("has no file of its own on the site");
    const struct {
        const char *name;
        QString told;
    } rows[] = {{"analysis.dat", QStringLiteral("cannot be copied to the project's data folder")},
                {"..%2f..%2fx", noOwnFile},
                {"nul%00x.html", noOwnFile},
                {"%2E%2E%2Fout.html", noOwnFile},
                {"a%2Fb.html", noOwnFile}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TXMLUrlItem *page = Add(kSite + QString::fromLatin1(row.name));
        Select(page);
        told.clear();
        view->acEditExecute();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(u'"' + page->Loc + u'"') && told[0].contains(row.told)) << told[0].toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<html></html>");
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("../../x"))));
}
