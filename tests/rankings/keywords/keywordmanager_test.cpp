// The keyword manager: the list rules without a window (adding, the keyword file checks,
// renaming, the cells) and the view headless on a store of its own.

#include "EventWait.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "keywords/qvAddKeywords.h"

#include "keywords/qvKeywordListRules.h"
#include "keywords/qvKeywordManager.h"
#include "qvRankingsRegistration.h"

#include "host/qvShellHost.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvViewRegistry.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesTemplates.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qvKeywords;

namespace {

void WriteFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file of `size` bytes of keyword lines of at most `lineLength` characters.
QByteArray KeywordLines(qint64 size, int lineLength = 50)
{
    QByteArray content;
    int n = 0;
    while (content.size() < size) {
        QByteArray line = QByteArray::number(n++) + ' ';
        line += QByteArray(lineLength - line.size(), 'k');
        content += line + '\n';
    }
    content.truncate(size);
    return content;
}

} // namespace

// Catches a case-only variant added beside a keyword, and empty texts added.
TEST(KeywordListRules, AddingIgnoresLetterCaseAndEmptyTexts)
{
    TKeywordItems items(nullptr);
    ASSERT_NE(AddKeywordToList(items, QStringLiteral("seo tools")), nullptr);
    EXPECT_EQ(AddKeywordToList(items, QStringLiteral("SEO Tools")), nullptr);
    EXPECT_EQ(AddKeywordToList(items, QString()), nullptr);
    EXPECT_EQ(items.Count(), 1);
}

// Catches a binary file read as keywords, and long lines let through from shorter ones.
TEST(KeywordListRules, KeywordFilesAreChecked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("k.txt"));
    QStringList lines;
    struct Case {
        QByteArray content;
        TKeywordFileResult result;
    };
    const QByteArray tooLong = "short\n" + QByteArray(101, 'x') + "\nalso short\n";
    QByteArray zero = "alpha\nbeta\n";
    zero[3] = '\0';
    for (const Case &c : {Case{"alpha\n beta \n", TKeywordFileResult::Ok}, Case{tooLong, TKeywordFileResult::LinesTooLong},
                          Case{zero, TKeywordFileResult::Invalid}, Case{QByteArray(100, 'x'), TKeywordFileResult::Ok}}) {
        WriteFile(file, c.content);
        EXPECT_EQ(ReadKeywordFile(file, lines), c.result) << c.content.left(20).toStdString();
    }
    EXPECT_EQ(lines.size(), 1);
}

// Catches a rename onto another keyword, figures of the old text kept, the date lost, or a
// no-break space of the new text trimmed off.
TEST(KeywordListRules, RenamingResetsTheFiguresOfTheOldText)
{
    TKeywordItems items(nullptr);
    TKeywordItem *seo = AddKeywordToList(items, QStringLiteral("seo"));
    AddKeywordToList(items, QStringLiteral("tools"));
    seo->SetNOP(1200);
    seo->SetKEI(1.5);
    seo->SetLU(46000.5);
    seo->SetTopURLs({"http://a.example/"});

    EXPECT_EQ(RenameKeyword(items, seo, QStringLiteral(" SEO ")), TRenameResult::Unchanged);
    EXPECT_EQ(RenameKeyword(items, seo, QStringLiteral("Tools")), TRenameResult::Exists);
    EXPECT_EQ(seo->GetText(), QStringLiteral("seo"));
    EXPECT_EQ(RenameKeyword(items, seo, QStringLiteral(" seo\u00A0tips\u00A0 ")), TRenameResult::Renamed);
    EXPECT_EQ(seo->GetText(), QStringLiteral("seo\u00A0tips\u00A0")) << "a no-break space is the keyword's";
    const QString format = QStringLiteral("%d URLs [%s]");
    EXPECT_EQ(KeywordCellText(*seo, kcResults, format, "Never"), QStringLiteral("N/A"));
    EXPECT_EQ(KeywordCellText(*seo, kcKEI, format, "Never"), QStringLiteral("N/A"));
    EXPECT_EQ(KeywordCellText(*seo, kcTopURLs, format, "Never"), QString());
    EXPECT_EQ(KeywordCellText(*seo, kcUpdated, format, "Never"), QStringLiteral("09.12.2025 12:00"));
}

// Catches wrong formats of the figures.
TEST(KeywordListRules, CellsFormatTheFigures)
{
    TKeywordItem item;
    item.SetText(QStringLiteral("k"));
    const QString format = QStringLiteral("%d URLs [%s]");
    EXPECT_EQ(KeywordCellText(item, kcUpdated, format, "Never"), QStringLiteral("Never"));
    item.SetNOP(5300000);
    item.SetKEI(0.12345);
    item.SetSSU(QStringLiteral("Google"));
    item.SetTopURLs({"http://a.example/", "http://b.example/"});
    EXPECT_EQ(KeywordCellText(item, kcResults, format, "Never"), QStringLiteral("5300000"));
    EXPECT_EQ(KeywordCellText(item, kcKEI, format, "Never"), QStringLiteral("0.123"));
    EXPECT_EQ(KeywordCellText(item, kcTopURLs, format, "Never"), QStringLiteral("2 URLs [Google]"));
    EXPECT_EQ(TopURLCellText(item, 1, kcKeyword), QStringLiteral("2."));
    EXPECT_EQ(TopURLCellText(item, 1, kcTopURLs), QStringLiteral("http://b.example/"));
}

namespace {

class KeywordManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &, const QString &text) {
            asked << text;
            return answer;
        };
        qv::SetInteraction(interaction);
        qv::SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        store.SetFileName(dir.filePath(QStringLiteral("Keywords.template")));
        for (const char *name : {"First", "Second"}) {
            auto *list = static_cast<TKeywordsTemplateItem *>(store.GetTemplates()->Add());
            list->SetName(QString::fromLatin1(name));
        }
        First()->StringsToKeywordItems({"seo tools", "rankings"});
        store.SaveToFile();
        view.reset(TQVCustomForm::Create<TfrmKeywordManager>(&store));
        view->FormShow();
    }
    void TearDown() override
    {
        TQVCustomForm::Free(view.release());
        qv::SetInteraction({});
        qv::SetStatusTextHandler({});
        qv::SetViewHostHandlers({});
    }

    TKeywordsTemplateItem *First() const { return static_cast<TKeywordsTemplateItem *>(store.GetTemplates()->GetItem(0)); }
    // The store as a fresh load of its file sees it.
    QStringList Reloaded() const
    {
        TKeywordsTemplatesStorage fresh;
        fresh.SetFileName(store.GetFileName());
        fresh.LoadFromFile();
        QStringList lists;
        for (int i = 0; i < fresh.GetTemplates()->Count(); ++i) {
            auto *list = static_cast<TKeywordsTemplateItem *>(fresh.GetTemplates()->GetItem(i));
            lists << list->GetName() + QLatin1Char(':') + list->GetKeywords().join(QLatin1Char(','));
        }
        return lists;
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < view->vtKeywords->topLevelItemCount(); ++i)
            rows << view->vtKeywords->topLevelItem(i)->text(0);
        return rows;
    }

    QTemporaryDir dir;
    TKeywordsTemplatesStorage store;
    std::unique_ptr<TfrmKeywordManager> view;
    QStringList asked;
    QString status;
    bool answer = true;
};

} // namespace

// Catches the file checks bypassed in the view, a large file loaded without asking (or a file
// of exactly the limit asked about), and the store not saved after loading.
TEST_F(KeywordManagerTest, LoadingAFileAsksAboveTheLimitAndSaves)
{
    const QString file = dir.filePath(QStringLiteral("k.txt"));
    WriteFile(file, KeywordLines(102400));
    answer = false;
    view->LoadKeywordsFromFile(file);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_GT(Rows().size(), 1000);
    EXPECT_EQ(Reloaded().first().count(QLatin1Char(',')) + 1, First()->GetKeywordItems()->Count());

    WriteFile(file, "extra one\n" + KeywordLines(102391));
    view->LoadKeywordsFromFile(file);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("100.00 KBytes"))) << asked.first().toStdString();
    EXPECT_FALSE(Rows().contains(QStringLiteral("extra one")));
}

// Catches a refused file partly added, and the messages of the refusals.
TEST_F(KeywordManagerTest, RefusedFilesAddNothing)
{
    const QString file = dir.filePath(QStringLiteral("k.txt"));
    WriteFile(file, "new one\n" + QByteArray(101, 'x') + "\n");
    view->LoadKeywordsFromFile(file);
    QByteArray binary = "new two\n";
    binary[2] = '\0';
    WriteFile(file, binary);
    view->LoadKeywordsFromFile(file);
    EXPECT_EQ(asked, QStringList({"Invalid data. Lines are too long.", "Could not import data. File is invalid."}));
    EXPECT_EQ(First()->GetKeywordItems()->Count(), 2);
}

// Catches a case variant added, and the store or the counts not following a change.
TEST_F(KeywordManagerTest, AddingKeepsOneKeywordPerTextAndSaves)
{
    EXPECT_EQ(view->AddKeywords({"SEO Tools", " backlinks "}, true), 1);
    EXPECT_EQ(First()->GetKeywords(), QStringList({"seo tools", "rankings", "backlinks"}));
    qv::test::WhenShown<TfrmAddKeywords>([](TfrmAddKeywords *dialog) { dialog->reject(); });
    view->acAddKeywordExecute(); // cancelled: nothing is added, the store is still saved
    EXPECT_EQ(Reloaded().first(), QStringLiteral("First:seo tools,rankings,backlinks"));
    EXPECT_EQ(status, QStringLiteral("Total keywords: 3; Analyzed keywords: 0"));
}

// Catches the no-break spaces of keywords typed into Add Keywords stored as blanks (the dialog's
// text was read as Qt gives a box's plain text) or trimmed off their ends.
TEST_F(KeywordManagerTest, KeywordsAddedKeepTheirNoBreakSpaces)
{
    qv::test::WhenShown<TfrmAddKeywords>([](TfrmAddKeywords *dialog) {
        dialog->SynEdit1->setPlainText(QStringLiteral(" \u00A0link\u00A0building \n\u00A0audit"));
        dialog->btnOK->click();
    });
    view->acAddKeywordExecute();
    EXPECT_EQ(First()->GetKeywords(), QStringList({"seo tools", "rankings", QStringLiteral("\u00A0link\u00A0building"),
                                                   QStringLiteral("\u00A0audit")}));
}

// Catches the Delete key doing nothing in the keyword tree (only the menu's Delete worked), and
// Delete in the list box deleting keywords.
TEST_F(KeywordManagerTest, DeleteKeyDeletesTheSelectedKeywords)
{
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->cbActiveList->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(asked.isEmpty()) << "not in the list box";

    view->vtKeywords->findItems(QStringLiteral("rankings"), Qt::MatchExactly).first()->setSelected(true);
    view->vtKeywords->setFocus();
    view->UpdateActions();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Rows(), QStringList({"seo tools"}));
    EXPECT_EQ(Reloaded().first(), QStringLiteral("First:seo tools"));
}

// Catches "to Clipboard" on no menu, and an engine box too narrow for its names.
TEST_F(KeywordManagerTest, ExportMenuOffersTheClipboardAndEngineNamesFit)
{
    EXPECT_TRUE(view->pmReportExport->actions().contains(view->acExportClipboard));
    view->show();
    view->cbEngines->addItem(QStringLiteral("Google (DE)")); // the engines may come after the first show
    const int text = view->cbEngines->fontMetrics().horizontalAdvance(QStringLiteral("Google (DE)"));
    EXPECT_TRUE(qv::test::WaitFor([&] { return view->cbEngines->width() > text; }, 5000))
        << view->cbEngines->width() << " pixels for " << text;
}

// Catches a rename onto another keyword, the figures kept after a rename, or the store unsaved.
TEST_F(KeywordManagerTest, RenamingInPlace)
{
    TKeywordItem *seo = First()->GetKeywordItems()->FindKeyword(QStringLiteral("seo tools"));
    seo->SetNOP(100);
    seo->SetKEI(2);
    seo->SetLU(46000);
    view->InitTrees();
    QTreeWidgetItem *row = view->vtKeywords->findItems(QStringLiteral("seo tools"), Qt::MatchExactly).first();
    view->vtKeywordsNewText(row, QStringLiteral("Rankings"));
    EXPECT_EQ(asked, QStringList({"The same keyword already exists"}));
    EXPECT_EQ(row->text(0), QStringLiteral("seo tools"));

    view->vtKeywordsNewText(row, QStringLiteral("seo tips"));
    row = view->vtKeywords->findItems(QStringLiteral("seo tips"), Qt::MatchExactly).first();
    EXPECT_EQ(row->text(kcResults), QStringLiteral("N/A"));
    EXPECT_EQ(row->text(kcKEI), QStringLiteral("N/A"));
    EXPECT_EQ(row->text(kcUpdated), QStringLiteral("09.12.2025 00:00"));
    EXPECT_EQ(Reloaded().first(), QStringLiteral("First:seo tips,rankings"));
}

// Catches the tree of a deleted list left on show, the store not saved, and "Analyze All"
// offered for a list without keywords.
TEST_F(KeywordManagerTest, DeletingTheActiveListShowsTheNextOrNothing)
{
    view->cbActiveList->setCurrentRow(0);
    view->UpdateActions();
    EXPECT_TRUE(view->acAnalyzeAll->isEnabled());
    view->acDeleteListExecute();
    EXPECT_EQ(view->cbActiveList->count(), 1);
    EXPECT_EQ(view->CurrentList()->GetName(), QStringLiteral("Second"));
    EXPECT_EQ(Rows(), QStringList());
    view->UpdateActions();
    EXPECT_FALSE(view->acAnalyzeAll->isEnabled()) << "a list without keywords has nothing to analyse";
    EXPECT_EQ(Reloaded(), QStringList({"Second:"}));
    view->acDeleteListExecute();
    EXPECT_EQ(view->CurrentList(), nullptr);
    EXPECT_EQ(view->vtKeywords->topLevelItemCount(), 0);
    EXPECT_EQ(Reloaded(), QStringList());
    view->UpdateActions();
    EXPECT_FALSE(view->acAddKeyword->isEnabled());
}

// Catches an analysis started without an engine (the analyzer would search nowhere).
TEST_F(KeywordManagerTest, WithoutAnEngineTheAnalysesDoNothing)
{
    ASSERT_EQ(view->cbEngines->count(), 0);
    view->vtKeywords->selectAll();
    view->acAnalyzeSelectedExecute();
    view->acAnalyzeAllExecute();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(First()->GetKeywordItems()->GetItem(0)->GetLU(), 0);
}

// Catches the new project started with the full address, or the address left behind.
TEST_F(KeywordManagerTest, CreateNewProjectHandsOverTheSiteRoot)
{
    QStringList handed, duringRun;
    qv::ViewHostHandlers host;
    host.newProject = [&](const QString &address) {
        handed << address;
        duringRun << NewProjectSiteURL();
    };
    qv::SetViewHostHandlers(host);
    First()->GetKeywordItems()->GetItem(0)->SetTopURLs({"https://host/some/page.html?x=1"});
    view->InitTrees();
    QTreeWidgetItem *keyword = view->vtKeywords->findItems(QStringLiteral("seo tools"), Qt::MatchExactly).first();
    keyword->child(0)->setSelected(true);
    view->UpdateActions();
    ASSERT_TRUE(view->acCreateProject->isEnabled());
    view->acCreateProject->trigger();
    EXPECT_EQ(handed, QStringList({"https://host/"}));
    EXPECT_EQ(duringRun, QStringList({"https://host/"}));
    EXPECT_EQ(NewProjectSiteURL(), QString());
}

// Catches "Analyse with Site Scanner" failing silently when the analyzer is missing.
TEST_F(KeywordManagerTest, SiteScannerSaysWhenTheAnalyzerIsMissing)
{
    First()->GetKeywordItems()->GetItem(0)->SetTopURLs({"https://host/page"});
    view->InitTrees();
    view->vtKeywords->findItems(QStringLiteral("seo tools"), Qt::MatchExactly).first()->child(0)->setSelected(true);
    view->acSiteScannerExecute();
    EXPECT_EQ(asked, QStringList({"The SEO analyzer is not available yet."}));
}

// Catches the view missing from the library's registration (the navigation would show the
// placeholder).
TEST(KeywordManagerRegistration, TheLibraryOffersTheView)
{
    qv::ViewRegistry registry;
    qvRankings::RegisterRankings(registry);
    EXPECT_NE(dynamic_cast<TfrmKeywordManager *>(registry.View(QString::fromLatin1(qv::kViewKeywordManager))), nullptr);
    registry.FreeAll();
}
