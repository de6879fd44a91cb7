// The link-metrics client against a local stand-in of the service: request paths, column masks,
// paging, credentials from the settings, and refused credentials.

#include "FakeLinkMetricsService.h"
#include "QStringPrinter.h"

#include "web/SEOmozAPI.h"
#include "platform/qvRegistry.h"

#include <QBuffer>
#include <QLocale>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

using qv::test::FakeLinkMetricsService;

// HTTP Basic credentials are the Base64 form of "id:key". This pair is what a client sends when
// the settings name no other.
const std::string kDefaultAuth = "Basic " + QByteArray("member-c7e2d19a46:e63cf62ebd17f66b0f6773606013d79f").toBase64().toStdString();

// Each test gets its own service, which accepts only the built-in credentials until a test calls
// RequireAuthorization again.
class SEOmozService : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.RequireAuthorization(kDefaultAuth);
        service.Start();
    }
    // The default locale belongs to the whole process, so it is put back here, which also happens
    // when an ASSERT leaves the test early.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    FakeLinkMetricsService service;
};

// Catches an unencoded target, a wrong column mask and locale-dependent number reading.
TEST_F(SEOmozService, MetricsQueryAsksTheExactPathAndReadsNumbersInTheCForm)
{
    // German writes the decimal point as a comma, so a locale-aware reading of "41.5" would not
    // give 41.5.
    QLocale::setDefault(QLocale(QLocale::German));
    // The answer mixes a plain number, a number sent as text, a word where a count belongs and a
    // key the client does not know. The word must read as 0 and the unknown key must do no harm.
    service.SetMetricsAnswer(R"({"pda":57.33,"upa":"41.5","uid":12,"ueid":"many","ut":"Home","uu":"example.com/","other":1})");
    TSEOmozURLMetrics client;
    client.SetTargetURL("https://example.com/a b?x=1&y=2");
    // The scheme is dropped when the target is set, not when the request is built.
    EXPECT_EQ(client.GetTargetURL(), "example.com/a b?x=1&y=2");
    ASSERT_TRUE(client.Execute()) << client.GetLastResponseText().toStdString();
    std::vector<std::string> targets = service.Targets();
    ASSERT_EQ(targets.size(), 1u);
    // The target has to stay one path segment. Left unencoded, its slash would split the path, and
    // its "?" and "&" would mix its query with the request's own parameters.
    EXPECT_EQ(targets[0], "/linkscape/url-metrics/example.com%2Fa%20b%3Fx%3D1%26y%3D2"
                          "?AccessID=member-c7e2d19a46&Cols=133714411517");
    ASSERT_EQ(client.GetXMLUrlItems()->Count(), 1);
    const TURLMetricItem &row = *client.GetXMLUrlItems()->GetItem(0);
    EXPECT_DOUBLE_EQ(row.DomainAuthority, 57.33);
    EXPECT_DOUBLE_EQ(row.PageAuthority, 41.5);
    EXPECT_EQ(row.Links, 12);
    EXPECT_EQ(row.ExternalLinks, 0);
    EXPECT_EQ(row.Title, "Home");

    // No score can be -1, so a value still at -1 shows that the call did not write it.
    double pa = -1, mr = -1, da = -1, mt = -1;
    ASSERT_TRUE(GetURLMetrics("example.com", pa, mr, da, mt));
    EXPECT_DOUBLE_EQ(da, 57.33);
    // The service keeps recording, so the latest request is the last entry. This helper asks for a
    // different column mask than Execute does above.
    EXPECT_EQ(service.Targets().back(), "/linkscape/url-metrics/example.com?AccessID=member-c7e2d19a46&Cols=103079362560");
    EXPECT_EQ(GetLinksCount("example.com"), 12);
}

// One limit against one number of links the service holds. The number of query tails is also the
// number of requests and of progress events expected.
struct PagingCase {
    int limit, available;
    TLinkFilters filters;
    std::vector<std::string> queryTails;  // what follows "&SourceCols=16389" in each request
};

TEST_F(SEOmozService, LinksQueryPagesUpToTheLimit)
{
    // With a limit of 2500 the pages start at 0, 1000 and 2000; the last still asks for 1000 rows
    // and the surplus is cut. With 640 links the first page comes back short, which ends the
    // paging after one request. A limit of 50 is below the page size and becomes the page size.
    // Several filters are joined with "+", and without filters the parameter is left out.
    const PagingCase cases[] = {
        {2500, 5000, {lfExternal}, {"&Filter=external&Limit=1000&Offset=0", "&Filter=external&Limit=1000&Offset=1000",
                                    "&Filter=external&Limit=1000&Offset=2000"}},
        {2500, 640, {lfExternal, lfNoFollow}, {"&Filter=external+nofollow&Limit=1000&Offset=0"}},
        {50, 5000, {}, {"&Limit=50&Offset=0"}},
    };
    for (const PagingCase &c : cases) {
        SCOPED_TRACE(c.limit);
        // All cases share one service, so requests of the case before would otherwise be counted
        // here.
        service.http().clearRequests();
        service.SetLinkCount(c.available);
        TSEOmozLinks client;
        client.SetTargetURL("http://example.com/");
        client.SetLimit(c.limit);
        client.LinkFilters = c.filters;
        std::vector<int> progress;
        // The maximum reported is the limit asked for, even where the service holds fewer links,
        // as with 640 of 2500.
        client.SetOnSEOmozProgressEvent([&](TSEOmoz *, int p, int max, bool &) {
            progress.push_back(p);
            EXPECT_EQ(max, c.limit);
        });
        ASSERT_TRUE(client.Execute());
        const std::vector<std::string> targets = service.Targets();
        ASSERT_EQ(targets.size(), c.queryTails.size());
        for (size_t i = 0; i < targets.size(); ++i)
            EXPECT_EQ(targets[i], "/linkscape/links/example.com%2F?AccessID=member-c7e2d19a46&Scope=page_to_page"
                                  "&Sort=page_authority&TargetCols=4&SourceCols=16389" + c.queryTails[i]);
        EXPECT_EQ(progress.size(), c.queryTails.size());
        EXPECT_EQ(client.GetXMLUrlItems()->Count(), std::min(c.available, c.limit));
    }
}

TEST_F(SEOmozService, AbortFromTheProgressEventKeepsTheRowsRead)
{
    service.SetLinkCount(5000);
    TSEOmozLinks client;
    client.SetTargetURL("example.com");
    client.SetLimit(3000);
    // The event comes after a page's rows are stored: aborting at the first one leaves 1000 rows,
    // sends no second request and makes Execute return false.
    client.SetOnSEOmozProgressEvent([](TSEOmoz *, int, int, bool &aborted) { aborted = true; });
    EXPECT_FALSE(client.Execute());
    EXPECT_EQ(service.Targets().size(), 1u);
    EXPECT_EQ(client.GetXMLUrlItems()->Count(), 1000);
}

// Catches values taken unchecked from a hostile or broken service: not-a-number and infinite
// figures, negative counts, a huge number converted to a negative integer (undefined), scores
// beyond their scales (authorities 0 to 100, ranks 0 to 10), texts of any length, and pages
// with more rows than the request asked for.
TEST_F(SEOmozService, AnswersGiveValuesWithinTheirScalesAndAtMostTheRowsAsked)
{
    using Field = std::function<double(const TURLMetricItem &)>;
    // Counts are turned into double so that one table can check counts and scores alike.
    const Field links = [](const TURLMetricItem &r) { return double(r.Links); };
    const Field mozRank = [](const TURLMetricItem &r) { return r.mozRank; };
    const Field trust = [](const TURLMetricItem &r) { return r.DomainmozTrust; };
    const Field authority = [](const TURLMetricItem &r) { return r.PageAuthority; };
    const Field domainAuthority = [](const TURLMetricItem &r) { return r.DomainAuthority; };
    // The rules the table holds: not-a-number, infinite and negative figures become 0, a score
    // above its scale becomes the top of the scale, and a count loses its fraction, 12.9 giving
    // 12. A count too large for qint64 becomes its maximum, which as a double rounds up to 2 to
    // the power 63; the expected value is rounded the same way, so the two compare equal.
    const struct {
        const char *answer;
        Field field;
        double expected;
    } cases[] = {
        {R"({"umrp":"NaN"})", mozRank, 0},
        {R"({"umrp":"nan"})", mozRank, 0},
        {R"({"upa":"-inf"})", authority, 0},
        {R"({"upa":"inf"})", authority, 0},
        {R"({"upa":-41.5})", authority, 0},
        {R"({"upa":"41.5"})", authority, 41.5},
        {R"({"uid":-5})", links, 0},
        {R"({"uid":"-5"})", links, 0},
        {R"({"uid":1e300})", links, double(std::numeric_limits<qint64>::max())},
        {R"({"uid":-1e300})", links, 0},
        {R"({"uid":"NaN"})", links, 0},
        {R"({"uid":12.9})", links, 12},
        {R"({"uid":123456789012345678901234567890})", links, double(std::numeric_limits<qint64>::max())},
        {R"({"upa":1e300})", authority, 100},
        {R"({"pda":1e300})", domainAuthority, 100},
        {R"({"pda":"1e300"})", domainAuthority, 100},
        {R"({"pda":123456789012345678901234567890})", domainAuthority, 100},
        {R"({"pda":99.5})", domainAuthority, 99.5},
        {R"({"umrp":1e300})", mozRank, 10},
        {R"({"ptrp":10.5})", trust, 10},
        {R"({"ptrp":9.75})", trust, 9.75},
    };
    // A new client for each answer, so the single row checked comes from that answer.
    for (const auto &c : cases) {
        service.SetMetricsAnswer(c.answer);
        TSEOmozURLMetrics client;
        client.SetTargetURL("example.com");
        ASSERT_TRUE(client.Execute()) << c.answer;
        ASSERT_EQ(client.GetXMLUrlItems()->Count(), 1) << c.answer;
        const double value = c.field(*client.GetXMLUrlItems()->GetItem(0));
        EXPECT_TRUE(std::isfinite(value) && value >= 0) << c.answer << " gave " << value;
        EXPECT_EQ(value, c.expected) << c.answer;
    }

    // An address is cut as a result address is, a title as an element's text.
    const std::string longAddress = "a.test/" + std::string(100000, 'p');
    service.SetMetricsAnswer(R"({"uu":")" + longAddress + R"(","ut":")" + std::string(5000, 't') + R"("})");
    TSEOmozURLMetrics client;
    client.SetTargetURL("example.com");
    ASSERT_TRUE(client.Execute());
    const TURLMetricItem &row = *client.GetXMLUrlItems()->GetItem(0);
    // The address has 100,007 characters and keeps its first 8192; the title of 5000 keeps 1024.
    EXPECT_EQ(row.Loc, QString::fromStdString(longAddress.substr(0, 8192)));
    EXPECT_EQ(row.Title, QString(1024, QLatin1Char('t')));

    // A service that ignores the page size: 1,500 rows on every page.
    std::string rows = "[";
    // Only the first row goes without a leading comma, which keeps the array valid JSON.
    for (int i = 0; i < 1500; ++i)
        rows += (i ? ",{\"uu\":\"a.test/" : "{\"uu\":\"a.test/") + std::to_string(i) + "\"}";
    service.SetLinksAnswer(rows + "]");
    // Limits of 50 and 1000 are reached inside the first answer, while 2500 needs more than one,
    // so the cut must hold for the total and not just for a page. Every page repeats the same 1500
    // addresses, so reaching 2500 also shows that repeated rows are kept.
    for (const int limit : {50, 1000, 2500}) {
        TSEOmozLinks client;
        client.SetTargetURL("example.com");
        client.SetLimit(limit);
        ASSERT_TRUE(client.Execute()) << limit;
        EXPECT_EQ(client.GetXMLUrlItems()->Count(), limit);
    }
}

// Catches credentials that ignore the settings, and failures reported as results.
TEST_F(SEOmozService, CredentialsComeFromTheSettingsAndRefusalGivesZero)
{
    {
        // The settings are written out and their object is gone before the client is made, so the
        // client can only get them from the store.
        TRegistryIniFile settings;
        settings.WriteString("SEOmoz", "AccessID", "member-own");
        settings.WriteString("SEOmoz", "SecretKey", "wrong");
        settings.UpdateFile();
    }
    // A valid answer is in place, so the zero below comes from the refusal and not from a lack of
    // data.
    service.SetMetricsAnswer(R"({"pda":57.33})");
    TSEOmozURLMetrics client;
    client.SetTargetURL("example.com");
    EXPECT_FALSE(client.Execute());
    EXPECT_EQ(client.GetLastResponseCode(), 401);
    // The closing "&" makes sure the whole ID matches and not just its beginning.
    EXPECT_TRUE(service.Targets().back().find("AccessID=member-own&") != std::string::npos);
    // A failure gives 0 here, the same as a true score of 0. A caller that must tell them apart
    // needs GetURLMetrics, which returns false.
    EXPECT_EQ(GetDomainAuthority("example.com"), 0);
    double pa = -1, mr = -1, da = -1, mt = -1;
    EXPECT_FALSE(GetURLMetrics("example.com", pa, mr, da, mt));
    EXPECT_EQ(da, -1) << "out values stay as they were";

    // Now the service accepts the pair from the settings, and the same call succeeds, so the
    // earlier refusal is not remembered.
    service.RequireAuthorization("Basic " + QByteArray("member-own:wrong").toBase64().toStdString());
    EXPECT_DOUBLE_EQ(GetDomainAuthority("example.com"), 57.33);
}

} // namespace

namespace {

// Catches the secret key travelling into saved documents, and settings lost on a round trip.
TEST(SEOmozDocument, StreamKeepsTheSettingsButNeverTheSecretKey)
{
    // Opened for both directions, since the same buffer is written by the first client and read by
    // the second.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        TSEOmozLinks links;
        links.SetAccessID("member-mine");
        links.SetSecretKey("top-secret-key");
        links.SetTargetURL("example.com");
        links.Scope = lsDomainToDomain;
        links.LinkFilters = {lfNoFollow, lf301};
        links.GetXMLUrlItems()->Add()->DomainAuthority = 12.5;
        links.SaveToStream(buffer);
    }
    EXPECT_FALSE(buffer.data().contains("top-secret-key"));
    // Saving leaves the position at the end, so without going back the load would find nothing to
    // read.
    buffer.seek(0);
    TSEOmozLinks loaded;
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.GetAccessID(), "member-mine");
    EXPECT_EQ(loaded.GetTargetURL(), "example.com");
    EXPECT_EQ(loaded.Scope, lsDomainToDomain);
    EXPECT_TRUE(loaded.LinkFilters == TLinkFilters({lfNoFollow, lf301}));
    ASSERT_EQ(loaded.GetXMLUrlItems()->Count(), 1);
    EXPECT_DOUBLE_EQ(loaded.GetXMLUrlItems()->GetItem(0)->DomainAuthority, 12.5);
    // The key is not part of the stream, so a loaded client has the key it would have without the
    // document, and a user's own key must be set again.
    EXPECT_EQ(loaded.GetSecretKey(), "e63cf62ebd17f66b0f6773606013d79f") << "the built-in key, not the saved one";
}

} // namespace
