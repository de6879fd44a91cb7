// The duplicate content finder as a user meets it, headless on local sites: the grid after the
// crawl and the comparison, the report, pause and resume between two pairs, the exports, the
// page browsers and the grid's address commands.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "dialogs/qvAnalysProgress.h"
#include "duplicates/qvDuplicateFinder.h"
#include "duplicates/qvDuplicateFinderViewBrowser.h"
#include "duplicates/qvDuplicateFinderViewGrid.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "qvCrawlerRegistration.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace qvDuplicateFinder;
using qv::test::FakeHttpServer;

using qv::test::WaitFor;

namespace {

void Page(FakeHttpServer &site, const char *path, std::string html)
{
    site.server().Get(path, [html](const httplib::Request &, httplib::Response &res) { res.set_content(html, "text/html"); });
}

// Turns the event loop one pass at a time, so that a zero-timer step runs once per pass.
bool StepUntil(const std::function<bool()> &condition, int ms = 30000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return condition();
}

const std::string kTwin = "<html><body><p>The twin text of two pages, word for word the same.</p></body></html>";

// Splits one CSV line of ";"-separated fields, quotes removed.
QStringList CsvFields(const QString &line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"')
            fields.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            fields << QString();
        else
            fields.last() += c;
    }
    return fields;
}

class DuplicateFinderView : public ::testing::Test {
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
                            [this](const QString &file) { opened << file; }});
        site.server().set_keep_alive_max_count(1);
        Page(site, "/dup/", R"(<body><a href="a.html">first</a> <a href="b.html">second</a> <a href="pic.png">picture</a>)"
                            R"( <a href="c.html">third</a></body>)");
        Page(site, "/dup/a.html", kTwin);
        Page(site, "/dup/b.html", kTwin);
        Page(site, "/dup/c.html", "<body><p>Something else entirely.</p></body>");
        site.server().Get("/dup/pic.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
        });
        // Six pages, fifteen pairs, for pausing in the middle.
        std::string index = "<body>";
        for (int i = 0; i < 5; ++i) {
            index += "<a href=\"p" + std::to_string(i) + ".html\">p</a> ";
            Page(site, ("/many/p" + std::to_string(i) + ".html").c_str(),
                 "<body><p>Page " + std::string(size_t(i + 1) * 40, char('a' + i)) + " shared ending</p></body>");
        }
        Page(site, "/many/", index + "</body>");
        site.Start();
    }
    void TearDown() override
    {
        qv::SetInteraction({});
        g_HTMLBrowser.clear();
        TQVCustomForm::Free(finder);
    }
    void Open(const char *path)
    {
        project.SetURL(site.url(QString::fromLatin1(path)));
        project.SetDefaultPage(QStringLiteral("index.htm"));
        project.SetMaxScanLevel(5);
        project.SetMaxScanPages(100);
        finder->InitProject(&project);
    }
    // Starts the crawl; the comparison follows it.
    void Start(const char *path)
    {
        Open(path);
        finder->acStartScan->trigger();
    }
    bool Finished()
    {
        return WaitFor([&] { return !finder->LinkCheckManager()->Scanning && !finder->Comparing(); });
    }
    int PageIndex(const QString &address) const { return finder->Grid()->Addresses().indexOf(address); }
    QString Cell(int i, int j) const { return finder->Grid()->index(i, j).data().toString(); }
    int ComparedPairs() const
    {
        int cells = 0;
        for (int i = 0; i < finder->Grid()->PageCount(); ++i)
            for (int j = i + 1; j < finder->Grid()->PageCount(); ++j)
                cells += Cell(i, j).isEmpty() ? 0 : 1;
        return cells;
    }

    FakeHttpServer site;
    TQVProject project;
    TfrmDuplicateFinder *finder = TQVCustomForm::Create<TfrmDuplicateFinder>();
    QStringList told, opened;
};

} // namespace

// Catches images kept in the grid, identical pages not at 100 %, a grid whose diagonal can be
// chosen, a report that leaves out the pair, a status line that miscounts, and a folder page
// labelled with a default page name the server does not have.
TEST_F(DuplicateFinderView, IdenticalPagesInGridAndReport)
{
    Start("/dup/");
    ASSERT_TRUE(Finished());
    const QStringList addresses = finder->Grid()->Addresses();
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()),
              QSet<QString>({site.url("/dup/"), site.url("/dup/a.html"), site.url("/dup/b.html"), site.url("/dup/c.html")}));
    const int a = PageIndex(site.url("/dup/a.html")), b = PageIndex(site.url("/dup/b.html")),
              c = PageIndex(site.url("/dup/c.html"));
    EXPECT_EQ(Cell(a, b), "100.00 %");
    EXPECT_EQ(Cell(b, a), "100.00 %");
    EXPECT_NE(Cell(a, c), "100.00 %");
    EXPECT_FALSE(Cell(a, c).isEmpty());
    EXPECT_EQ(finder->Grid()->headerData(a, Qt::Horizontal, Qt::DisplayRole).toString(), "/dup/a.html");
    // the address crawled, not the project's default page name behind it
    EXPECT_EQ(finder->Grid()->headerData(PageIndex(site.url("/dup/")), Qt::Horizontal, Qt::DisplayRole).toString(), "/dup/");
    EXPECT_EQ(finder->Grid()->headerData(a, Qt::Vertical, Qt::ToolTipRole).toString(), site.url("/dup/a.html"));
    EXPECT_FALSE(finder->Grid()->flags(finder->Grid()->index(a, a)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(finder->Grid()->flags(finder->Grid()->index(a, b)) & Qt::ItemIsSelectable);
    EXPECT_EQ(finder->Grid()->index(a, b).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 228, 181));
    // a and b are the one similar pair, though neither is the start page.
    EXPECT_EQ(finder->StatusText(), "Compared documents: 4; Critical: 1");

    finder->acNewReport->trigger();
    const QStringList files = QDir(finder->ReportFolder()).entryList({"duplicates_*.html"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(finder->History()->count(), 1);
    QFile report(QDir(finder->ReportFolder()).filePath(files.first()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(html.contains("Duplicated Pages Report"));
    const qsizetype row = html.indexOf(QStringLiteral("href=\"%1\"").arg(site.url("/dup/a.html")));
    ASSERT_GE(row, 0) << qPrintable(html);
    const QString pair = html.mid(row, html.indexOf("</tr>", row) - row);
    EXPECT_TRUE(pair.contains(site.url("/dup/b.html"))) << qPrintable(pair);
    EXPECT_TRUE(pair.contains("<td>100.00 %</td>")) << qPrintable(pair);
}

// Catches a pause that lets pairs run on, a resume that skips or repeats a pair, and a pause
// of the crawl that does not reach the engine.
TEST_F(DuplicateFinderView, PauseStopsBetweenPairsAndResumeGoesOn)
{
    Start("/many/");
    ASSERT_TRUE(StepUntil([&] { return finder->Comparing() && ComparedPairs() >= 1; }));
    qv::TfrmAnalysProgress *dialog = qv::SharedAnalysisProgress();
    ASSERT_NE(dialog, nullptr);
    dialog->btnPause->click();
    ASSERT_TRUE(StepUntil([&] { return finder->Paused(); }));
    const int atPause = ComparedPairs();
    EXPECT_LT(atPause, 15);
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(ComparedPairs(), atPause);
    EXPECT_TRUE(finder->Comparing());
    dialog->btnPause->click();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(ComparedPairs(), 15);
    // The pairs after the pause hold what an uninterrupted run gives.
    QStringList texts;
    for (const QString &address : finder->Grid()->Addresses())
        texts << BodyText(finder->LinkCheckManager()->FindItemByURL(address)->DecodedContent());
    TSimilarityRun run(texts);
    while (!run.Done())
        run.Step();
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_EQ(Cell(i, j), SimilarityText(run.Matrix()[size_t(i)][size_t(j)])) << i << "," << j;

}

// Catches a Pause during the crawl that does not reach the engine (or its resume), and a
// crawl ending while paused that compares anyway or leaves the engine paused.
TEST_F(DuplicateFinderView, PauseDuringTheCrawlPausesTheEngine)
{
    // Shared with the handler, which may outlive a failed test.
    auto release = std::make_shared<std::atomic<bool>>(false), asked = std::make_shared<std::atomic<bool>>(false);
    Page(site, "/held/", R"(<body><a href="late.html">late</a></body>)");
    site.server().Get("/held/late.html", [release, asked](const httplib::Request &, httplib::Response &res) {
        *asked = true;
        for (int i = 0; i < 1000 && !*release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.set_content("<body><p>late</p></body>", "text/html");
    });
    Start("/held/");
    // The last page is on its way: the crawl ends when it arrives, paused or not.
    ASSERT_TRUE(WaitFor([&] { return qv::SharedAnalysisProgress() && *asked; }));
    ASSERT_TRUE(finder->LinkCheckManager()->Scanning);
    qv::SharedAnalysisProgress()->btnPause->click();
    ASSERT_TRUE(WaitFor([&] { return finder->LinkCheckManager()->Paused(); }));
    EXPECT_FALSE(finder->Paused());
    qv::SharedAnalysisProgress()->btnPause->click();
    ASSERT_TRUE(WaitFor([&] { return !finder->LinkCheckManager()->Paused(); }));

    // Paused again until the last page arrives: the comparison starts paused.
    qv::SharedAnalysisProgress()->btnPause->click();
    ASSERT_TRUE(WaitFor([&] { return finder->LinkCheckManager()->Paused(); }));
    *release = true;
    ASSERT_TRUE(WaitFor([&] { return finder->Comparing() && !finder->LinkCheckManager()->Scanning; }));
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(finder->Paused());
    EXPECT_EQ(ComparedPairs(), 0);
    EXPECT_FALSE(finder->LinkCheckManager()->Paused());
    qv::SharedAnalysisProgress()->btnPause->click();
    ASSERT_TRUE(Finished());
    EXPECT_EQ(ComparedPairs(), 1);
}

// Catches a cancel during the comparison that leaves the dialog up or goes on comparing.
TEST_F(DuplicateFinderView, CancelStopsTheComparison)
{
    Start("/many/");
    ASSERT_TRUE(StepUntil([&] { return finder->Comparing() && ComparedPairs() >= 1; }));
    qv::SharedAnalysisProgress()->btnCancel->click();
    ASSERT_TRUE(Finished());
    const int atCancel = ComparedPairs();
    EXPECT_LT(atCancel, 15);
    EXPECT_EQ(qv::SharedAnalysisProgress(), nullptr);
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(ComparedPairs(), atCancel);
    EXPECT_TRUE(finder->acStartScan->isEnabled());
}

// Catches a CSV that is not one line per grid column or loses a cell, and export failures
// that stay silent.
TEST_F(DuplicateFinderView, ExportsReadBackOrWarn)
{
    Start("/dup/");
    ASSERT_TRUE(Finished());
    QTemporaryDir dir;
    const QString csv = dir.filePath("grid.csv");
    finder->ExportGrid2CSV(csv);
    EXPECT_EQ(opened, QStringList{csv});
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    const QList<QStringList> rows = finder->Grid()->Rows("Original | Similar");
    for (int c = 0; c < 5; ++c) {
        QStringList column;
        for (const QStringList &row : rows)
            column << row[c];
        EXPECT_EQ(CsvFields(lines[c]), column) << c;
    }
    EXPECT_EQ(CsvFields(lines[0]).first(), "Original | Similar");
    const int a = PageIndex(site.url("/dup/a.html")), b = PageIndex(site.url("/dup/b.html"));
    EXPECT_EQ(CsvFields(lines[a + 1])[b + 1], "100.00 %");

    opened.clear();
    for (const auto &exportTo : {std::function<void(const QString &)>([&](const QString &f) { finder->ExportGrid2CSV(f); }),
                                 std::function<void(const QString &)>([&](const QString &f) { finder->ExportGrid2Excel(f); })}) {
        told.clear();
        exportTo(dir.filePath("missing/folder/grid.out"));
        EXPECT_EQ(told.size(), 1);
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Catches a workbook export of the grid that writes a path longer than a workbook cell holds
// without a word (the library leaves such a cell empty): it is cut, and one message names its
// two cells, the header and the first column.
TEST_F(DuplicateFinderView, WorkbookExportTellsWhichCellsWereCut)
{
    Open("/dup/");
    const QString longPath = QStringLiteral("/") + QString(40000, u'p');
    finder->Grid()->SetPages({{site.url(longPath), longPath}, {site.url("/dup/b.html"), QStringLiteral("/dup/b.html")}});
    QTemporaryDir dir;
    const QString file = dir.filePath("grid.xlsx");
    finder->ExportGrid2Excel(file);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].endsWith(":\nC5, B6")) << qPrintable(told[0]);
    EXPECT_EQ(opened, QStringList{file});
}

// Catches the project's address joined with the shown path (wrong host and port, query lost)
// instead of the page's own address.
TEST_F(DuplicateFinderView, OpenAndCopyURLUseThePagesOwnAddress)
{
    FakeHttpServer other;
    Page(other, "/shop/", R"(<body><a href="item.php?id=7">item</a></body>)");
    Page(other, "/shop/item.php", "<body><p>An item</p></body>");
    other.Start();
    Open("/dup/");
    qvCustomScan::ScanSettings().ScanURL = other.url("/shop/");
    finder->StartScan(true);
    ASSERT_TRUE(Finished());
    const QString item = other.url("/shop/item.php?id=7");
    const int page = PageIndex(item);
    ASSERT_GE(page, 0) << qPrintable(finder->Grid()->Addresses().join(' '));
    EXPECT_TRUE(finder->Grid()->headerData(page, Qt::Horizontal, Qt::DisplayRole).toString().startsWith("/shop/item.php"));

    finder->SetMenuPage(page);
    finder->acLinkCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), item);

    QTemporaryDir dir;
    const QString log = dir.filePath("opened.txt");
    QFile script(dir.filePath("browser.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(("#!/bin/sh\nprintf '%s' \"$2\" > '" + log + "'\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ExeOwner | QFile::ReadOwner);
    g_HTMLBrowser = script.fileName();
    finder->acLinkNavigate->trigger();
    ASSERT_TRUE(WaitFor([&] { return QFile(log).size() > 0; }));
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), item);
}

// Catches a choice that leaves the panes on old pages or the captions unchanged, and a page
// browser that follows a navigation elsewhere.
TEST_F(DuplicateFinderView, ChosenCellShowsBothPagesAndNothingElse)
{
    Start("/dup/");
    ASSERT_TRUE(Finished());
    const int a = PageIndex(site.url("/dup/a.html")), c = PageIndex(site.url("/dup/c.html"));
    finder->GridView()->setCurrentIndex(finder->Grid()->index(a, c));
    EXPECT_EQ(finder->OriginalPane()->tabText(0), "Original Page: " + site.url("/dup/a.html"));
    EXPECT_EQ(finder->SimilarPane()->tabText(0), "Similar Page: " + site.url("/dup/c.html"));
    TPinnedBrowser *original = finder->OriginalBrowser();
    ASSERT_TRUE(WaitFor([&] { return original->url() == QUrl(site.url("/dup/a.html")) && !original->page()->isLoading(); }));
    ASSERT_TRUE(WaitFor([&] { return finder->SimilarBrowser()->url() == QUrl(site.url("/dup/c.html")); }));

    // The navigation ends as refused, or else with the page it led to.
    QSignalSpy ended(original, &QWebEngineView::loadFinished);
    original->load(QUrl(site.url("/dup/b.html")));
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
    EXPECT_EQ(original->url(), QUrl(site.url("/dup/a.html")));
    EXPECT_TRUE(original->Allows(QUrl("about:blank")));
    EXPECT_TRUE(original->Allows(QUrl(site.url("/dup/a.html#part"))));
    EXPECT_FALSE(original->Allows(QUrl(site.url("/dup/a.html?x=1"))));

    finder->CloseProject();
    EXPECT_EQ(finder->OriginalPane()->tabText(0), "Original Page");
    EXPECT_EQ(finder->Grid()->PageCount(), 0);
    EXPECT_EQ(finder->StatusText(), "Compared documents: 0; Critical: 0");
}

// Catches an empty report filed in the history when the report tab of a view without results
// is opened or "Generate" is pressed.
TEST_F(DuplicateFinderView, NoReportWithoutResults)
{
    Open("/dup/");
    finder->show();
    auto *tabs = finder->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    finder->acNewReport->trigger();
    EXPECT_EQ(finder->History()->count(), 0);
    EXPECT_TRUE(QDir(finder->ReportFolder()).entryList({"duplicates_*.html"}, QDir::Files).isEmpty());
}

// Catches a start without a project that crawls or stays silent, and a custom scan refused
// for want of a project it does not use.
TEST_F(DuplicateFinderView, StartWithoutProjectWarns)
{
    finder->acStartScan->trigger();
    EXPECT_EQ(told, QStringList({"No project loaded. Please open an existing or create a new project."}));
    EXPECT_FALSE(finder->LinkCheckManager()->Scanning);
    EXPECT_EQ(finder->LinkCheckManager()->GetXMLUrlItems()->Count(), 0);

    // A custom scan names its own site and needs no project.
    told.clear();
    qvCustomScan::ScanSettings().ScanURL = site.url("/dup/");
    finder->StartScan(true);
    ASSERT_TRUE(Finished());
    EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join('|'));
    EXPECT_EQ(finder->Grid()->PageCount(), 4);
}

// Catches the view missing from the crawler's registration, which the main window calls.
TEST(DuplicateFinderRegistration, TheCrawlerRegistersTheView)
{
    qv::ViewRegistry registry;
    qvCrawler::RegisterCrawler(registry);
    EXPECT_NE(dynamic_cast<TfrmDuplicateFinder *>(registry.View(QString::fromLatin1(qv::kViewDuplicateFinder))), nullptr);
    registry.FreeAll();
}

// Catches a crawl started on a project address that no request carries (a 10 MiB one took a
// minute to fail), and the last results cleared by a start that does not happen.
TEST_F(DuplicateFinderView, AnAddressTooLongForARequestIsRefused)
{
    Start("/dup/");
    ASSERT_TRUE(Finished());
    const int pages = finder->Grid()->PageCount();
    ASSERT_GT(pages, 0);
    const QString tooLong = site.url("/dup/") + QString(8000000, u'p');
    project.SetURL(tooLong);
    told.clear();
    finder->acStartScan->trigger();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The address \"" + CutForDisplay(tooLong) + "\" is too long")) << qPrintable(told[0].left(80));
    EXPECT_FALSE(finder->LinkCheckManager()->Scanning);
    EXPECT_EQ(finder->Grid()->PageCount(), pages);
}

// Catches a grid header that lays a page's path and address of megabytes out whole to size and
// paint itself, while the other crawl lists show them cut.
TEST(DuplicateGrid, LongPageHeadersShowCut)
{
    const QString path = QStringLiteral("/") + QString(100000, u'p');
    const QString address = QStringLiteral("http://127.0.0.1:9") + path;
    qvDuplicateFinder::TDuplicateGridModel grid;
    grid.SetPages({{address, path}});
    EXPECT_TRUE(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString() == CutForDisplay(path));
    EXPECT_TRUE(grid.headerData(0, Qt::Vertical, Qt::ToolTipRole).toString() == CutForDisplay(address));
}
