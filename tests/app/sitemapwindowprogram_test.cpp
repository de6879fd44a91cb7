// The sitemap generator as the program builds it: the navigation's sitemap entry reaches the
// window, its status line reaches the main window, and saving the project stores its list; the
// crawl tools show a crawled page's title as a browser shows it.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "EventWait.h"
#include "FakeHttpServer.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "qvMainForm.h"
#include "qvProgram.h"
#include "qvUpdateCheck.h"
#include "linkrank/qvPageRankCalculator.h"
#include "scanner/qvWebsiteScanner.h"
#include "sitechecker/qvSiteChecker.h"
#include "sitemaps/qvSiteMapWnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Catches the sitemap entry still showing the placeholder, a status line that does not reach
// the main window, and a project save that leaves the window's list unsaved.
TEST(SiteMapWindowInProgram, NavigationOpensTheGeneratorAndSavingStoresItsList)
{
    auto program = StartWithLastProject(QStringLiteral("SiteMap.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();

    form->ShowSection(6, 5);
    auto *generator = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(form->AttachedView());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 0; Selected for Sitemap: 0");
    ASSERT_EQ(generator->AddURLs({"http://127.0.0.1:9/page.html"}), 1);
    EXPECT_EQ(form->StatusText(1), "Total URLs: 1; Selected for Sitemap: 1");
    const QDeadlineTimer fetched(60000);
    while (generator->LinkCheckManager()->Scanning && !fetched.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    const QString list = generator->ListFile();
    ASSERT_FALSE(list.isEmpty());
    QFile::remove(list);
    form->SaveProject();
    EXPECT_TRUE(QFileInfo::exists(list)) << qPrintable(list);
    program.reset();
    qv::SetInteraction({});
}

// Starts a crawl and waits for it to end; then the title cell of the page at url in the crawl's
// list (all levels searched).
QString TitleAfterCrawl(const std::function<void()> &start, const qvSiteMapTypes::TLinkCheckManager &manager,
                        const QAbstractItemModel &tree, int column, const QString &url)
{
    start();
    if (!qv::test::WaitFor([&manager] { return !manager.Scanning; }))
        return QStringLiteral("<crawl did not end>");
    const QModelIndexList rows =
        tree.match(tree.index(0, 0), Qt::DisplayRole, url, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().siblingAtColumn(column).data().toString();
}

// Catches a page title written over lines shown in the program's crawl tools (Site Scanner, Link
// Validator, PageRank calculator, Sitemap Generator) as the page wrote it, line breaks and
// indents included (its row grew to two lines): each shows it as a browser does.
TEST(SiteMapWindowInProgram, CrawlToolsShowATitleAsABrowserShowsIt)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>\n    Spring\n    sale\t</title></head><body>sale</body></html>",
                        "text/html");
    });
    site.Start();
    auto program = StartWithLastProject(QStringLiteral("Titles.sit"), site.url());
    ASSERT_NE(program, nullptr);
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    TfrmMain *form = program->MainForm();
    const auto show = [form](int view) {
        form->ShowSection(6, view);
        return form->AttachedView();
    };

    auto *scanner = dynamic_cast<qvWebsiteScanner::TfrmWebsiteScanner *>(show(2));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(TitleAfterCrawl([scanner] { scanner->acStartScan->trigger(); }, *scanner->LinkCheckManager(),
                              *scanner->Tree(), 2, site.url()),
              "Spring sale");
    auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(show(0));
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(TitleAfterCrawl([checker] { checker->acStartScan->trigger(); }, *checker->GetCheckManager(),
                              *checker->GetActiveTree()->model(), 2, site.url()),
              "Spring sale");
    auto *ranks = dynamic_cast<qvPageRankCalculator::TfrmPageRankCalc *>(show(4));
    ASSERT_NE(ranks, nullptr);
    EXPECT_EQ(TitleAfterCrawl([ranks] { ranks->StartScan(false); }, *ranks->LinkCheckManager(), *ranks->Tree(), 2,
                              site.url()),
              "Spring sale");
    auto *generator = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(show(5));
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(TitleAfterCrawl([generator] { generator->StartScan(false); }, *generator->LinkCheckManager(),
                              *generator->Tree(), 4, site.url()),
              "Spring sale");
    program.reset();
    qv::SetInteraction({});
}

} // namespace
