// The SEO analyzer as the program builds it: the navigation's section 2 opens its four pages,
// the keyword manager's "Analyse with Site Scanner" reaches AnalyseURL through the analyzer's
// commands and the page is scored, and the web robot view reads the analyzer's page addresses.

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
#include "model/qvClassesCollections.h"
#include "model/qvClassesTemplates.h"
#include "webrobot/qvWebRobotAddresses.h"

#include <QAction>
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

} // namespace
