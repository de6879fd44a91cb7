/*
 * Carries out a ranking check in the calling thread and pumps the event loop between steps so that
 * the window can still deliver a Cancel. Start files the queries and opens the table,
 * ExecuteAllQueries hands the pending ones to QueryEngine, and that loads result pages in a loop
 * before CompleteQuery records the matches. Stopping is cooperative: Stop only sets FAborted and
 * marks queries, and the working code finds out through StopRequested or through the EAbort that
 * CheckRunAbort raises. FinishRun follows a normal end and a stop alike, and FRunning stays set
 * until it has saved the project.
 */
#include "ranking/qvRankingRun.h"

#include "ranking/qvRankHistory.h"
#include "ranking/qvRankingReport.h"
#include "search/qvEnginePauses.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "model/qvRankThread.h"
#include "projects/qvFetchURL.h"
#include "web/ThisAndThatURL.h"

#include <QCoreApplication>
#include <QWidget>

#include <stdexcept>

namespace qvRanking {

namespace {

// The mark of a result page that wants a captcha solved (the page loader's captcha window
// looks for the same).
const QLatin1StringView kCaptchaMarker("captcha-form");
// A closed loopback port: the request fails at once, whatever the proxy (loopback bypasses it).
const QLatin1StringView kProxySettleURL("http://127.0.0.1:1/");
// The first try counts, so 2 means one retry, which follows at once without a pause.
constexpr int kLoadAttempts = 2;

QString RankingRunText(const char *key, const QStringList &args = {})
{
    return qv::FormatText(qv::qvText(QStringLiteral("qvRanking"), QString::fromLatin1(key)), args);
}

void Pump() { QCoreApplication::processEvents(); }

bool Terminating() { return QCoreApplication::closingDown(); }

// Sends no signal of its own; QueryEngine emits QueryItemChanged after a failure recorded here.
void SetFailed(TEngineQueryItem *item, const QString &error)
{
    item->SetErrorText(error);
    item->SetStatus(tsFailed);
}

} // namespace

TRankingRun::TRankingRun(QObject *parent)
    : QObject(parent), FSessionProxy{qv::SetSessionProxy, qv::ClearSessionProxy}, FProjectSaver([](TQVProject &project) {
          if (!project.GetFileName().isEmpty())
              project.SaveToFile(project.GetFileName());
      })
{
}

TRankingRun::~TRankingRun()
{
    if (FProgressOwner)
        FProgressOwner->removeEventFilter(this);
}

void TRankingRun::SetBrowser(TfrmBrowserChromium *browser) { FBrowser = browser; }

TfrmBrowserChromium *TRankingRun::Browser()
{
    // FBrowser is a QPointer and turns null when the view's loader is destroyed, so the run then
    // falls back on its own loader, which is made once and kept.
    if (!FBrowser) {
        if (!FOwnBrowser)
            FOwnBrowser = std::make_unique<TfrmBrowserChromium>();
        FBrowser = FOwnBrowser.get();
    }
    return FBrowser;
}

void TRankingRun::SetSessionProxy(TSessionProxy proxy) { FSessionProxy = std::move(proxy); }

void TRankingRun::SetProjectSaver(std::function<void(TQVProject &)> saver) { FProjectSaver = std::move(saver); }

bool TRankingRun::Start(TQVProject &project, const QStringList &keywords, const QList<TEngineInfo *> &engines,
                        QWidget *progressOwner)
{
    // Start pumps events while it works, so a second call can arrive from the window before the
    // first has returned.
    if (FRunning)
        return false;
    FRunning = true;
    FAborted = false;
    FProject = &project;
    project.SetMaxRankThreads(g_MaxThreads); // kept with the project; the run itself is sequential
    FCurrentURL = 0;
    FCurrentQueryItems = AddRankingRun(project, keywords, engines);
    emit QueryItemsBuilt(FCurrentQueryItems);
    FTable.BeginUpdateRankingData(GetProjectDataFolder(&project));
    Pump();
    project.SetModified(true);
    // Installed before the progress window appears, so that its Cancel is caught from the first
    // moment.
    WatchCancel(progressOwner);
    qv::ShowFetchProgress(progressOwner, RankingRunText("IDS_0"), QString());
    // Without an owner the progress window's Cancel comes to the run itself.
    if (qv::TfrmFetchURL *window = qv::SharedFetchWindow(); window && !progressOwner)
        window->FParent = this;
    Pump();
    ExecuteAllQueries();
    return true;
}

void TRankingRun::Stop()
{
    FAborted = true;
    // Queries that are completed or failed keep their status. So does one whose first load attempt
    // failed, as it is tsFailed while the second attempt runs.
    if (FRunning && FCurrentQueryItems)
        for (TEngineQueryItem *item : *FCurrentQueryItems)
            if (item->GetStatus() == tsPending || item->GetStatus() == tsActive) {
                item->SetStatus(tsAborted);
                emit QueryItemChanged(item);
            }
    Pump();
}

bool TRankingRun::StopRequested() const { return FAborted || Terminating(); }

void TRankingRun::CheckRunAbort()
{
    // Pumping before the test lets a Cancel still waiting in the event queue take effect in this
    // call and not in the next one.
    Pump();
    if (StopRequested())
        throw qv::EAbort();
    Pump();
}

void TRankingRun::ExecuteAllQueries()
{
    try {
        if (!StopRequested()) {
            CheckRunAbort();
            const int pages = FProject->GetMaxRankPages();
            for (int i = 0; i < FCurrentQueryItems->Count(); ++i) {
                CheckRunAbort();
                TEngineQueryItem *item = FCurrentQueryItems->GetItem(i);
                if (item->GetStatus() != tsPending)
                    continue;
                // The scale is queries times pages, and FCurrentURL counts the queries that
                // reached CompleteQuery. With 3 queries of 10 pages and one of them done, the
                // window gets 10 of 30.
                qv::UpdateFetchProgress(RankingRunText("IDS_24"), FCurrentURL * pages, FCurrentQueryItems->Count() * pages);
                QueryEngine(item);
                Pump();
                if (Terminating())
                    throw qv::EAbort();
            }
        }
    } catch (const qv::EAbort &) {
        // Stop or the end of the program: the run finishes below and says nothing
    }
    FinishRun();
}

void TRankingRun::FinishRun()
{
    qv::HideFetchProgress();
    Pump();
    FTable.EndUpdateRankingData();
    UpdateTopRanks(*FProject);
    // A save that fails is told to the user but does not keep the run from ending; FRunning must
    // still be cleared below, or Start would refuse each later run.
    try {
        FProjectSaver(*FProject);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
    if (FProgressOwner)
        FProgressOwner->removeEventFilter(this);
    FProgressOwner.clear();
    FRunning = false;
    emit RunFinished();
    qv::PlayEventSound(qv::seRankingComplete);
}

void TRankingRun::QueryEngine(TEngineQueryItem *item)
{
    try {
        item->SetStatus(tsActive);
        emit QueryItemChanged(item);
        Pump();
        if (StopRequested())
            return;
        const TEngineInfo *engine = item->GetEngineInfo();
        item->List.clear();
        // Both start afresh for each query: FMatches goes to ExtractResults with every page and
        // FCurrentPage to BuildNextURL for every further address.
        FMatches = 0;
        FCurrentPage = engine->GetStartNextMatches();
        QString url = BuildSearchURL(*engine, item->GetKeyword());
        try {
            CheckProxy(engine->HomeURL);
            if (g_VisitHomePage)
                WaitHomeDelay();
        } catch (const std::exception &e) {
            SetFailed(item, QString::fromUtf8(e.what()));
            emit QueryItemChanged(item);
            return;
        }
        // Tells the two ways out of the loop apart. After a failed page CompleteQuery still runs
        // and records the results of the pages read before it.
        bool failed = false;
        for (;;) {
            Pump();
            if (StopRequested())
                return; // the query keeps its status: Stop has marked it
            QString source;
            if (!LoadResultPage(item, url, source)) {
                failed = true;
                break;
            }
            WaitQueryDelay();
            const bool more = ExtractResults(source, *engine, item->List, FMatches, FProject->GetMaxRankPages());
            if (more)
                url = BuildNextURL(*engine, item->GetKeyword(), FCurrentPage);
            Pump();
            // A stop noticed here comes after a page was read, so the query still goes to
            // CompleteQuery and its results are kept. The test at the top of the loop returns
            // without recording.
            if (FAborted || !more || Terminating())
                break;
        }
        CompleteQuery(item, failed);
    } catch (const std::exception &) {
        // Stop while a page loaded: the query keeps the failure it recorded
    }
    emit QueryItemChanged(item);
}

bool TRankingRun::LoadResultPage(TEngineQueryItem *item, const QString &url, QString &source)
{
    for (int attempt = 1; attempt <= kLoadAttempts; ++attempt) {
        try {
            Pump();
            source = LoadPage(url);
            return true;
        } catch (const std::exception &e) {
            // The failure is recorded before the stop is looked at, so a query interrupted during
            // a load ends tsFailed even though Stop had marked it tsAborted.
            SetFailed(item, QString::fromUtf8(e.what()));
            if (StopRequested())
                throw qv::EAbort();
        }
    }
    return false;
}

QString TRankingRun::LoadPage(const QString &url)
{
    TfrmBrowserChromium *browser = Browser();
    // The callback runs while the page loads and raises EAbort on a stop, so a slow page does not
    // hold up the end of the run.
    if (!browser->NavigateAndWait(url, [this] { CheckRunAbort(); }))
        throw std::runtime_error(RankingRunText("strEmptyPage", {url}).toStdString());
    if (!browser->LoadError().isEmpty())
        throw std::runtime_error(RankingRunText("strLoadFailed", {url, browser->LoadError()}).toStdString());
    const QString source = browser->GetDocumentSource();
    // A captcha page loads without any browser error, so only its text can give it away.
    if (source.contains(kCaptchaMarker, Qt::CaseInsensitive))
        throw std::runtime_error(RankingRunText("strCaptcha", {url}).toStdString());
    return source;
}

void TRankingRun::CompleteQuery(TEngineQueryItem *item, bool failed)
{
    ++FCurrentURL;
    // A failure keeps its status; an earlier failed attempt keeps only its error text.
    if (!failed)
        item->SetStatus(tsCompleted);
    item->URLs().clear();
    item->SetTotalFound(int(item->List.size()));
    const QStringList addresses = FProject->GetUserURLs();
    for (int i = 0; i < item->List.size(); ++i) {
        const int position = i + 1;
        const QString url = CanonicalizeURL(item->List[i], ICU_NO_ENCODE);
        for (const QString &address : addresses) {
            if (!MatchesProjectAddress(address, url))
                continue;
            // The list runs from the best position down and 0 means none yet, so the first match
            // sets the top position and later ones leave it alone.
            if (item->GetTopPosition() == 0)
                item->SetTopPosition(position);
            // The address goes in last, so that percent codes such as %20 in it are not taken for
            // place markers. A result that matches two project addresses is entered twice under
            // the same position.
            item->URLs() << QStringLiteral("%1=%2 ").arg(position).arg(url);
            emit MatchFound(item, position, url);
            FTable.UpdateRankingData(position, url, item->GetKeyword(), item->GetEngine(), ExtractHost(address));
        }
    }
}

void TRankingRun::CheckProxy(const QString &homeURL)
{
    QStringList &proxies = ProxyList;
    if (!g_ProxyActivate || proxies.isEmpty()) {
        ClearProxy();
        FUsedProxy.clear();
        LoadPage(homeURL);
        return;
    }
    ++FProxyUsageCount;
    // The query that chose the proxy counts as 1. With g_ProxyMaxRequests at 3 the next two
    // queries count 2 and 3 and return here, and the one after makes 4 and moves on to the next
    // proxy.
    if (FProxyChosen && FProxyUsageCount <= g_ProxyMaxRequests)
        return;
    FProxyChosen = false;
    for (int tried = 0; tried < proxies.size(); ++tried) {
        // FCurrentProxy starts at -1, so the first proxy tried is entry 0; with 3 proxies, entry 2
        // is followed by 0 again. The loop bound gives each proxy one try per call.
        FCurrentProxy = (FCurrentProxy + 1) % int(proxies.size());
        FUsedProxy = proxies[FCurrentProxy];
        if (!SetProxy(FUsedProxy))
            continue;
        try {
            LoadPage(homeURL);
        } catch (const std::exception &) {
            // A stop also surfaces as an exception from LoadPage; without this test it would count
            // as a broken proxy and the search would go on.
            if (StopRequested())
                throw qv::EAbort();
            continue; // this proxy does not work: the next one
        }
        FProxyChosen = true;
        FProxyUsageCount = 1;
        return;
    }
    // No proxy works: this query goes out directly, the next one tries the next proxy.
    ClearProxy();
    FUsedProxy.clear();
}

bool TRankingRun::SetProxy(const QString &proxy)
{
    if (!FSessionProxy.Set(proxy))
        return false;
    if (proxy != FAppliedProxy)
        SettleBrowserProxy();
    // Noted only after the settling request. If a stop raises out of that, the old value stays and
    // the next call with this proxy settles again.
    FAppliedProxy = proxy;
    return true;
}

void TRankingRun::ClearProxy()
{
    FSessionProxy.Clear();
    if (!FAppliedProxy.isEmpty())
        SettleBrowserProxy();
    FAppliedProxy.clear();
}

void TRankingRun::SettleBrowserProxy()
{
    // Chromium reads a changed process-wide proxy at its next request but uses it only from
    // the request after: one throwaway request makes the page that counts go the new way.
    try {
        Browser()->NavigateAndWait(kProxySettleURL, [this] { CheckRunAbort(); });
    } catch (const std::exception &) {
        if (StopRequested())
            throw qv::EAbort();
    }
}

void TRankingRun::RandomizeProxies()
{
    if (!g_ProxyRandomize)
        return;
    QStringList &proxies = ProxyList;
    for (int i = 0; i < proxies.size(); ++i) {
        // Only the order of the list changes. FCurrentProxy stays the same index, so the rotation
        // goes on from that place in the new order.
        const int j = qvRankings::EnginePauses().Bounded(int(proxies.size()));
        if (j != i)
            proxies.swapItemsAt(i, j);
    }
}

void TRankingRun::Pause(int minMs, int maxMs)
{
    qvRankings::TEnginePauses &pauses = qvRankings::EnginePauses();
    // Wait gets the stop test as a callback. Pause raises nothing itself on a stop, so the callers
    // have to test for one afterwards.
    pauses.Wait(pauses.Draw(minMs, maxMs), [this] { return StopRequested(); });
}

void TRankingRun::WaitQueryDelay() { Pause(g_MinDelayQuery, g_MaxDelayQuery); }

void TRankingRun::WaitHomeDelay() { Pause(g_MinDelayHome, g_MaxDelayHome); }

void TRankingRun::WatchCancel(QWidget *progressOwner)
{
    FProgressOwner = progressOwner;
    if (progressOwner)
        progressOwner->installEventFilter(this);
}

bool TRankingRun::event(QEvent *event)
{
    // Reached when the run was started without an owner, as Start then makes the run itself the
    // progress window's FParent.
    if (event->type() == qv::WM_JOB_CANCEL) {
        Stop();
        return true;
    }
    return QObject::event(event);
}

bool TRankingRun::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the message from the owner, which would otherwise handle the Cancel as
    // well.
    if (watched == FProgressOwner && event->type() == qv::WM_JOB_CANCEL) {
        Stop();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qvRanking
