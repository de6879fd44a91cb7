// The page analysis: Start Analysis, Re-Scan, Custom Analysis, Reanalyze, AnalyseURL and Stop
// on the page engine, scoring each page as the engine reports it complete.

#include "qvAnalyzer2Run.h"

#include "qvAnalyzer2Checks.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <exception>

#include <time.h>

namespace qvAnalyzer {

namespace {

// The longest the progress window of a page run waits for the run's first page.
constexpr int kProgressShowDelayMs = 50;

// Pages the engine reports in these states carry facts to score.
bool IsScorable(const TXMLUrlItem &record)
{
    return record.Status == tsCompleted || record.Status == tsSkipNOINDEX;
}

// Milliseconds of the system's coarse clock: read before each check of each page, to pump
// events every 10 ms or so, where the precise clock's read costs more than some checks.
qint64 CoarseMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

QString KeywordsUsedText(const QStringList &keywords) { return keywords.join(QLatin1String(", ")); }

TAnalyzerRun::TAnalyzerRun(QWidget *window)
    : QObject(window), SiteCheckManager(new TSiteCheckManager(this)), SiteCheckManagerExt(new TSiteCheckManager(this)),
      SiteCheckManagerTop10(new TSiteCheckManager(this)), vtLinkChecker(new TCrawlTreeModel(this)), FWindow(window)
{
    if (window)
        window->installEventFilter(this);
    // Bound from the start: AnalyseURL may come before the view was set up for a project.
    SiteCheckManager->SetVirtualTree(vtLinkChecker);
    SiteCheckManager->OnScanStarted = [this](QObject *) { SiteCheckScanStarted(); };
    SiteCheckManager->OnScanCompleted = [this](QObject *) { SiteCheckScanCompleted(); };
    SiteCheckManager->OnURLProcessed = [this](QObject *, const QString &url) { SiteCheckURLProcessed(url); };
    SiteCheckManager->OnUpdateTreeNode = [this](QObject *, TCrawlTreeModel *, TTreeNode *node) {
        SiteCheckUpdateTreeNode(node);
    };
}

TAnalyzerRun::~TAnalyzerRun()
{
    // The engines' callbacks must not reach a run being taken apart.
    for (TSiteCheckManager *manager : {SiteCheckManager, SiteCheckManagerExt, SiteCheckManagerTop10}) {
        manager->OnScanStarted = nullptr;
        manager->OnScanCompleted = nullptr;
        manager->OnURLProcessed = nullptr;
        manager->OnUpdateTreeNode = nullptr;
        manager->Stop();
    }
}

TTreeNode *TAnalyzerRun::LastSelected() const
{
    return FLastSelected ? SiteCheckManager->NodeOf(qobject_cast<TCollectionItem *>(FLastSelected.data())) : nullptr;
}

void TAnalyzerRun::CheckCancel()
{
    const qint64 now = CoarseMilliseconds();
    // Not from inside a pump: a page reported meanwhile is scored in it, and its checks pumping
    // again would nest one page inside the other without end on a slow crawl.
    if (now - FLastPump >= 10 && !FPumping) {
        FLastPump = now;
        FPumping = true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FPumping = false;
    }
    if (FAborted || QCoreApplication::closingDown())
        throw qv::EAbort();
}

void TAnalyzerRun::ConfigureSiteCheckManager()
{
    TSiteCheckManager &m = *SiteCheckManager;
    m.SetBaseURL(qvCustomScan::ScanSettings().ScanURL);
    qvCrawler::ApplyScanLimits(m);
    m.ValidHTMLExtensions = g_ValidHTMLExtensions;
    m.SetVirtualTree(vtLinkChecker);
    // The analyzer scores the site's own pages: outside links are neither listed nor fetched,
    // whatever the scan settings say.
    m.ShowExternalLinks = false;
    m.CheckExternalLinks = false;
}

void TAnalyzerRun::BeginPageRun()
{
    FAborted = false;
    FRunning = true;
    // From here the run's own address decides whether its pages are the project's.
    FHoldsSavedState = false;
    Call(FHooks.RefreshActions);
    FCurrentURL = 0;
}

void TAnalyzerRun::acAnalyzeExecute()
{
    BeginPageRun();
    if (TQVProject *project = CurrentProject())
        qvCrawler::CopyProjectScanSettings(project);
    Call(FHooks.StorePageKeywords);
    acNewAnalysisExecute();
}

void TAnalyzerRun::acNewAnalysisExecute()
{
    BeginPageRun();
    const bool sameSite = SiteCheckManager->IsBaseURL(qvCustomScan::ScanSettings().ScanURL);
    ConfigureSiteCheckManager();
    if (sameSite) {
        SiteCheckManager->Reanalyze();
    } else {
        SiteCheckManager->Start();
        // A fresh crawl of the project's own site makes a new start page record: it takes the
        // project's keywords before it is scored, else the page's meta keywords would stand in.
        TQVProject *project = CurrentProject();
        if (project && SiteCheckManager->IsBaseURL(project->GetURL()))
            AssignProjectToRootPage();
    }
    if (FRunning)
        ShowProgressSoon();
    Call(FHooks.RefreshDetails);
}

void TAnalyzerRun::ShowProgressSoon()
{
    // Taken now, while the first page is on its way: the first text loads the text table.
    FProgressCaption = AnalyzerText("IDS_Scanning");
    FProgressPending = true;
    QTimer::singleShot(kProgressShowDelayMs, this, [this] { ShowPendingProgress(); });
}

void TAnalyzerRun::ShowPendingProgress()
{
    if (!FProgressPending)
        return;
    FProgressPending = false;
    if (FRunning)
        qv::ShowFetchProgress(FWindow, FProgressCaption, QString());
}

void TAnalyzerRun::acStartCustomScanExecute()
{
    if (qvCustomScan::RunCustomScanDialog())
        acNewAnalysisExecute();
}

void TAnalyzerRun::acReanalyzeExecute()
{
    TTreeNode *node = FHooks.SelectedNode ? FHooks.SelectedNode() : nullptr;
    TXMLUrlItem *record = node ? node->Record.As<TXMLUrlItem>() : nullptr;
    if (!record)
        return;
    // A stop of an earlier run must not leave this page's checks unscored.
    FAborted = false;
    try {
        Call(FHooks.StorePageKeywords);
        ConfigureSiteCheckManager();
        qv::ShowFetchProgress(FWindow, AnalyzerText("IDS_Scanning"), record->Loc);
        SiteCheckManager->MaxScanLevel = 0;
        SiteCheckManager->RescanItem(record);
    } catch (const std::exception &) {
        // The page keeps what it had.
    }
    qv::HideFetchProgress();
}

void TAnalyzerRun::AnalyseURL(const QString &AURL, const QString &AKeyword)
{
    BeginPageRun();
    Call(FHooks.StorePageKeywords);
    TSiteCheckManager &m = *SiteCheckManager;
    vtLinkChecker->Clear();
    m.ClearList();
    m.SetBaseURL(AURL);
    m.MaxScanLevel = 0;
    m.MaxPagesCount = 1;
    // Under the engine's own form of the address, so that its re-analysis finds the record.
    TXMLUrlItem *record = m.NewNode(m.GetBaseURL(), nullptr);
    record->PrimaryKeyword = AKeyword;
    record->Status = tsPending;
    Call(FHooks.ShowWebsitePage);
    m.Reanalyze();
    if (FHooks.SelectNode && vtLinkChecker->TopLevelCount() > 0)
        FHooks.SelectNode(vtLinkChecker->TopLevel(0));
}

void TAnalyzerRun::acStopExecute()
{
    FAborted = true;
    try {
        if (SiteCheckManager->Scanning) {
            SiteCheckManager->Stop();
            QCoreApplication::processEvents();
        }
        TXMLUrlItems *records = SiteCheckManager->GetXMLUrlItems();
        for (int i = records->Count() - 1; i >= 0; --i) {
            TXMLUrlItem *record = records->GetItem(i);
            if (record->Status == tsPending || record->Status == tsActive)
                record->Status = tsAborted;
        }
    } catch (const std::exception &) {
        // The run ends below whatever the engine did.
    }
    FRunning = false;
    Call(FHooks.RefreshActions);
}

void TAnalyzerRun::WMJobCancel()
{
    acStopExecute();
    QCoreApplication::processEvents();
}

bool TAnalyzerRun::event(QEvent *e)
{
    if (e->type() == qv::WM_JOB_CANCEL) {
        WMJobCancel();
        return true;
    }
    return QObject::event(e);
}

bool TAnalyzerRun::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == FWindow && e->type() == qv::WM_JOB_CANCEL) {
        WMJobCancel();
        return true;
    }
    return QObject::eventFilter(watched, e);
}

void TAnalyzerRun::ScoreChecks(TXMLUrlItem *record, bool initialize)
{
    record->OptimKeywordsUsed = KeywordsUsedText(record->OptimKeywords);
    const auto cancel = [this] { CheckCancel(); };
    for (TsviValueItem *group : *record->GetOptimizationItems())
        for (TsviValueItem *check : *group->GetSubItems()) {
            check->XMLItem = record;
            if (initialize)
                InitializeItem(check);
            AnalyzeItem(check, cancel);
        }
}

void TAnalyzerRun::ScorePage(TXMLUrlItem *record)
{
    ScoreChecks(record, false);
    record->UpdateRating();
}

void TAnalyzerRun::SiteCheckUpdateTreeNode(TTreeNode *node)
{
    try {
        TXMLUrlItem *record = node ? node->Record.As<TXMLUrlItem>() : nullptr;
        if (record && IsScorable(*record))
            ScorePage(record);
        if (node)
            vtLinkChecker->NodeChanged(node);
    } catch (...) {
        // A page that cannot be scored keeps its earlier values.
    }
}

void TAnalyzerRun::SiteCheckURLProcessed(const QString &url)
{
    ++FCurrentURL;
    // After this page's delivery, which starts the pages it found.
    if (FProgressPending)
        QTimer::singleShot(0, this, [this] { ShowPendingProgress(); });
    qv::FollowFetchProgress(url, FCurrentURL, SiteCheckManager->GetXMLUrlItems()->Count());
}

void TAnalyzerRun::SiteCheckScanStarted()
{
    TTreeNode *selected = FHooks.SelectedNode ? FHooks.SelectedNode() : nullptr;
    FLastSelected = selected ? selected->Record.Item() : nullptr;
    Call(FHooks.RefreshActions);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAnalyzerRun::RemoveFailedPages()
{
    try {
        QList<TTreeNode *> nodes;
        vtLinkChecker->ForEach([&](TTreeNode *node) { nodes.append(node); });
        TXMLUrlItems *records = SiteCheckManager->GetXMLUrlItems();
        for (qsizetype i = nodes.size() - 1; i >= 1; --i) {
            TTreeNode *node = nodes[i];
            TXMLUrlItem *record = node->Record.As<TXMLUrlItem>();
            if (record && record->Status == tsFailed && record->InLinkStore().Count() == 0 && node->Children.empty())
                SiteCheckManager->DeleteURL(records->IndexOf(record));
        }
    } catch (const std::exception &) {
        // What could not be removed stays listed.
    }
}

void TAnalyzerRun::SiteCheckScanCompleted()
{
    FProgressPending = false;
    RemoveFailedPages();
    FRunning = false;
    if (HoldsProjectPages())
        SaveAnalysisDataOrWarn();
    qv::HideFetchProgress();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Call(FHooks.RefreshActions);
    try {
        Call(FHooks.PopulateURLs);
        Call(FHooks.SortTree);
        if (FHooks.SelectNode && LastSelected())
            FHooks.SelectNode(LastSelected());
    } catch (const std::exception &) {
        if (FHooks.SelectNode && vtLinkChecker->TopLevelCount() > 0)
            FHooks.SelectNode(vtLinkChecker->TopLevel(0));
    }
    Call(FHooks.RefreshDetails);
    qv::PlayEventSound(qv::seAnalysisComplete);
}

QStringList TAnalyzerRun::PageAddresses() const
{
    QStringList addresses;
    for (const TXMLUrlItem *record : *SiteCheckManager->GetXMLUrlItems())
        addresses << record->Loc;
    return addresses;
}

} // namespace qvAnalyzer
