// The site rank checks against the link-metrics service, the traffic-rank page and the web
// archive listing on loopback, and the page speed checks against a local page speed service:
// scores, texts, what reaches the summary, and what is sent.

#include "EventWait.h"
#include "FakeLinkMetricsService.h"
#include "FakeSiteFigures.h"
#include "QStringPrinter.h"
#include "website/qvPageSpeedChecks.h"
#include "website/qvSiteRankChecks.h"
#include "website/qvWebsiteChecks.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "data/qvClientDataSet.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <cmath>

using namespace qvAnalysis;
using qv::test::FakeLinkMetricsService;
using qv::test::FakeSiteFigures;

namespace {

class SiteFigureChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Timeout = qv::test::kLoadTimeout;
        project.SetURL(QStringLiteral("http://www.mysite.test/shop/"));
        run.SetProject(&project);
    }
    void TearDown() override
    {
        g_Language = 1;
        ResetProgramSettings();
    }
    TsviValueItem &Run(int id, int value = -1)
    {
        item.SetID(id);
        item.SetValue(value);
        item.SetData(QStringLiteral("No data available or outdated."));
        const TAnalysisCheck *check = checks.Find(id);
        EXPECT_NE(check, nullptr);
        (*check)(run, item);
        return item;
    }

    FakeSiteFigures figures;
    TQVProject project;
    TAnalysisCheckTable checks = WebsiteAnalysisChecks();
    TAnalysisRun run{WebsiteAnalysisChecks()};
    TsviValueItem item;
};

// Catches the factor, the half-to-even rounding and the clamp of both link metrics, an answer
// beyond the scale taken as more than its top, and the advice missing after a failed query.
// The client reads a negative answer as 0, as it reads a failed query, and one beyond the
// scale as the scale's top.
TEST_F(SiteFigureChecksTest, LinkMetricsScoreTheSiteRoot)
{
    FakeLinkMetricsService service;
    service.Start();
    const struct {
        int id;
        const char *answer;
        int value;
        const char *data;
        bool advice;
    } cases[] = {
        {kCheckDomainMozRank, R"({"fmrp":10})", 100, "mozRank: 10.00", false},
        {kCheckDomainMozRank, R"({"fmrp":1e300})", 100, "mozRank: 10.00", false},
        {kCheckDomainMozRank, R"({"fmrp":-3})", 0, "mozRank: 0.00", true},
        {kCheckDomainMozRank, R"({"fmrp":2.5})", 42, "mozRank: 2.50", true},
        {kCheckDomainAuthority, R"({"pda":59})", 100, "Domain Authority: 59.00", false},
        {kCheckDomainAuthority, R"({"pda":101})", 100, "Domain Authority: 100.00", false},
        {kCheckDomainAuthority, R"({"pda":25})", 42, "Domain Authority: 25.00", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        service.SetMetricsAnswer(c.answer);
        item.SetRecommendation(QString());
        Run(c.id, 7);
        EXPECT_EQ(item.StoredValue(), c.value);
        EXPECT_EQ(item.GetData(), QString::fromLatin1(c.data));
        EXPECT_EQ(!item.GetRecommendation().isEmpty(), c.advice);
    }
    EXPECT_EQ(project.GetSummary()->DomainMozRank, 2.5);
    EXPECT_EQ(project.GetSummary()->DomainAuthority, 25);
    ASSERT_FALSE(service.Targets().empty());
    EXPECT_NE(service.Targets().back().find("www.mysite.test"), std::string::npos);
    EXPECT_EQ(service.Targets().back().find("shop"), std::string::npos) << "the site root is asked";
}

TEST(TrafficRankValueTest, FollowsTheInverseRootOfTheDigits)
{
    const std::pair<int, int> cases[] = {{1, 100}, {2, 100}, {10, 100}, {100, 71}, {10000, 50}, {1000000, 41}, {0, 0}, {-5, 0}};
    for (const auto &[rank, value] : cases)
        EXPECT_EQ(TrafficRankValue(rank), value) << rank;
}

// Catches the page read from the wrong address, a page decoded to single bytes (the heading in
// another script would be mangled) and an empty page not failing the check.
TEST_F(SiteFigureChecksTest, TrafficRankIsReadFromTheSiteInformationPage)
{
    figures.SetTrafficRank("10,000", "Übersicht 流量");
    Run(kCheckTrafficRank);
    EXPECT_EQ(item.StoredValue(), 50);
    EXPECT_EQ(item.GetData(), QStringLiteral("Alexa Rank : 10000"));
    EXPECT_EQ(project.GetSummary()->AlexaRank, 10000);
    EXPECT_FALSE(item.GetRecommendation().isEmpty());
    EXPECT_TRUE(run.FTempHTML.contains(QStringLiteral("Übersicht 流量")));
    ASSERT_EQ(figures.http().requestsTo("/siteinfo/mysite.test").size(), 1u);

    figures.SetTrafficRank("");
    Run(kCheckTrafficRank);
    EXPECT_EQ(item.StoredValue(), 0);
    EXPECT_EQ(project.GetSummary()->AlexaRank, 0);
}

// Catches the first capture not read behind the marker, a second lookup once a date is known,
// and a listing without the marker changing the value.
TEST_F(SiteFigureChecksTest, SiteAgeComesFromTheFirstArchiveCaptureOnce)
{
    figures.SetFirstCapture("");
    Run(kCheckSiteAge, 33);
    EXPECT_EQ(item.StoredValue(), 33);
    EXPECT_EQ(item.GetData(), QStringLiteral("No data available or outdated."));
    EXPECT_EQ(project.GetSummary()->SiteAge, 0);

    const QDate first = QDate::currentDate().addDays(-500);
    figures.SetFirstCapture(first.toString(QStringLiteral("yyyyMMdd")).toStdString());
    Run(kCheckSiteAge);
    EXPECT_EQ(item.StoredValue(), 50);
    EXPECT_TRUE(item.GetData().startsWith(QStringLiteral("Online since ")));
    EXPECT_EQ(qv::DayNumberToDateTime(project.GetSummary()->SiteAge).date(), first);
    EXPECT_EQ(figures.http().requestsTo("/web/*/mysite.test").size(), 2u);

    figures.SetFirstCapture("");
    Run(kCheckSiteAge);
    EXPECT_EQ(item.StoredValue(), 50);
    EXPECT_EQ(figures.http().requestsTo("/web/*/mysite.test").size(), 2u) << "a known date is not asked again";
}

constexpr char kPageSpeedAnswer[] = R"({"formattedResults":{"ruleResults":{
 "Zeta":{"localizedRuleName":"Avoid redirects","ruleImpact":0,
   "summary":{"format":"Your page has {{number}} redirects.","args":[{"type":"INT_LITERAL","key":"NUMBER","value":3}]}},
 "Alpha":{"localizedRuleName":"Enable compression","ruleImpact":12.5,
   "summary":{"format":"Compressing resources with gzip could save bandwidth."},
   "urlBlocks":[{"header":{"format":"{{BEGIN_LINK}}Enable compression{{END_LINK}} for the following resources.",
     "args":[{"type":"HYPERLINK","key":"LINK","value":"https://docs.test/compression"}]}}]},
 "Mid":{"localizedRuleName":"Optimize images","ruleImpact":150,
   "urlBlocks":[{"header":{"format":"Compress {{SIZE_IN_BYTES}} of images.","args":[{"type":"BYTES","key":"size_in_bytes","value":"12KiB"}]}}]}
}}})";

// Catches the rules' order, the impact's rounding and clamp, key replacement ignoring case,
// the link markers kept, the documentation address missing, the run's counts not raised, and
// the check's own row left at "No data available or outdated." beside the mean of its rules.
TEST_F(SiteFigureChecksTest, PageSpeedRulesBecomeFindings)
{
    figures.SetPageSpeedAnswer(kPageSpeedAnswer);
    Run(kCheckPageSpeedMobile);
    const TsviValueItems *rules = item.GetSubItems();
    ASSERT_EQ(rules->Count(), 3);
    const TsviValueItem *redirects = rules->GetItem(0);
    const TsviValueItem *compression = rules->GetItem(1);
    const TsviValueItem *images = rules->GetItem(2);
    EXPECT_EQ(redirects->GetTitle(), QStringLiteral("Avoid redirects"));
    EXPECT_EQ(redirects->StoredValue(), 100);
    EXPECT_EQ(redirects->GetData(), QStringLiteral("Your page has 3 redirects."));
    EXPECT_EQ(redirects->GetRecommendation(), QStringLiteral("No changes required."));
    EXPECT_EQ(compression->StoredValue(), 88);
    EXPECT_EQ(compression->GetRecommendation(), QStringLiteral("Enable compression for the following resources."));
    EXPECT_EQ(compression->GetDescription(), QStringLiteral("https://docs.test/compression"));
    EXPECT_EQ(compression->GetExtraData(), QStringLiteral("https://docs.test/compression"));
    EXPECT_EQ(images->StoredValue(), 0);
    EXPECT_EQ(images->GetData(), QStringLiteral("Not available"));
    EXPECT_EQ(images->GetRecommendation(), QStringLiteral("Compress 12KiB of images."));
    EXPECT_TRUE(images->GetDescription().endsWith(QStringLiteral("/speed/docs/insights/rules")));
    EXPECT_EQ(images->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(run.FErrorsCount, 1);
    EXPECT_EQ(run.FWarningsCount, 0);
    EXPECT_EQ(item.StoredValue(), 63);
    EXPECT_EQ(item.GetData(), QStringLiteral("3 rules rated; 1 of them can be improved."));
}

// Catches the address sent unencoded (its own query would end up in the request's), the key
// or locale missing, and a request for a local project.
TEST_F(SiteFigureChecksTest, PageSpeedRequestCarriesTheEncodedAddress)
{
    project.SetURL(QStringLiteral("http://www.mysite.test/shop/?a=1&b=x y#top"));
    figures.SetPageSpeedAnswer(R"({"formattedResults":{"ruleResults":{}}})");
    g_Language = 3;
    Run(kCheckPageSpeedDesktop);
    const auto requests = figures.http().requestsTo("/pagespeedonline/v2/runPagespeed");
    ASSERT_EQ(requests.size(), 1u);
    const QUrlQuery query(QUrl(QString::fromStdString(requests[0].target)).query());
    EXPECT_EQ(query.queryItemValue("url", QUrl::FullyDecoded), project.GetURL());
    EXPECT_EQ(query.queryItemValue("strategy"), QStringLiteral("desktop"));
    EXPECT_EQ(query.queryItemValue("key"), QStringLiteral("Kq8Wm2Rt7Xv3Lp9Hd4Bn6Zs1Fy5Cg0Je-Tu_Om7"));
    EXPECT_EQ(query.queryItemValue("locale"), QStringLiteral("fr"));

    figures.http().clearRequests();
    project.SetURL(QStringLiteral("file:///home/me/site/index.html"));
    Run(kCheckPageSpeedMobile);
    EXPECT_TRUE(figures.http().requests().empty());
}

// Catches an error page or a broken answer taken for rules: no answer leaves the check as it
// was, text that is no JSON fails it.
TEST_F(SiteFigureChecksTest, PageSpeedFailuresLeaveOrFailTheCheck)
{
    figures.SetPageSpeedAnswer(R"({"error":{"code":500}})", 500);
    Run(kCheckPageSpeedDesktop, 40);
    EXPECT_EQ(item.StoredValue(), 40);
    EXPECT_EQ(item.GetSubItems()->Count(), 0);
    figures.SetPageSpeedAnswer("<html>busy</html>");
    EXPECT_THROW(Run(kCheckPageSpeedDesktop), std::exception);
}

} // namespace
