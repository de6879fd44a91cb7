/*
 * Looks up where the project's site stands in search engine results and scores the position. Both
 * checks choose an engine, store it with the keyword in run.FEngine and run.FKeyword, and let
 * ReadSearchResults page through the results in the run's browser. ScorePosition then turns the
 * first result on the project's host into a value and a ranking row, taking engine and keyword
 * from those two fields, so they must be set first. CheckTopRanking also keeps the result list and
 * may renew the competitor pages. Failures inside a check end in run.FLastError.
 */
#include "qvRankingChecks.h"

#include "qvCheckFindings.h"

#include "shared/qvAnalysisCatalogue.h"

#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "dialogs/qvAnalysProgress.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"
#include "web/ThisAndThatURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace qvAnalysis {

namespace {

// Limits how many of the project's keywords one engine check queries.
constexpr int kMostKeywords = 5;
// Both the depth of the search for the own site and the scale of the score; as a position it means
// "not found".
constexpr int kMostPositions = 100;

// The message travels as UTF-8 in the exception, and CatchingEverything decodes it the same way
// into run.FLastError.
[[noreturn]] void Fail(const char *key) { throw std::runtime_error(CheckText(key).toStdString()); }

// Null while the data module or its engine table does not exist; callers have to test for it.
TEnginesCollection *Engines() { return qv::DM && qv::DM->RankEngines ? qv::DM->RankEngines->GetEngines() : nullptr; }

TEngineInfo *EngineNamed(const QString &name)
{
    TEnginesCollection *engines = Engines();
    if (!engines || name.isEmpty())
        return nullptr;
    const int index = engines->Find(name);
    return index < 0 ? nullptr : engines->GetItem(index);
}

// Whether the engine name is one of the family's names, with or without its country
// ("Google", "Google (US)").
bool IsOfFamily(const QString &engineName, const QStringList &family)
{
    // The suffix must start with a blank and a bracket, so "Google (US)" belongs to the family
    // "Google" but "Google News" does not.
    for (const QString &name : family)
        if (engineName.compare(name, Qt::CaseInsensitive) == 0
            || engineName.startsWith(name + QStringLiteral(" ("), Qt::CaseInsensitive))
            return true;
    return false;
}

// The first engine of the family, in the table's order, that `wanted` accepts.
TEngineInfo *FirstOfFamily(const TEnginesCollection &engines, const QStringList &family,
                           const std::function<bool(const TEngineInfo &)> &wanted)
{
    for (TEngineInfo *engine : engines)
        if (IsOfFamily(engine->GetText(), family) && wanted(*engine))
            return engine;
    return nullptr;
}

int QueryDelayMs()
{
    // With a minimum of 2000 and a maximum of 5000 the spread is 4000, which gives delays from
    // 2000 to 5999, as the upper bound is excluded. At least 1 is kept because the random range
    // must not be empty, even if the maximum is set below the minimum.
    const int spread = std::max(1, g_MaxDelayQuery - g_MinDelayQuery + 1000);
    return std::max(0, g_MinDelayQuery) + int(QRandomGenerator::global()->bounded(spread));
}

// The index of the first result on the project's host, kMostPositions when there is none
// (or only further down).
int OwnPosition(const QStringList &results, const QString &projectURL)
{
    for (int index = 0; index < std::min<qsizetype>(results.size(), kMostPositions); ++index)
        if (SameHost(results[index], projectURL))
            return index;
    return kMostPositions;
}

// Scores the position found: the item's value and texts, and the table row.
void ScorePosition(TAnalysisRun &run, TsviValueItem &item, const QStringList &results, const char *missKey,
                   const QStringList &missArguments)
{
    const QString projectURL = run.Project()->GetURL();
    const int position = OwnPosition(results, projectURL);
    const QString engine = run.FEngine ? run.FEngine->GetText() : QString();
    // The first result gives 100, the tenth 91, the hundredth 1, and a miss 0.
    item.SetValue(kMostPositions - position);
    // Zero arises only from a miss, so in this branch the position is a valid index into the
    // results. Texts and the ranking row count from 1.
    if (item.StoredValue() != 0) {
        const QString address = results[position];
        item.SetData(CheckText("IDS_97", {QString::number(position + 1), address}));
        UpdateRankingData(run, position + 1, address, engine, run.FKeyword);
    } else {
        item.SetData(CheckText(missKey, missArguments));
        UpdateRankingData(run, kPositionNotFound, QString(), engine, run.FKeyword);
    }
}

void KeepResultList(const TAnalysisRun &run, const QStringList &results)
{
    const QString folder = run.GetDataFolder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // The name is appended as it is, so the folder must end with its separator.
    QFile file(folder + QStringLiteral("top100.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(file.fileName()).toStdString());
    for (const QString &result : results)
        file.write(result.toUtf8() + '\n');
}

// With automatic competitors the first ten results become the pages the start page is
// compared with (the start page stays the first item).
void TakeCompetitors(TQVProject &project, const QStringList &results)
{
    // The summary's keyword is updated in every mode; the page list changes only in automatic
    // mode.
    TSummary *summary = project.GetSummary();
    summary->Keyword = project.GetPrimaryKeyword();
    if (project.GetCompetitorMode() != cmAuto)
        return;
    TTop10Items *pages = project.GetTop10Items();
    // Deletes from the end and stops at one, so the start page keeps index 0, on which the page
    // checks rely when they skip it.
    while (pages->Count() > 1)
        pages->Delete(pages->Count() - 1);
    summary->Top10.clear();
    for (const QString &result : results.mid(0, 10)) {
        pages->Add()->SetURL(result);
        summary->Top10 << result;
    }
}

// Runs the check's work; every failure, Stop included, is noted and leaves the item as it is.
template <class TWork>
void CatchingEverything(TAnalysisRun &run, TWork &&work)
{
    try {
        work();
    } catch (const std::exception &e) {
        // What the work had already changed before the failure stays changed.
        run.FLastError = QString::fromUtf8(e.what());
    }
}

} // namespace

// Chooses the engine in falling order of preference: one the project ranks in, one of the
// project's country, one with the plain family name, then any of the family. Null means that the
// check has no family or the table holds no engine of it.
TEngineInfo *EngineOfCheck(int checkId, const TQVProject &project, const TEnginesCollection *engines)
{
    static const QHash<int, QStringList> kNames = {{kCheckGoogle, {QStringLiteral("Google")}},
                                                   {kCheckYahoo, {QStringLiteral("Yahoo")}},
                                                   {kCheckBing, {QStringLiteral("Bing")}},
                                                   {kCheckAsk, {QStringLiteral("Ask.com"), QStringLiteral("Ask")}}};
    const QStringList names = kNames.value(checkId);
    if (!engines || names.isEmpty())
        return nullptr;
    // Primary engines come first, so they win over the merely selected ones.
    QStringList projectEngines = project.GetPrimaryEngines().split(u'\n', Qt::SkipEmptyParts);
    projectEngines << project.GetSelectedEngines();
    // A name that fits the family but is missing from the engine table is passed over, and the
    // search goes on with the next.
    for (const QString &engineName : std::as_const(projectEngines))
        if (IsOfFamily(engineName.trimmed(), names))
            if (const int index = engines->Find(engineName.trimmed()); index >= 0)
                return engines->GetItem(index);
    // A project that ranks in none of the family still reads the results of its own country.
    const int country = project.GetCountry();
    const auto ofTheCountry = [country](const TEngineInfo &engine) { return engine.GetCountryID() == country; };
    // Without a country set this step is skipped, as the number would not select anything
    // meaningful.
    if (country > 0)
        if (TEngineInfo *engine = FirstOfFamily(*engines, names, ofTheCountry))
            return engine;
    // The names are tried in the order listed above, so "Ask.com" is preferred to "Ask".
    for (const QString &name : names)
        if (const int index = engines->Find(name); index >= 0)
            return engines->GetItem(index);
    return FirstOfFamily(*engines, names, [](const TEngineInfo &) { return true; });
}

void UpdateRankingData(TAnalysisRun &run, int position, const QString &url, const QString &engine,
                       const QString &keyword)
{
    // Errors end here, so a failed write does not cost the caller its score or the remaining
    // keywords.
    try {
        const QString domain = run.Project() ? ExtractHost(run.Project()->GetURL()) : QString();
        run.cdUserPositions.UpdateRankingData(position, url, keyword, engine, domain);
    } catch (const std::exception &) {
        // a row that cannot be written loses this position only
    }
}

// Loads result pages until ExtractResults asks for no more, a page comes back empty or the program
// closes. The results gathered so far are returned in all three cases, so a short list is not
// reported as an error.
QStringList ReadSearchResults(TAnalysisRun &run, const TEngineInfo &engine, const QString &keyword, int limit,
                              const QString &progressTitle)
{
    QStringList results;
    // Kept outside the loop together with the list, because the limit applies to all pages
    // together and not to a single one.
    int count = 0;
    double page = engine.GetStartNextMatches();
    QString address = BuildSearchURL(engine, keyword);
    int pagesRead = 0;
    bool more = true;
    while (more && !QCoreApplication::closingDown()) {
        // Gives the user's pause a chance to take effect before each page is loaded.
        run.WaitIfPaused();
        run.BrowseAndWait(address);
        run.FTempHTML = run.GetBrowserSource().trimmed();
        if (run.FTempHTML.isEmpty())
            break;
        more = ExtractResults(run.FTempHTML, engine, results, count, limit);
        ++pagesRead;
        // An estimate from the pages read: after two pages of ten results it shows 20 of the
        // limit, however many were really extracted. Without a title, as in the engine checks,
        // nothing is reported.
        if (!progressTitle.isEmpty())
            qv::UpdateAnalysisProgress(progressTitle, QString(), pagesRead * engine.GetResultsPerPage(), limit, -1,
                                       -1, false);
        // The pause is random and comes only when another page follows, so the last page causes no
        // needless wait.
        if (more) {
            address = BuildNextURL(engine, keyword, page);
            run.Delay(QueryDelayMs());
        }
    }
    return results;
}

// Ranks the primary keyword in the primary engine. Keyword, engine name and engine are tested
// before any page is loaded, each with its own error text.
void CheckTopRanking(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingEverything(run, [&] {
        TQVProject &project = *run.Project();
        if (project.GetPrimaryKeyword().trimmed().isEmpty())
            Fail("IDS_46");
        const QString engineName = PrimaryEngineName(project);
        if (engineName.isEmpty())
            Fail("IDS_52");
        TEngineInfo *engine = EngineNamed(engineName);
        if (!engine)
            Fail("IDS_332");
        run.FEngine = engine;
        run.FKeyword = project.GetPrimaryKeyword();
        // The engine's home page, not its query address (which still holds its placeholders).
        run.BrowseAndWait(g_VisitHomePage && !engine->HomeURL.isEmpty() ? engine->HomeURL
                                                                         : QStringLiteral("about:blank"));
        const QStringList results =
            ReadSearchResults(run, *engine, run.FKeyword, project.GetMaxTop100(), item.GetTitle());
        TakeCompetitors(project, results);
        // Competitors and list are stored before the scoring. If the file cannot be written, the
        // exception skips the lines below and the item gets no new score, although the competitors
        // may already be replaced.
        KeepResultList(run, results);
        ScorePosition(run, item, results, "IDS_91", {});
        item.SetRecommendation(CheckText("IDS_171"));
        item.SetRecCase(1);
    });
}

// Serves all four engine checks; the item's identifier decides the engine family. Each keyword
// gets a finding of its own, and the check's value is their mean.
void CheckEngineRankings(TAnalysisRun &run, TsviValueItem &item)
{
    CatchingEverything(run, [&] {
        TQVProject &project = *run.Project();
        TEngineInfo *engine = EngineOfCheck(item.GetID(), project, Engines());
        if (!engine)
            Fail("IDS_340");
        run.FEngine = engine;
        run.BrowseAndWait(QStringLiteral("about:blank"));
        // Comes after the engine lookup, so a check without an engine keeps its earlier findings.
        ClearFindings(item);
        const int limit = project.GetMaxRankPages();
        const QString projectURL = project.GetURL();
        int ownResults = 0;
        for (const QString &keyword : project.GetKeywords().mid(0, kMostKeywords)) {
            run.WaitIfPaused();
            run.FKeyword = keyword;
            TsviValueItem *finding = AddFinding(item, keyword);
            // Shown as active while its results are being read; the signal below announces this
            // state, and the second one the finished finding.
            finding->SetReady(false);
            finding->SetStatus(visActive);
            finding->SetDescription(
                CheckText("IDS_291", {QString::number(limit), keyword, engine->GetText()}));
            emit run.ItemChanged(finding);
            const QStringList results = ReadSearchResults(run, *engine, keyword, limit);
            // Counts all results on the project's host, whereas the score uses only the first. Own
            // pages at places 3 and 8 add 2 to the count, and the finding gets 98.
            ownResults += int(std::count_if(results.cbegin(), results.cend(),
                                            [&](const QString &result) { return SameHost(result, projectURL); }));
            ScorePosition(run, *finding, results, "IDS_292", {QString::number(limit)});
            finding->SetReady(true);
            finding->SetStatus(visCompleted);
            finding->SetRecommendation(CheckText("IDS_288", {keyword}));
            // Must follow ScorePosition, as the band depends on the value set there.
            SetBandStatus(*finding);
            emit run.ItemChanged(finding);
        }
        // Reached only when all keywords went through. After a failure or Stop the findings made
        // so far remain, without a new mean or summary text.
        TakeFindingsMean(item);
        item.SetData(CheckText("IDS_293", {QString::number(ownResults)}));
        item.SetRecommendation(CheckText("IDS_171"));
        item.SetRecCase(1);
    });
}

void AddRankingChecks(TAnalysisCheckTable &table)
{
    table.Add(kCheckTopRanking, CheckTopRanking);
    // The four share one function, which tells them apart by the item's identifier; a further
    // engine also needs its names in EngineOfCheck.
    for (const int id : {kCheckGoogle, kCheckYahoo, kCheckBing, kCheckAsk})
        table.Add(id, CheckEngineRankings);
}

} // namespace qvAnalysis
