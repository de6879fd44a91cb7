// The start of a crawl view's scan: which starts go ahead, and whose settings they crawl with.

#include "QStringPrinter.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "engines/qvLinkCheckManager.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"

#include <gtest/gtest.h>

// Catches a start without a project that goes ahead or stays silent, a second start while
// the crawl runs, and a custom scan whose settings the project's overwrite.
TEST(CrawlStart, OnlyAProjectsIdleViewStartsWithTheRightSettings)
{
    QStringList told;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    TQVProject project;
    project.SetURL(QStringLiteral("http://project.test/"));
    project.SetMaxScanLevel(3);
    qvSiteMapTypes::TLinkCheckManager manager;
    struct TRow {
        bool withProject, scanning, custom;
        bool starts;
        const char *crawls; // the scan address afterwards
    };
    const TRow rows[] = {{false, false, false, false, "http://custom.test/"},
                         {true, true, false, false, "http://custom.test/"},
                         {true, false, true, true, "http://custom.test/"},
                         {true, false, false, true, "http://project.test/"}};
    for (const TRow &row : rows) {
        SCOPED_TRACE(testing::Message() << row.withProject << row.scanning << row.custom);
        qvCustomScan::ScanSettings().ScanURL = QStringLiteral("http://custom.test/");
        g_CheckerMaxLevel = 9;
        told.clear();
        manager.Scanning = row.scanning;
        EXPECT_EQ(qvCrawler::BeginScan(row.withProject ? &project : nullptr, manager, row.custom, "No project"),
                  row.starts);
        EXPECT_EQ(qvCustomScan::ScanSettings().ScanURL, QString::fromLatin1(row.crawls));
        EXPECT_EQ(g_CheckerMaxLevel, QString::fromLatin1(row.crawls).contains("project") ? 3 : 9);
        EXPECT_EQ(told, row.withProject ? QStringList() : QStringList({"No project"}));
    }
    manager.Scanning = false;
    qv::SetInteraction({});
}

// Catches the sitemaps and link rank views crawling a start address that no request carries
// (a 10 MiB one took a minute to fail), from the project or from a custom scan.
TEST(CrawlStart, AnAddressTooLongForARequestIsRefused)
{
    QStringList told;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            told << text;
                            return false;
                        },
                        {}});
    const QString tooLong = QStringLiteral("http://project.test/") + QString(8000000, u'p');
    TQVProject project;
    project.SetURL(tooLong);
    qvSiteMapTypes::TLinkCheckManager manager;
    for (const bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "custom scan" : "project");
        qvCustomScan::ScanSettings().ScanURL = tooLong;
        told.clear();
        EXPECT_FALSE(qvCrawler::BeginScan(&project, manager, custom, "No project"));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("The address \"" + CutForDisplay(tooLong) + "\" is too long"))
            << qPrintable(told[0].left(80));
    }
    qvCustomScan::ScanSettings().ScanURL.clear();
    qv::SetInteraction({});
}
