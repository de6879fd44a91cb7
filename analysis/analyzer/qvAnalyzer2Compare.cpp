// The two synchronous runs: the comparison of two documents and the top-10 comparison. Each
// fetches its pages one after the other on an engine of its own and scores them at once.

#include "qvAnalyzer2Run.h"

#include "qvAnalyzer2Checks.h"
#include "qvAnalyzer2Reports.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "projects/qvFetchURL.h"
#include "web/ThisAndThatURL.h"
#include "web/qvVerifyURL.h"

#include <QCoreApplication>
#include <QDateTime>

#include <exception>

namespace qvAnalyzer {

TXMLUrlItem *TAnalyzerRun::AddRecord(TSiteCheckManager &manager, const QString &url, const QString &keyword)
{
    // Added, not looked up: comparing a page with itself takes two records.
    TXMLUrlItem *record = manager.GetXMLUrlItems()->Add();
    record->SetEngine(manager.Engine());
    record->SetLoc(CanonicalizeURL(url, ICU_NO_ENCODE));
    record->PrimaryKeyword = keyword;
    record->Status = tsPending;
    return record;
}

// Only the second address is verified, and it is written back as soon as it passes, so the caller
// can show the corrected form. False means that this check refused it; a failure during the run
// leaves as an exception once the progress display is hidden.
bool TAnalyzerRun::acCompareDocsExecute(const QString &firstURL, QString &secondURL, const QString &keyword)
{
    FAborted = false;
    QString verified = secondURL;
    if (!qv::VerifyURL(verified, true)) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), AnalyzerText("IDS_24", {secondURL}));
        return false;
    }
    secondURL = verified;
    TSiteCheckManager &m = *SiteCheckManagerExt;
    m.ClearList();
    m.SetBaseURL(CanonicalizeURL(firstURL, ICU_NO_ENCODE));
    m.MaxScanLevel = 0;
    m.MaxPagesCount = 2;
    m.ValidHTMLExtensions = g_ValidHTMLExtensions;
    const QPointer<TXMLUrlItem> first = AddRecord(m, firstURL, keyword);
    const QPointer<TXMLUrlItem> second = AddRecord(m, secondURL, keyword);
    try {
        qv::ShowFetchProgress(FWindow, AnalyzerText("IDS_Scanning"), first->Loc);
        int position = 0;
        // Progress counts in halves of 100: the first page starts at 0, the second at 50.
        for (const QPointer<TXMLUrlItem> &record : {first, second}) {
            if (position > 0)
                qv::UpdateFetchProgress(record->Loc, position, 100);
            m.RescanItem(record);
            // The guarded pointer reads as null if the record was deleted while its page was being
            // fetched.
            if (record) {
                ScoreChecks(record, false);
                record->UpdateRating();
            }
            position += 50;
        }
        Call(FHooks.GenerateCompareReport);
    } catch (...) {
        qv::HideFetchProgress();
        // Passed on to the caller, unlike in AnalyseTop10, which tells the user about errors
        // itself.
        throw;
    }
    qv::HideFetchProgress();
    return true;
}

namespace {

QStringList CompetitorsOfProject(const TQVProject *project)
{
    if (!project)
        return {};
    if (project->GetCompetitorMode() == cmManual)
        return project->GetCompetitorURLs();
    return project->GetSummary()->Top10;
}

// Loads the engine's result page for the keyword in the shared fetch window, waits for it and
// reads the addresses out of its source. Without an engine or a window the list is empty, and the
// top-10 run then holds the user's page alone.
QStringList CompetitorsOfResultPage(const TEngineInfo *engine, const QString &keyword)
{
    QStringList results;
    if (!engine)
        return results;
    qv::TfrmFetchURL *window = qv::SharedFetchWindow();
    if (!window)
        return results;
    window->NavigateAndWait(BuildSearchURL(*engine, keyword));
    ExtractFirstResults(window->PageLoader()->DocumentSource(), *engine, results);
    return results;
}

} // namespace

void TAnalyzerRun::AnalyseTop10(bool AUseProjectCompetitors, const QString &userURL, const QString &keyword,
                                const TEngineInfo *engine)
{
    FAborted = false;
    Call(FHooks.ClearTop10Grid);
    qv::ShowFetchProgress(FWindow, AnalyzerText("IDS_52"), QString());
    try {
        QStringList urls = AUseProjectCompetitors ? CompetitorsOfProject(CurrentProject())
                                                  : CompetitorsOfResultPage(engine, keyword);
        // The user's page must come first exactly once, since index 0 supplies the check titles
        // and the row count. It is taken out where the list already has it, in whatever letter
        // case, and put in front: b, c, U with the user address u becomes u, b, c.
        for (qsizetype i = 0; i < urls.size(); ++i)
            if (urls[i].compare(userURL, Qt::CaseInsensitive) == 0) {
                urls.removeAt(i);
                break;
            }
        urls.insert(0, userURL);
        FTop10URLs = urls;

        TSiteCheckManager &m = *SiteCheckManagerTop10;
        m.ClearList();
        m.MaxScanLevel = 0;
        m.ValidHTMLExtensions = g_ValidHTMLExtensions;
        QList<QPointer<TXMLUrlItem>> records;
        for (qsizetype i = 0; i < urls.size(); ++i) {
            if (FHooks.AddTop10Column)
                FHooks.AddTop10Column(int(i), urls[i]);
            records << AddRecord(m, urls[i], keyword);
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
            TXMLUrlItem *record = records[i];
            if (!record)
                continue;
            qv::UpdateFetchProgress(record->Loc, int(10 * (i + 1)), 100);
            m.RescanItem(record);
            // The raw pointer cannot tell that the record was deleted during the fetch; the
            // guarded one in the list can.
            if (!records[i])
                continue;
            record->OptimKeywordsUsed = KeywordsUsedText(record->OptimKeywords);
            // A page that cannot be scored keeps its column and its checks, but they get no new
            // values and its rating is not updated.
            const bool scorable = IsScorablePage(*record);
            for (TsviValueItem *group : *record->GetOptimizationItems())
                for (TsviValueItem *check : *group->GetSubItems()) {
                    // AnalyzeItem swallows the exception of a stop raised inside it, so this test
                    // is what carries a stop out of the nested loops.
                    if (FAborted)
                        throw qv::EAbort();
                    // Set before AnalyzeItem, which reads the page's facts through this pointer.
                    check->XMLItem = record;
                    if (i == 0) // the grid's check titles come from the first page
                        InitializeItem(check);
                    if (scorable)
                        AnalyzeItem(check, [this] { CheckCancel(); });
                }
            if (scorable)
                record->UpdateRating();
        }
        int rows = 0;
        // One grid row for each check in the first page's first group; zero if that record is gone
        // or has no groups.
        if (!records.isEmpty() && records.first() && records.first()->GetOptimizationItems()->Count() > 0)
            rows = records.first()->GetOptimizationItems()->GetItem(0)->GetSubItems()->Count();
        if (FHooks.SetTop10RowCount)
            FHooks.SetTop10RowCount(rows);
        // Reached only by a run that went through: a stop or an error skips the row count, the
        // date and the refresh.
        FTop10Date = qv::DateTimeToDayNumber(QDateTime::currentDateTime());
        Call(FHooks.RefreshDetails);
    } catch (const qv::EAbort &) {
        // Stopped: the pages scored so far stay.
    } catch (const qv::EFetchAbort &) {
    } catch (const std::exception &e) {
        qv::HideFetchProgress();
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return;
    }
    qv::HideFetchProgress();
}

} // namespace qvAnalyzer
