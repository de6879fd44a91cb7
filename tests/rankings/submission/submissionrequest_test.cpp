// One engine's submission request apart from any browser: field values, form data, the address
// and body it goes with, how its answer is judged, and what the engine nodes show.

#include "submission/qvSubmissionNodes.h"
#include "submission/qvSubmissionRequest.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "host/qvStatusImages.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "model/qvClassesTypes.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qvSubmission;

namespace {

QString Data(const TDetailEngine &engine, const TQVProject &project)
{
    QByteArray data;
    BuildRequestData(engine, [&project](int field) { return GetFieldValue(field, project, nullptr); }, data);
    return QString::fromLatin1(data);
}

TQVProject &SampleProject()
{
    static TQVProject project;
    project.SetURL(QStringLiteral("http://www.mysite.test/"));
    project.SetWebmasterEmail(QStringLiteral("me@mysite.test"));
    project.SetFirstName(QStringLiteral("Ann"));
    project.SetLastName(QStringLiteral("Lee"));
    return project;
}

} // namespace

// Catches values sent raw: "&" and "=" split a pair, letters outside ASCII were lost.
TEST(SubmissionRequest, NamesAndValuesAreFormEncoded)
{
    const std::pair<QString, QByteArray> cases[] = {
        {"R&D = 1", "R%26D+%3D+1"},
        {"Zürich", "Z%C3%BCrich"},
        {"a+b/c?d", "a%2Bb%2Fc%3Fd"},
        {"plain-text_1.0~", "plain-text_1.0~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormEncode(c.first), c.second) << c.first.toStdString();
}

// Catches pairs out of order, extra parameters before the fields or encoded, and extra
// parameters sent by an engine that takes no field.
TEST(SubmissionRequest, DataHoldsTheFieldsInOrderThenTheExtraParameters)
{
    const TQVProject &project = SampleProject();
    TDetailEngine engine{"GET", "http://engine.test/add", "x=1&y=a%20b", {"url", "email"}, {2, 13}};
    EXPECT_EQ(Data(engine, project), "url=http%3A%2F%2Fwww.mysite.test%2F&email=me%40mysite.test&x=1&y=a%20b");

    engine.EngineFields = {"", "email"};
    EXPECT_EQ(Data(engine, project), "email=me%40mysite.test&x=1&y=a%20b") << "a field without a name is skipped";

    engine.EngineFields.clear();
    engine.FieldsID.clear();
    QByteArray data = "stale";
    EXPECT_FALSE(BuildRequestData(engine, [](int) { return QString(); }, data));
    EXPECT_TRUE(data.isEmpty());
}

// Catches a doubled "?", a method compared with its case, and an engine without fields that
// still sends its extra parameters.
TEST(SubmissionRequest, AddressAndBodyByMethod)
{
    struct Case {
        QString method, action, data, url, body;
        bool post;
    };
    const Case cases[] = {
        {"GET", "http://engine.test/add", "a=1", "http://engine.test/add?a=1", "", false},
        {"get", "http://engine.test/add?", "a=1", "http://engine.test/add?a=1", "", false},
        {"Get", "http://engine.test/add?", "", "http://engine.test/add?", "", false},
        {"POST", "http://engine.test/add", "a=1&b=2", "http://engine.test/add", "a=1&b=2", true},
        {"", "http://engine.test/add", "a=1", "http://engine.test/add", "a=1", true},
        {"put", "http://engine.test/add", "", "http://engine.test/add", "", true},
    };
    for (const Case &c : cases) {
        const TSubmitRequest request = BuildSubmitRequest({c.method, c.action, {}, {}, {}}, c.data.toLatin1());
        SCOPED_TRACE((c.method + " " + c.action).toStdString());
        EXPECT_EQ(request.Post, c.post);
        EXPECT_EQ(request.Url, c.url);
        EXPECT_EQ(QString::fromLatin1(request.Body), c.body);
        EXPECT_EQ(request.Headers, c.post ? "Content-Type: application/x-www-form-urlencoded\r\n" : "");
    }
}

// Catches template data ignored, project data used despite a template, and field 30 built
// from the wrong names.
TEST(SubmissionRequest, FieldValuesFromTemplateOrProject)
{
    TQVProject project;
    project.SetTitle(QStringLiteral("My Site"));
    project.SetKeywords({QStringLiteral("alpha"), QStringLiteral("beta gamma"), QString()});
    project.SetFirstName(QStringLiteral("Ann"));
    project.SetLastName(QStringLiteral("Lee"));
    project.SetCity(QStringLiteral("Bern"));
    project.SetMobile(QStringLiteral("0791"));
    TSubmissionTemplateItem contact;
    contact.UserName = QStringLiteral("annlee");
    contact.City = QStringLiteral("Zürich");
    contact.FirstName = QStringLiteral("Anna");

    EXPECT_EQ(GetFieldValue(1, project, &contact), "My Site");
    EXPECT_EQ(GetFieldValue(3, project, nullptr), "alpha, beta gamma");
    EXPECT_EQ(GetFieldValue(20, project, nullptr), "Bern");
    EXPECT_EQ(GetFieldValue(20, project, &contact), "Zürich");
    EXPECT_EQ(GetFieldValue(28, project, &contact), "Anna");
    EXPECT_EQ(GetFieldValue(23, project, &contact), "0791") << "the mobile number is always the project's";
    EXPECT_EQ(GetFieldValue(26, project, nullptr), "35");
    EXPECT_EQ(GetFieldValue(27, project, nullptr), "");
    EXPECT_EQ(GetFieldValue(30, project, &contact), "annlee");
    EXPECT_EQ(GetFieldValue(30, project, nullptr), "Ann Lee");
}

// Catches a description expanded once per run instead of once per request.
TEST(SubmissionRequest, AlternativesAreDrawnForEveryRequest)
{
    TQVProject project;
    project.SetDescriptionShort(QStringLiteral("A {fast|quick} site"));
    QSet<QString> seen;
    for (int request = 0; request < 64; ++request)
        seen.insert(GetFieldValue(4, project, nullptr));
    EXPECT_EQ(seen, (QSet<QString>{"A fast site", "A quick site"}));
}

// Catches 403 and 5xx counted as submitted, and a request without an HTTP answer counted.
TEST(SubmissionRequest, OnlyTwoAndThreeHundredsAreSubmitted)
{
    const std::pair<int, bool> cases[] = {{200, true}, {204, true}, {302, true}, {399, true}, {403, false},
                                          {404, false}, {500, false}, {503, false}, {-1, false}, {0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsSubmissionAccepted(c.first), c.second) << c.first;
}

// Catches the language and country lists compared as text, and a deactivated engine offered.
TEST(SubmissionNodes, DisabledWhenTheEngineDoesNotTakeTheProject)
{
    struct Case {
        QString languages, countries;
        int status;
        bool disabled;
    };
    const Case cases[] = {
        {"11;", "", 0, true},       // language 1 is not 11
        {"3;1;", "", 0, false},
        {"", "276;", 0, true},      // the project is in country 840
        {"", "276;840;", 0, false},
        {"", "", 0, false},
        {"", "", 2, true},
        {"", "", 6, false},
    };
    for (const Case &c : cases) {
        TEngineSubmissionItem item;
        item.Languages = c.languages;
        item.Countries = c.countries;
        item.SearchEngineStatusID = c.status;
        EXPECT_EQ(IsEngineNodeDisabled(item, 1, 840), c.disabled)
            << c.languages.toStdString() << "|" << c.countries.toStdString() << "|" << c.status;
    }
}

// Catches the days counted from the wrong end and the found and deactivated texts mixed up.
TEST(SubmissionNodes, RecommendationAndStatusTexts)
{
    g_Language = 1;
    qv::LoadSharedTexts();
    const double now = 46000.5;
    TEngineSubmissionItem item;
    item.SetIndexStatus(isNotFound);
    item.SetLastSubmitted(now - 12);
    EXPECT_EQ(RecommendationText(item, now), "Re-submit in 18 days.");
    item.SetLastSubmitted(now - 30);
    EXPECT_EQ(RecommendationText(item, now), "Submit now!");
    item.SetLastSubmitted(0);
    EXPECT_EQ(RecommendationText(item, now), "Submit now!");
    item.SetIndexStatus(isNotRecommended);
    EXPECT_EQ(RecommendationText(item, now), ssNoSubmission);
    item.SearchEngineStatusID = 3;
    EXPECT_EQ(RecommendationText(item, now), ssNoAction);

    EXPECT_EQ(StatusText(item, "Error %d", "Cancelled"), "");
    item.SetStatus(tsCompleted);
    item.SetStatusCode(200);
    EXPECT_EQ(StatusText(item, "Error %d", "Cancelled"), "OK 200");
    item.SetStatus(tsFailed);
    item.SetStatusCode(-1);
    EXPECT_EQ(StatusText(item, "Error %d", "Cancelled"), "Error -1");
    item.SetStatus(tsAborted);
    EXPECT_EQ(StatusText(item, "Error %d", "Cancelled"), "Cancelled");
}

// Catches the submission date sorted like a number: ascending shows the latest first.
TEST(SubmissionNodes, LatestSubmissionSortsFirst)
{
    TEngineSubmissionItem older, newer;
    older.SetLastSubmitted(46000);
    newer.SetLastSubmitted(46010);
    EXPECT_LT(CompareEngines(newer, older, colLastSubmitted), 0);
    EXPECT_GT(CompareEngines(older, newer, colLastSubmitted), 0);
    older.PageRank = 3;
    newer.PageRank = 7;
    EXPECT_LT(CompareEngines(older, newer, colPageRank), 0);
}

// Catches the engine table's importance classes (1 very important ... 3 less important) drawn
// with the analysis's scale (0 less ... 2 very important): shifted, reversed, class 3 blank.
TEST(SubmissionNodes, RatingPictureFollowsTheEngineTablesImportanceClasses)
{
    const struct {
        int importanceID;
        int image;
    } cases[] = {
        {1, qv::kImgVeryImportant}, {2, qv::kImgImportant}, {3, qv::kImgLessImportant}, {0, -1}, {4, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EngineImportanceImage(c.importanceID), c.image) << "Importance_ID " << c.importanceID;
}
