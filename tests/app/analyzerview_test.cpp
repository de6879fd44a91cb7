// The SEO analyzer as the program builds it: the navigation's section 2 opens its four pages,
// the keyword manager's "Analyse with Site Scanner" reaches AnalyseURL through the analyzer's
// commands and the page is scored, the web robot view reads the analyzer's page addresses, and
// the pages read from a cut state come back after a restart.

#include "AnalysisFixtureSite.h"
#include "EventWait.h"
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
#include "webrobot/qvWebRobotAddresses.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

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
    QDir projects(DefaultDocumentsPath());
    ASSERT_TRUE(projects.mkpath(QStringLiteral(".")));
    const QString file = projects.filePath(QStringLiteral("Cut.sit"));
    QString state;
    {
        TQVProject project;
        project.SetURL(QStringLiteral("http://127.0.0.1:9/"));
        state = GetProjectDataFolder(&project) + QStringLiteral("Analysis/analysis.dat"); // gives the project its id
        project.SaveToFile(file);
        qvSiteCheckerTypes::TSiteCheckManager pages;
        pages.SetBaseURL(project.GetURL());
        for (int i = 0; i < 40; ++i)
            pages.NewNode(QStringLiteral("http://127.0.0.1:9/page%1.html").arg(i), nullptr);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(state).path()));
        pages.SaveToFile(state);
        ASSERT_TRUE(QFile::resize(state, QFileInfo(state).size() / 2));
    }
    QStringList told;
    const auto showAnalyzer = [&](TfrmMain *form) {
        qv::SetInteraction({[&told](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
        form->ShowSection(2, 0);
        return dynamic_cast<qvAnalyzer::TfrmAnalyzer2 *>(form->AttachedView());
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

} // namespace
