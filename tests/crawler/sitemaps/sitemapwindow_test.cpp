// The sitemap generator as a user meets it, headless on a local site: starting checks after a
// crawl, pages added by hand or by import, the project's list file, the output order and the
// two output pages with their browsers.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "qvCrawlerRegistration.h"
#include "reports/qvSaveDialog.h"
#include "sitemaps/qvSiteMapWnd.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "browser/WebBrowser2.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace qvSiteMapWnd;
using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

void Serve(FakeHttpServer &site, const char *path, std::string body, const char *type = "text/html",
           std::atomic<int> *hits = nullptr)
{
    site.server().Get(path, [body, type, hits](const httplib::Request &, httplib::Response &res) {
        if (hits)
            ++*hits;
        res.set_content(body, type);
    });
}

void WriteFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The "loc" texts of a sitemap file, in order.
QStringList Locs(const QString &file)
{
    QDomDocument document;
    document.setContent(ReadFile(file));
    QStringList locs;
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("loc"));
    for (int i = 0; i < nodes.size(); ++i)
        locs << nodes.at(i).toElement().text();
    return locs;
}

// Receives what the window sends to the desktop's browser.
class TDesktopBrowser : public QObject {
    Q_OBJECT
public:
    QStringList Opened;
public slots:
    void Open(const QUrl &url) { Opened << url.toString(); }
};

class SiteMapWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        qvCustomScan::ScanSettings() = qvCustomScan::TScanSettings();
        qv::SetInteraction({[this](qv::TAskKind, const QString &caption, const QString &text) {
                                told << caption + QStringLiteral(": ") + text;
                                return true;
                            },
                            {}});
        site.server().set_keep_alive_max_count(1);
        Serve(site, "/site/", R"(<title>Home</title><a href="b.html">b</a><a href="pic.png">pic</a>)"
                              R"(<a href="gone.html">gone</a>)");
        Serve(site, "/site/b.html", "<title>B</title><p>b</p>");
        Serve(site, "/site/pic.png", "PNG", "image/png");
        Serve(site, "/extra/alone.html", R"(<title>Alone</title><a href="next.html">next</a>)");
        Serve(site, "/extra/next.html", "<p>never fetched</p>", "text/html", &nextHits);
        Serve(site, "/other/", "<title>Other</title>");
        site.Start();
        project.SetURL(site.url("/site/"));
        project.SetMaxScanLevel(5);
        project.SetMaxScanPages(100);
        view = TQVCustomForm::Create<TfrmSiteMap>();
        view->InitProject(&project);
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        qv::SetSaveDialogDelegate({});
        TQVCustomForm::Free(view);
        DeleteProjectDataFolder(&project);
    }
    bool Crawl(bool custom = false)
    {
        view->StartScan(custom);
        return WaitFor([&] { return !view->LinkCheckManager()->Scanning; });
    }
    // Check state of each address, as the list shows it.
    QMap<QString, bool> Checks() const
    {
        QMap<QString, bool> checks;
        const QAbstractItemModel &tree = *view->Tree();
        for (int r = 0; r < tree.rowCount(); ++r)
            checks[tree.index(r, 0).data().toString()] = tree.index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return checks;
    }
    FakeHttpServer site;
    std::atomic<int> nextHits{0};
    TQVProject project;
    TfrmSiteMap *view = nullptr;
    QStringList told;
};

} // namespace

// Catches rows of files other than pages drawn lower than page rows and without a picture:
// the desktop's icon for a file type it cannot find is empty.
TEST_F(SiteMapWindow, RowsOfOtherFilesHaveThePageRowsHeightAndAPicture)
{
    ASSERT_TRUE(Crawl());
    view->resize(900, 600);
    view->show();
    QTreeView *list = view->TreeView();
    const auto rowOf = [&](const QString &address) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, address, 1, Qt::MatchExactly);
        return found.value(0);
    };
    const QModelIndex picture = rowOf(site.url("/site/pic.png"));
    const QModelIndex page = rowOf(site.url("/site/b.html"));
    ASSERT_TRUE(picture.isValid() && page.isValid());
    const QIcon icon = picture.data(Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(icon.pixmap(list->iconSize().isValid() ? list->iconSize() : QSize(16, 16)).isNull());
    EXPECT_EQ(list->visualRect(picture).height(), list->visualRect(page).height());
}

// Catches a crawl that checks images or error pages, misses a good HTML page, or a status
// line that miscounts.
TEST_F(SiteMapWindow, CrawlChecksTheHtmlPagesThatAnsweredWell)
{
    ASSERT_TRUE(Crawl());
    const QMap<QString, bool> expected = {{site.url("/site/"), true},
                                          {site.url("/site/b.html"), true},
                                          {site.url("/site/pic.png"), false},
                                          {site.url("/site/gone.html"), false}};
    EXPECT_EQ(Checks(), expected);
    EXPECT_EQ(view->StatusText(), "Total URLs: 4; Selected for Sitemap: 2");
    const QAbstractItemModel &tree = *view->Tree();
    EXPECT_EQ(tree.columnCount(), 9);
    EXPECT_EQ(tree.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Change Frequency");
    view->InvertChecks();
    EXPECT_EQ(view->StatusText(), "Total URLs: 4; Selected for Sitemap: 2");
    view->SetAllChecks(Qt::Unchecked);
    EXPECT_EQ(view->StatusText(), "Total URLs: 4; Selected for Sitemap: 0");
    QString shown;
    qv::SetStatusTextHandler([&](int panel, const QString &text) {
        if (panel == 1)
            shown = text;
    });
    view->Tree()->setData(view->Tree()->index(0, 0), Qt::Checked, Qt::CheckStateRole); // the user's click
    qv::SetStatusTextHandler({});
    EXPECT_EQ(shown, "Total URLs: 4; Selected for Sitemap: 1");
}

// Catches pages that answered a server error checked for the sitemap, after the crawl and
// when the saved list is loaded again (which checks every row it reads).
TEST_F(SiteMapWindow, PagesThatDidNotAnswer200StartUnchecked)
{
    Serve(site, "/errs/", R"(<a href="boom.html">boom</a><a href="moved.html">moved</a>)");
    site.server().Get("/errs/boom.html", [](const httplib::Request &, httplib::Response &res) {
        res.status = 500;
        res.set_content("<p>down</p>", "text/html");
    });
    site.server().Get("/errs/moved.html", [](const httplib::Request &, httplib::Response &res) {
        res.status = 301;
        res.set_header("Location", "/other/");
    });
    project.SetURL(site.url("/errs/"));
    view->InitProject(&project);
    ASSERT_TRUE(Crawl());
    // A followed permanent redirection leaves the record at the address it ended on.
    const QMap<QString, bool> checks = Checks();
    const QMap<QString, bool> expected = {
        {site.url("/errs/"), true}, {site.url("/errs/boom.html"), false}, {site.url("/other/"), true}};
    EXPECT_EQ(checks, expected);

    view->SaveProject();
    view->CloseProject();
    view->InitProject(&project);
    EXPECT_EQ(Checks(), checks);
}

// Catches a page answered late (200 text/html, the last to finish) left unchecked in the list
// while every other good page starts checked.
TEST_F(SiteMapWindow, ASlowPageFinishingLastStartsChecked)
{
    Serve(site, "/slow/", R"(<title>Home</title><a href="a.html">a</a><a href="late.html">late</a>)");
    Serve(site, "/slow/a.html", "<title>A</title><p>a</p>");
    site.server().Get("/slow/late.html", [](const httplib::Request &, httplib::Response &res) {
        QThread::msleep(1500);
        res.set_content(R"(<title>Late</title><a href="index.html">home</a>)", "text/html");
    });
    Serve(site, "/slow/index.html", "<title>Home</title>");
    project.SetURL(site.url("/slow/"));
    view->InitProject(&project);
    ASSERT_TRUE(Crawl());
    const QMap<QString, bool> expected = {{site.url("/slow/"), true},
                                          {site.url("/slow/a.html"), true},
                                          {site.url("/slow/late.html"), true},
                                          {site.url("/slow/index.html"), true}};
    EXPECT_EQ(Checks(), expected);
    EXPECT_EQ(view->StatusText(), "Total URLs: 4; Selected for Sitemap: 4");
}

// Catches sitemap cells that show a priority or date the sitemap would not write ("None",
// automatic values, no change frequency), and a header sort that does not reverse.
TEST_F(SiteMapWindow, CellsShowTheSitemapFieldsAndHeaderClicksSort)
{
    ASSERT_TRUE(Crawl());
    const QAbstractItemModel &tree = *view->Tree();
    auto *manager = view->LinkCheckManager();
    const struct {
        double priority;
        int level;
        TChangeFrequency freq;
        int lastmodMode;
        const char *priorityText, *freqText;
        bool dateShown;
    } rows[] = {
        {-1, 0, cfNone, -1, "None", "", false},
        {2, 0, cfWeekly, 0, "0.90 (Auto)", "weekly", true},
        {0.3, 0, cfNever, 2, "0.30", "never", true},
    };
    qvSiteMapTypes::TXMLUrlItem *record = manager->FindItemByURL(site.url("/site/b.html"));
    ASSERT_NE(record, nullptr);
    const QModelIndex row = view->Tree()->IndexOf(manager->NodeOf(record));
    for (const auto &r : rows) {
        record->Priority = r.priority;
        record->Level = r.level;
        record->Changefreq = r.freq;
        record->LastmodMode = r.lastmodMode;
        record->LastmodCustom = 40000;
        EXPECT_EQ(row.siblingAtColumn(1).data().toString().replace(QLocale().decimalPoint(), "."), r.priorityText);
        EXPECT_EQ(row.siblingAtColumn(2).data().toString(), r.freqText);
        const QString date = row.siblingAtColumn(3).data().toString();
        EXPECT_EQ(!date.isEmpty() && date != "None", r.dateShown) << qPrintable(date);
        EXPECT_EQ(row.siblingAtColumn(4).data(Qt::ToolTipRole).toString(), "B"); // the hint is the text
    }

    const auto column = [&](int c) {
        QStringList cells;
        for (int r = 0; r < tree.rowCount(); ++r)
            cells << tree.index(r, c).data().toString();
        return cells;
    };
    view->SortByColumn(0);
    QStringList ascending = column(0);
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                               [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; }));
    view->SortByColumn(0);
    EXPECT_EQ(column(0), QStringList(ascending.rbegin(), ascending.rend()));
}

// Catches a title shown in the list (its cell, hint and what reports and exports take) with the
// line breaks and runs of blanks its page wrote, the row growing to two lines: it shows as a
// browser shows it, and the record keeps it as read.
TEST_F(SiteMapWindow, ATitleIsShownAsABrowserShowsIt)
{
    ASSERT_TRUE(Crawl());
    auto *manager = view->LinkCheckManager();
    qvSiteMapTypes::TXMLUrlItem *record = manager->FindItemByURL(site.url("/site/b.html"));
    ASSERT_NE(record, nullptr);
    const QString written = QStringLiteral("\n    Spring\n    sale\t");
    record->Title = written;
    const QModelIndex cell = view->Tree()->IndexOf(manager->NodeOf(record)).siblingAtColumn(4);
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), qv::kWholeTextRole})
        EXPECT_EQ(cell.data(role).toString(), "Spring sale") << role;
    EXPECT_EQ(record->Title.toString(), written);
}

// Catches a delete that leaves the page's record behind (it would come back with the saved
// list) or keeps the row.
TEST_F(SiteMapWindow, DeleteRemovesRowsAndRecords)
{
    ASSERT_TRUE(Crawl());
    QTreeView *list = view->TreeView();
    const QAbstractItemModel &tree = *view->Tree();
    QStringList gone;
    for (int r : {0, 2}) {
        list->selectionModel()->select(tree.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        gone << tree.index(r, 0).data().toString();
    }
    view->acDelete->trigger();
    EXPECT_EQ(tree.rowCount(), 2);
    EXPECT_EQ(view->LinkCheckManager()->GetXMLUrlItems()->Count(), 2);
    for (const QString &address : gone)
        EXPECT_EQ(view->LinkCheckManager()->FindItemByURL(address), nullptr) << qPrintable(address);
    EXPECT_TRUE(project.GetModified());
}

// Catches a window docked without a project, which could only crawl nothing.
TEST(SiteMapWindowWithoutProject, AttachIsRefused)
{
    QStringList told;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    auto *view = TQVCustomForm::Create<TfrmSiteMap>();
    EXPECT_FALSE(view->Attach(5));
    EXPECT_EQ(told, QStringList({"No project loaded. Please open an existing or create a new project."}));
    TQVCustomForm::Free(view);
    qv::SetInteraction({});
}

// Catches a local project that is crawled although its address cannot be fetched.
TEST_F(SiteMapWindow, LocalProjectIsRefused)
{
    project.SetURL("file:///tmp/site/index.html");
    view->InitProject(&project);
    view->acStart->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().endsWith(": This function cannot be used for a local project, because the URL is unknown."))
        << qPrintable(told.first());
    EXPECT_FALSE(view->LinkCheckManager()->Scanning);
    EXPECT_EQ(view->Tree()->rowCount(), 0);
}

// Catches an address added twice, and an added page whose links are followed.
TEST_F(SiteMapWindow, AddedAddressFetchesOnlyThatPage)
{
    ASSERT_TRUE(Crawl());
    EXPECT_EQ(view->AddURLs({site.url("/site/b.html"), "not an address"}), 0);
    EXPECT_EQ(view->Tree()->rowCount(), 4);
    ASSERT_EQ(view->AddURLs({site.url("/extra/alone.html")}), 1);
    const auto *manager = view->LinkCheckManager();
    ASSERT_TRUE(WaitFor([&] {
        const auto *record = manager->FindItemByURL(site.url("/extra/alone.html"));
        return record && record->Status == tsCompleted && !manager->Scanning;
    }));
    EXPECT_EQ(manager->FindItemByURL(site.url("/extra/alone.html"))->Title, "Alone");
    EXPECT_EQ(view->Tree()->rowCount(), 5);
    EXPECT_EQ(manager->FindItemByURL(site.url("/extra/next.html")), nullptr);
    EXPECT_EQ(nextHits.load(), 0);
    EXPECT_EQ(view->StatusText(), "Total URLs: 5; Selected for Sitemap: 3");
}

// Catches an import that adds a known address again, a damaged file that is not reported
// under its caption, and a text list that skips lines.
TEST_F(SiteMapWindow, ImportsAddNewAddressesOnly)
{
    QTemporaryDir dir;
    const QString xml = dir.filePath("sitemap.xml");
    WriteFile(xml, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
                                  "<url><loc>%1</loc><priority>0.8</priority></url>"
                                  "<url><loc>%2</loc></url></urlset>")
                       .arg(site.url("/extra/alone.html"), site.url("/other/"))
                       .toUtf8());
    ASSERT_TRUE(view->ImportXMLFile(xml));
    EXPECT_EQ(view->Tree()->rowCount(), 2);
    ASSERT_TRUE(view->ImportXMLFile(xml));
    EXPECT_EQ(view->Tree()->rowCount(), 2);
    EXPECT_DOUBLE_EQ(view->LinkCheckManager()->FindItemByURL(site.url("/extra/alone.html"))->Priority, 0.8);

    const QString damaged = dir.filePath("damaged.xml");
    WriteFile(damaged, "<urlset><url><loc>");
    EXPECT_FALSE(view->ImportXMLFile(damaged));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith("Error loading XML Sitemap: ")) << qPrintable(told.first());

    const QString text = dir.filePath("list.txt");
    WriteFile(text, QStringLiteral("%1\r\n\n%2\n").arg(site.url("/other/"), site.url("/site/b.html")).toUtf8());
    ASSERT_TRUE(view->ImportTXTFile(text));
    EXPECT_EQ(view->Tree()->rowCount(), 3);
    EXPECT_TRUE(WaitFor([&] { return !view->LinkCheckManager()->Scanning; }));
}

// Catches a custom crawl of another site that overwrites the project's list, and a list that
// does not come back when the project opens again.
TEST_F(SiteMapWindow, CustomCrawlOfAnotherSiteLeavesTheProjectsList)
{
    ASSERT_TRUE(Crawl());
    view->SaveProject();
    const QString file = view->ListFile();
    const QByteArray saved = ReadFile(file);
    ASSERT_FALSE(saved.isEmpty()) << qPrintable(file);

    qvCustomScan::ScanSettings().ScanURL = site.url("/other/");
    ASSERT_TRUE(Crawl(true));
    ASSERT_EQ(view->Tree()->rowCount(), 1);
    view->SaveProject();
    EXPECT_EQ(ReadFile(file), saved);

    view->CloseProject();
    EXPECT_EQ(view->Tree()->rowCount(), 0);
    view->InitProject(&project);
    EXPECT_EQ(view->Tree()->rowCount(), 4);
}

// Catches an output that follows the list's column sort instead of the chosen order, and a
// choice of order that does not regenerate.
TEST_F(SiteMapWindow, DescendingOrdersTheOutputZToA)
{
    ASSERT_TRUE(view->AddURLs({site.url("/site/b.html"), site.url("/other/"), site.url("/extra/alone.html")}) == 3);
    ASSERT_TRUE(WaitFor([&] { return !view->LinkCheckManager()->Scanning; }));
    view->SortByColumn(0); // the list A to Z
    view->Pages()->setCurrentIndex(TfrmSiteMap::pgXml);
    view->acSortDesc->trigger();
    const QStringList expected = {site.url("/site/b.html"), site.url("/other/"), site.url("/extra/alone.html")};
    EXPECT_EQ(Locs(view->XmlFile()), expected);
    EXPECT_EQ(view->XmlBrowser()->url(), QUrl::fromLocalFile(view->XmlFile()));
    view->acSortAsc->trigger();
    EXPECT_EQ(Locs(view->XmlFile()), QStringList(expected.rbegin(), expected.rend()));
}

// Catches a Save As that writes something else than the shown sitemap, one proposed in the
// working folder, and a failed save reported as success.
TEST_F(SiteMapWindow, SaveAsCopiesTheShownSitemap)
{
    ASSERT_EQ(view->AddURLs({site.url("/other/")}), 1);
    view->Pages()->setCurrentIndex(TfrmSiteMap::pgXml);
    view->Generate();
    ASSERT_TRUE(view->acSaveAsHTML->isEnabled());
    QTemporaryDir dir;
    QString proposed;
    qv::SetSaveDialogDelegate([&](qv::TSaveDialog &dialog) {
        proposed = dialog.FileName;
        dialog.FileName = dir.filePath("mine");
        return true;
    });
    view->acSaveAsHTML->trigger();
    EXPECT_EQ(proposed, g_ReportFolder + QStringLiteral("sitemap.xml")) << "a remote site's sitemap goes with the reports";
    EXPECT_EQ(ReadFile(dir.filePath("mine.xml")), ReadFile(view->XmlFile()));
    EXPECT_EQ(Locs(dir.filePath("mine.xml")), QStringList({site.url("/other/")}));
    EXPECT_FALSE(view->SaveOutputAs(dir.filePath("no/such/folder/sitemap.xml")));
    EXPECT_EQ(told.size(), 1);
}

// Catches an HTML page that is written but not shown, shown from an older file, or a project
// title with non-ASCII letters garbled in the browser.
TEST_F(SiteMapWindow, GenerateShowsTheHtmlSiteMap)
{
    project.SetTitle(QStringLiteral("Über Größe & Co"));
    SetCurrentProject(&project);
    const auto noProject = qScopeGuard([] { SetCurrentProject(nullptr); });
    ASSERT_EQ(view->AddURLs({site.url("/other/")}), 1);
    view->Pages()->setCurrentIndex(TfrmSiteMap::pgHtml);
    view->Generate();
    const QString first = view->HtmlFile();
    ASSERT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(view->HtmlBrowser()->url(), QUrl::fromLocalFile(first));
    EXPECT_TRUE(view->acSaveAsHTML->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return view->HtmlBrowser()->title() == project.GetTitle(); }))
        << view->HtmlBrowser()->title().toStdString();
    ASSERT_TRUE(WaitFor([&] { return !view->LinkCheckManager()->Scanning; }));
    view->acGenerateSitemap->trigger();
    EXPECT_FALSE(QFileInfo::exists(first)); // the older output goes
    EXPECT_EQ(view->HtmlBrowser()->url(), QUrl::fromLocalFile(view->HtmlFile()));
}

// Catches an HTML page whose links replace the site map in its browser instead of opening in
// the desktop's browser.
TEST_F(SiteMapWindow, HtmlPageSendsOtherAddressesToTheDesktop)
{
    ASSERT_EQ(view->AddURLs({site.url("/other/")}), 1);
    view->Pages()->setCurrentIndex(TfrmSiteMap::pgHtml);
    view->Generate();
    ASSERT_TRUE(QFileInfo::exists(view->HtmlFile()));
    // A page that leaves for the site by itself (the browser runs no scripts to click a link).
    WriteFile(view->HtmlFile(), QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0; url=%1\"></head>"
                                               "<body><a href=\"%1\">Other</a></body></html>")
                                    .arg(site.url("/other/"))
                                    .toUtf8());
    TDesktopBrowser desktop;
    QDesktopServices::setUrlHandler("http", &desktop, "Open");
    TWebBrowser2 *browser = view->HtmlBrowser();
    bool loaded = false;
    QObject::connect(browser, &QWebEngineView::loadFinished, browser, [&] { loaded = true; });
    browser->setUrl(QUrl::fromLocalFile(view->HtmlFile()));
    ASSERT_TRUE(WaitFor([&] { return loaded; }));
    const bool opened = WaitFor([&] { return !desktop.Opened.isEmpty(); });
    QDesktopServices::unsetUrlHandler("http");
    ASSERT_TRUE(opened);
    EXPECT_EQ(desktop.Opened, QStringList({site.url("/other/")}));
    EXPECT_EQ(browser->url(), QUrl::fromLocalFile(view->HtmlFile()));
}

// Catches the window missing from the crawler's registration, which the main window calls,
// and a window that does not offer its list to the project's save.
TEST(SiteMapWindowRegistration, TheCrawlerRegistersTheWindow)
{
    qv::ViewRegistry registry;
    qvCrawler::RegisterCrawler(registry);
    auto *view = registry.View(QString::fromLatin1(qv::kViewSiteMap));
    EXPECT_NE(dynamic_cast<TfrmSiteMap *>(view), nullptr);
    EXPECT_NE(dynamic_cast<qv::IProjectDataView *>(view), nullptr);
    EXPECT_EQ(view->HelpContext(), 40);
    EXPECT_EQ(view->windowTitle(), "Site Map Generator");
    registry.FreeAll();
}

#include "sitemapwindow_test.moc"
