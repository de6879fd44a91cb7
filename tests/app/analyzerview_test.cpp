// The SEO analyzer as the program builds it: the navigation's section 2 opens its four pages,
// the keyword manager's "Analyse with Site Scanner" reaches AnalyseURL through the analyzer's
// commands and the page is scored, the web robot view reads the analyzer's page addresses, the
// pages read from a cut state come back after a restart, a failed save is told on leaving
// the view and on quitting, and what was typed is saved when the project closes, also when a
// failed save left it with the hidden view.

#include "AnalysisFixtureSite.h"
#include "EventWait.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "analyzer/qvAnalyzer2.h"
#include "keywords/qvKeywordManager.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "app/qvViewCommands.h"
#include "engines/qvSiteCheckerTypesManager.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesTemplates.h"
#include "persist/zbSafeSave.h"
#include "templates/qvSelectTemplate.h"
#include "webrobot/qvWebRobotAddresses.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QString DocumentsFile(const QString &name)
{
    QDir projects(DefaultDocumentsPath());
    projects.mkpath(QStringLiteral("."));
    return projects.filePath(name);
}

// Docks the analyzer's first page in the main window; the analyzer, or nullptr.
qvAnalyzer::TfrmAnalyzer2 *ShowAnalyzer(TfrmMain *form)
{
    form->ShowSection(2, 0);
    return dynamic_cast<qvAnalyzer::TfrmAnalyzer2 *>(form->AttachedView());
}

// What the program told, and whether its main window still showed then.
struct TTold {
    QString text;
    bool windowShown;
};

// Records in told what the program tells from now on, answering No.
void RecordTold(QList<TTold> &told, TfrmMain *form)
{
    qv::SetInteraction({[&told, form](qv::TAskKind, const QString &, const QString &text) {
                            told.append({text, form->isVisible()});
                            return false;
                        },
                        {}});
}

// Saves a project of an address nothing answers on, and as its analyzer state the pages of
// that site; gives the state's file name, empty when it could not be written.
QString SaveProjectWithPages(const QString &file, int pageCount)
{
    TQVProject project;
    project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
    const QString state = GetProjectDataFolder(&project) + QStringLiteral("Analysis/analysis.dat"); // gives the project its id
    project.SaveToFile(file);
    qvSiteCheckerTypes::TSiteCheckManager pages;
    pages.SetBaseURL(project.GetURL());
    for (int i = 0; i < pageCount; ++i)
        pages.NewNode(QStringLiteral("http://127.0.0.1:9/page%1.html").arg(i), nullptr);
    if (!QDir().mkpath(QFileInfo(state).path()))
        return {};
    pages.SaveToFile(state);
    return state;
}

// Catches the placeholder docked for section 2, a view number that does not select its page,
// the keyword manager not finding the analyzer, AnalyseURL not scoring the page, and the web
// robot without the analyzer's addresses.
TEST(AnalyzerInProgram, NavigationOpensThePagesAndTheKeywordManagerAnalysesThroughIt)
{
    qv::test::AnalysisFixtureSite site;
    auto program = StartWithLastProject(QStringLiteral("Analyzer.sit"), site.StartURL());
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    qvAnalyzer::TfrmAnalyzer2 *analyzer = nullptr;
    for (int view = 0; view < 4; ++view) {
        form->ShowSection(2, view);
        analyzer = dynamic_cast<qvAnalyzer::TfrmAnalyzer2 *>(form->AttachedView());
        ASSERT_NE(analyzer, nullptr) << view;
        EXPECT_EQ(analyzer->GetActiveView(), view);
        EXPECT_EQ(analyzer->pcMain->currentIndex(), view);
    }
    EXPECT_EQ(analyzer->windowTitle(), "Tools: SEO Analyzer");
    EXPECT_TRUE(qvWebRobot::HasPageAddressesProvider());

    TKeywordsTemplatesStorage *store = qv::SharedStores()->Keywords;
    auto *list = static_cast<TKeywordsTemplateItem *>(store->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop"));
    list->StringsToKeywordItems({"shoes"});
    const QString page = site.URL(QStringLiteral("/about.html"));
    list->GetKeywordItems()->GetItem(0)->SetTopURLs({page});
    form->ShowSection(3, 0);
    auto *manager = dynamic_cast<qvKeywords::TfrmKeywordManager *>(form->AttachedView());
    ASSERT_NE(manager, nullptr);
    manager->FormShow();
    QTreeWidgetItem *keyword = manager->vtKeywords->topLevelItem(0);
    ASSERT_NE(keyword, nullptr);
    ASSERT_EQ(keyword->childCount(), 1);
    keyword->child(0)->setSelected(true);
    manager->UpdateActions();
    manager->acSiteScanner->trigger();

    ASSERT_TRUE(qv::test::WaitFor([&] { return !analyzer->Run().FRunning; }));
    ASSERT_EQ(analyzer->PageCount(), 1);
    const qv::TAnalyzerPageFacts facts = analyzer->Page(0);
    EXPECT_EQ(facts.Address, page);
    EXPECT_GT(facts.Rating, 0);
    EXPECT_EQ(qvWebRobot::AnalyzerPageAddresses(), QStringList({page}));
    program.reset();
    qv::SetInteraction({});
}

// Catches the pages read from a cut "analysis.dat" lost after all: the notice says they were
// read and the file was kept aside, but leaving the view and quitting wrote no state of them,
// so the next start showed the start page alone.
TEST(AnalyzerInProgram, PagesReadFromACutStateSurviveLeavingTheViewAndARestart)
{
    const QString file = DocumentsFile(QStringLiteral("Cut.sit"));
    const QString state = SaveProjectWithPages(file, 40);
    ASSERT_FALSE(state.isEmpty());
    ASSERT_TRUE(QFile::resize(state, QFileInfo(state).size() / 2));
    QStringList told;
    const auto showAnalyzer = [&](TfrmMain *form) {
        qv::SetInteraction({[&told](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
        return ShowAnalyzer(form);
    };

    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    qvAnalyzer::TfrmAnalyzer2 *analyzer = showAnalyzer(program->MainForm());
    ASSERT_NE(analyzer, nullptr);
    const int read = analyzer->PageCount();
    EXPECT_GT(read, 1);
    EXPECT_LT(read, 40);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Only the %1 pages").arg(read))) << told[0].toStdString();
    program->MainForm()->ShowSection(0, 0); // leaves the view
    program.reset();

    program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    analyzer = showAnalyzer(program->MainForm());
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->PageCount(), read);
    EXPECT_EQ(told.size(), 1) << "the part read is whole now";
    program.reset();
    qv::SetInteraction({});
}

// Catches the program's SEO analyzer showing a crawled page's title as its page wrote it, over
// lines and indented (its page list grew a row of two lines, and the general report that reads
// its pages took the same): both show it as a browser does.
TEST(AnalyzerInProgram, APageTitleIsShownAsABrowserShowsIt)
{
    const QString file = DocumentsFile(QStringLiteral("Titles.sit"));
    TQVProject project;
    project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
    const QString state = GetProjectDataFolder(&project) + QStringLiteral("Analysis/analysis.dat");
    project.SaveToFile(file);
    {
        qvSiteCheckerTypes::TSiteCheckManager pages;
        pages.SetBaseURL(project.GetURL());
        pages.NewNode(project.GetURL(), nullptr)->Title = QStringLiteral("\n    Spring\n    sale\t");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(state).path()));
        pages.SaveToFile(state);
    }
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    QList<TTold> told;
    RecordTold(told, program->MainForm());
    qvAnalyzer::TfrmAnalyzer2 *analyzer = ShowAnalyzer(program->MainForm());
    ASSERT_NE(analyzer, nullptr);
    ASSERT_EQ(analyzer->PageCount(), 1);
    EXPECT_TRUE(told.isEmpty()) << told.value(0).text.toStdString();
    EXPECT_EQ(analyzer->Page(0).Title, "Spring sale");
    const QAbstractItemModel *list = analyzer->vtLinkChecker->model();
    const QModelIndexList row = list->match(list->index(0, 0), Qt::DisplayRole, project.GetURL(), 1,
                                            Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().siblingAtColumn(2).data().toString(), "Spring sale");
    program.reset();
    qv::SetInteraction({});
}

// Catches a failed save of the analyzer's pages passed over in silence as the view is left and
// as the program quits (a project folder that cannot be written), leaving refused over it, and
// the warning of the quit shown only once the main window had gone.
TEST(AnalyzerInProgram, AFailedSaveIsToldOnLeavingTheViewAndBeforeTheWindowCloses)
{
    const QString file = DocumentsFile(QStringLiteral("Blocked.sit"));
    const QString state = SaveProjectWithPages(file, 1);
    ASSERT_FALSE(state.isEmpty());
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    QList<TTold> told;
    RecordTold(told, form);
    auto *analyzer = ShowAnalyzer(form);
    ASSERT_NE(analyzer, nullptr);
    ASSERT_EQ(analyzer->PageCount(), 1);
    const QString blocker = zb::TempFileNameFor(state);
    ASSERT_TRUE(QDir().mkpath(blocker)); // the save's temporary file cannot be made

    form->ShowSection(0, 0);
    EXPECT_NE(form->AttachedView(), analyzer) << "the view is left all the same";
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].text.contains(blocker)) << told[0].text.toStdString();

    ASSERT_EQ(ShowAnalyzer(form), analyzer);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].text.contains(blocker)) << told[1].text.toStdString();
    EXPECT_TRUE(told[1].windowShown) << "told before the window went";
    program.reset();
    qv::SetInteraction({});
}

// Catches keywords typed for a page lost when the project is closed while the analyzer is the
// docked view: the pages were emptied before the view was left, so nothing was saved.
TEST(AnalyzerInProgram, KeywordsTypedAreSavedWhenTheProjectClosesWithTheViewShown)
{
    const QString file = DocumentsFile(QStringLiteral("Typed.sit"));
    const QString state = SaveProjectWithPages(file, 2);
    ASSERT_FALSE(state.isEmpty());
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    auto *analyzer = ShowAnalyzer(form);
    ASSERT_NE(analyzer, nullptr);
    qvSiteCheckerTypes::TXMLUrlItem *page = analyzer->Run().SiteCheckManager->FindItemByURL(QStringLiteral("http://127.0.0.1:9/page1.html"));
    ASSERT_NE(page, nullptr);
    page->OptimKeywords = QStringList{QStringLiteral("leather boots")};

    form->Action(QStringLiteral("acCloseProject"))->trigger();
    ASSERT_EQ(form->CurrentProject(), nullptr);
    qvSiteCheckerTypes::TSiteCheckManager saved;
    saved.LoadFromFile(state);
    const qvSiteCheckerTypes::TXMLUrlItem *read = saved.FindItemByURL(QStringLiteral("http://127.0.0.1:9/page1.html"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->OptimKeywords, QStringList{QStringLiteral("leather boots")});
    program.reset();
}

// Catches the keyword panel's "Save to Template" storing each no-break space of a keyword as a
// blank and trimming those at its ends: the panel's text was read as Qt gives a box's plain text.
TEST(AnalyzerInProgram, SaveToTemplateKeepsTheNoBreakSpacesOfTheKeywords)
{
    const QString file = DocumentsFile(QStringLiteral("Spaces.sit"));
    ASSERT_FALSE(SaveProjectWithPages(file, 2).isEmpty());
    auto program = StartWithProjectFile(file);
    ASSERT_NE(program, nullptr);
    auto *analyzer = ShowAnalyzer(program->MainForm());
    ASSERT_NE(analyzer, nullptr);
    qvSiteCheckerTypes::TXMLUrlItem *page = analyzer->Run().SiteCheckManager->FindItemByURL(QStringLiteral("http://127.0.0.1:9/page1.html"));
    ASSERT_NE(page, nullptr);
    analyzer->SelectNode(analyzer->Run().SiteCheckManager->NodeOf(page));
    analyzer->memKeywords->setPlainText(QStringLiteral("\u00A0leather\u00A0boots \n\nsale\u00A0"));
    qv::test::WhenShown<qv::TfrmSelectTemplate>([](qv::TfrmSelectTemplate *dialog) {
        dialog->cbTemplate->setEditText(QStringLiteral("Boots"));
        dialog->btnOK->click();
    });
    ASSERT_TRUE(analyzer->btnSaveKeywords->isEnabled());
    analyzer->btnSaveKeywords->click();
    const auto *saved = qobject_cast<TKeywordsTemplateItem *>(
        qv::SharedStores()->Keywords->GetTemplates()->FindByName(QStringLiteral("Boots")));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetKeywords(), QStringList({QStringLiteral("\u00A0leather\u00A0boots"), QStringLiteral("sale\u00A0")}));
    program.reset();
}

// Catches keywords typed into the analyzer lost after a save failed on leaving the view and the
// folder was made writable again: quitting, or File > Close, without showing the view again
// saved nothing and said nothing, since only a view still shown saved its pages. A save that
// fails once more is told while the window still shows.
TEST(AnalyzerInProgram, PagesKeptAfterAFailedSaveAreSavedWhenTheProjectClosesOrTheProgramQuits)
{
    enum class TEnd { Quit, CloseProject };
    const struct {
        TEnd end;
        bool writable; // the folder is mended before the end
    } cases[] = {{TEnd::Quit, true}, {TEnd::CloseProject, true}, {TEnd::Quit, false}, {TEnd::CloseProject, false}};
    const QString typedPage = QStringLiteral("http://127.0.0.1:9/page1.html");
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << run << (c.end == TEnd::Quit ? " quit" : " close project")
                                        << (c.writable ? " writable" : " still blocked"));
        const QString file = DocumentsFile(QStringLiteral("Kept%1.sit").arg(run++));
        const QString state = SaveProjectWithPages(file, 2);
        ASSERT_FALSE(state.isEmpty());
        auto program = StartWithProjectFile(file);
        ASSERT_NE(program, nullptr);
        TfrmMain *form = program->MainForm();
        QList<TTold> told;
        RecordTold(told, form);
        auto *analyzer = ShowAnalyzer(form);
        ASSERT_NE(analyzer, nullptr);
        qvSiteCheckerTypes::TXMLUrlItem *page = analyzer->Run().SiteCheckManager->FindItemByURL(typedPage);
        ASSERT_NE(page, nullptr);
        analyzer->SelectNode(analyzer->Run().SiteCheckManager->NodeOf(page));
        analyzer->memKeywords->setPlainText(QStringLiteral("leather boots"));
        const QString blocker = zb::TempFileNameFor(state);
        ASSERT_TRUE(QDir().mkpath(blocker)); // the save's temporary file cannot be made
        form->ShowSection(0, 0);
        ASSERT_EQ(told.size(), 1) << "the failed save on leaving is told";
        if (c.writable)
            ASSERT_TRUE(QDir(blocker).removeRecursively());

        if (c.end == TEnd::Quit) {
            EXPECT_TRUE(form->close());
        } else {
            form->Action(QStringLiteral("acCloseProject"))->trigger();
            EXPECT_EQ(form->CurrentProject(), nullptr);
        }
        if (c.writable) {
            EXPECT_EQ(told.size(), 1);
            qvSiteCheckerTypes::TSiteCheckManager saved;
            saved.LoadFromFile(state);
            const qvSiteCheckerTypes::TXMLUrlItem *read = saved.FindItemByURL(typedPage);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->OptimKeywords, QStringList{QStringLiteral("leather boots")});
        } else {
            ASSERT_EQ(told.size(), 2) << "the pages are not dropped in silence";
            EXPECT_TRUE(told[1].text.contains(blocker)) << told[1].text.toStdString();
            EXPECT_TRUE(told[1].windowShown) << "told before the window went";
        }
        program.reset();
    }
    qv::SetInteraction({});
}

} // namespace
