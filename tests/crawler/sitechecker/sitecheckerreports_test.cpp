// The site checker's texts and reports: the cells the trees show, the file names made from
// crawled addresses, the report history, and the four reports of a crawled local site (one
// "report_content" element each, escaped page texts, the shown report opened by "Open...").

#include "OneMinute.h"
#include "QStringPrinter.h"
#include "SiteCheckerSite.h"
#include "TestFiles.h"

#include "engines/qvCustomScan.h"
#include "engines/qvLinkCheckManager.h"
#include "sitechecker/qvSiteChecker.h"
#include "sitechecker/qvSiteCheckerColumns.h"
#include "sitechecker/qvSiteCheckerReports.h"
#include "sitechecker/qvSiteCheckerTrees.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvSiteChecker;
using namespace qvSiteMapTypes;
using qv::test::TSiteCheckerSite;
using qv::test::WaitFor;

namespace {

QString ReadText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Catches wrong load times and ratios, and a lost failure of the validator shown as a clean page.
TEST(SiteCheckerCells, TimesRatiosAndValidationFailure)
{
    EXPECT_EQ(LoadTimeText(8192, 0, 8192), "1.00 s");
    EXPECT_EQ(LoadTimeText(8192, 10000, 32768), "10.25 s") << "the server's ten seconds count";
    EXPECT_EQ(CompressionRatioText(10000, 7500), "25.0 %");
    EXPECT_EQ(CompressionRatioText(0, 0), "");
    for (const auto &[stored, shown] : {std::pair{15, 200}, {1200, 200}, {20, 20}, {1000, 1000}, {19, 200}})
        EXPECT_EQ(CheckedColumnWidth(stored), shown) << stored;

    TCrawlTreeModel tree;
    TXMLUrlItem page;
    page.Loc = "http://a.test/";
    page.DocSize = 8192;
    TTreeNode *node = tree.AddChild(nullptr, false);
    node->Record = &page;
    EXPECT_EQ(CellText(stLoadTime, node, 5), "1.00 s") << "the 64 Kbps column";

    page.DocSize = 10000;
    page.SetCompressedFileSize(7500);
    EXPECT_EQ(CellText(stShrinker, node, 4), "25.0 %");

    auto *info = new TValidationInfo;
    info->FailureText = "The HTML validator could not be started";
    info->Details()->Add()->ErrorText = info->FailureText;
    page.SetExtraData(info);
    EXPECT_EQ(CellText(stHTMLValidator, node, 2), "Not validated: The HTML validator could not be started");
}

// Catches a title shown in the link validator's and the load time's lists (and so in their
// reports and exports) with the line breaks and runs of blanks its page wrote, and sorted by
// them: each shows and sorts it as a browser shows it.
TEST(SiteCheckerCells, ATitleIsShownAndSortedAsABrowserShowsIt)
{
    TCrawlTreeModel tree;
    TXMLUrlItem spanning, plain;
    spanning.Title = "\n    Spring\n    sale\t";
    plain.Title = "Spring break";
    TTreeNode *first = tree.AddChild(nullptr, false);
    first->Record = &spanning;
    TTreeNode *second = tree.AddChild(nullptr, false);
    second->Record = &plain;
    for (const TSiteTool tool : {stLinkValidator, stLoadTime}) {
        SCOPED_TRACE(int(tool));
        EXPECT_EQ(CellText(tool, first, 2), "Spring sale");
        EXPECT_TRUE(LessThan(tool, second, first, 2)) << "\"Spring break\" before \"Spring sale\"";
    }
}

// Catches a broken-link count of 0 whenever the statistics were not prepared (after Cancel, or
// a start address refused), a refused page counted as valid, and averages divided by rows that
// have no size (one 31.5 KB page among skipped rows averaged to about 1 KB).
TEST(SiteCheckerStatus, BrokenCountAndAveragesComeFromTheRows)
{
    TLinkCheckManager manager;
    TCrawlTreeModel tree;
    manager.SetVirtualTree(&tree);
    struct TRow {
        const char *path;
        TThreadStatus status;
        int code;
        qint64 size;
    };
    const TRow rows[] = {{"/", tsCompleted, 200, 32256},       {"/refused", tsFailed, 12029, 0},
                         {"/gone", tsCompleted, 404, 0},        {"/later", tsPending, 0, 0},
                         {"/cancelled", tsAborted, 0, 0},       {"/other", tsSkipExternal, 0, 0},
                         {"/failed-no-code", tsFailed, 0, 0}};
    for (const TRow &row : rows) {
        TXMLUrlItem *record = manager.NewNode(QStringLiteral("http://a.test") + QLatin1String(row.path), tree.AddChild(nullptr, false));
        record->Status = row.status;
        record->StatusCode = row.code;
        record->DocSize = row.size;
    }
    tree.Flush();
    EXPECT_EQ(StatusLine(stLinkValidator, manager), "Analyzed URLs: 5; Broken links: 3");
    EXPECT_EQ(StatusLine(stLoadTime, manager), "Analyzed URLs: 7; Average document size: 31.50 KB");
    manager.PrepareStatistics();
    EXPECT_EQ(manager.BrokenLinks().Count(), 3) << "the report counts as the status line does";
}

// Catches a crawled address that writes outside the folder it is saved to.
TEST(SiteCheckerFiles, FileNamesOfAddressesStayInTheirFolder)
{
    const QString folder = "/data/Analysis";
    const std::pair<const char *, const char *> cases[] = {
        {"http://a.test/docs/page.html?x=1", "/data/Analysis/page.html"},
        {"http://a.test/", "/data/Analysis/index.html"},
        {"http://a.test/a/../../../etc/passwd", "/data/Analysis/passwd"},
        {"http://a.test/..%2F..%2Fevil.html", "/data/Analysis/..%2F..%2Fevil.html"},
        {"http://a.test/..%5C..%5Cwin.ini", "/data/Analysis/..\\..\\win.ini"},
        {"http://a.test/x%00y.html", "/data/Analysis/x%00y.html"},
        {"http://a.test/%2e%2e", "/data/Analysis/index.html"},
        {"file:///etc/shadow", "/data/Analysis/shadow"},
    };
    for (const auto &[loc, expected] : cases)
        EXPECT_EQ(SiteFileName(folder, loc, "index.html"), expected) << loc;
}

// Catches "Save all" writing every page under its last path step, where the site's many
// "index.html" overwrite one another; nor may a kept folder lead out of the chosen one.
TEST(SiteCheckerFiles, SaveAllKeepsTheFoldersBelowTheStartFolder)
{
    const QString folder = "/data/out";
    const QString base = "http://a.test/docs/index.html";
    const std::pair<const char *, const char *> cases[] = {
        {"http://a.test/docs/tutorial/index.html", "/data/out/tutorial/index.html"},
        {"http://a.test/docs/library/index.html?x=1", "/data/out/library/index.html"},
        {"http://a.test/docs/", "/data/out/index.html"},
        {"http://a.test/docs/a/../../../etc/passwd", "/data/out/passwd"},
        {"http://a.test/docs/a/%2E%2E/b/page.html", "/data/out/b/page.html"},
        {"http://a.test/docs/..%2F..%2Fevil.html", "/data/out/..%2F..%2Fevil.html"},
        {"http://a.test/docs/..%2F..%2F/evil.html", "/data/out/..%2F..%2F/evil.html"},
        {"http://a.test/other/page.html", "/data/out/page.html"},
        {"http://b.test/docs/x.html", "/data/out/x.html"},
    };
    for (const auto &[loc, expected] : cases)
        EXPECT_EQ(SiteMirrorFile(folder, base, loc, "index.html").Path, expected) << loc;
}

// Catches a name cut at an escape decoded before the query was split off ("a%23b.html" saved
// as "a", over the page "a" of the same folder), an escape decoded twice ("%2541" as "A"), a
// name cut at ":" or "\" ("Help:Contents.html" saved as "Contents.html", over that page), and a
// real query or fragment kept in the name, and a name too long for the file system; for "Save"
// and "Save all" alike.
TEST(SiteCheckerFiles, EscapedNamesStayWhole)
{
    const QString folder = "/data/out";
    const QString base = "http://a.test/docs/";
    const std::pair<const char *, const char *> cases[] = {
        {"http://a.test/docs/a%23b.html", "a#b.html"},
        {"http://a.test/docs/why%3F.html", "why?.html"},
        {"http://a.test/docs/100%25.html", "100%.html"},
        {"http://a.test/docs/a%2541.html", "a%41.html"},
        {"http://a.test/docs/a%26b.html", "a&b.html"},
        {"http://a.test/docs/Help:Contents.html", "Help:Contents.html"},
        {"http://a.test/docs/p%3Aq.html", "p:q.html"},
        {"http://a.test/docs/r\\s.html", "r\\s.html"},
        {"http://a.test/docs/r%5Cs.html", "r\\s.html"},
        {"http://a.test/docs/a%2Fb.html", "a%2Fb.html"},
        {"http://a.test/docs/%2E%2E%2Fout.html", "..%2Fout.html"},
        {"http://a.test/docs/..%5Cwin.html", "..\\win.html"},
        {"http://a.test/docs/nul%00x.html", "nul%00x.html"},
        {"http://a.test/docs/list.html?page=2&sort=name", "list.html"},
        {"http://a.test/docs/guide.html#install", "guide.html"},
        {"http://a.test/docs/?a=1", "index.html"},
    };
    for (const auto &[loc, name] : cases) {
        EXPECT_EQ(SiteFileName(folder, loc, "index.html"), folder + u'/' + name) << loc;
        EXPECT_EQ(SiteMirrorFile(folder, base, loc, "index.html").Path, folder + u'/' + name) << loc;
    }
    // A name longer than a file name may be (255 bytes) is cut, keeping its extension.
    const QString longLoc = base + QString(300, u'x') + ".html";
    const QString longName = folder + u'/' + QString(250, u'x') + ".html";
    EXPECT_EQ(SiteFileName(folder, longLoc, "index.html"), longName);
    EXPECT_EQ(SiteMirrorFile(folder, base, longLoc, "index.html").Path, longName);
}

// Catches an "Upload all" to a server that puts two pages on one name, a page's file where
// another page needs its folder or a page's folder where another's file is, names joined
// wrongly below the root or a folder relative to the login folder, or local files asked about
// names that lie on the server.
TEST(SiteCheckerFiles, ServerNamesOfOneUploadStayDistinct)
{
    const struct {
        const char *folder;
        QStringList written;
        const char *next;
        TNameClash clash;
    } cases[] = {
        {"/public_html/", {"/public_html/a.html"}, "/public_html/a.html", TNameClash::SameFile},
        {"/public_html/", {"/public_html/Help"}, "/public_html/Help/Edit", TNameClash::FileInTheWay},
        {"/public_html/", {"/public_html/Help/Edit"}, "/public_html/Help", TNameClash::FolderInTheWay},
        {"/", {"/a.html"}, "/tmp", TNameClash::None},
        {"www/", {"www/x/y.html"}, "www/x/y.html", TNameClash::SameFile},
        {"www/", {"www/x/y.html"}, "www/x/z.html", TNameClash::None},
    };
    for (const auto &c : cases) {
        TDistinctFileNames names(QString::fromLatin1(c.folder), TNameCheck::ClaimsOnly);
        for (const QString &name : c.written)
            names.Written(name, "page of " + name);
        QString owner;
        EXPECT_EQ(int(names.ClashOf(QString::fromLatin1(c.next), &owner)), int(c.clash)) << c.next;
        if (c.clash == TNameClash::SameFile)
            EXPECT_EQ(owner, "page of " + QString::fromLatin1(c.next));
    }
}

// Catches report files of other tools or with names that are no minutes in the history.
TEST(SiteCheckerHistory, OnlyNumberedReportsOfTheToolAreListed)
{
    QTemporaryDir dir;
    for (const char *name : {"linkchecker_abc.html", "linkchecker_0.html", "linkchecker_100.html",
                             "linkchecker_55.html", "htmlvalidator_7.html", "linkchecker_9.htm"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    EXPECT_EQ(ReportHistory(dir.path(), stLinkValidator), QList<qint64>({55, 100}));
    EXPECT_EQ(ReportHistory(dir.path(), stHTMLValidator), QList<qint64>({7}));
    EXPECT_EQ(ReportMinutes(QDateTime(QDate(1899, 12, 31), QTime(1, 2, 59))), 1440 + 62);
    EXPECT_EQ(ReportFileName(dir.path(), stShrinker, 42), dir.filePath("shrinker_42.html"));
}

class SiteCheckerReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPageEngine::Default()->SetSlotHoldMs(0);
        SetCurrentProject(&project);
        project.SetURL(site.url());
        qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; },
                            [this](const QString &file) { opened << file; }});
        g_CheckerMaxLevel = 5;
        g_CheckerMaxPagesCount = 100;
        window = TQVCustomForm::Create<TfrmSiteChecker>();
    }
    void TearDown() override
    {
        TQVCustomForm::Free(window);
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }
    QString CrawlAndReport(int view)
    {
        window->Attach(view);
        window->SetActiveView(view);
        window->acStartScan->trigger();
        EXPECT_TRUE(WaitFor([&] { return !window->GetCheckManager()->Scanning; }));
        window->ActivePage().Model->Flush();
        return window->GenerateReport();
    }
    static int ReportContentCount(const QString &file)
    {
        QProcess xmllint;
        xmllint.start("xmllint", {"--html", "--xpath", "count(//*[@id='report_content'])", file});
        xmllint.waitForFinished();
        return xmllint.readAllStandardOutput().trimmed().toInt();
    }

    TSiteCheckerSite site{false};
    TQVProject project;
    TfrmSiteChecker *window = nullptr;
    QStringList opened;
};

// Catches a second "report_content" element, page texts written as markup, and a clean crawl
// without its table of valid links.
TEST_F(SiteCheckerReports, EachReportHasOneContentElementAndEscapedPageTexts)
{
    const QString links = CrawlAndReport(0);
    const QString text = ReadText(links);
    EXPECT_TRUE(text.contains("<p>No broken links found.</p>")) << text.toStdString();
    EXPECT_TRUE(text.contains("id=\"VALID_LINKS\""));
    EXPECT_EQ(ReportContentCount(links), 1);
    EXPECT_TRUE(text.contains("q=&lt;i&gt;"));
    EXPECT_FALSE(text.contains("q=<i>"));
    EXPECT_TRUE(text.contains("<h2>Details:</h2>")) << "no empty heading";

    for (int view : {1, 7, 8}) {
        const QString file = CrawlAndReport(view);
        EXPECT_EQ(ReportContentCount(file), 1) << file.toStdString();
        EXPECT_FALSE(ReadText(file).contains("q=<i>")) << file.toStdString();
        if (view != 1)
            continue;
        // The validator's report gives tidy's messages, not their counts alone.
        const TXMLUrlItem *home = window->GetCheckManager()->FindItemByURL(site.url());
        const auto *info = home ? qobject_cast<const TValidationInfo *>(home->GetExtraData()) : nullptr;
        ASSERT_TRUE(info && info->Details()->Count() > 0);
        const TValidationDetail *first = info->Details()->GetItems(0);
        EXPECT_TRUE(ReadText(file).contains(QStringLiteral("<li>Line: %1; Col: %2 ").arg(first->LineNum).arg(first->ColNum) +
                                            QStringLiteral("Warning: ") + first->ErrorText.toHtmlEscaped()))
            << qPrintable(ReadText(file));
    }
}

// Catches the load time report showing the bare page size instead of the page with its objects.
TEST_F(SiteCheckerReports, LoadTimeReportCountsEmbeddedObjects)
{
    const QString file = CrawlAndReport(7);
    TXMLUrlItem *home = window->GetCheckManager()->FindItemByURL(site.url());
    ASSERT_NE(home, nullptr);
    const TXMLUrlItem *pic = window->GetCheckManager()->FindItemByURL(site.url("/pic.png"));
    ASSERT_NE(pic, nullptr);
    EXPECT_GE(home->GetFullSize(), home->DocSize + pic->DocSize);
    const QString report = ReadText(file);
    EXPECT_TRUE(report.contains(QStringLiteral("<td>%1</td>").arg(home->GetFullSize())));

    // The list weighs the page as the report does (it showed the page alone), its objects alone.
    TSiteTreeModel &model = *window->ActivePage().Model;
    const TTreeNode *homeRow = nullptr;
    for (int i = 0; i < model.TopLevelCount(); ++i)
        if (model.TopLevel(i)->Record.data() == home)
            homeRow = model.TopLevel(i);
    ASSERT_NE(homeRow, nullptr);
    EXPECT_EQ(CellText(stLoadTime, homeRow, 4), FormatFileSize(QString(), home->GetFullSize()));
    const QString slowest = CellText(stLoadTime, homeRow, 5);
    EXPECT_EQ(slowest, LoadTimeText(home->GetFullSize(), home->GetServerWaitMs(), 8192));
    EXPECT_TRUE(report.contains(QStringLiteral("<td>%1</td>").arg(slowest))) << slowest.toStdString();
    for (const auto &object : homeRow->Children)
        if (object->Record.data() == pic)
            EXPECT_EQ(CellText(stLoadTime, object, 4), FormatFileSize(QString(), pic->DocSize));
}

// Catches a speed column whose name says bytes where its figures use bits ("1 MBps" for 1 Mbit/s).
TEST(LoadTimeColumns, EachSpeedIsTheBitsItsNameSays)
{
    static const QRegularExpression speed(QStringLiteral("^(\\d+) (K|M)bps$"));
    int speeds = 0;
    for (const TToolColumn &column : ToolColumns(stLoadTime)) {
        if (column.BytesPerSecond == 0)
            continue;
        ++speeds;
        const QRegularExpressionMatch m = speed.match(column.Caption);
        ASSERT_TRUE(m.hasMatch()) << column.Caption.toStdString();
        const qint64 bits = m.captured(1).toLongLong() * (m.captured(2) == u'K' ? 1024 : 1024 * 1024);
        EXPECT_EQ(column.BytesPerSecond, bits / 8) << column.Caption.toStdString();
    }
    EXPECT_EQ(speeds, 5);
}

// Catches two reports of one minute listed twice, and "Open..." opening another file than the shown one.
TEST_F(SiteCheckerReports, OneEntryPerMinuteAndOpenActsOnTheShownReport)
{
    const QString folder = QFileInfo(CrawlAndReport(0)).absolutePath();
    // Both reports fall in one minute: should the minute turn between them, the pair is
    // written again from an empty folder.
    QString first, second;
    ASSERT_TRUE(qv::test::InOneMinute([&] {
        EXPECT_TRUE(qv::test::RemoveFiles(folder, "linkchecker_*.html"));
        first = window->GenerateReport();
        second = window->GenerateReport();
    })) << "every try saw the minute turn";
    ASSERT_EQ(first, second);
    EXPECT_EQ(ReportHistory(folder, stLinkValidator).size(), 1);

    const QString older = QDir(folder).filePath("linkchecker_1000.html");
    QFile::copy(first, older);
    window->LoadHistory();
    window->ShowHistoryReport(1000);
    window->UpdateActions();
    window->acReportOpen->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], older);
}

// Catches a PDF export that writes (and lists) a new report of the current minute instead of
// converting the report on screen.
TEST_F(SiteCheckerReports, PdfExportAddsNoHistoryEntry)
{
    const QString current = CrawlAndReport(0);
    const QString folder = QFileInfo(current).absolutePath();
    const QString older = QDir(folder).filePath("linkchecker_1000.html");
    ASSERT_TRUE(QFile::rename(current, older));
    window->LoadHistory();
    window->ShowHistoryReport(1000);
    QTemporaryDir dir;
    window->GeneratePDF(dir.filePath("links.pdf"));
    EXPECT_EQ(ReportHistory(folder, stLinkValidator), QList<qint64>({1000}));
    EXPECT_EQ(window->ActivePage().ShownReport, older);
}

// Catches CSV fields that break the line apart: blanks, ";" and quotes must be quoted.
TEST_F(SiteCheckerReports, CsvExportQuotesFieldsWithBlanksAndDelimiters)
{
    CrawlAndReport(0);
    QTemporaryDir dir;
    const QString file = dir.filePath("links.csv");
    ASSERT_TRUE(window->ExportCSV(file));
    const QStringList lines = ReadText(file).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "URL;Status;Title;Type;Size;Modified");
    const QString a = lines.filter(site.url("/a.html")).value(0);
    EXPECT_TRUE(a.contains(";\"200 OK\";")) << a.toStdString();
    EXPECT_TRUE(a.contains(";\"text/html; q=<i>\";")) << a.toStdString();
}

} // namespace
