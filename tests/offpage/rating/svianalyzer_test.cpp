// Site value runs against the fake world: when the service is asked, when its values are
// taken, what is posted, how a failed factor and a cancel end a run.

#include "FakeSiteValueWorld.h"
#include "FullRunAnswers.h"
#include "QStringPrinter.h"
#include "ShortWaits.h"

#include "rating/qvSVIAnalyzer.h"
#include "rating/qvSVIFactorTree.h"
#include "rating/qvSVIService.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesTypes.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QApplication>
#include <QDateTime>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::test::FakeSiteValueWorld;
using namespace qvSVIAnalyzer;

class SiteValueRun : public ::testing::Test {
protected:
    std::unique_ptr<TsviProject> Project(int site, double lastUpdated = 0)
    {
        auto project = std::make_unique<TsviProject>();
        InitProject2(*project);
        project->SetURL(world.SiteURL(site));
        project->SetLastUpdated(lastUpdated);
        return project;
    }
    void AnswerForAFullRun() { ::AnswerForAFullRun(world); }
    std::vector<std::string> Verbs()
    {
        std::lock_guard<std::mutex> lock(world.mutex);
        return world.serviceVerbs;
    }
    size_t OutsideRequests()
    {
        std::lock_guard<std::mutex> lock(world.mutex);
        return world.outsideRequests.size();
    }

    ShortWaits waits;
    FakeSiteValueWorld world;
};

} // namespace

// Catches a request for a project determined less than a day ago, and a future date taken as
// fresh (a wrong clock would block every later determination).
TEST_F(SiteValueRun, RecentProjectIsHandedBackWithoutARequest)
{
    const auto project = Project(1, NowAsDayNumber() - 0.5);
    TsviValueItemX *rank = project->FindItem(QStringLiteral("GooglePageRank"));
    rank->SetValue(40);
    const QString before = project->GetXML();
    QString error;
    EXPECT_TRUE(AnalyzeSiteValue(*project, error));
    EXPECT_TRUE(Verbs().empty());
    EXPECT_EQ(project->GetXML(), before);
    EXPECT_FALSE(project->GetFailed());

    world.checkReply = Reply(QDateTime::currentDateTime(), 654321, "7/890");
    const auto future = Project(1, NowAsDayNumber() + 2);
    EXPECT_TRUE(AnalyzeSiteValue(*future, error));
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata"}));
    EXPECT_EQ(future->Rating(), 654321);
}

// Catches factor steps run although the service reports a determination less than a day old.
TEST_F(SiteValueRun, RecentServiceValuesEndTheRun)
{
    world.checkReply = Reply(QDateTime::currentDateTime().addSecs(-3600), 654321, "7/890");
    const auto project = Project(1);
    QString error;
    EXPECT_TRUE(AnalyzeSiteValue(*project, error));
    EXPECT_EQ(project->Rating(), 654321);
    EXPECT_EQ(project->GetRank(), 7);
    EXPECT_EQ(project->GetTotal(), 890);
    EXPECT_EQ(OutsideRequests(), 0u);
    EXPECT_EQ(world.badChecks, 0);
}

// Catches a complete run that is not posted, posted twice, posted with a body the service
// does not read, or that stops at a check the service did not answer properly.
TEST_F(SiteValueRun, CompleteRunPostsOnce)
{
    AnswerForAFullRun();
    const auto project = Project(1);
    TfrmSVIAnalyzer analyzer;
    analyzer.FBaseURL = project->GetURL();
    analyzer.FProject->Assign(*project);
    ASSERT_EQ(analyzer.RunAnalysis(), TSVIOutcome::OK) << analyzer.FLastError.toStdString();
    EXPECT_EQ(analyzer.ProgressBar1->maximum(), 19);
    EXPECT_EQ(analyzer.ProgressBar1->value(), 15);
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata", "posturldata"}));
    EXPECT_EQ(world.badChecks, 0);
    EXPECT_FALSE(analyzer.FErrorDesc.isEmpty()); // the short check reply
    EXPECT_EQ(analyzer.FProject->GetRank(), 12);
    EXPECT_EQ(analyzer.FProject->GetTotal(), 3456);

    ASSERT_EQ(world.posts.size(), 1u);
    const QString body = QString::fromStdString(world.posts[0]);
    EXPECT_TRUE(body.startsWith("&Value=437500&crc2=" + qvSVIService::CheckNumber("437500127.0.0.1"))) << body.toStdString();
    EXPECT_TRUE(body.endsWith("&Version=9.0")) << body.toStdString();
    const qsizetype raw = body.indexOf("&RawData=") + 9;
    TsviProject posted;
    InitProject2(posted);
    posted.LoadXML(PercentDecode(body.mid(raw, body.indexOf("&Version=") - raw)));
    EXPECT_EQ(posted.GetValue(), 315);
    EXPECT_EQ(posted.GetMaxValue(), 720);
    EXPECT_EQ(posted.Rating(), 437500);
    EXPECT_EQ(posted.GetURL(), world.SiteURL(1));
    for (TsviValueItemX *group : *posted.GetValues())
        for (TsviValueItemX *factor : *group->GetSubItems())
            EXPECT_FALSE(factor->GetFailed()) << factor->GetName().toStdString();
}

// Catches a run with a failed factor that is posted, not marked, or that loses the factor's
// old value.
TEST_F(SiteValueRun, OneFailedFactorIsIgnoredAndNotPosted)
{
    AnswerForAFullRun();
    world.pageRank = "11";
    const auto project = Project(1);
    project->FindItem(QStringLiteral("GooglePageRank"))->SetValue(55);
    project->FindItem(QStringLiteral("GooglePageRank"))->SetData(QStringLiteral("PageRank: 5"));
    QString error;
    EXPECT_TRUE(AnalyzeSiteValue(*project, error));
    EXPECT_TRUE(project->GetFailed());
    const TsviValueItemX *rank = project->FindItem(QStringLiteral("GooglePageRank"));
    EXPECT_TRUE(rank->GetFailed());
    EXPECT_EQ(rank->GetData(), "");
    EXPECT_EQ(rank->GetValue(), 55);
    EXPECT_EQ(project->FindItem(QStringLiteral("YahooRank"))->GetValue(), 25);
    EXPECT_TRUE(error.startsWith("Determining Google PageRank\r\n")) << error.toStdString();
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata"}));
    EXPECT_TRUE(IsSiteValueFresh(project->GetLastUpdated(), NowAsDayNumber()));
}

// Catches a cancel that does not end the list, that lets later sites be changed, or that the
// caller never hears of.
TEST_F(SiteValueRun, CancelDuringTheSecondSiteEndsTheList)
{
    world.firstCheckReply = Reply(QDateTime::currentDateTime(), 111111, "1/3");
    world.checkReply = "unknown site";
    const auto first = Project(1), second = Project(2), third = Project(3);
    const QString secondBefore = second->GetXML(), thirdBefore = third->GetXML();

    QTimer user; // clicks Cancel once the second site's check has arrived
    QObject::connect(&user, &QTimer::timeout, [this] {
        if (world.checkRequests < 2)
            return;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *analyzer = qobject_cast<TfrmSVIAnalyzer *>(window))
                analyzer->btnCancel->click();
    });
    user.start(5);
    QString error;
    EXPECT_THROW(AnalyzeSiteValues({first.get(), second.get(), third.get()}, error), qv::EAbort);
    user.stop();

    EXPECT_EQ(first->Rating(), 111111);
    EXPECT_FALSE(first->GetFailed());
    EXPECT_EQ(second->GetXML(), secondBefore);
    EXPECT_EQ(third->GetXML(), thirdBefore);
    EXPECT_TRUE(error.contains("(Code 995)")) << error.toStdString();
    EXPECT_EQ(world.checkRequests, 2);
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmSVIAnalyzer *>(window), nullptr);
}

// Catches a host that reaches the service's query as it is, check numbers that do not come
// from the secret of the setting, and a reply's number that is no whole number or too large for
// an integer taken as 0.
TEST(SiteValueService, QueriesAndReplies)
{
    g_SiteValueCheckText = QStringLiteral("secret-one");
    const QString first = qvSVIService::CheckNumber(QStringLiteral("shop.example"));
    g_SiteValueCheckText = QStringLiteral("secret-two");
    EXPECT_NE(qvSVIService::CheckNumber(QStringLiteral("shop.example")), first);
    EXPECT_EQ(qvSVIService::CheckNumber(QStringLiteral("shop.example")),
              QString::number(qint32(StrCRC32(QStringLiteral("shop.examplesecret-two")))));
    EXPECT_EQ(qvSVIService::RequestURL(QStringLiteral("http://svi.example"), qvSVIService::kCheckVerb,
                                       QStringLiteral("a b&crc=1")),
              "http://svi.example/svi/sitevalue.php?checkurl=a%20b%26crc%3D1&crc="
                  + qvSVIService::CheckNumber(QStringLiteral("a b&crc=1")));
    ResetProgramSettings();

    const struct {
        std::string body;
        bool ok;
        int rating, rank, total;
        std::string error;
    } replies[] = {
        {"2024-01-02 03:04:05\r\n5000\r\n4/100", true, 5000, 4, 100, ""},
        {"2024-01-02 03:04:05\n7\nnone", true, 7, -1, -1, ""},
        {"  2024-01-02 03:04:05\r\n5000  ", false, -1, -1, -1, "2024-01-02 03:04:05\r\n5000"},
        // Values outside their ranges refuse the whole reply.
        {"2024-01-02 03:04:05\r\n-2147483648\r\n4/100", false, -1, -1, -1, "Rating out of range: -2147483648"},
        {"2024-01-02 03:04:05\r\n1000001\r\n4/100", false, -1, -1, -1, "Rating out of range: 1000001"},
        {"2024-01-02 03:04:05\r\n5000\r\n-5/0", false, -1, -1, -1, "Rank out of range: -5/0"},
        {"2024-01-02 03:04:05\r\n5000\r\n3/-1", false, -1, -1, -1, "Rank out of range: 3/-1"},
        // Digits beyond an integer are no 0: they too are out of range.
        {"2024-01-02 03:04:05\r\n2147483648\r\n4/100", false, -1, -1, -1, "Rating out of range: 2147483648"},
        {"2024-01-02 03:04:05\r\n-99999999999999999999\r\n4/100", false, -1, -1, -1,
         "Rating out of range: -99999999999999999999"},
        {"2024-01-02 03:04:05\r\n5000\r\n4/4294967296", false, -1, -1, -1, "Rank out of range: 4/4294967296"},
        {"2024-01-02 03:04:05\r\n5000\r\n+4294967296/9", false, -1, -1, -1, "Rank out of range: +4294967296/9"},
        // Text that is no whole number is no 0 either.
        {"2024-01-02 03:04:05\r\n1e12\r\n4/100", false, -1, -1, -1, "Rating out of range: 1e12"},
        {"2024-01-02 03:04:05\r\n400000.5\r\n4/100", false, -1, -1, -1, "Rating out of range: 400000.5"},
        {"2024-01-02 03:04:05\r\nabc\r\n4/100", false, -1, -1, -1, "Rating out of range: abc"},
        {"2024-01-02 03:04:05\n\nnone", false, -1, -1, -1, "Rating out of range: "},
        // Full-width digits in UTF-8, as the reply's ANSI text reads them.
        {"2024-01-02 03:04:05\r\n\xEF\xBC\x95\xEF\xBC\x95\r\n4/100", false, -1, -1, -1,
         "Rating out of range: \u00EF\u00BC\u2022\u00EF\u00BC\u2022"},
        {"2024-01-02 03:04:05\r\n5000\r\na/b", false, -1, -1, -1, "Rank out of range: a/b"},
        {"2024-01-02 03:04:05\r\n5000\r\n4/1.5", false, -1, -1, -1, "Rank out of range: 4/1.5"},
        // A long one-line reply becomes a readable message, not a copy of the reply.
        {std::string(1000000, 'x'), false, -1, -1, -1, std::string(200, 'x') + "..."},
    };
    for (const auto &r : replies) {
        const std::string shown = r.body.substr(0, 60);
        TsviProject project;
        project.SetLastUpdated(1);
        project.SetRating(-1);
        project.SetRank(-1);
        project.SetTotal(-1);
        QString error;
        EXPECT_EQ(qvSVIService::ApplyReply(QByteArray::fromStdString(r.body), project, error), r.ok) << shown;
        EXPECT_EQ(project.Rating(), r.rating) << shown;
        EXPECT_EQ(project.GetRank(), r.rank) << shown;
        EXPECT_EQ(project.GetTotal(), r.total) << shown;
        EXPECT_EQ(error, QString::fromStdString(r.error)) << shown;
        if (!r.ok)
            EXPECT_EQ(project.GetLastUpdated(), 1) << shown;
    }
}

// Catches a data reply taken in part: its fresh date ended the run with a refused rating, and
// nothing was determined.
TEST_F(SiteValueRun, RefusedServiceValuesDoNotEndTheRun)
{
    AnswerForAFullRun();
    const std::string fresh = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    world.checkReply = Reply(QDateTime::currentDateTime(), -2147483647, "-5/0");
    world.dataReply = "<SVIDocument><SVIHeader><LastUpdated>" + fresh
                      + "</LastUpdated><Rating>-2147483648</Rating></SVIHeader></SVIDocument>";
    const auto project = Project(1);
    QString error;
    EXPECT_TRUE(AnalyzeSiteValue(*project, error)) << error.toStdString();
    EXPECT_GT(OutsideRequests(), 0u);
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata", "posturldata"}));
    EXPECT_EQ(project->Rating(), 437500);
    EXPECT_EQ(project->GetRank(), 12);
}
