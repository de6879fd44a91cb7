// A page record in back-link mode, through the engine: the links to the target, the link
// metrics from the (local) metrics service, and values the record keeps when none came.

#include "FakeLinkMetricsService.h"
#include "QStringPrinter.h"

#include "engines/qvPageEngine.h"
#include "engines/qvSiteMapTypes.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

using namespace qvSiteMapTypes;
using qv::DateTimeToDayNumber;
using qv::test::FakeLinkMetricsService;

namespace {

class BackLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        InitSharedFolders();
        auto &s = site.http().server();
        s.set_keep_alive_max_count(1);
        s.Get("/links.html", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><a href=\"http://target.test/\">  Target home </a><a href=\"/x.html\">x</a></html>",
                            "text/html");
        });
        site.SetMetricsAnswer(R"({"upa":41.5,"pda":57.25,"umrp":3.5,"utrp":2.5})");
        site.Start();
        engine.SetSlotHoldMs(0);
    }

    TXMLUrlItem *NewRecord(TXMLUrlItems &items)
    {
        TXMLUrlItem *record = items.Add();
        record->SetEngine(&engine);
        record->SetLoc(site.http().url(QStringLiteral("/links.html")));
        record->SetSetting(&TRecordSettings::BackLinksChecker, true);
        record->SetSetting(&TRecordSettings::TargetURL, QStringLiteral("http://target.test/"));
        return record;
    }

    bool Run(TXMLUrlItem *record)
    {
        QSignalSpy finished(&engine, &TPageEngine::PageFinished);
        record->Start();
        const QDeadlineTimer deadline(60000);
        while (finished.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !finished.isEmpty();
    }

    // The site and the metrics service on one server.
    FakeLinkMetricsService site;
    TPageEngine engine;
};

} // namespace

// Catches metrics that never reach the record, a stale stamp, and link texts not handed over.
TEST_F(BackLinks, MetricsAndTargetLinksReachTheRecord)
{
    TXMLUrlItems items;
    TXMLUrlItem *record = NewRecord(items);
    ASSERT_TRUE(Run(record));
    EXPECT_EQ(record->Status, tsCompleted) << record->GetErrorDesc().toStdString();
    EXPECT_EQ(site.MetricsQueries(), 1);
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
    EXPECT_EQ(site.MetricsQueries(), 0);
    EXPECT_DOUBLE_EQ(record->GetPageAuthority(), 12);
    EXPECT_DOUBLE_EQ(record->PageRank, 4);
}
