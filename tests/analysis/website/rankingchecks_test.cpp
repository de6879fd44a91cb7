// The ranking and submission checks against a fake search engine that the browser reaches as
// "search.test": positions and their scores, the ranking table rows of the day, the competitor
// list, the five-keyword limit, the messages of a project without what a check needs, and
// which submission engines are asked.

#include "EventWait.h"
#include "FakeSearchEngine.h"
#include "OneDay.h"
#include "QStringPrinter.h"
#include "website/qvRankingChecks.h"
#include "website/qvSiteRankChecks.h"
#include "website/qvWebsiteChecks.h"
#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvRankingTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


using namespace qvAnalysis;
using qv::test::FakeSearchEngine;

namespace {

const QString kSite = QStringLiteral("http://www.mysite.test/");

class RankingChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Timeout = qv::test::kLoadTimeout;
        g_MinDelayQuery = g_MaxDelayQuery = 0;
        engine.SetResults([this](const QString &term, int position) -> QString {
            return own.value(term) == position ? kSite + QStringLiteral("page-%1").arg(position) : QString();
        });
        engine.Start();
        engine.WriteEngineTable(database.path(), QStringLiteral("Google"));
        ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), database.path()}));
        project.SetURL(kSite);
        project.SetFileName(data.filePath("Site.sit"));
        project.SetPrimaryKeyword(QStringLiteral("alpha"));
        project.SetPrimaryEngines(QStringLiteral("Google"));
        project.SetMaxTop100(40);
        project.InitTop10();
        run.SetProject(&project);
    }
    void TearDown() override
    {
        qv::FreeDataModule();
        ResetProgramSettings();
    }
    TsviValueItem &Run(int id)
    {
        item.SetID(id);
        item.SetData(QStringLiteral("No data available or outdated."));
        run.cdUserPositions.BeginUpdateRankingData(GetProjectDataFolder(&project));
        (*checks.Find(id))(run, item);
        run.cdUserPositions.EndUpdateRankingData();
        return item;
    }
    // "day POS URL KEYWORD ENGINE DOMAIN" of every row of the project's ranking table; the day
    // is "run" when the check that wrote the row ran on it.
    QStringList TableRows(qv::test::TRunDays days)
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(GetProjectDataFolder(&project));
        qv::TClientDataSet &t = table.DataSet();
        QStringList rows;
        for (int r = 0; r < t.StoredCount(); ++r)
            rows << QStringLiteral("%1 %2 [%3] %4 %5 %6")
                        .arg(days.Holds(t.Value(r, "QDATE").toInt()) ? "run" : "other")
                        .arg(t.Value(r, "POS").toInt())
                        .arg(t.Value(r, "URL").toString(), t.Value(r, "KEYWORD").toString(),
                             t.Value(r, "ENGINE").toString(), t.Value(r, "DOMAIN").toString());
        return rows;
    }
    int SearchRequests() const
    {
        int count = 0;
        for (const QString &request : engine.Requests())
            count += request.startsWith(QStringLiteral("/search")) ? 1 : 0;
        return count;
    }

    QTemporaryDir data, database;
    QHash<QString, int> own; // term -> the position of the site's result
    FakeSearchEngine engine;
    TQVProject project;
    TAnalysisCheckTable checks = WebsiteAnalysisChecks();
    TAnalysisRun run{WebsiteAnalysisChecks()};
    TsviValueItem item;
};

// Catches the position counted from 0 or from the page, a miss not written as 65535 with an
// empty address, a second run of the day adding a row, the result list or the competitors not
// taken from the results.
TEST_F(RankingChecksTest, TopRankingScoresThePositionAndKeepsOneRowADay)
{
    own["alpha"] = 37;
    g_VisitHomePage = true;
    const qv::test::TRunDays days = qv::test::DaysOf([&] { Run(kCheckTopRanking); });
    EXPECT_EQ(engine.Requests().value(0), QStringLiteral("/")) << "the engine's home page first";
    for (const QString &request : engine.Requests())
        EXPECT_FALSE(request.contains(u'$')) << "a placeholder left in " << request.toStdString();
    EXPECT_EQ(item.StoredValue(), 64);
    EXPECT_EQ(item.GetData(), QStringLiteral("The top position is 37 (http://www.mysite.test/page-37)"));
    EXPECT_EQ(item.GetRecCase(), 1);
    EXPECT_EQ(TableRows(days), QStringList{"run 37 [http://www.mysite.test/page-37] alpha Google mysite.test"});
    QFile top100(run.GetDataFolder() + "top100.txt");
    ASSERT_TRUE(top100.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(top100.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.value(36), QStringLiteral("http://www.mysite.test/page-37"));
    ASSERT_EQ(project.GetTop10Items()->Count(), 11);
    EXPECT_EQ(project.GetTop10Items()->GetItem(1)->GetURL(), QStringLiteral("http://site1.example/page"));
    EXPECT_EQ(project.GetSummary()->Top10.size(), 10);
    EXPECT_EQ(project.GetSummary()->Keyword, QStringLiteral("alpha"));

    // A second check of the day replaces the day's row.
    const std::optional<qv::test::TRunDays> day = qv::test::InOneDay([&] {
        QFile::remove(qv::RankingTableFileName(GetProjectDataFolder(&project)));
        own["alpha"] = 37;
        Run(kCheckTopRanking);
        own.clear();
        Run(kCheckTopRanking);
    });
    ASSERT_TRUE(day);
    EXPECT_EQ(item.StoredValue(), 0);
    EXPECT_EQ(item.GetData(), QStringLiteral("No user URL found in the top 100 results"));
    EXPECT_EQ(TableRows(*day), QStringList{"run 65535 [] alpha Google mysite.test"});
    EXPECT_EQ(project.GetTop10Items()->Count(), 11) << "the list is replaced, not added to";
}

TEST_F(RankingChecksTest, ManualAndNoCompetitorsLeaveTheTopTenList)
{
    for (const TCompetitorMode mode : {cmManual, cmNone}) {
        project.SetCompetitorMode(mode);
        project.GetTop10Items()->Add()->SetURL(QStringLiteral("http://rival.test/"));
        project.GetSummary()->Top10 = QStringList{QStringLiteral("http://rival.test/")};
        const int before = project.GetTop10Items()->Count();
        Run(kCheckTopRanking);
        EXPECT_EQ(project.GetTop10Items()->Count(), before) << mode;
        EXPECT_EQ(project.GetSummary()->Top10, QStringList{QStringLiteral("http://rival.test/")}) << mode;
    }
}

// Catches a missing keyword or engine raised out of the check (it must keep its value) and the
// wrong message.
TEST_F(RankingChecksTest, MissingKeywordOrEngineEndsTheCheckWithItsMessage)
{
    const struct {
        int id;
        const char *keyword;
        const char *engine;
        const char *message;
    } cases[] = {
        {kCheckTopRanking, "", "Google", "No primary keyword is defined for the current project."},
        {kCheckTopRanking, "alpha", "", "No primary search engine is defined for the current project."},
        {kCheckTopRanking, "alpha", "Nowhere", "The primary search engine does not support the query type."},
        {kCheckYahoo, "alpha", "Google", "The engine does not support the query type."},
    };
    for (const auto &c : cases) {
        project.SetPrimaryKeyword(QString::fromLatin1(c.keyword));
        project.SetPrimaryEngines(QString::fromLatin1(c.engine));
        item.SetValue(42);
        Run(c.id);
        EXPECT_EQ(item.StoredValue(), 42) << c.message;
        EXPECT_EQ(run.FLastError, QString::fromLatin1(c.message));
        EXPECT_EQ(item.GetData(), QStringLiteral("No data available or outdated."));
    }
    EXPECT_EQ(SearchRequests(), 0);
}

// Catches more than five keywords asked, the per-keyword findings' scores, the total of own
// results and one row per keyword.
TEST_F(RankingChecksTest, EngineRankingsAskTheFirstFiveKeywords)
{
    project.SetKeywords({"k1", "k2", "k3", "k4", "k5", "k6", "k7"});
    own["k1"] = 1;
    own["k3"] = 4;
    own["k7"] = 2;
    const qv::test::TRunDays days = qv::test::DaysOf([&] { Run(kCheckGoogle); });
    EXPECT_EQ(SearchRequests(), 5);
    const TsviValueItems *findings = item.GetSubItems();
    ASSERT_EQ(findings->Count(), 5);
    EXPECT_EQ(findings->GetItem(0)->StoredValue(), 100);
    EXPECT_EQ(findings->GetItem(1)->StoredValue(), 0);
    EXPECT_EQ(findings->GetItem(1)->GetData(), QStringLiteral("No user URL found in the top 10 results"));
    EXPECT_EQ(findings->GetItem(2)->StoredValue(), 97);
    EXPECT_EQ(findings->GetItem(2)->GetOptimizationStatus(), osOptimized);
    EXPECT_EQ(findings->GetItem(1)->GetOptimizationStatus(), osNotoptimized);
    EXPECT_EQ(findings->GetItem(0)->GetDescription(),
              QStringLiteral("Retrieves top 10 results for \"k1\" from Google search."));
    EXPECT_EQ(item.GetData(), QStringLiteral("Total 2 user URLs found in the search results"));
    EXPECT_EQ(TableRows(days).size(), 5);
    EXPECT_EQ(TableRows(days).value(2), QStringLiteral("run 4 [http://www.mysite.test/page-4] k3 Google mysite.test"));
}

// Catches an engine check that asks the first engine of its family in the table (another
// country) instead of the project's own, and findings lost on the way.
TEST_F(RankingChecksTest, EngineChecksAskTheProjectsEngineOfTheirFamily)
{
    qv::FreeDataModule();
    engine.WriteEngineTable(database.path(), QStringList{"Google (AT)", "Google (US)", "Bing (US)"});
    ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), database.path()}));
    project.SetKeywords({"k1", "k2", "k3"});
    const struct {
        const char *primary;
        QStringList ranked;
        int id;
        const char *mark; // the "engine" parameter of the row that must be asked
        const char *name;
    } cases[] = {
        {"Google (US)", {}, kCheckGoogle, "&engine=1", "Google (US)"},
        {"Bing (US)", {"Google (AT)", "Google (US)"}, kCheckGoogle, "", "Google (AT)"},
        {"Yahoo", {"Bing (US)"}, kCheckBing, "&engine=2", "Bing (US)"},
        {"Yahoo", {}, kCheckGoogle, "", "Google (AT)"}, // none of its own: the first with a country
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        project.SetPrimaryEngines(QString::fromLatin1(c.primary));
        project.SetSelectedEngines(c.ranked);
        engine.ClearRequests();
        Run(c.id);
        EXPECT_EQ(item.GetSubItems()->Count(), 3);
        EXPECT_EQ(SearchRequests(), 3);
        for (const QString &request : engine.Requests())
            if (request.startsWith(QStringLiteral("/search")))
                EXPECT_TRUE(request.endsWith(QStringLiteral("start=0") + QString::fromLatin1(c.mark))) << request.toStdString();
        EXPECT_EQ(item.GetSubItems()->GetItem(0)->GetDescription(),
                  QStringLiteral("Retrieves top 10 results for \"k1\" from %1 search.").arg(c.name));
    }
}

// Catches a project that ranks in no engine of a family asking that family's first engine in
// the table (another country's results) although the table has one of the project's country,
// and the project's own engine passed over for its country's.
TEST(EngineOfCheck, ProjectsOwnEngineThenItsCountrysThenTheFamilysDefault)
{
    constexpr int kUS = 840, kUK = 826, kDE = 276, kFR = 250, kJP = 392;
    TEnginesCollection engines;
    for (const auto &[name, country] : std::initializer_list<std::pair<const char *, int>>{
             {"Google (US)", kUS}, {"Google (DE)", kDE}, {"Google (FR)", kFR}, {"Bing", 1}, {"Bing (DE)", kDE},
             {"Yahoo (US)", kUS}, {"Yahoo (UK)", kUK}, {"Ask.com", kUS}, {"DuckDuckGo", kDE}}) {
        TEngineInfo *engine = engines.Add();
        engine->SetText(QString::fromLatin1(name));
        engine->SetCountryID(country);
    }
    const struct {
        int country;
        const char *primary;
        QStringList ranked;
        int check;
        const char *expected; // nullptr: none
    } cases[] = {
        {kDE, "", {}, kCheckGoogle, "Google (DE)"},
        {kDE, "Google (FR)", {}, kCheckGoogle, "Google (FR)"},
        {kDE, "Bing", {"Yahoo (US)", "google (us)"}, kCheckGoogle, "Google (US)"},
        {kDE, "DuckDuckGo", {}, kCheckBing, "Bing (DE)"},
        {kFR, "", {}, kCheckGoogle, "Google (FR)"},
        {kFR, "", {}, kCheckBing, "Bing"},
        {kFR, "", {}, kCheckYahoo, "Yahoo (US)"},
        {kUK, "", {}, kCheckYahoo, "Yahoo (UK)"},
        {kUK, "", {}, kCheckGoogle, "Google (US)"},
        {kJP, "", {}, kCheckAsk, "Ask.com"},
        {0, "", {}, kCheckGoogle, "Google (US)"},
        {kDE, "Google (AT)", {}, kCheckGoogle, "Google (DE)"}, // its own engine is no longer in the table
        {kDE, "", {}, kCheckTopRanking, nullptr},
    };
    for (const auto &c : cases) {
        TQVProject project;
        project.SetCountry(c.country);
        project.SetPrimaryEngines(QString::fromLatin1(c.primary));
        project.SetSelectedEngines(c.ranked);
        const TEngineInfo *engine = EngineOfCheck(c.check, project, &engines);
        SCOPED_TRACE(QStringLiteral("country %1, primary \"%2\", check %3").arg(c.country).arg(c.primary).arg(c.check, 0, 16).toStdString());
        if (!c.expected) {
            EXPECT_EQ(engine, nullptr);
            continue;
        }
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->GetText(), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(EngineOfCheck(kCheckGoogle, TQVProject(), nullptr), nullptr);
}

// Catches engines asked again that are already found or not recommended, a found result not
// turning isNotFound into isFound, and an engine without a definition keeping its status.
TEST_F(RankingChecksTest, SubmissionAsksOnlyTheEnginesThatHaveNotFoundTheSite)
{
    const int id = qv::DM->RankEngines->GetEngines()->GetItem(0)->GetDBID();
    own[QStringLiteral("\"mysite.test\" site:mysite.test")] = 2;
    const struct {
        int id;
        TIndexStatus status, expected;
        int value;
    } cases[] = {
        {id, isNotFound, isFound, 100},
        {id, isFound, isFound, 100},
        {id, isNotRecommended, isNotRecommended, 100},
        {id + 1000, isNotFound, isUnknown, 50},
    };
    item.SetID(kCheckSubmission);
    for (const auto &c : cases) {
        TEngineSubmissionItem *record = project.GetEngineSubmissionItems()->Add();
        record->SetID(c.id);
        record->SetIndexStatus(c.status);
        TsviValueItem *finding = item.GetSubItems()->Add();
        finding->EngineData = record;
    }
    Run(kCheckSubmission);
    EXPECT_EQ(SearchRequests(), 1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(project.GetEngineSubmissionItems()->GetItem(i)->GetIndexStatus(), cases[i].expected);
        EXPECT_TRUE(project.GetEngineSubmissionItems()->GetItem(i)->GetRankReady());
        EXPECT_EQ(item.GetSubItems()->GetItem(i)->StoredValue(), cases[i].value);
    }
    EXPECT_EQ(item.StoredValue(), 75);
}

} // namespace
