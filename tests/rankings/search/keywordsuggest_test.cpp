// Keyword suggestions against a local suggestion service: the answer as JSON, the query as
// sent, the breadth-first expansion and its limits, and a failed request in the analyzer.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "search/qvKeywordAnalyzer.h"
#include "search/qvKeywordSuggest.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "platform/qvRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace qvKeywords;
using qv::test::FakeHttpServer;

namespace {

// The service's answer for a query: a JSON text, or an HTTP status of its own.
struct TAnswer {
    int status = 200;
    std::string body;
};

class SuggestionServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server().Get("/complete/search", [this](const httplib::Request &req, httplib::Response &res) {
            std::function<TAnswer(const QString &)> answer;
            {
                std::lock_guard lock(mutex);
                answer = answers;
            }
            const TAnswer reply = answer ? answer(QString::fromStdString(req.get_param_value("q"))) : TAnswer{};
            res.status = reply.status;
            res.set_content(reply.body, "text/javascript; charset=utf-8");
        });
        server.Start();
        TRegistryIniFile().WriteString(SettingsSection, QStringLiteral("KeywordSuggestionServer"), server.url(""));
    }
    void TearDown() override
    {
        TRegistryIniFile().DeleteKey(SettingsSection, QStringLiteral("KeywordSuggestionServer"));
        qv::SetInteraction({});
    }

    void Answer(std::function<TAnswer(const QString &query)> answer)
    {
        std::lock_guard lock(mutex);
        answers = std::move(answer);
    }
    // The queries the service received, decoded, in order.
    QStringList Queries() const
    {
        QStringList queries;
        for (const auto &request : server.requestsTo("/complete/search")) {
            httplib::Request parsed;
            const std::string &target = request.target;
            const auto query = target.substr(target.find('?') + 1);
            httplib::detail::parse_query_text(query, parsed.params);
            queries << QString::fromStdString(parsed.get_param_value("q"));
        }
        return queries;
    }
    static QStringList Expand(const QString &seed, int maxSuggestions)
    {
        TSuggestionSource source;
        source.Fetch = FetchSuggestions;
        source.ReportFailure = [] {};
        source.CheckAbort = [] {};
        return ExpandSuggestions(seed, maxSuggestions, source);
    }

    FakeHttpServer server;
    std::mutex mutex; // guards answers (the server answers on its own threads)
    std::function<TAnswer(const QString &)> answers;
};

// The service's form: the query, its suggestions, then details without keywords.
std::string SuggestionAnswer(const QString &query, const QStringList &suggestions)
{
    QString json = QStringLiteral("[\"%1\",[").arg(query);
    for (qsizetype i = 0; i < suggestions.size(); ++i)
        json += (i ? QStringLiteral(",\"") : QStringLiteral("\"")) + suggestions[i] + u'"';
    json += QStringLiteral("],[],{\"google:suggesttype\":[\"QUERY\"]}]");
    return json.toStdString();
}

} // namespace

// Catches escapes landing in the keyword list, the detail object's texts taken as keywords,
// and fragments of a page that is no JSON answer.
TEST(KeywordSuggest, AnswersAreReadAsJson)
{
    const struct {
        QByteArray answer;
        QStringList suggestions;
    } cases[] = {
        {R"(["seo",["seo tools","caf\u00e9 seo","say \"hi\", then"],["",""],{"google:suggestsubtypes":[["x"]]}])",
         {"seo", "seo tools", "café seo", "say \"hi\", then"}},
        {"<html><body>\"seo\",\"tools\"</body></html>", {}},
        {R"({"q":["seo"]})", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseSuggestions(c.answer), c.suggestions) << c.answer.toStdString();
}

// Catches an answer taken whole however long: one answer of 300,000 suggestions was all
// sorted into the list. Only the first ones in the answer's order are kept.
TEST(KeywordSuggest, AnswerGivesAtMostItsLimitOfSuggestions)
{
    QStringList sent;
    for (int i = 0; i < kMaxSuggestionsPerAnswer + 500; ++i)
        sent << QStringLiteral("tip %1").arg(i);
    const QStringList kept = ParseSuggestions(SuggestionAnswer(QStringLiteral("seo"), sent).c_str());
    ASSERT_EQ(kept.size(), kMaxSuggestionsPerAnswer);
    EXPECT_EQ(kept.first(), "seo");
    EXPECT_EQ(kept.last(), QStringLiteral("tip %1").arg(kMaxSuggestionsPerAnswer - 2));
}

// Catches a query inserted raw: "&" or a blank in a queued suggestion would change the request.
TEST_F(SuggestionServiceTest, QueriesArePercentEncoded)
{
    Answer([](const QString &query) {
        return TAnswer{200, query == "x" ? SuggestionAnswer(query, {"r&d tips #1"}) : SuggestionAnswer(query, {})};
    });
    EXPECT_EQ(Expand(QStringLiteral("x"), 10), QStringList({"r&d tips #1"}));
    EXPECT_EQ(Queries(), QStringList({"x", "r&d tips #1"}));
    const auto requests = server.requestsTo("/complete/search");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/complete/search?output=firefox&client=firefox&hl=en&q=r%26d%20tips%20%231");
    EXPECT_EQ(requests[1].header("User-Agent"), kSuggestionUserAgent.toStdString());
}

// Catches an expansion that asks again for a base word without suggestions, one that goes
// past six requests or not breadth first, and a cut that is not alphabetical.
TEST_F(SuggestionServiceTest, ExpansionIsBreadthFirstAndLimited)
{
    Answer([](const QString &query) { return TAnswer{200, SuggestionAnswer(query, {})}; });
    EXPECT_TRUE(Expand(QStringLiteral("lonely"), 10).isEmpty());
    EXPECT_EQ(Queries(), QStringList({"lonely"}));

    server.clearRequests();
    Answer([](const QString &query) {
        return TAnswer{200, SuggestionAnswer(query, {query + QStringLiteral(" 1"), query + QStringLiteral(" 2")})};
    });
    EXPECT_EQ(Expand(QStringLiteral("s"), 100).size(), 12);
    EXPECT_EQ(Queries(), QStringList({"s", "s 1", "s 2", "s 1 1", "s 1 2", "s 2 1"}));

    server.clearRequests();
    Answer([](const QString &query) {
        QStringList suggestions;
        for (int i = 25; i >= 1; --i)
            suggestions << QStringLiteral("%1 %2").arg(query).arg(QChar(u'a' + i - 1));
        return TAnswer{200, SuggestionAnswer(query, suggestions)};
    });
    EXPECT_EQ(Expand(QStringLiteral("k"), 10),
              QStringList({"k a", "k b", "k c", "k d", "k e", "k f", "k g", "k h", "k i", "k j"}));
    EXPECT_EQ(Queries(), QStringList({"k"}));
}

// Catches the query itself counted as its own suggestion, and one differing in letter case
// dropped with it.
TEST_F(SuggestionServiceTest, OnlyTheQueryItselfIsSkipped)
{
    Answer([](const QString &query) {
        return TAnswer{200, query == "seo" ? SuggestionAnswer(query, {"seo", "SEO", "seo tools"})
                                           : SuggestionAnswer(query, {})};
    });
    EXPECT_EQ(Expand(QStringLiteral("seo"), 10), QStringList({"SEO", "seo tools"}));
}

// Catches a failed request that ends the expansion or is not told, in the analyzer as the
// keyword tools open it.
TEST_F(SuggestionServiceTest, ARefusedRequestIsToldAndTheExpansionGoesOn)
{
    QStringList told;
    qv::TInteraction interaction;
    interaction.Ask = [&](qv::TAskKind, const QString &, const QString &text) {
        told << text;
        return true;
    };
    qv::SetInteraction(interaction);
    Answer([](const QString &query) {
        if (query == "alpha")
            return TAnswer{200, SuggestionAnswer(query, {"beta", "gamma"})};
        if (query == "beta")
            return TAnswer{404, "not here"};
        return TAnswer{200, SuggestionAnswer(query, {query == "gamma" ? QStringLiteral("delta") : QString()})};
    });
    QStringList suggestions{QStringLiteral("old")};
    ASSERT_TRUE(RunKeywordAnalyzerSuggest(QStringLiteral("alpha"), 10, suggestions));
    EXPECT_EQ(suggestions, QStringList({"beta", "delta", "gamma"}));
    EXPECT_EQ(told, QStringList{qv::qvText(QStringLiteral("qvKeywordAnalyzer"), QStringLiteral("IDS_4"))});
    EXPECT_EQ(Queries(), QStringList({"alpha", "beta", "gamma", "delta"}));
}
