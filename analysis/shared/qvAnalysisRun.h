#pragma once
// The website analysis run: from "Start Analysis" to the saved result. It loads the start page
// into its own browser control, crawls the site for the technical checks, loads the competitor
// pages, runs every selected check of the project's analysis tree through the check table,
// classifies each result into the score bands (75 and above optimized; 50 to 74 a warning and
// below 50 an error, both not optimized; excluded by the project: excluded) and ends with the
// end steps, which run however the run ends: rating, summary, the project, the crawl
// ("technical.dat") and the ranking table saved. A normal end may add a snapshot and a report.
//
// Everything runs in the main thread, which keeps processing events between steps; only the
// crawl engine's workers run beside it. The progress window's Pause and Cancel reach the run
// as job messages (it is their owner). Which checks run follows the items' Checked flags (see
// qvAnalysisTree.h), so the run needs no window of its own. Unattended, nothing is asked or
// shown: a refusal or a failed start page raises with its message for the run's log.
//
// Deliberate deviations from the classic run:
// - Pause holds the run at its next WaitIfPaused as well as the crawl, not the crawl alone;
// - a start while the previous one is still unwinding after Stop is ignored;
// - the check that Stop cuts short ends aborted, not failed, so that it is not rated;
// - the HTML validator is the installed "tidy" program, whose absence refuses the start;
// - a page that got no answer at all (refused, unknown host) fails its load instead of being
//   analysed as the browser's error page;
// - copies of the start page and its style sheets are kept only at paths that stay inside the
//   analysis folder and do not name the program's own files (web/qvSiteCopyPath.h);
// - the findings below a check take no pause of their own while the tree is walked.

#include "qvAnalysisChecks.h"

#include "data/qvRankingTable.h"

#include <QElapsedTimer>
#include <QJsonValue>
#include <QObject>
#include <QVariant>

class TEngineInfo;
class TQVProject;
class TTop10Item;
class TWebBrowser2;
class TsviValueItem;

namespace qvSiteMapTypes {
class TLinkCheckManager;
class TXMLUrlItem;
} // namespace qvSiteMapTypes

namespace qvAnalysis {

class TAnalysisRun : public QObject {
    Q_OBJECT
public:
    explicit TAnalysisRun(TAnalysisCheckTable checks, QObject *parent = nullptr);
    ~TAnalysisRun() override;

    // The project analysed (the open project); nullptr when none is open. Not owned.
    TQVProject *Project() const { return FProject; }
    void SetProject(TQVProject *project) { FProject = project; }
    // The project's data folder + "Analysis/", where the run keeps its files.
    QString GetDataFolder() const;
    // The record of the analysed start page: item 0 of the project's top-ten list.
    TTop10Item *StartPage() const;

    // Check items of the start button's menu: a normal end saves a snapshot / writes a report.
    bool AutoHistory = false;
    bool AutoReport = false;

    // Analyses the open project's site; returns when the run has ended. Without a project, with
    // an address that does not validate or without the HTML validator: a warning (interactive)
    // and a silent abort (qv::EAbort), unattended an error with the message.
    void acStartAnalysisExecute();
    // Saves the current analysis as a snapshot, starts a fresh one, hands the project to every
    // view again, then runs it.
    void acStartNewAnalysisExecute();
    // Ends the run at its next pause point; unfinished checks show as aborted.
    void acStopAnalysisExecute();

    bool IsRunning() const { return FRunning; }
    // A start has not returned yet (after Stop it is still unwinding).
    bool IsBusy() const { return FBusy; }
    // The closing summary: how many checks ran, erred and warned.
    QString SummaryText() const;

    // The steps; the checks call the browser and pause steps themselves.
    void AnalyzeItem(TsviValueItem *Item);
    // The pause point: lets the waiting events run and holds while paused; raises qv::EAbort
    // after Stop or when the program is ending. Cheap when nothing waits, so the checks call it
    // per page or per link list.
    void WaitIfPaused();
    // Waits ms (at least one pass), pausing and stopping at the pause point all the while.
    // The polling loops (a page loading, the crawl) call it with a few milliseconds.
    void Delay(int ms);
    // Loads the address into the browser and waits for it (g_Timeout seconds; a page still
    // loading then is used as far as it got, one with nothing yet raises "Timeout"). Uncached
    // asks for a fresh answer.
    void BrowseAndWait(const QString &URL, bool Uncached = false);
    // The browser's document as HTML; empty when it cannot be read. Raises "Page larger than
    // N MB" for a document of more characters than MaxPageBytes().
    QString GetBrowserSource();
    bool LoadCurrentProject();
    bool LoadStartPage();
    void ScanWebsite();
    void LoadTop10Pages();
    // Whether a crawled page is left out of the per-page checks: too deep, not HTML, not answered
    // with an OK status, or on another host.
    bool IsXMLItemToSkip(const qvSiteMapTypes::TXMLUrlItem *Page) const;

    // Run state; the checks read and add to it.
    bool FRunning = false;
    bool FAborted = false;
    bool FPaused = false;
    int FItemsCount = 0;    // checks processed
    int FErrorsCount = 0;   // checks ending below 50
    int FWarningsCount = 0; // checks ending from 50 to 74
    TsviValueItem *FActiveItem = nullptr;
    QString FLastError;
    int FLastErrorCode = 0;
    TEngineInfo *FEngine = nullptr; // not owned
    QString FKeyword;
    QString FTempHTML;              // the last result page of the ranking and submission checks
    QJsonValue FJSONValue;          // the last answer of the page speed service
    bool FLocalProject = false;

    qvSiteMapTypes::TLinkCheckManager *LinkCheckManager; // owned: the crawl of group 0x100
    // The off-screen window that loads the start and competitor pages, made at its first use:
    // Chromium's processes start with it, which an idle program should not pay for.
    TWebBrowser2 *WebBrowser();
    TWebBrowser2 *FWebBrowser = nullptr;                 // owned
    qv::TRankingTable cdUserPositions{qv::TRankingRowKey::Query};

signals:
    // An item's values changed: its node is to be repainted.
    void ItemChanged(TsviValueItem *item);
    // The tree shows a running (false) or a finished (true) analysis.
    void TreeViewChanged(bool finished);
    // Running, or which actions are possible, changed.
    void StateChanged();
    // The snapshots may have changed: history lists reload.
    void HistoryChanged();
    // A run in the window ended normally: the closing summary is due (SummaryText).
    void Completed();

protected:
    bool event(QEvent *e) override;

private:
    friend class TEndSteps;

    void StartSteps();
    void Walk(int selectedCount);
    void RunEndSteps();
    void AfterNormalEnd();
    void SaveProject();
    // Warns (interactive) and aborts silently; unattended raises with the text.
    [[noreturn]] void Refuse(const QString &text) const;
    [[noreturn]] void RefuseMissingTidy() const;
    void NavigateBlank();
    QVariant EvaluateInPage(const QString &script);
    void SaveStyleSheets(const QStringList &addresses);
    void LoadCompetitorPage(int index);
    void ShowBrowserProgress(int progress);
    // Runs events, waiting up to ms for the first one.
    void WaitForEvents(int ms);

    TAnalysisCheckTable FChecks;
    TQVProject *FProject = nullptr; // not owned
    bool FBusy = false;
    QElapsedTimer FPumped; // since the pause point last ran events
};

// Whether the HTML validation program the crawl runs ("tidy") is installed.
bool IsHTMLValidatorInstalled();

} // namespace qvAnalysis
