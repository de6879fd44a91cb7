#pragma once
// The ranking check of a project in engine-friendly mode. A run adds one pending query per
// checked keyword and checked engine to a new rank history entry and works through them one
// after another in the main thread: the engine's home page (through the next proxy when
// proxies are on), a random pause, then result pages through the Chromium page loader, each
// followed by a pause, until the project's MaxRankPages results are read. Every result on a
// host of the project's addresses (UserURLs) goes into the query (TopPosition, URLs as
// "%d=%s ") and into the ranking table. At the end the table and the project are saved.
//
// The ranking view owns one run for its lifetime (the proxy rotation carries over from run to
// run), calls Start from acStartQuery and Stop from acStopQuery, and follows the signals to
// show the queries. The shared progress window's Cancel stops the run: the run watches the
// progress window's owner for WM_JOB_CANCEL (and takes that message itself).
//
// Deliberate deviations from the run as first written:
// - Stop only asks the run to end. The run closes the ranking table and clears IsRunning once
//   it has unwound, so a query that completes after Stop is in the project and in the table
//   alike, and no run starts inside another;
// - a query whose result page fails both attempts ends tsFailed (the positions of the pages
//   read before are recorded). A failed load is one that gives no page, Chromium's own error
//   page or an HTTP error answer, or a page that still asks for a captcha (unattended runs get
//   it back unsolved); the same on the home page fails the query;
// - the top ranks of the project summary are computed at the end of every run, before the
//   project is saved;
// - after the run changes the process-wide proxy it lets the browser take the change with a
//   throwaway request: Chromium uses a new proxy only from its second request on.

#include "data/qvRankingTable.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class TEngineInfo;
class TEngineQueryItem;
class TEngineQueryItems;
class TfrmBrowserChromium;
class TQVProject;

namespace qvRanking {

// How the run sets the process-wide proxy; the program's are qv::SetSessionProxy and
// qv::ClearSessionProxy, tests record the calls.
struct TSessionProxy {
    std::function<bool(const QString &proxy)> Set;
    std::function<bool()> Clear;
};

class TRankingRun : public QObject {
    Q_OBJECT
public:
    explicit TRankingRun(QObject *parent = nullptr);
    ~TRankingRun() override;

    // The view's page loader (not owned, must outlive the run); without one the run makes a
    // hidden one of its own.
    void SetBrowser(TfrmBrowserChromium *browser);
    TfrmBrowserChromium *Browser();
    void SetSessionProxy(TSessionProxy proxy);
    // How the project is saved at the end of a run. The default writes the project's file
    // (TBaseComponentStorage::FileName) when it has one.
    void SetProjectSaver(std::function<void(TQVProject &)> saver);

    // acStartQueryExecute after the view's own steps: sets the project's MaxRankThreads, adds
    // the run's queries, opens the ranking table, shows the progress window (owned by
    // `progressOwner`, which may be none) and runs every query. Returns when the run has
    // ended; false, doing nothing, while a run is in progress.
    bool Start(TQVProject &project, const QStringList &keywords, const QList<TEngineInfo *> &engines,
               QWidget *progressOwner = nullptr);
    // acStopQueryExecute: every pending or active query becomes tsAborted and the run ends at
    // its next check.
    void Stop();

    bool IsRunning() const { return FRunning; }
    // The queries of the current (or last) run; owned by the project.
    TEngineQueryItems *QueryItems() const { return FCurrentQueryItems; }
    int CompletedQueries() const { return FCurrentURL; }
    // The proxy of the current query; empty on a direct connection.
    QString UsedProxy() const { return FUsedProxy; }

    // Shuffles the shared proxy list (qv ProxyList) when g_ProxyRandomize is set; the view
    // calls it whenever it is shown.
    void RandomizeProxies();
    // Prepares the connection of the next query and loads `homeURL`: with proxies, through the
    // next working proxy once the current one has served g_ProxyMaxRequests queries (loading
    // nothing while it serves); without, directly. Raises when the direct load fails.
    void CheckProxy(const QString &homeURL);
    void WaitQueryDelay();
    void WaitHomeDelay();
    // Lets the event loop run; raises qv::EAbort once Stop was asked for or the program ends.
    void CheckRunAbort();

signals:
    // The run's queries exist: the view reloads its history list and builds its query tree.
    void QueryItemsBuilt(TEngineQueryItems *items);
    // A query's status, error or results changed: repaint its node.
    void QueryItemChanged(TEngineQueryItem *item);
    // A result on one of the project's addresses: a child node of the query.
    void MatchFound(TEngineQueryItem *item, int position, const QString &url);
    // The run has ended and saved; IsRunning is false again.
    void RunFinished();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ExecuteAllQueries();
    void QueryEngine(TEngineQueryItem *item);
    bool LoadResultPage(TEngineQueryItem *item, const QString &url, QString &source);
    QString LoadPage(const QString &url);
    void CompleteQuery(TEngineQueryItem *item, bool failed);
    void FinishRun();
    void WatchCancel(QWidget *progressOwner);
    bool StopRequested() const;
    bool SetProxy(const QString &proxy);
    void ClearProxy();
    void SettleBrowserProxy();
    void Pause(int minMs, int maxMs);

    TQVProject *FProject = nullptr; // the project of the current run, not owned
    bool FRunning = false;
    bool FAborted = false;
    int FCurrentURL = 0;             // queries completed in this run
    int FMatches = 0;                // running result count of the current query
    double FCurrentPage = 0;         // page counter of the current query
    TEngineQueryItems *FCurrentQueryItems = nullptr; // owned by the project
    int FProxyUsageCount = 0;        // queries served since the current proxy was chosen
    int FCurrentProxy = -1;          // last proxy tried; -1 before the first
    bool FProxyChosen = false;
    QString FUsedProxy;
    QString FAppliedProxy;           // the process-wide proxy as the run last set it; empty: none
    qv::TRankingTable FTable;
    TSessionProxy FSessionProxy;
    std::function<void(TQVProject &)> FProjectSaver;
    QPointer<TfrmBrowserChromium> FBrowser;            // the view's, or FOwnBrowser
    std::unique_ptr<TfrmBrowserChromium> FOwnBrowser;
    QPointer<QWidget> FProgressOwner;
};

} // namespace qvRanking
