// The website scanner as a user meets it, headless: starting without and with a project, the
// result tree with a page's links, the report, its history and the CSV export; and the report
// table's escaping of page texts.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "HeldClosedPort.h"
#include "OneMinute.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include "engines/qvCustomScan.h"
#include "qvCrawlerRegistration.h"
#include "reports/qvOpenWithMenu.h"
#include "reports/qvSaveDialog.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvTreeReport.h"
#include "scanner/qvWebsiteScanner.h"
#include "scanner/qvWebsiteScannerReport.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "data/qvUtilsExport.h"
#include "browser/WebBrowser2.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTreeView>
#include <gtest/gtest.h>

#include <optional>

using namespace qvWebsiteScanner;
using qv::BreakLongAddress;
using qv::BuildLinksTable;
using qv::TReportFacts;
using qv::SaveReportWithFiles;
using qv::ReportHistory;
using qv::ReportMinutes;
using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

// A title as an editor may write it, over lines and indented; a browser shows "Spring sale".
constexpr char kSpanningTitle[] = "<title>\n    Spring\n    sale\t</title>";

class WebsiteScanner : public ::testing::Test {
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
        site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"(<title>Home &lt;b&gt;</title><a href="/a.html">a</a>)"
                            R"(<a href="/b.html" rel="nofollow">b</a><a href="/c.html">c</a>)",
                            "text/html");
        });
        site.server().Get("/a.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kSpanningTitle + std::string("<p>page</p>"), "text/html");
        });
        site.server().Get("/b.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<p>page</p>", "text/html");
        });
        site.server().Get("/c.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head></head><body><svg><title>Icon four</title></svg><p>page</p></body></html>",
                            "text/html");
        });
        site.Start();
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        qv::SetSaveDialogDelegate({});
        TQVCustomForm::Free(scanner);
    }
    void OpenProject()
    {
        project.SetURL(site.url());
        project.SetMaxScanLevel(1);
        project.SetMaxScanPages(200);
        scanner->InitProject(&project);
    }
    bool Scan()
    {
        scanner->acStartScan->trigger();
        return WaitFor([&] { return !scanner->LinkCheckManager()->Scanning; });
    }
    // The text of the CSV export, as the user saves it; "<none>" without a file.
    QString ExportedCSV()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("scan.csv"));
        qv::SetSaveDialogDelegate([&](qv::TSaveDialog &dialog) {
            dialog.FileName = csv;
            return true;
        });
        scanner->acExportCSV->trigger();
        QFile file(csv);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }
    FakeHttpServer site;
    TQVProject project;
    TfrmWebsiteScanner *scanner = TQVCustomForm::Create<TfrmWebsiteScanner>();
    QStringList told;
};

} // namespace

// Catches a scan that starts, or fails noisily, without an open project.
TEST_F(WebsiteScanner, StartWithoutProjectWarnsAndStartsNothing)
{
    qvCustomScan::ScanSettings().ScanURL = site.url();
    scanner->UpdateActions();
    ASSERT_TRUE(scanner->acStartScan->isEnabled());
    scanner->acStartScan->trigger();
    EXPECT_EQ(told, QStringList({"No project loaded. Please open an existing or create a new project."}));
    EXPECT_EQ(scanner->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);
    EXPECT_FALSE(scanner->LinkCheckManager()->Scanning);
}

// Catches an empty report filed in the history when the report tab of a view without a scan is
// opened or "Generate" is pressed.
TEST_F(WebsiteScanner, NoReportWithoutAScan)
{
    OpenProject();
    scanner->show();
    auto *tabs = scanner->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    scanner->acNewReport->trigger();
    EXPECT_EQ(scanner->History()->count(), 0);
    EXPECT_FALSE(QFile::exists(ReportFileName(scanner->ReportFolder(), QDateTime::currentDateTime())));
}

// Catches a scan that keeps old limits instead of the project's, a page whose links do not
// show as its children, a nofollow link shown like any other, or an SVG icon's title listed as
// the title of a page that has none.
TEST_F(WebsiteScanner, ScanShowsAPageWithItsLinks)
{
    g_CheckerMaxLevel = 7;
    OpenProject();
    ASSERT_TRUE(Scan());
    EXPECT_EQ(g_CheckerMaxLevel, 1);
    EXPECT_EQ(g_CheckerMaxPagesCount, 200);
    EXPECT_EQ(qvCustomScan::ScanSettings().ScanURL, site.url());
    EXPECT_EQ(scanner->LinkCheckManager()->GetXMLUrlItems()->Count(), 4);
    const QAbstractItemModel &tree = *scanner->Tree();
    ASSERT_GE(tree.rowCount(), 1);
    const QModelIndex home = tree.index(0, 0);
    EXPECT_EQ(home.data().toString(), site.url());
    EXPECT_EQ(tree.index(0, 2).data().toString(), "Home <b>");
    const QModelIndexList iconPage = tree.match(tree.index(0, 0), Qt::DisplayRole, site.url("/c.html"), 1, Qt::MatchExactly);
    ASSERT_EQ(iconPage.size(), 1);
    EXPECT_EQ(iconPage.first().siblingAtColumn(2).data().toString(), "");
    ASSERT_EQ(tree.rowCount(home), 3);
    const QModelIndex nofollow = tree.index(1, 1, home);
    EXPECT_EQ(tree.index(1, 0, home).data().toString(), site.url("/b.html"));
    EXPECT_EQ(nofollow.data().toString(), "<nofollow>");
    EXPECT_EQ(tree.index(1, 0, home).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(tree.index(0, 1, home).data().toString().isEmpty());
    EXPECT_FALSE(home.data(Qt::DecorationRole).value<QIcon>().isNull());
    // "Open with..." needs a page of the project's own site selected.
    EXPECT_FALSE(scanner->acEditWith->isEnabled());
    scanner->TreeView()->selectionModel()->select(home, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(scanner->acEditWith->isEnabled());
    project.SetNoAccess(true);
    scanner->UpdateActions();
    EXPECT_FALSE(scanner->acEditWith->isEnabled());
    EXPECT_FALSE(tree.index(0, 1).data(Qt::DecorationRole).isValid()); // images only in the address column
}

// Catches a status line that says "Analyzed URLs: 0" until the crawl ends, and a start address
// that cannot be reached leaving one failed row and no word to the user.
TEST_F(WebsiteScanner, StatusFollowsTheCrawlAndAnUnreachableSiteIsTold)
{
    QStringList status;
    qv::SetStatusTextHandler([&](int, const QString &text) { status << text; });
    OpenProject();
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(status.contains(QStringLiteral("Analyzed URLs: 1"))) << qPrintable(status.join(u'|'));
    EXPECT_EQ(status.last(), QStringLiteral("Analyzed URLs: 4"));
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(u'|'));

    const qv::test::HeldClosedPort closed;
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.port);
    project.SetURL(refused);
    ASSERT_TRUE(Scan());
    qv::SetStatusTextHandler({});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(refused)) << qPrintable(told[0]);
    EXPECT_TRUE(told[0].contains(QLatin1String("could not be established"))) << qPrintable(told[0]);

    // A long address is told cut, as the views show it.
    const QString longRefused = refused + QString(40000, u'p');
    project.SetURL(longRefused);
    told.clear();
    ASSERT_TRUE(Scan());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(CutForDisplay(longRefused))) << qPrintable(told[0].left(80));
    EXPECT_LT(told[0].size(), 2 * kShownTextChars);
}

// Catches a crawl started on an address that no request carries: the scanner worked through a
// 10 MiB one for a minute before it told that the site could not be reached, and a 2 MiB one,
// which libcurl refuses to send, was told as unreachable for "Out of memory".
TEST_F(WebsiteScanner, AnAddressTooLongForARequestIsRefusedBeforeTheCrawl)
{
    OpenProject();
    const QString tooLong = site.url("/") + QString(2 * 1024 * 1024, u'p');
    project.SetURL(tooLong);
    scanner->acStartScan->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The address \"" + CutForDisplay(tooLong) + "\" is too long"))
        << qPrintable(told[0].left(80));
    EXPECT_FALSE(scanner->LinkCheckManager()->Scanning);
    EXPECT_EQ(scanner->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);
}

// Catches an address column that stays about ten characters wide however wide the window grows.
TEST_F(WebsiteScanner, AddressColumnGrowsWithTheWindow)
{
    QTreeView *tree = scanner->TreeView();
    scanner->resize(1000, 600);
    scanner->show();
    ASSERT_TRUE(WaitFor([&] { return tree->viewport()->width() > 800; }));
    const int narrow = tree->columnWidth(0);
    EXPECT_GT(narrow, 300);
    scanner->resize(1600, 600);
    EXPECT_TRUE(WaitFor([&] { return tree->columnWidth(0) >= narrow + 550; })) << tree->columnWidth(0);
    scanner->hide();
}

// Catches a closed project whose crawl stays in memory: the pooled addresses and texts the
// records shared outlived them.
TEST_F(WebsiteScanner, ClosingTheProjectFreesTheCrawl)
{
    OpenProject();
    ASSERT_TRUE(Scan());
    ASSERT_GT(scanner->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);
    scanner->CloseProject();
    EXPECT_EQ(scanner->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);
    EXPECT_EQ(qvSiteMapTypes::TextPool()->Count(), 0);
    EXPECT_EQ(qvSiteMapTypes::LinkRefPool()->Count(), 0);
}

// Catches a header click that does not turn a sorted column, children sorted away from their
// page, or a find that misses an address, starts at the wrong node, or fails silently.
TEST_F(WebsiteScanner, SortAndFindPages)
{
    OpenProject();
    ASSERT_TRUE(Scan());
    const QAbstractItemModel &tree = *scanner->Tree();
    ASSERT_EQ(tree.rowCount(), 4);
    scanner->SortByColumn(0);
    EXPECT_EQ(tree.index(0, 0).data().toString(), site.url());
    scanner->SortByColumn(0);
    EXPECT_EQ(tree.index(0, 0).data().toString(), site.url("/c.html"));
    EXPECT_EQ(tree.index(3, 0).data().toString(), site.url());
    EXPECT_EQ(tree.rowCount(tree.index(3, 0)), 3);

    EXPECT_TRUE(scanner->FindLink(QStringLiteral("B.HTML"), true, false));
    const auto selected = [&] { return scanner->TreeView()->selectionModel()->selectedRows().value(0).data().toString(); };
    EXPECT_EQ(selected(), site.url("/b.html"));
    EXPECT_FALSE(scanner->FindLink(QStringLiteral("B.HTML"), true, true));
    EXPECT_TRUE(scanner->FindLink(QStringLiteral(".html"), false, true));
    EXPECT_EQ(selected(), site.url("/c.html"));
    EXPECT_EQ(told, QStringList({"Could not find \"B.HTML\"."}));
}

// Catches a title shown, sorted, reported and exported with the line breaks and runs of blanks
// its page wrote (the list's row grew to two lines), and the crawl's own record changed: it keeps
// the title as read.
TEST_F(WebsiteScanner, ATitleIsShownAsABrowserShowsIt)
{
    OpenProject();
    ASSERT_TRUE(Scan());
    const QAbstractItemModel &tree = *scanner->Tree();
    const QModelIndexList page = tree.match(tree.index(0, 0), Qt::DisplayRole, site.url("/a.html"), 1, Qt::MatchExactly);
    ASSERT_EQ(page.size(), 1);
    const QModelIndex title = page.first().siblingAtColumn(2);
    EXPECT_EQ(title.data().toString(), "Spring sale");
    EXPECT_EQ(title.data(qv::kWholeTextRole).toString(), "Spring sale");
    EXPECT_TRUE(BuildLinksTable(tree, {}).contains(QLatin1String("<td>Spring sale</td>")));
    scanner->SortByColumn(2);
    EXPECT_EQ(tree.index(tree.rowCount() - 1, 2).data().toString(), "Spring sale") << "sorted after \"Home <b>\"";

    const QString text = ExportedCSV();
    EXPECT_TRUE(text.contains(QLatin1String(";\"Spring sale\";"))) << qPrintable(text);

    const qvSiteMapTypes::TXMLUrlItem *record = scanner->LinkCheckManager()->FindItemByURL(site.url("/a.html"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Title.toString(), "\n    Spring\n    sale\t");
}

// Catches a second report file, or a second history entry, for two reports of one minute; and
// a CSV export or report that does not hold the tree, or whose link rows do not name their page.
TEST_F(WebsiteScanner, ReportHistoryAndCSVExport)
{
    OpenProject();
    ASSERT_TRUE(Scan());
    // Both reports fall in one minute: should the minute turn between them, the pair is
    // written again from an empty folder.
    const std::optional<QDateTime> began = qv::test::InOneMinute([&] {
        EXPECT_TRUE(qv::test::RemoveFiles(scanner->ReportFolder(), QStringLiteral("sitescanner_*.html")));
        scanner->acNewReport->trigger();
        scanner->acNewReport->trigger();
    });
    ASSERT_TRUE(began) << "every try saw the minute turn";
    ASSERT_EQ(scanner->History()->count(), 1);
    QFile report(ReportFileOfMinutes(scanner->ReportFolder(), ReportMinutes(*began)));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(html.contains(QLatin1String("<div id=\"report_content\">")));
    EXPECT_TRUE(html.contains(QLatin1String("Home &lt;b&gt;"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>%1</td>\n<td>&lt;nofollow&gt;</td>\n<td></td>\n<td></td>\n<td></td>\n"
                                             "<td></td>\n<td>%2</td>")
                                  .arg(site.url("/b.html"), site.url())))
        << qPrintable(html);

    const QString text = ExportedCSV();
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 4 + 3) << qPrintable(text); // captions, pages, the home page's links
    EXPECT_TRUE(lines[0].endsWith(QLatin1String(";\"Linked from\""))) << qPrintable(lines[0]);
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = line.split(u';');
        ASSERT_EQ(fields.size(), 7) << qPrintable(line);
        const bool page = fields[1].contains(QLatin1String("200")); // link rows: empty or "<nofollow>"
        EXPECT_EQ(fields[6], page ? QString() : site.url()) << qPrintable(line);
    }
    EXPECT_TRUE(lines.contains(site.url("/b.html") + QStringLiteral(";<nofollow>;;;;;") + site.url())) << qPrintable(text);
}

// Catches a history panel the user cannot hide (or that comes back hidden the other way after a
// restart), and a saved report the user cannot bring back from the history list.
TEST_F(WebsiteScanner, HistoryPanelHidesAndDisplaysASavedReport)
{
    OpenProject();
    ASSERT_TRUE(Scan()); // a report of its own beside the saved one
    const QString older = ReportFileOfMinutes(scanner->ReportFolder(), ReportMinutes(QDateTime::currentDateTime()) - 90);
    QDir().mkpath(QFileInfo(older).path());
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>older report</p>");
    file.close();
    scanner->acNewReport->trigger();
    ASSERT_EQ(scanner->History()->count(), 2);
    for (int i = 0; i < scanner->History()->count(); ++i)
        if (QFileInfo(ReportFileOfMinutes(scanner->ReportFolder(), scanner->History()->item(i)->data(Qt::UserRole).toLongLong())) ==
            QFileInfo(older))
            scanner->History()->setCurrentRow(i);
    scanner->acOpenHistory->trigger();
    ASSERT_NE(scanner->ReportBrowser(), nullptr);
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(scanner->ReportBrowser()->url().toLocalFile()) == QFileInfo(older); }))
        << qPrintable(scanner->ReportBrowser()->url().toString());
    EXPECT_TRUE(scanner->History()->actions().contains(scanner->acOpenHistory));

    scanner->acViewHistory->trigger();
    EXPECT_TRUE(scanner->History()->isHidden());
    scanner->SaveSettings();
    auto *again = TQVCustomForm::Create<TfrmWebsiteScanner>();
    again->LoadSettings();
    EXPECT_FALSE(again->acViewHistory->isChecked());
    EXPECT_TRUE(again->History()->isHidden());
    again->acViewHistory->trigger();
    EXPECT_FALSE(again->History()->isHidden());
    TQVCustomForm::Free(again);
}

// Catches the scanner missing from the views the main window asks the crawler for.
TEST(WebsiteScannerRegistration, TheCrawlerRegistersTheView)
{
    qv::ViewRegistry registry;
    qvCrawler::RegisterCrawler(registry);
    EXPECT_NE(dynamic_cast<TfrmWebsiteScanner *>(registry.View(QString::fromLatin1(qv::kViewWebsiteScanner))), nullptr);
    registry.FreeAll();
}

// Catches long addresses broken at the wrong places, escaped after breaking, or broken by a
// line break inside the text ("asyncio-eventloop.<br/>html"), which a copy from the report
// keeps; a soft wrap leaves the text whole.
TEST(WebsiteScannerReport, LongAddressesMayWrapEveryFiftyCharacters)
{
    struct TRow {
        QString address;
        QString expected;
    };
    const QString a49(49, u'a'), a50(50, u'a');
    const TRow rows[] = {
        {a50, a50},
        {a49 + QStringLiteral("bc"), a49 + QStringLiteral("<wbr/>bc")},
        {a49 + QStringLiteral("&") + a50, a49 + QStringLiteral("<wbr/>&amp;") + QString(45, u'a') + QStringLiteral("<wbr/>aaaaa")},
        // position 50 falls inside "&amp;": the break goes before the reference
        {QString(47, u'a') + QStringLiteral("&") + a50,
         QString(47, u'a') + QStringLiteral("<wbr/>&amp;") + QString(47, u'a') + QStringLiteral("<wbr/>aaa")},
    };
    for (const TRow &row : rows) {
        const QString cell = BreakLongAddress(row.address);
        EXPECT_EQ(cell, row.expected) << qPrintable(row.address);
        EXPECT_EQ(QTextDocumentFragment::fromHtml(cell).toPlainText(), row.address);
    }
}

// Catches a break inside a character reference ("&a<wbr/>mp;"), which leaves the XHTML report
// not well-formed: every offset of "&" and "<" around the break points, checked by xmllint.
TEST(WebsiteScannerReport, BreaksNeverSplitACharacterReference)
{
    QStandardItemModel tree(0, 1);
    tree.setHorizontalHeaderLabels({"URL"});
    for (int at = 40; at < 110; ++at) {
        QString address = QStringLiteral("http://example.test/") + QString(at, u'a') + QStringLiteral("?a=1&b=<2>&c=\"3\"&d=");
        address += QString(60, u'z') + QStringLiteral("\U0001F600&x");
        tree.appendRow(new QStandardItem(address));
    }
    TReportFacts facts;
    facts.BaseURL = QStringLiteral("http://example.test/?a&b");
    facts.Now = QDateTime::currentDateTime();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("table.xhtml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<div>" + BuildLinksTable(tree, facts).toUtf8() + "</div>");
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
    ASSERT_TRUE(xmllint.waitForFinished());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
}

// Catches page texts written into the report as markup (a title holding a script tag).
TEST(WebsiteScannerReport, EveryCellIsEscaped)
{
    QStandardItemModel tree(1, 3);
    tree.setHorizontalHeaderLabels({"URL", "Status", "Title"});
    tree.setItem(0, 0, new QStandardItem("http://example.test/?a=1&b=2"));
    tree.setItem(0, 1, new QStandardItem("OK"));
    tree.setItem(0, 2, new QStandardItem("<script>alert(1)</script>"));
    TReportFacts facts;
    facts.BaseURL = QStringLiteral("http://example.test/");
    facts.RecordCount = 1;
    facts.Now = QDateTime::currentDateTime();
    const QString html = BuildLinksTable(tree, facts);
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<td>http://example.test/?a=1&amp;b=2</td>")));
    EXPECT_TRUE(html.contains(QLatin1String("<tr>\n<td>")));
}

// Catches "Open with..." offering the wrong file type, or a local copy without a file name.
TEST(OpenWithMenu, FileTypeAndLocalCopy)
{
    struct TRow {
        const char *loc;
        const char *extension;
        const char *copyName;
    };
    const TRow rows[] = {{"http://example.test/a/page.php?x=1", ".php", "a/page.php"},
                         {"http://example.test/a/", ".htm", "a/index.htm"},
                         {"http://example.test/about", ".htm", "about"}};
    TQVProject project;
    project.SetDefaultPage(QStringLiteral("index.htm"));
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.loc);
        EXPECT_EQ(qv::OpenWithExtension(QString::fromLatin1(row.loc), project.GetDefaultPage()), row.extension);
        const QString copy = qv::OpenWithLocalCopy(&project, QString::fromLatin1(row.loc));
        EXPECT_TRUE(copy.endsWith(QStringLiteral("Analysis/") + QLatin1String(row.copyName))) << qPrintable(copy);
    }
}

// Catches a page copy written outside the project's "Analysis" folder by an address whose
// file name is "..", or over the analyzer's own state.
TEST(OpenWithMenu, LocalCopyStaysInTheAnalysisFolder)
{
    TQVProject project;
    project.SetDefaultPage(QStringLiteral("index.htm"));
    for (const char *loc : {"http://example.test/a/..", "http://example.test/a/../..", "http://example.test/..?x=1", "http://example.test/..",
                            "http://example.test/..%2f..%2fx", "http://example.test/analysis.dat"}) {
        SCOPED_TRACE(loc);
        EXPECT_EQ(qv::OpenWithLocalCopy(&project, QString::fromLatin1(loc)), QString());
    }
    EXPECT_TRUE(qv::OpenWithLocalCopy(&project, QStringLiteral("http://example.test/..x.htm")).endsWith("Analysis/..x.htm"));
}

// Catches an HTML export without the style sheet and images the report names, or one that
// copies a file from outside the report folder.
TEST(WebsiteScannerReport, HTMLExportTakesItsFiles)
{
    QTemporaryDir from, to;
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(from.filePath("sitescanner_1.html"),
          R"(<link href="style.css" rel="stylesheet"><img src="logo.jpg"><a href="../secret.txt">x</a>)");
    write(from.filePath("style.css"), "body { background: url('bg.png') }");
    write(from.filePath("logo.jpg"), "jpg");
    write(from.filePath("bg.png"), "png");
    write(QFileInfo(from.path()).absolutePath() + "/secret.txt", "secret");
    ASSERT_TRUE(SaveReportWithFiles(from.filePath("sitescanner_1.html"), to.filePath("report.html")));
    for (const char *name : {"report.html", "style.css", "logo.jpg", "bg.png"})
        EXPECT_TRUE(QFile::exists(to.filePath(name))) << name;
    EXPECT_EQ(QDir(to.path()).entryList(QDir::Files).size(), 4); // no "../secret.txt"
    EXPECT_FALSE(SaveReportWithFiles(from.filePath("missing.html"), to.filePath("other.html")));
    QFile::remove(QFileInfo(from.path()).absolutePath() + "/secret.txt");
}
