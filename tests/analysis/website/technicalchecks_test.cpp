// The crawl-based technical checks on hand-made crawls: broken links per page and in total,
// page weight with embedded files, plain HTTP pages, and which crawled records count as the
// site's analysed pages.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"
#include "website/qvTechnicalChecks.h"
#include "website/qvWebsiteChecks.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"
#include "shared/qvAnalysisTree.h"

#include "engines/qvLinkCheckManager.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

#include <zlib.h>

using namespace qvAnalysis;
using qv::test::FakeHttpServer;
using qvSiteMapTypes::TXMLUrlItem;

namespace {

constexpr char kSite[] = "http://site.test/";

class TechnicalChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.SetURL(QString::fromLatin1(kSite));
        run.SetProject(&project);
    }
    // A crawled record, answered 200 as HTML unless told otherwise.
    TXMLUrlItem *Page(const QString &address, qint64 size = 1000, int status = 200,
                      const QString &type = QStringLiteral("text/html; charset=utf-8"))
    {
        TXMLUrlItem *page = run.LinkCheckManager->GetXMLUrlItems()->Add();
        page->SetLoc(address);
        page->StatusCode = status;
        page->Status = tsCompleted;
        page->ContentType = type;
        page->DocSize = size;
        return page;
    }
    static void Link(TXMLUrlItem *page, const QString &target, bool embedded = false)
    {
        auto &links = page->OutLinkStore().Edit();
        links.SetLinkEmbedded(links.ForceAdd(target), embedded);
    }
    TsviValueItem &Run(int id)
    {
        run.LinkCheckManager->PrepareStatistics();
        check.SetID(id);
        const TAnalysisCheck *function = checks.Find(id);
        EXPECT_NE(function, nullptr);
        (*function)(run, check);
        return check;
    }
    TsviValueItem *Finding(const QString &title) const
    {
        for (TsviValueItem *finding : *check.GetSubItems())
            if (finding->GetTitle() == title)
                return finding;
        return nullptr;
    }

    TQVProject project;
    TAnalysisCheckTable checks = WebsiteAnalysisChecks();
    TAnalysisRun run{WebsiteAnalysisChecks()};
    TsviValueItem check;
};

QString At(const char *path) { return QString::fromLatin1(kSite) + QString::fromLatin1(path); }

// Catches errors and warnings weighed alike, empty pages scored by their counts, pages without a
// validation result given a finding, and the records' and summary's counts not written.
TEST_F(TechnicalChecksTest, HTMLValidationWeighsErrorsAndWarnings)
{
    struct Case {
        const char *Page;
        int Errors;
        int Warnings;
        bool Empty;
        int Value;
    };
    const Case cases[] = {
        {"clean.html", 0, 0, false, 100},
        {"faulty.html", 2, 5, false, 35},
        {"broken.html", 4, 1, false, 0},
        {"empty.html", 0, 1, true, 70},
    };
    for (const Case &c : cases) {
        auto *result = new qvSiteMapTypes::TValidationInfo;
        result->FileIsEmpty = c.Empty;
        for (int i = 0; i < c.Errors + c.Warnings; ++i)
            result->Details()->Add()->DetailType = i < c.Errors ? qvSiteMapTypes::vtError : qvSiteMapTypes::vtWarning;
        Page(At(c.Page))->SetExtraData(result);
    }
    Page(At("unvalidated.html"));

    TsviValueItem &item = Run(kCheckHTMLValidation);

    ASSERT_EQ(item.GetSubItems()->Count(), 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Page);
        EXPECT_EQ(Finding(At(c.Page))->GetValue(), c.Value);
        EXPECT_EQ(run.LinkCheckManager->FindItemByURL(At(c.Page))->HTMLWarnings, c.Warnings);
    }
    EXPECT_EQ(Finding(At("faulty.html"))->GetData(), QStringLiteral("2 warnings and 5 hints were generated."));
    EXPECT_EQ(Finding(At("empty.html"))->GetData(), QStringLiteral("This file is empty."));
    EXPECT_EQ(item.StoredValue(), 0);
    EXPECT_EQ(item.GetData(), QStringLiteral("In total 6 warnings and 7 hints were generated."));
    EXPECT_EQ(project.GetSummary()->HTMLErrors, 13);
}

// Catches broken links counted per link instead of per page, a check value not clamped, the
// page record's LinkErrors not written, and links on skipped records reported.
TEST_F(TechnicalChecksTest, BrokenLinksAreCountedPerPageAndInTotal)
{
    TXMLUrlItem *home = Page(At(""));
    TXMLUrlItem *about = Page(At("about.html"));
    TXMLUrlItem *image = Page(At("logo.png"), 5000, 200, QStringLiteral("image/png"));
    Page(At("gone-1.html"), 0, 404);
    Page(At("gone-2.html"), 0, 500);
    Page(At("GONE-3.html"), 0, 404);
    Link(home, At("gone-1.html"));
    Link(home, At("gone-2.html"));
    Link(home, At("about.html"));
    Link(about, At("gone-3.html")); // letter case differs from the record
    Link(image, At("gone-1.html")); // not an analysed page

    TsviValueItem &item = Run(kCheckLinks);

    EXPECT_EQ(item.StoredValue(), 0);
    EXPECT_EQ(item.GetData(), QStringLiteral("3 broken links found"));
    EXPECT_EQ(item.GetExtraData().split(u'\n').size(), 3);
    EXPECT_EQ(project.GetSummary()->BrokenLinks, 3);
    ASSERT_EQ(item.GetSubItems()->Count(), 2);
    EXPECT_EQ(Finding(At(""))->GetValue(), 50);
    EXPECT_EQ(Finding(At(""))->GetData(), QStringLiteral("2 broken links found."));
    EXPECT_EQ(Finding(At(""))->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(Finding(At("about.html"))->GetValue(), 75);
    EXPECT_EQ(Finding(At("about.html"))->GetOptimizationStatus(), osOptimized);
    EXPECT_EQ(home->LinkErrors, 2);
    EXPECT_EQ(about->LinkErrors, 1);
}

TEST_F(TechnicalChecksTest, NoBrokenLinksLeaveTheCheckAtFullValueWithoutFindings)
{
    Link(Page(At("")), At("about.html"));
    Page(At("about.html"));
    check.GetSubItems()->Add(); // left by an earlier run

    TsviValueItem &item = Run(kCheckLinks);

    EXPECT_EQ(item.GetValue(), 100);
    EXPECT_EQ(item.GetData(), QStringLiteral("No broken links found"));
    EXPECT_EQ(item.GetSubItems()->Count(), 0);
}

// Catches embedded files not added to the page weight, links that are not embedded counted,
// and a finding value that goes below 0 for a heavy page.
TEST_F(TechnicalChecksTest, PageWeightCountsEmbeddedFiles)
{
    struct Case {
        const char *Page;
        qint64 HTML;
        qint64 Picture;
        int Value;
    };
    const Case cases[] = {
        {"light.html", 10 * 1024, 20 * 1024, 93},
        {"medium.html", 100 * 1024, 200 * 1024, 25},
        {"heavy.html", 100 * 1024, 300 * 1024, 0},
    };
    for (const Case &c : cases) {
        TXMLUrlItem *page = Page(At(c.Page), c.HTML);
        const QString picture = At(c.Page) + QStringLiteral(".jpg");
        Page(picture, c.Picture, 200, QStringLiteral("image/jpeg"));
        Link(page, picture, true);
        Link(page, At("light.html")); // a plain link adds nothing
    }

    TsviValueItem &item = Run(kCheckLoadTime);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Page);
        TsviValueItem *finding = Finding(At(c.Page));
        ASSERT_NE(finding, nullptr);
        EXPECT_EQ(finding->GetValue(), c.Value);
        EXPECT_EQ(run.LinkCheckManager->FindItemByURL(At(c.Page))->GetFullSize(), c.HTML + c.Picture);
        EXPECT_TRUE(finding->GetExtraData().startsWith(At(c.Page) + QStringLiteral(".jpg \t ")));
    }
    EXPECT_EQ(Finding(At("medium.html"))->GetData().section(u'\n', 0, 2),
              QStringLiteral("Total size: 300 KB\nEstimated load time:\nDial-up (56K):\t 42.86 seconds"));
    EXPECT_EQ(item.StoredValue(), 39) << "the mean of its findings is the check's own value";
    EXPECT_EQ(item.GetData(), QStringLiteral("Total size: 730 KB"));
    EXPECT_FALSE(item.GetRecommendation().isEmpty());
}

// Catches a one-sided pair reported once instead of from each side that has entries, a page
// without entries blamed, a single entry that does not name its own page reported, and two
// entries without the page itself not reported.
TEST_F(TechnicalChecksTest, HREFLangPairsMustNameEachOther)
{
    const auto entries = [](std::initializer_list<const char *> pages) {
        QStringList list;
        for (const char *page : pages)
            list << At(page) + QStringLiteral("=de");
        return list;
    };
    Page(At("a.html"))->SetHREFLangs(entries({"a.html", "b.html", "c.html"}));
    Page(At("b.html"))->SetHREFLangs(entries({"b.html", "d.html"})); // not A: two problems, A and B
    Page(At("c.html"));                                              // no entries: only A
    Page(At("d.html"))->SetHREFLangs(entries({"b.html", "D.HTML"})); // names B back, case ignored
    Page(At("single.html"))->SetHREFLangs(entries({"b.html"}));      // one entry, not itself
    Page(At("x.html"))->SetHREFLangs(entries({"y.html", "z.html"})); // two entries, not itself
    Page(At("y.html"))->SetHREFLangs(entries({"x.html", "y.html"}));
    Page(At("z.html"))->SetHREFLangs(entries({"x.html", "z.html"}));

    TsviValueItem &item = Run(kCheckHREFLang);

    const auto problems = [this](const char *page) {
        TsviValueItem *finding = Finding(At(page));
        return finding ? finding->GetExtraData() : QStringLiteral("none");
    };
    EXPECT_EQ(problems("a.html"), At("b.html") + u'\n' + At("c.html"));
    EXPECT_EQ(problems("b.html"), At("a.html") + u'\n' + At("single.html"));
    EXPECT_EQ(problems("c.html"), QStringLiteral("none"));
    EXPECT_EQ(problems("d.html"), QStringLiteral("none"));
    EXPECT_EQ(problems("single.html"), At("b.html"));
    EXPECT_EQ(problems("x.html"), At("x.html"));
    EXPECT_EQ(Finding(At("a.html"))->GetValue(), 50);
    EXPECT_EQ(item.StoredValue(), 0); // six problems: 100 - 150, clamped
    EXPECT_EQ(item.GetData(), QStringLiteral("6 invalid HREFLANG references found."));
}

// Catches "https://" matched with letter case, pages of other hosts or other types counted.
TEST_F(TechnicalChecksTest, PlainHTTPPagesLowerTheCheckByOneEach)
{
    Page(At(""));
    Page(At("a.html"));
    Page(At("b.html"), 1000, 404);
    Page(QStringLiteral("HTTPS://site.test/secure.html"));
    Page(QStringLiteral("http://other.test/"));
    Page(At("style.css"), 1000, 200, QStringLiteral("text/css"));

    TsviValueItem &item = Run(kCheckHTTPS);

    EXPECT_EQ(item.StoredValue(), 98);
    EXPECT_EQ(item.GetData(), QStringLiteral("2 pages without HTTPS protocol found."));
    ASSERT_EQ(item.GetSubItems()->Count(), 2);
    for (TsviValueItem *finding : *item.GetSubItems()) {
        EXPECT_EQ(finding->GetID(), kCheckHTTPS);
        EXPECT_EQ(finding->GetValue(), 75);
        EXPECT_EQ(finding->GetOptimizationStatus(), osNotoptimized);
        EXPECT_EQ(finding->GetExtraData(), finding->GetTitle());
    }
}

TEST_F(TechnicalChecksTest, AnEmptyCrawlLeavesThePageChecksAtFullValue)
{
    EXPECT_EQ(Run(kCheckHTTPS).GetValue(), 100);
    EXPECT_EQ(check.GetData(), QStringLiteral("No HTTP pages found"));
    EXPECT_EQ(Run(kCheckLoadTime).GetValue(), 100);
    EXPECT_EQ(check.GetData(), QStringLiteral("Total size: 0 KB"));
}

// robots.txt and the sitemaps it names, served by a local site.
class RobotsChecksTest : public TechnicalChecksTest {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        site.server().Get("/robots.txt", [this](const httplib::Request &, httplib::Response &res) {
            const std::lock_guard lock(robotsMutex);
            res.status = robotsStatus;
            res.set_content(robotsBody, "text/plain");
        });
        site.Start();
        const std::map<std::string, std::string> files = {
            {"/good-sitemap.xml", Urlset({"/page-1.html", "/page-2.html"})},
            {"/one-broken.xml", Urlset({"/page-1.html", "/missing.html"})},
            {"/packed.xml.gz", Gzip(Urlset({"/page-1.html"}))},
            {"/damaged.xml.gz", "this is no gzip data"},
            {"/not-xml.xml", "Sitemap: <urlset"},
            {"/empty.xml", Urlset({})},
            {"/shared-name.xml", Urlset({"/page-2.html"})},
            {"/page-1.html", "<html></html>"},
            {"/page-2.html", "<html></html>"},
        };
        for (const auto &file : files)
            site.server().Get(file.first, [body = file.second](const httplib::Request &, httplib::Response &res) {
                res.set_content(body, "application/octet-stream");
            });
        project.SetURL(site.url());
        project.SaveToFile(projectDir.filePath("Robots.sit"));
        project.LoadFromFile(projectDir.filePath("Robots.sit"));
        run.SetProject(&project);
    }
    void TearDown() override { DeleteProjectDataFolder(&project); }
    void ServeRobots(int status, const std::string &body)
    {
        const std::lock_guard lock(robotsMutex);
        robotsStatus = status;
        robotsBody = body;
    }
    std::string Urlset(std::initializer_list<const char *> paths) const
    {
        std::string xml = "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
        for (const char *path : paths)
            xml += "<url><loc> " + site.urlStd(path) + " </loc></url>";
        return xml + "</urlset>";
    }
    static std::string Gzip(const std::string &text)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        std::string packed(compressBound(uLong(text.size())) + 32, '\0');
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
        stream.avail_in = uInt(text.size());
        stream.next_out = reinterpret_cast<Bytef *>(packed.data());
        stream.avail_out = uInt(packed.size());
        deflate(&stream, Z_FINISH);
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        return packed;
    }
    std::string SitemapLine(const char *path) const
    {
        return "Sitemap: " + site.urlStd(path) + "\r\n";
    }

    std::mutex robotsMutex;
    int robotsStatus = 404;      // guarded by robotsMutex
    std::string robotsBody;      // guarded by robotsMutex
    FakeHttpServer site;
    QTemporaryDir projectDir;
};

// Catches an error page taken for robots.txt (403 and 5xx pass the usual status test), the
// missing-sitemap rule not applied, the summary not written and the copy not kept.
TEST_F(RobotsChecksTest, RobotsFileIsJudgedOnlyFromA2xxAnswer)
{
    struct Case {
        int Status;
        std::string Body;
        int Value;
        const char *Data;
    };
    const std::string rules = "User-agent: *\r\nDisallow: /private/\r\n";
    const Case cases[] = {
        {200, rules + SitemapLine("/good-sitemap.xml"), 100, "No errors have been found. \n1 Sitemap(s) found"},
        {200, rules, 50, "No errors have been found. \n0 Sitemap(s) found"},
        {200, rules + "this is no rule\r\n" + SitemapLine("/good-sitemap.xml"), 75,
         "1 problems have been found. \n1 Sitemap(s) found"},
        {403, rules + SitemapLine("/good-sitemap.xml"), 0, "\"robots.txt\" not found."},
        {503, rules + SitemapLine("/good-sitemap.xml"), 0, "\"robots.txt\" not found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Status);
        QFile::remove(run.GetDataFolder() + QStringLiteral("robots.txt"));
        ServeRobots(c.Status, c.Body);
        TsviValueItem &item = Run(kCheckRobots);
        EXPECT_EQ(item.StoredValue(), c.Value);
        EXPECT_EQ(item.GetData(), QString::fromUtf8(c.Data));
        EXPECT_EQ(project.GetSummary()->Robots, c.Value == 100 ? QStringLiteral("OK") : item.GetData());
        EXPECT_EQ(QFile::exists(run.GetDataFolder() + QStringLiteral("robots.txt")), c.Status == 200);
    }
}

TEST_F(RobotsChecksTest, EveryUnreachableSitemapCostsHalf)
{
    struct Case {
        std::string Robots;
        int Value;
    };
    const Case cases[] = {
        {SitemapLine("/good-sitemap.xml"), 100},
        {SitemapLine("/good-sitemap.xml") + SitemapLine("/missing-sitemap.xml"), 50},
        {"User-agent: *\r\n", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Robots);
        ServeRobots(200, c.Robots);
        TsviValueItem &item = Run(kCheckSitemapReferences);
        EXPECT_EQ(item.StoredValue(), c.Value);
    }
    EXPECT_EQ(project.GetSummary()->Sitemap, QStringLiteral("0 Sitemap(s) found"));
    ServeRobots(200, SitemapLine("/good-sitemap.xml") + SitemapLine("/missing-sitemap.xml"));
    TsviValueItem &item = Run(kCheckSitemapReferences);
    EXPECT_EQ(item.GetData(), QStringLiteral("2 Sitemap(s) found\n1 broken URLs have found."));
    EXPECT_EQ(item.GetExtraData(), site.url(QStringLiteral("/good-sitemap.xml")) + u'\n'
                                       + site.url(QStringLiteral("/missing-sitemap.xml")));
    ServeRobots(404, SitemapLine("/good-sitemap.xml"));
    EXPECT_EQ(Run(kCheckSitemapReferences).StoredValue(), 0);
}

// Catches a damaged gzip or an unreachable sitemap ending the check instead of costing 50, a
// file that is not XML or an empty urlset not ending it at 0, broken entries not counted, and
// a download kept in the shared temporary folder under the site's name for it.
TEST_F(RobotsChecksTest, SitemapContentsAreDownloadedUnpackedAndRequested)
{
    RebuildAnalysisTree(project);
    struct Case {
        std::vector<const char *> Sitemaps;
        int Value;
        const char *Data;
    };
    const Case cases[] = {
        {{}, 0, "No sitemaps found."},
        {{"/good-sitemap.xml", "/packed.xml.gz"}, 100, "No errors in sitemap(s) found."},
        {{"/one-broken.xml"}, 95, "1 errors detected"},
        {{"/damaged.xml.gz", "/good-sitemap.xml"}, 50, "1 errors detected"},
        {{"/gone.xml", "/shared-name.xml"}, 50, "1 errors detected"},
        {{"/not-xml.xml", "/one-broken.xml"}, 0, "Wrong sitemap format.\n/not-xml.xml"},
        {{"/empty.xml"}, 0, "No URLs in the sitemap found."},
    };
    for (const Case &c : cases) {
        QStringList addresses;
        for (const char *path : c.Sitemaps)
            addresses << site.url(QString::fromLatin1(path));
        SCOPED_TRACE(addresses.join(u' ').toStdString());
        project.AnalysisItem()->FindItem(kCheckSitemapReferences)->SetExtraData(addresses.join(u'\n'));
        TsviValueItem &item = Run(kCheckSitemapContents);
        EXPECT_EQ(item.StoredValue(), c.Value);
        // "\n/" stands for the failing sitemap's address.
        EXPECT_EQ(item.GetData(), QString::fromLatin1(c.Data).replace(QStringLiteral("\n/"),
                                                                      QStringLiteral("\n") + site.url(QStringLiteral("/"))));
    }
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("shared-name.xml"))));
    project.AnalysisItem()->FindItem(kCheckSitemapReferences)->SetExtraData(site.url(QStringLiteral("/one-broken.xml")));
    EXPECT_EQ(Run(kCheckSitemapContents).GetExtraData(), QStringLiteral("/one-broken.xml\n") + site.url(QStringLiteral("/missing.html")));
}

} // namespace

// Catches a page weight without the page's style sheets: the analysis crawl scanned the tags of
// the links option, which has no LINK, so a page weighed less here than in the Load Time
// Checker (the Python manual's index.html: 388 KB against 403 KB).
TEST(TechnicalChecksCrawl, PageWeightCountsStyleSheetsScriptsAndImages)
{
    ResetProgramSettings();
    InitSharedFolders();
    FakeHttpServer site;
    const auto serve = [&site](const char *path, std::string body, const char *type) {
        site.server().Get(path, [body, type](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, type);
        });
    };
    serve("/", R"(<html><head><link rel="stylesheet" href="style.css"><link rel="next" href="next.html">)"
               R"(<script src="app.js"></script></head><body><img src="pic.png"><a href="next.html">n</a>)"
               R"(</body></html>)",
          "text/html");
    serve("/style.css", std::string(3000, 'c'), "text/css");
    serve("/app.js", std::string(5000, 'j'), "application/javascript");
    serve("/pic.png", std::string(7000, 'p'), "image/png");
    serve("/next.html", "<html><body>" + std::string(40000, 'n') + "</body></html>", "text/html");
    site.Start();
    QTemporaryDir projectDir;
    TQVProject project;
    project.SetURL(site.url("/"));
    project.SaveToFile(projectDir.filePath("Weight.sit"));
    project.LoadFromFile(projectDir.filePath("Weight.sit"));
    QDir().mkpath(GetProjectDataFolder(&project) + QStringLiteral("Analysis")); // the crawl is kept there
    TAnalysisRun run{WebsiteAnalysisChecks()};
    run.SetProject(&project);
    run.ScanWebsite();

    TsviValueItem check;
    check.SetID(kCheckLoadTime);
    const TAnalysisCheckTable checks = WebsiteAnalysisChecks();
    (*checks.Find(kCheckLoadTime))(run, check);

    // Sizes as transferred (the server may compress the text files).
    const auto size = [&](const char *path) {
        const TXMLUrlItem *record = run.LinkCheckManager->FindItemByURL(site.url(path));
        return record ? record->DocSize : -1;
    };
    ASSERT_GT(size("/style.css"), 0) << "the style sheet is one of the page's files";
    const TXMLUrlItem *home = run.LinkCheckManager->FindItemByURL(site.url("/"));
    ASSERT_NE(home, nullptr);
    // The next page is a page of its own, not a file of this one.
    EXPECT_EQ(home->GetFullSize(), size("/") + size("/style.css") + size("/app.js") + size("/pic.png"));
    DeleteProjectDataFolder(&project);
}
