/*
 * Scores a site by outside measures: link metrics, traffic rank, first capture in a web archive,
 * and its presence in the submission engines. The two link-metric checks share one scoring
 * routine. The traffic and age checks load a page in the run's browser, keep its source in the
 * run's FTempHTML and parse a figure from it. The submission check walks findings that are already
 * on the item and updates the engine record behind each. Figures are also written to the project's
 * summary when there is one, and the age check reads its date back from there on later runs.
 */
#include "qvSiteRankChecks.h"

#include "qvCheckFindings.h"

#include "shared/qvAnalysisCatalogue.h"

#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"
#include "projects/qvFetchFacts.h"
#include "web/SEOmozAPI.h"
#include "web/ThisAndThatRanks.h"
#include "web/ThisAndThatURL.h"
#include "web/qvWebSettings.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qvAnalysis {

namespace {

QString ProjectURL(const TAnalysisRun &run) { return run.Project() ? run.Project()->GetURL() : QString(); }

TSummary *Summary(const TAnalysisRun &run) { return run.Project() ? run.Project()->GetSummary() : nullptr; }

int ClampedScore(double value) { return std::clamp(RoundHalfEven(value), 0, 100); }

// A link-metrics figure: within (-1, most] it is scored (figure x factor) and stored; in any
// case a value below 100 brings the advice.
void ScoreLinkMetric(TsviValueItem &item, double figure, double most, double factor, const char *dataKey,
                     const char *adviceKey, double TSummary::*field, TSummary *summary)
{
    // A figure outside the range leaves the value, the text and the summary as they were, so the
    // advice below then depends on the value the item already had. With the factor 17 a figure of
    // 5 scores 85 and 6 gives 102, cut to 100; with 1.7 a figure of 40 scores 68 and full marks
    // start at 59.
    if (figure > -1 && figure <= most) {
        item.SetValue(ClampedScore(figure * factor));
        item.SetData(CheckText(dataKey, {QString::number(figure, 'f', 2)}));
        if (summary)
            summary->*field = figure;
    }
    if (item.StoredValue() < 100) {
        item.SetRecommendation(CheckText(adviceKey));
        item.SetRecCase(1);
    }
}

// Runs `work`; whether it ends or raises, a value below 100 sets the advice of the key.
template <class TWork>
void WithAdviceBelowFull(TsviValueItem &item, const char *adviceKey, TWork &&work)
{
    const auto advise = [&] {
        if (item.StoredValue() < 100) {
            item.SetRecommendation(CheckText(adviceKey));
            item.SetRecCase(1);
        }
    };
    try {
        work();
    } catch (...) {
        // The advice is set before the exception goes on to the caller, so a page that failed to
        // load still leaves the item with its advice, judged by the value it had before.
        advise();
        throw;
    }
    advise();
}

// Loads the page into the run's browser and keeps its source (as the browser decoded it) in
// FTempHTML; raises when nothing came.
QString LoadOutsidePage(TAnalysisRun &run, const QString &address)
{
    // The source can only be read after the wait, and FTempHTML is shared by the whole run: the
    // next page load that stores its source there replaces this one.
    run.BrowseAndWait(address);
    run.FTempHTML = run.GetBrowserSource();
    if (run.FTempHTML.isEmpty())
        throw std::runtime_error(CheckText("ID_NoData").toStdString());
    return run.FTempHTML;
}

// The first capture date of an archive listing: the 8 characters yyyymmdd after the first
// "<a href="/web/" behind "<div id="wbMeta">" (a part that is no number reads as 0); none
// when a marker is missing.
std::optional<QDate> FirstCaptureDate(const QString &source)
{
    const qsizetype meta = source.indexOf(QLatin1String("<div id=\"wbMeta\">"));
    if (meta < 0)
        return std::nullopt;
    const QLatin1String link("<a href=\"/web/");
    const qsizetype at = source.indexOf(link, meta);
    if (at < 0)
        return std::nullopt;
    const QString digits = source.mid(at + link.size(), 8);
    const auto part = [&digits](int from, int length) { return digits.mid(from, length).toInt(); };
    // "20050312" becomes 12 March 2005. Digits that form no date give an invalid QDate, not
    // nullopt, and the caller treats the two cases differently.
    return QDate(part(0, 4), part(4, 2), part(6, 2));
}

} // namespace

int TrafficRankValue(int rank)
{
    // log10(1) is 0, so rank 1 would divide by zero in the formula below. Ranks 2 to 10 come out
    // at 100 or more and are cut to 100; rank 100 gives 100 / sqrt(2), rounded to 71, and rank
    // 1000000 gives 41.
    if (rank == 1)
        return 100;
    if (rank <= 0)
        return 0;
    return ClampedScore(100 / std::sqrt(std::log10(double(rank))));
}

void CheckDomainMozRank(TAnalysisRun &run, TsviValueItem &item)
{
    ScoreLinkMetric(item, GetSubDomainMozRank(SiteRoot(ProjectURL(run))), 10, 17, "IDS_221", "IDS_226",
                    &TSummary::DomainMozRank, Summary(run));
}

void CheckDomainAuthority(TAnalysisRun &run, TsviValueItem &item)
{
    ScoreLinkMetric(item, GetDomainAuthority(SiteRoot(ProjectURL(run))), 100, 1.7, "IDS_220", "IDS_222",
                    &TSummary::DomainAuthority, Summary(run));
}

void CheckTrafficRank(TAnalysisRun &run, TsviValueItem &item)
{
    WithAdviceBelowFull(item, "IDS_alexa", [&] {
        const QString source =
            LoadOutsidePage(run, qv::TrafficRankPageURL(g_TrafficRankServer, ExtractHost(ProjectURL(run))));
        const int rank = ParseAlexaRank(source);
        if (TSummary *summary = Summary(run))
            summary->AlexaRank = rank;
        item.SetData(CheckText("IDS_AlexaData", {QString::number(rank)}));
        item.SetValue(TrafficRankValue(rank));
    });
}

void CheckSiteAge(TAnalysisRun &run, TsviValueItem &item)
{
    TSummary *summary = Summary(run);
    try {
        // Despite its name SiteAge holds the day number of the first capture, not a number of
        // days. Below 1 it means that no date is known yet, and only then is the archive asked.
        if (!summary || summary->SiteAge < 1) {
            run.BrowseAndWait(QStringLiteral("about:blank"));
            const QString source =
                LoadOutsidePage(run, qv::ArchiveListingURL(g_WebArchiveServer, ExtractHost(ProjectURL(run))));
            const std::optional<QDate> first = FirstCaptureDate(source);
            if (!first) {
                item.SetData(CheckText("ID_NoData"));
                return;
            }
            // An unreadable date is raised to reach the handler below, which sets the value to 0;
            // a listing without the markers only gets the text and keeps its value.
            if (!first->isValid())
                throw std::runtime_error(CheckText("ID_NoData").toStdString());
            if (summary)
                summary->SiteAge = qv::DateTimeToDayNumber(first->startOfDay());
        }
        const double since = summary ? summary->SiteAge : 0;
        const qint64 days = qint64(NowAsDayNumber() - since);
        // One point for each ten full days, full marks from 1000 days on: 365 days score 36. A
        // date of today or later scores 0.
        item.SetValue(days > 0 ? int(std::min<qint64>(days / 10, 100)) : 0);
        item.SetData(CheckText(
            "IDS_48a", {QLocale().toString(qv::DayNumberToDateTime(since).date(), QLocale::ShortFormat)}));
    } catch (const qv::EAbort &) {
        // An abort must pass through to the caller; the handler after it would otherwise record it
        // as missing data with a value of 0.
        throw;
    } catch (const std::exception &) {
        item.SetValue(0);
        item.SetData(CheckText("ID_NoData"));
    }
}

void CheckSubmission(TAnalysisRun &run, TsviValueItem &item)
{
    const QString address = ProjectURL(run);
    const QString host = ExtractHost(address);
    // Asks for the quoted host name within the site itself, so a result on the same host shows
    // that the engine knows the site. The same query serves each engine in the loop.
    run.FKeyword = u'"' + host + QStringLiteral("\" site:") + host;
    TEnginesCollection *engines = qv::DM && qv::DM->RankEngines ? qv::DM->RankEngines->GetEngines() : nullptr;
    for (TsviValueItem *finding : *item.GetSubItems()) {
        TEngineSubmissionItem *record = finding->EngineData;
        if (!record)
            continue;
        run.WaitIfPaused();
        finding->SetStatus(visActive);
        emit run.ItemChanged(finding);
        const int index = engines ? engines->FindByDBID(record->GetID()) : -1;
        const TIndexStatus status = record->GetIndexStatus();
        // The engine of this record is not in the collection, so it cannot be asked. A status of
        // found or not recommended is kept; others become unknown.
        if (index < 0) {
            if (status != isFound && status != isNotRecommended)
                record->SetIndexStatus(isUnknown);
        } else if (status == isNotFound) {
            TEngineInfo *engine = engines->GetItem(index);
            run.FEngine = engine;
            // The status changes only when a result has the project's host. A lookup that finds
            // none or breaks off leaves it at isNotFound, so a later run asks this engine again.
            CatchingFailures(run, [&] {
                run.BrowseAndWait(BuildSearchURL(*engine, run.FKeyword));
                run.FTempHTML = run.GetBrowserSource();
                QStringList results;
                ExtractFirstResults(run.FTempHTML, *engine, results);
                if (std::any_of(results.cbegin(), results.cend(),
                                [&address](const QString &result) { return SameHost(result, address); }))
                    record->SetIndexStatus(isFound);
            });
        }
        // Reached for each finding with a record, whether or not its engine was asked. The status
        // has to be settled before the evaluation, which is given the record, and before the
        // second ItemChanged announces the finding.
        record->SetRankReady(true);
        qv::EvaluateEngineSubmission(finding, record);
        emit run.ItemChanged(finding);
    }
    if (qv::DM)
        qv::DM->UpdateSubmissionStatus(&item);
}

void AddSiteRankChecks(TAnalysisCheckTable &table)
{
    table.Add(kCheckDomainMozRank, CheckDomainMozRank);
    table.Add(kCheckDomainAuthority, CheckDomainAuthority);
    table.Add(kCheckTrafficRank, CheckTrafficRank);
    table.Add(kCheckSiteAge, CheckSiteAge);
    table.Add(kCheckSubmission, CheckSubmission);
}

} // namespace qvAnalysis
