// The sitemap generator as the program builds it: the navigation's sitemap entry reaches the
// window, its status line reaches the main window, and saving the project stores its list; the
// crawl tools and the HTML sitemap show a crawled page's title as a browser shows it.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvUtilsExport.h"
#include "html/htmlmisc.h"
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
#include <QFile>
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

// Starts a crawl and waits for it to end; then the titles the rows of each page at urls show in
// the crawl's list (all levels searched; a link's row under its page shows none), as shown and
// as exports take them, one "shown | exported" each.
QStringList TitlesAfterCrawl(const std::function<void()> &start, const qvSiteMapTypes::TLinkCheckManager &manager,
                             const QAbstractItemModel &tree, int column, const QStringList &urls)
{
    start();
    if (!qv::test::WaitFor([&manager] { return !manager.Scanning; }))
        return {QStringLiteral("<crawl did not end>")};
    QStringList titles;
    for (const QString &url : urls) {
        QStringList shown;
        for (const QModelIndex &row :
             tree.match(tree.index(0, 0), Qt::DisplayRole, url, -1, Qt::MatchExactly | Qt::MatchRecursive)) {
            const QModelIndex cell = row.siblingAtColumn(column);
            if (!cell.data().toString().isEmpty())
                shown << cell.data().toString() + QStringLiteral(" | ") + cell.data(qv::kWholeTextRole).toString();
        }
        shown.removeDuplicates();
        titles << (shown.isEmpty() ? QStringLiteral("<no title>") : shown.join(QStringLiteral(" / ")));
    }
    return titles;
}

// Catches a page title shown or exported in the program's crawl tools (Site Scanner, Link
// Validator, PageRank calculator, Sitemap Generator) or written into the HTML sitemap otherwise
// than a browser shows it: as the page wrote it over lines (its row grew to two lines), read as
// an address ("+" a blank, "%25" a "%"), or with the old references a browser reads without ";"
// left as written.
TEST(SiteMapWindowInProgram, CrawlToolsShowATitleAsABrowserShowsIt)
{
    const struct { const char *path; const char *title; const char16_t *shown; } pages[] = {
        {"/", "\n    Spring\n    sale\t", u"Spring sale"},
        {"/texts.html", "C++ &amp; C# tools + 100%25 cotton", u"C++ & C# tools + 100%25 cotton"},
        {"/legacy.html", "Tom &amp Jerry &copy 2024", u"Tom & Jerry \u00A9 2024"},
    };
    qv::test::FakeHttpServer site;
    for (const auto &page : pages) {
        const std::string html = std::string("<html><head><title>") + page.title
                               + "</title></head><body><a href=\"texts.html\">a</a> <a href=\"legacy.html\">b</a></body></html>";
        site.server().Get(page.path, [html](const httplib::Request &, httplib::Response &res) {
            res.set_content(html, "text/html");
        });
    }
    site.Start();
    QStringList urls, expected;
    for (const auto &page : pages) {
        urls << site.url(QString::fromLatin1(page.path));
        expected << QString::fromUtf16(page.shown) + QStringLiteral(" | ") + QString::fromUtf16(page.shown);
    }
    auto program = StartWithLastProject(QStringLiteral("Titles.sit"), site.url());
    ASSERT_NE(program, nullptr);
    // No to keeping the Link Validator's results as a report when the next tool is shown.
    qv::SetInteraction({[](qv::TAskKind kind, const QString &, const QString &) { return kind != qv::TAskKind::Confirmation; },
                        {}});
    TfrmMain *form = program->MainForm();
    const auto show = [form](int view) {
        form->ShowSection(6, view);
        return form->AttachedView();
    };

    auto *scanner = dynamic_cast<qvWebsiteScanner::TfrmWebsiteScanner *>(show(2));
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(TitlesAfterCrawl([scanner] { scanner->acStartScan->trigger(); }, *scanner->LinkCheckManager(),
                               *scanner->Tree(), 2, urls),
              expected);
    auto *checker = dynamic_cast<qvSiteChecker::TfrmSiteChecker *>(show(0));
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(TitlesAfterCrawl([checker] { checker->acStartScan->trigger(); }, *checker->GetCheckManager(),
                               *checker->GetActiveTree()->model(), 2, urls),
              expected);
    auto *ranks = dynamic_cast<qvPageRankCalculator::TfrmPageRankCalc *>(show(4));
    ASSERT_NE(ranks, nullptr);
    EXPECT_EQ(TitlesAfterCrawl([ranks] { ranks->StartScan(false); }, *ranks->LinkCheckManager(), *ranks->Tree(), 2,
                               urls),
              expected);
    auto *generator = dynamic_cast<qvSiteMapWnd::TfrmSiteMap *>(show(5));
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(TitlesAfterCrawl([generator] { generator->StartScan(false); }, *generator->LinkCheckManager(),
                               *generator->Tree(), 4, urls),
              expected);
    generator->GenerateHtml();
    QFile sitemap(generator->HtmlFile());
    ASSERT_TRUE(sitemap.open(QIODevice::ReadOnly)) << qPrintable(generator->HtmlFile());
    const QString written = QString::fromUtf8(sitemap.readAll());
    for (const auto &page : pages)
        EXPECT_TRUE(written.contains(QStringLiteral(">%1</a></span>").arg(HTMLEscape(QString::fromUtf16(page.shown)))))
            << QString::fromUtf16(page.shown).toStdString() << "\n" << written.toStdString();
    program.reset();
    qv::SetInteraction({});
}

} // namespace
