// A page record in back-link mode, through the engine: the links to the target, the link
// metrics from the (local) metrics service, and values the record keeps when none came.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "engines/qvPageEngine.h"
#include "engines/qvSiteMapTypes.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "platform/qvRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace qvSiteMapTypes;
using qv::DateTimeToDayNumber;
using qv::test::FakeHttpServer;

namespace {

class BackLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        auto &s = site.server();
        s.set_keep_alive_max_count(1);
        s.Get("/links.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><a href=\"http://target.test/\">  Target home </a><a href=\"/x.html\">x</a></html>",
                            "text/html");
        });
        s.Get(R"(/linkscape/url-metrics/.+)", [this](const httplib::Request &, httplib::Response &res) {
            ++metricsQueries;
            res.set_content(R"({"upa":41.5,"pda":57.25,"umrp":3.5,"utrp":2.5})", "application/json");
        });
        site.Start();
        TRegistryIniFile settings;
        settings.WriteString("SEOmoz", "Host", QStringLiteral("127.0.0.1:%1").arg(site.port()));
        settings.UpdateFile();
        engine.SetSlotHoldMs(0);
    }
    void TearDown() override
    {
        TRegistryIniFile settings;
        settings.EraseSection("SEOmoz");
        settings.UpdateFile();
    }

    TXMLUrlItem *NewRecord(TXMLUrlItems &items)
    {
        TXMLUrlItem *record = items.Add();
        record->SetEngine(&engine);
        record->SetLoc(site.url(QStringLiteral("/links.html")));
        record->SetSetting(&TRecordSettings::BackLinksChecker, true);
        record->SetSetting(&TRecordSettings::TargetURL, QStringLiteral("http://target.test/"));
        return record;
    }

    bool Run(TXMLUrlItem *record)
    {
        QSignalSpy finished(&engine, &TPageEngine::PageFinished);
        record->Start();
        const QDeadlineTimer deadline(20000);
        while (finished.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !finished.isEmpty();
    }

    FakeHttpServer site;
    TPageEngine engine;
    std::atomic<int> metricsQueries{0};
};

} // namespace

// Catches metrics that never reach the record, a stale stamp, and link texts not handed over.
TEST_F(BackLinks, MetricsAndTargetLinksReachTheRecord)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = NewRecord(items);
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(record->Status, tsCompleted) << record->GetErrorDesc().toStdString();
    EXPECT_EQ(metricsQueries.load(), 1);
    EXPECT_DOUBLE_EQ(record->GetPageAuthority(), 41.5);
    EXPECT_DOUBLE_EQ(record->GetDomainAuthority(), 57.25);
    EXPECT_NEAR(record->GetseoMOZChecked(), DateTimeToDayNumber(QDateTime::currentDateTime()), 0.01);
    EXPECT_EQ(record->GetTarget(), QStringLiteral("http://target.test/")) << "no separator after the last target";
    EXPECT_TRUE(record->GetAncorText().startsWith(QStringLiteral("Target home")));
    EXPECT_EQ(record->GetLinksCount(), 2);
    EXPECT_EQ(record->GetOutLinks()->Count(), 1); // only the link to the target is kept
}

// Catches a query repeated for values that are still fresh, and a rank that is overwritten
// although it was not asked for.
TEST_F(BackLinks, FreshMetricsAreNotAskedAgain)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = NewRecord(items);
    record->SetseoMOZChecked(DateTimeToDayNumber(QDateTime::currentDateTime().addDays(-3)));
    record->SetPageAuthority(12);
    record->PageRank = 4;
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(metricsQueries.load(), 0);
    EXPECT_DOUBLE_EQ(record->GetPageAuthority(), 12);
    EXPECT_DOUBLE_EQ(record->PageRank, 4);
}
