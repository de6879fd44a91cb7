// The link rank calculator as a user meets it, headless on a local site: ranks after the
// crawl, sorting, node icons, the link panes, the status line, the report in the browser, its
// history and template.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "OneMinute.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include "engines/qvCustomScan.h"
#include "linkrank/qvPageRankCalculator.h"
#include "ModalDriver.h"
#include "qvCrawlerRegistration.h"
#include "scanner/qvWebsiteScannerReport.h"
#include "reports/qvReportViewTools.h"
#include "templates/qvSelectTemplate.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "browser/qvUtilsBrowser.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>
#include <QStyle>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QSet>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <optional>

using namespace qvPageRankCalculator;
using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

QImage IconImage(const QIcon &icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

void Page(FakeHttpServer &site, const char *path, std::string html)
{
    site.server().Get(path, [html](const httplib::Request &, httplib::Response &res) { res.set_content(html, "text/html"); });
}

class PageRankCalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        qvCustomScan::ScanSettings() = qvCustomScan::TScanSettings();
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                told << text;
                                return false;
                            },
                            {}});
        site.server().set_keep_alive_max_count(1);
        Page(site, "/one/", "<title>Alone</title><p>no links</p>");
        Page(site, "/chain/", R"(<a href="b.html">b</a>)");
        Page(site, "/chain/b.html", R"(<a href="c.html">c</a>)");
        Page(site, "/chain/c.html", R"(<a href="d.html">d</a>)");
        Page(site, "/chain/d.html", "<p>end</p>");
        Page(site, "/mixed/", R"(<a href="ok.html">ok</a><a href="gone.html">gone</a><a href="ok2.html">ok2</a>)"
                              R"(<a href="files/report.pdf">pdf</a>)");
        Page(site, "/mixed/ok.html", R"(<title>Fine</title><a href="./">home</a>)");
        Page(site, "/mixed/ok2.html", "<p>fine</p>");
        Page(site, "/esc/", "<title>a &lt;b&gt; c</title>");
        Page(site, "/icons/", R"(<a href="gone.html">gone</a><a href="x.pdf">pdf</a>)");
        Page(site, "/lines/", "<title>\n    Spring\n    sale\t</title><a href=\"next.html\">next</a>");
        Page(site, "/lines/next.html", "<title>Next\n    page</title><a href=\"./\">home</a>");
        site.Start();
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        SetCurrentProject(nullptr);
        TQVCustomForm::Free(calc);
    }
    bool Scan(const char *path)
    {
        project.SetURL(site.url(QString::fromLatin1(path)));
        project.SetMaxScanLevel(5);
        project.SetMaxScanPages(100);
        calc->InitProject(&project);
        calc->acStartScan->trigger();
        return WaitFor([&] { return !calc->LinkCheckManager()->Scanning; });
    }
    // The "PageRank" cell of each address, as the list shows it.
    QMap<QString, QString> Ranks() const
    {
        QMap<QString, QString> ranks;
        const QAbstractItemModel &tree = *calc->Tree();
        for (int r = 0; r < tree.rowCount(); ++r)
            ranks[tree.index(r, 0).data().toString()] = tree.index(r, 3).data().toString();
        return ranks;
    }
    FakeHttpServer site;
    TQVProject project;
    TfrmPageRankCalc *calc = TQVCustomForm::Create<TfrmPageRankCalc>();
    QStringList told;
};

} // namespace

// Catches ranks not computed after the crawl, the wrong damping, a rank that stops short of
// convergence along a chain, or a missing page (404) given a rank as if it were a page.
TEST_F(PageRankCalc, RanksFollowTheInternalLinks)
{
    struct Case {
        const char *start;
        QMap<QString, QString> ranks;
    };
    const Case cases[] = {
        {"/one/", {{site.url("/one/"), "0.15"}}},
        {"/chain/",
         {{site.url("/chain/"), "0.15"},
          {site.url("/chain/b.html"), "0.28"},
          {site.url("/chain/c.html"), "0.39"},
          {site.url("/chain/d.html"), "0.48"}}},
        {"/mixed/",
         // home = 0.15 + 0.85 * ok; ok = ok2 = 0.15 + 0.85 * home / 4 (four links out)
         {{site.url("/mixed/"), "0.34"},
          {site.url("/mixed/ok.html"), "0.22"},
          {site.url("/mixed/gone.html"), ""},
          {site.url("/mixed/ok2.html"), "0.22"}}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(Scan(c.start)) << c.start;
        EXPECT_EQ(Ranks(), c.ranks) << c.start;
    }
    EXPECT_EQ(calc->Tree()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "PageRank");
}

// Catches a status sort that interleaves outcomes, and link panes that lose rows or fill the
// columns of a link the crawl keeps no record for (a file that is no page); and a status line
// that miscounts.
TEST_F(PageRankCalc, StatusSortAndLinkPanes)
{
    ASSERT_TRUE(Scan("/mixed/"));
    const QAbstractItemModel &tree = *calc->Tree();
    ASSERT_EQ(tree.rowCount(), 4);
    calc->SortByColumn(1);
    QStringList statuses;
    for (int r = 0; r < tree.rowCount(); ++r)
        statuses << tree.index(r, 1).data().toString();
    QStringList grouped = statuses;
    std::stable_sort(grouped.begin(), grouped.end(), [&](const QString &a, const QString &b) {
        return statuses.indexOf(a) < statuses.indexOf(b);
    });
    EXPECT_EQ(statuses, grouped);
    EXPECT_EQ(QSet<QString>(statuses.begin(), statuses.end()).size(), 2) << qPrintable(statuses.join('|'));

    int home = -1;
    for (int r = 0; r < tree.rowCount(); ++r)
        if (tree.index(r, 0).data().toString() == site.url("/mixed/"))
            home = r;
    ASSERT_GE(home, 0);
    calc->TreeView()->selectionModel()->select(tree.index(home, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTreeWidget *out = calc->OutboundLinks();
    ASSERT_EQ(out->topLevelItemCount(), 4);
    EXPECT_EQ(out->topLevelItem(0)->text(0), site.url("/mixed/ok.html"));
    EXPECT_EQ(out->topLevelItem(0)->text(2), "Fine");
    EXPECT_FALSE(out->topLevelItem(0)->text(3).isEmpty());
    const QTreeWidgetItem *external = out->topLevelItem(3);
    EXPECT_EQ(external->text(0), site.url("/mixed/files/report.pdf"));
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(external->text(c).isEmpty()) << c;
    ASSERT_EQ(calc->InboundLinks()->topLevelItemCount(), 1);
    EXPECT_EQ(calc->InboundLinks()->topLevelItem(0)->text(0), site.url("/mixed/ok.html"));
    EXPECT_EQ(calc->StatusText(), QStringLiteral("Analyzed URLs: %1; Selected URL: Inbound links: 1; Outbound links: 4")
                                      .arg(calc->LinkCheckManager()->AnalyzedURLs()));
}

// Catches a title shown in the list and the link panes with the line breaks and runs of
// blanks its page wrote: each shows it as a browser does.
TEST_F(PageRankCalc, ATitleIsShownAsABrowserShowsIt)
{
    ASSERT_TRUE(Scan("/lines/"));
    const QAbstractItemModel &tree = *calc->Tree();
    const QModelIndexList home = tree.match(tree.index(0, 0), Qt::DisplayRole, site.url("/lines/"), 1, Qt::MatchExactly);
    ASSERT_EQ(home.size(), 1);
    EXPECT_EQ(home.first().siblingAtColumn(2).data().toString(), "Spring sale");
    calc->TreeView()->selectionModel()->select(home.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTreeWidget *out = calc->OutboundLinks();
    ASSERT_EQ(out->topLevelItemCount(), 1);
    EXPECT_EQ(out->topLevelItem(0)->text(2), "Next page");
}

// Catches a second file or history entry for two reports of one minute, and a report that
// does not escape page titles.
TEST_F(PageRankCalc, TwoReportsInOneMinuteLeaveOneEntry)
{
    ASSERT_TRUE(Scan("/esc/"));
    // Both reports fall in one minute: should the minute turn between them, the pair is
    // written again from an empty folder.
    const std::optional<QDateTime> began = qv::test::InOneMinute([&] {
        EXPECT_TRUE(qv::test::RemoveFiles(calc->ReportFolder(), QStringLiteral("pagerank_*.html")));
        calc->acNewReport->trigger();
        calc->acNewReport->trigger();
    });
    ASSERT_TRUE(began) << "every try saw the minute turn";
    EXPECT_EQ(calc->History()->count(), 1);
    const QStringList files = QDir(calc->ReportFolder()).entryList({"pagerank_*.html"}, QDir::Files);
    ASSERT_EQ(files, QStringList({QStringLiteral("pagerank_%1.html").arg(qv::ReportMinutes(*began))}));
    QFile report(QDir(calc->ReportFolder()).filePath(files.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(html.contains("<td>a &lt;b&gt; c</td>")) << qPrintable(html);
    EXPECT_TRUE(html.contains("PageRank Calculator Results"));
}

// Catches an empty report filed in the history when the report tab of a view without a crawl
// is opened (as after a restart) or "Generate" is pressed.
TEST_F(PageRankCalc, NoReportWithoutACrawl)
{
    SetCurrentProject(&project);
    calc->InitProject(&project);
    auto *tabs = calc->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    calc->acNewReport->trigger();
    EXPECT_EQ(calc->History()->count(), 0);
    EXPECT_TRUE(QDir(calc->ReportFolder()).entryList({"pagerank_*.html"}, QDir::Files).isEmpty());
}

// Catches a report that does not reach the browser, a history entry that does not show its
// file, and a print preview with nothing to print.
TEST_F(PageRankCalc, ReportShowsInTheBrowserAndPrints)
{
    ASSERT_TRUE(Scan("/chain/"));
    EXPECT_EQ(calc->ReportBrowser(), nullptr) << "no browser before the first report";
    calc->acNewReport->trigger();
    ASSERT_NE(calc->ReportBrowser(), nullptr);
    const QString shown = calc->ReportFile();
    EXPECT_TRUE(QFile::exists(shown)) << qPrintable(shown);
    EXPECT_TRUE(WaitFor([&] {
        QString html;
        return GetBrowserHTML(calc->ReportBrowser(), html) && html.contains(site.url("/chain/d.html"));
    }));
    calc->History()->setCurrentRow(0);
    calc->acOpenHistory->trigger();
    EXPECT_EQ(calc->ReportFile(), shown);
    EXPECT_EQ(calc->ReportBrowser()->url(), QUrl::fromLocalFile(shown));

    int pages = -1;
    qv::test::WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog *dialog) {
        if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
            pages = preview->pageCount();
        dialog->reject();
    });
    calc->acPrintPreview->trigger();
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join('|'));
}

// Catches pages and link pane rows without the crawl lists' icon rule: a failed page (not
// found) and a fetched page each show their image; a link without a record none.
TEST_F(PageRankCalc, NodeIconsInTheListAndTheLinkPanes)
{
    ASSERT_TRUE(Scan("/icons/"));
    QStyle *style = QApplication::style();
    const QMap<QString, QImage> expected = {
        {site.url("/icons/"), IconImage(style->standardIcon(QStyle::SP_FileIcon))},
        {site.url("/icons/gone.html"), IconImage(style->standardIcon(QStyle::SP_MessageBoxCritical))},
    };
    const QAbstractItemModel &tree = *calc->Tree();
    ASSERT_EQ(tree.rowCount(), expected.size());
    int home = -1;
    for (int r = 0; r < tree.rowCount(); ++r) {
        const QString address = tree.index(r, 0).data().toString();
        EXPECT_EQ(IconImage(tree.index(r, 0).data(Qt::DecorationRole).value<QIcon>()), expected.value(address))
            << qPrintable(address) << " " << qPrintable(tree.index(r, 1).data().toString());
        EXPECT_FALSE(tree.index(r, 1).data(Qt::DecorationRole).isValid());
        if (address == site.url("/icons/"))
            home = r;
    }
    ASSERT_GE(home, 0);
    calc->TreeView()->selectionModel()->select(tree.index(home, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTreeWidget *out = calc->OutboundLinks();
    ASSERT_EQ(out->topLevelItemCount(), 2);
    EXPECT_EQ(IconImage(out->topLevelItem(0)->icon(0)), expected.value(site.url("/icons/gone.html")));
    EXPECT_TRUE(out->topLevelItem(1)->icon(0).isNull()) << "a link without a record shows its address only";
}

// Catches a template choice that is not stored in the project, not marked as a change or not
// followed by a new report, and a cancelled chooser that changes anything.
TEST_F(PageRankCalc, TemplateChoiceStoresTheProjectsTemplate)
{
    qv::CreateSharedStores();
    const auto freeStores = qScopeGuard([] { qv::FreeSharedStores(); });
    for (const char *name : {"Blue", "Agency"})
        qv::SharedStores()->Reports->Items()->Add()->SetName(QString::fromLatin1(name));
    SetCurrentProject(&project);
    ASSERT_TRUE(Scan("/one/"));
    const struct {
        bool choose;
        const char *stored;
        int reports;
    } cases[] = {{false, "Blue", 0}, {true, "Agency", 1}};
    for (const auto &c : cases) {
        project.SetReportTemplate(QStringLiteral("Blue"));
        project.SetModified(false);
        QString preselected;
        qv::test::WhenShown<qv::TfrmSelectTemplate>([&](qv::TfrmSelectTemplate *dialog) {
            preselected = dialog->cbTemplate->currentText();
            if (!c.choose)
                return dialog->reject();
            dialog->cbTemplate->setCurrentIndex(dialog->cbTemplate->findText(QStringLiteral("Agency")));
            dialog->accept();
        });
        calc->acTemplate->trigger();
        EXPECT_EQ(preselected, QStringLiteral("Blue"));
        EXPECT_EQ(project.GetReportTemplate(), QString::fromLatin1(c.stored));
        EXPECT_EQ(project.GetModified(), c.choose);
        EXPECT_EQ(QDir(calc->ReportFolder()).entryList({"pagerank_*.html"}, QDir::Files).size(), c.reports) << c.choose;
    }
}

// Catches a start without a project that crawls or stays silent.
TEST_F(PageRankCalc, StartWithoutProjectWarns)
{
    calc->acStartScan->trigger();
    EXPECT_EQ(told, QStringList({"No project loaded. Please open an existing or create a new project."}));
    EXPECT_EQ(calc->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);
}

// Catches the view missing from the crawler's registration, which the main window calls, and
// Help not opening the view's topic.
TEST(PageRankCalcRegistration, TheCrawlerRegistersTheView)
{
    qv::ViewRegistry registry;
    qvCrawler::RegisterCrawler(registry);
    auto *view = dynamic_cast<TfrmPageRankCalc *>(registry.View(QString::fromLatin1(qv::kViewPageRankCalc)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->HelpContext(), 62);
    registry.FreeAll();
}
