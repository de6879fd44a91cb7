// The run's frame: start, the walk over the tree, one check, stop, pause and the end steps.

#include "qvAnalysisRun.h"

#include "qvAnalysisCatalogue.h"
#include "qvAnalysisTree.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvRunMode.h"
#include "app/qvUtilsSystem.h"
#include "app/qvViewCommands.h"
#include "app/qvViewRegistry.h"
#include "browser/WebBrowser2.h"
#include "data/qvSharedTexts.h"
#include "dialogs/qvAnalysProgress.h"
#include "engines/qvLinkCheckManager.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatHttp.h"
#include "web/qvUtilsText.h"
#include "web/qvVerifyURL.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

// Drives a website analysis from the start command to the saved result, all in one call that keeps
// processing events between its steps. The start command checks that a run is possible, prepares
// state and progress, loads the start page, then walks groups and their checks, with each selected
// check run through the check table. Stop and pause only set flags from inside that event
// processing; the pause point reads them and unwinds the run by raising qv::EAbort. A guard object
// makes the end steps run on the normal way and on an exception alike, while the snapshot and
// report follow a normal end only.
Q_LOGGING_CATEGORY(lcAnalysisRun, "qv.analysis.run")

namespace qvAnalysis {

using qvSiteMapTypes::TLinkCheckManager;

namespace {

constexpr int kOptimizedFrom = 75;
constexpr int kWarningFrom = 50;
// Longest single wait while paused or in Delay; a longer value makes those loops look at their
// flags and clock less often when no events arrive.
constexpr int kPauseWaitMs = 10;
constexpr int kPumpIntervalMs = 5;

QString ApplicationTitle() { return QCoreApplication::applicationName(); }

} // namespace

// Runs the end steps however the run leaves its scope: Finish on the normal way (a failed
// save then raises), the destructor when an exception unwinds the run (a failed save is
// logged; the run's own failure is the one that is reported).
class TEndSteps {
public:
    explicit TEndSteps(TAnalysisRun &run) : FRun(run) {}
    TEndSteps(const TEndSteps &) = delete;
    TEndSteps &operator=(const TEndSteps &) = delete;
    ~TEndSteps()
    {
        if (FDone)
            return;
        try {
            FRun.RunEndSteps();
        } catch (const std::exception &e) {
            qCWarning(lcAnalysisRun).noquote() << "The end steps of a stopped analysis failed:" << e.what();
        }
    }
    void Finish()
    {
        // Set before the steps run: if they raise, the destructor then finds the work done and
        // does not run them a second time.
        FDone = true;
        FRun.RunEndSteps();
    }

private:
    TAnalysisRun &FRun;
    bool FDone = false;
};

// Searches the executable path anew at each call, so a tool installed while the program runs is
// found at the next start.
bool IsHTMLValidatorInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty(); }

TAnalysisRun::~TAnalysisRun()
{
    delete FWebBrowser;
    delete LinkCheckManager;
}

// Empty without a project. The result ends with a slash, so callers append a bare file name, as
// RunEndSteps does for the crawl file.
QString TAnalysisRun::GetDataFolder() const
{
    return FProject ? GetProjectDataFolder(FProject) + QStringLiteral("Analysis/") : QString();
}

TTop10Item *TAnalysisRun::StartPage() const
{
    return FProject && !FProject->GetTop10Items()->IsEmpty() ? FProject->GetTop10Items()->GetItem(0) : nullptr;
}

// The order of the values is fixed by the placeholders of the text: processed, errors, warnings.
// Processed also counts checks that failed or were passed over as excluded, so it can exceed the
// number that produced a result.
QString TAnalysisRun::SummaryText() const
{
    return qv::FormatText(AnalysisText("IDS_172"), {QString::number(FItemsCount), QString::number(FErrorsCount),
                                                    QString::number(FWarningsCount)});
}

void TAnalysisRun::Refuse(const QString &text) const
{
    if (qv::IsUnattended())
        throw std::runtime_error(text.toStdString());
    qv::AskUser(qv::TAskKind::Warning, ApplicationTitle(), text);
    throw qv::EAbort();
}

void TAnalysisRun::RefuseMissingTidy() const
{
    const QString title = AnalysisText("IDS_TidyMissingTitle");
    const QString text = AnalysisText("IDS_TidyMissingText");
    if (qv::IsUnattended())
        throw std::runtime_error((title + u' ' + text).toStdString());
    qv::AskUser(qv::TAskKind::Error, title, text);
    throw qv::EAbort();
}

void TAnalysisRun::acStartAnalysisExecute()
{
    if (FBusy)
        return;
    if (!FProject)
        Refuse(AnalysisText("IDS_55"));
    // A message box shows the address cut; an unattended run's error logs it whole.
    const QString url = FProject->GetURL();
    const QString shownURL = qv::IsUnattended() ? url : CutForDisplay(url);
    if (IsBeyondRequestLength(url))
        Refuse(qv::TooLongAddressText(shownURL));
    QString address = url;
    if (!qv::VerifyURLOrFile(qv::MainWindow(), address))
        Refuse(qv::FormatText(AnalysisText("IDS_WrongURL2"), {shownURL}));
    if (!IsHTMLValidatorInstalled())
        RefuseMissingTidy();

    // Every refusal comes before this point, so a refused start leaves the flags, counters and
    // item states as they were. The guard is declared before the end steps object and therefore
    // destroyed after it: the run still counts as busy while the end steps work, and a second
    // start is ignored until then.
    FBusy = true;
    const auto unbusy = qScopeGuard([this] {
        FBusy = false;
        emit StateChanged();
    });
    StartSteps();
    TEndSteps endSteps(*this);
    QDir().mkpath(GetDataFolder());
    FItemsCount = FErrorsCount = FWarningsCount = 0;
    int selected = 0;
    for (TsviValueItem *group : *FProject->AnalysisItem()->GetItems())
        for (TsviValueItem *check : *group->GetSubItems())
            if (IsCheckSelected(check)) {
                // Pending marks what this run still has to do; acStopAnalysisExecute looks for
                // this status to find the checks it must show as aborted. The count becomes the
                // total of the progress display.
                check->SetStatus(visPending);
                ++selected;
            }
    qv::UpdateAnalysisProgress(QString(), QString(), -1, -1, 0, selected, false);
    if (!LoadCurrentProject()) {
        TSiteAnalysisItem *analysis = FProject->AnalysisItem();
        QString message;
        // A false result has two causes, told apart by the flag: the user stopped, which needs no
        // message, or the page failed to load, which is reported with FLastError. Both leave by an
        // exception, so the end steps run through the destructor and AfterNormalEnd is skipped.
        if (FAborted) {
            analysis->SetStatus(visAborted);
        } else {
            message = AnalysisText("IDS_139") + u' ' + FLastError;
            if (!qv::IsUnattended())
                qv::AskUser(qv::TAskKind::Warning, ApplicationTitle(), message);
            analysis->SetStatus(visFailed);
        }
        emit HistoryChanged();
        if (qv::IsUnattended() && !message.isEmpty())
            throw std::runtime_error(message.toStdString());
        throw qv::EAbort();
    }
    FProject->AnalysisItem()->SetStatus(visActive);
    emit StateChanged();
    qv::RefreshCaption();
    Walk(selected);
    // Must come before AfterNormalEnd, because the end steps set the date and the rating that the
    // snapshot is to hold. A failed save raises here, and then neither snapshot nor report is
    // made.
    endSteps.Finish();
    AfterNormalEnd();
}

void TAnalysisRun::StartSteps()
{
    FProject->AnalysisItem()->SetStatus(visActive);
    emit TreeViewChanged(false);
    // The flags are reset before events are processed below; a Stop arriving in that pass would
    // otherwise be wiped out. The crawl engine's own pause is lifted too, as it may be left over
    // from an earlier run.
    FAborted = false;
    FRunning = true;
    FPaused = false;
    LinkCheckManager->SetPaused(false);
    emit StateChanged();
    qv::ShowAnalysisProgress(this, AnalysisText("IDS_138"), QString());
    QCoreApplication::processEvents();
    // Opens the ranking table update that RunEndSteps closes with EndUpdateRankingData.
    cdUserPositions.BeginUpdateRankingData(GetProjectDataFolder(FProject));
}

void TAnalysisRun::Walk(int selectedCount)
{
    int started = 0;
    for (TsviValueItem *group : *FProject->AnalysisItem()->GetItems()) {
        if (!HasTreeNode(group))
            continue;
        WaitIfPaused();
        const bool groupSelected = IsGroupSelected(group);
        if (groupSelected) {
            // A group's shared material is fetched once, before its checks, which work on it: the
            // crawl for the technical group, the top-ten pages for the ranking and home page
            // groups. Other groups need no preparation.
            switch (group->GetID()) {
            case kGroupTechnical:
                ScanWebsite();
                break;
            case kGroupRanking:
            case kGroupHomePage:
                LoadTop10Pages();
                break;
            default:
                break;
            }
            group->SetStatus(visCompleted);
            emit ItemChanged(group);
        }
        group->SetChecked(groupSelected);
        for (TsviValueItem *check : *group->GetSubItems()) {
            if (!HasTreeNode(check))
                continue;
            WaitIfPaused();
            const bool selected = IsCheckSelected(check);
            if (selected) {
                // The counter rises before the check runs, so with 12 selected checks the first
                // one is shown as 1 of 12.
                qv::UpdateAnalysisProgress(QString(), QString(), -1, -1, ++started, selectedCount, false);
                AnalyzeItem(check);
            }
            check->SetChecked(selected);
            // Findings have no check box of their own.
            for (TsviValueItem *finding : *check->GetSubItems())
                finding->SetChecked(false);
        }
    }
}

void TAnalysisRun::AnalyzeItem(TsviValueItem *Item)
{
    FActiveItem = Item;
    qv::UpdateAnalysisProgress(Item->GetTitle(), QString(), -1, -1, -1, -1, false);
    Item->SetRecommendation(AnalysisText("IDS_179"));
    Item->SetRecCase(0);
    // Such an item is not run: it gets the full value of 100 and counts as processed, but neither
    // as error nor as warning.
    if (Item->GetOptimizationStatus() == osExcluded || !Item->GetIncludeInReport()) {
        Item->SetValue(100);
        Item->SetStatus(visCompleted);
        Item->SetReady(true);
        ++FItemsCount;
        emit ItemChanged(Item);
        return;
    }
    const bool excluded = FProject->IsItemExcluded(Item);
    try {
        Item->SetStatus(visActive);
        emit ItemChanged(Item);
        WaitIfPaused();
        // Placeholder that stays when the check succeeds without setting data of its own; a
        // failure clears it below.
        Item->SetData(AnalysisText("ID_NoData"));
        const TAnalysisCheck *check = FChecks.Find(Item->GetID());
        if (!check)
            throw std::runtime_error(AnalysisText("IDS_CheckMissing").toStdString());
        (*check)(*this, *Item);
        Item->SetStatus(visCompleted);
        Item->SetReady(true);
        // A check excluded by the project is still run and keeps its value, but is not classed by
        // score and leaves both counters alone.
        if (excluded) {
            Item->SetOptimizationStatus(osExcluded);
        } else if (const int value = Item->GetValue(); value < kOptimizedFrom) {
            Item->SetOptimizationStatus(osNotoptimized);
            // The conditional picks the counter to raise: a value of 74 or 50 adds a warning, 49
            // an error, while 75 never gets here.
            ++(value >= kWarningFrom ? FWarningsCount : FErrorsCount);
        } else {
            Item->SetOptimizationStatus(osOptimized);
        }
    } catch (const std::exception &e) {
        Item->SetData(QString());
        // A check that Stop cut short has not failed: it stays aborted, like those after it,
        // and its value, still the one from before, is not rated.
        if (!excluded)
            Item->SetStatus(FAborted ? visAborted : visFailed);
        // Read as UTF-8 because the texts raised in this class are encoded that way by
        // toStdString. The exception ends here, so one failing check does not end the walk; after
        // Stop, the next pause point raises again.
        FLastError = QString::fromUtf8(e.what());
    }
    ++FItemsCount;
    emit ItemChanged(Item);
}

void TAnalysisRun::WaitIfPaused()
{
    // The checks call this per page: events run at most every few milliseconds, which keeps
    // the window and Pause/Stop prompt without costing the checks their time.
    if (!FPumped.isValid() || FPumped.hasExpired(kPumpIntervalMs) || FPaused) {
        QCoreApplication::processEvents();
        FPumped.start();
    }
    // Resuming or stopping arrives as an event handled inside this wait, which changes the flags
    // the loop tests. Stop ends the loop even while paused, and the test below then raises.
    while (FPaused && !FAborted && !QCoreApplication::closingDown())
        WaitForEvents(kPauseWaitMs);
    if (FAborted || QCoreApplication::closingDown())
        throw qv::EAbort();
}

void TAnalysisRun::WaitForEvents(int ms)
{
    QTimer wake; // ends the wait when no input comes
    wake.setSingleShot(true);
    wake.start(std::max(0, ms));
    // This call blocks until some event comes, so without the timer an idle program would hang
    // here. The second call takes whatever else has queued up meanwhile.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

void TAnalysisRun::Delay(int ms)
{
    QElapsedTimer clock;
    clock.start();
    do {
        // Waits in slices so that Stop is noticed early: without other events, Delay(25) waits
        // about 10, 10 and 5 ms. The lower bound of 0 covers a clock that passed ms since the loop
        // test. Time spent paused counts towards ms.
        WaitForEvents(int(std::min<qint64>(kPauseWaitMs, std::max<qint64>(0, ms - clock.elapsed()))));
        WaitIfPaused();
    } while (clock.elapsed() < ms);
}

void TAnalysisRun::acStopAnalysisExecute()
{
    // Only requests the end: this runs nested in the run's own event processing, and the run
    // unwinds at its next pause point. FBusy therefore stays true after this method returns,
    // though FRunning is already false.
    FAborted = true;
    if (LinkCheckManager->Scanning)
        LinkCheckManager->Stop();
    QCoreApplication::processEvents();
    if (FProject) {
        TSiteAnalysisItem *analysis = FProject->AnalysisItem();
        analysis->SetStatus(visAborted);
        TsviValueItems *groups = analysis->GetItems();
        for (int g = groups->Count() - 1; g >= 0; --g) {
            TsviValueItems *checks = groups->GetItem(g)->GetSubItems();
            for (int c = checks->Count() - 1; c >= 0; --c) {
                TsviValueItem *check = checks->GetItem(c);
                // Finished and failed checks keep their status and results.
                if (check->GetStatus() == visPending || check->GetStatus() == visActive) {
                    check->SetStatus(visAborted);
                    emit ItemChanged(check);
                }
            }
        }
    }
    qv::RefreshCaption();
    FRunning = false;
    emit StateChanged();
}

bool TAnalysisRun::event(QEvent *e)
{
    if (e->type() == qv::WM_JOB_PAUSE) {
        // A parameter of 1 pauses, any other value resumes. The crawl is told as well, since its
        // workers do not pass through WaitIfPaused.
        FPaused = static_cast<qv::TJobEvent *>(e)->wParam() == 1;
        LinkCheckManager->SetPaused(FPaused);
        return true;
    }
    if (e->type() == qv::WM_JOB_CANCEL) {
        acStopAnalysisExecute();
        return true;
    }
    return QObject::event(e);
}

void TAnalysisRun::RunEndSteps()
{
    qv::PlayEventSound(qv::seAnalysisComplete);
    TSiteAnalysisItem *analysis = FProject ? FProject->AnalysisItem() : nullptr;
    if (analysis) {
        analysis->SetDate(NowAsDayNumber());
        analysis->SetStatus(visCompleted);
    }
    emit TreeViewChanged(true);
    FRunning = false;
    qv::HideAnalysisProgress();
    // Holds the first save failure until the ranking update is closed and the views are told, so
    // that a failed save cannot skip those steps.
    std::exception_ptr failure;
    if (analysis) {
        analysis->UpdateRating();
        FProject->UpdateSubmissionRec();
        FProject->UpdateSummary();
        qv::RefreshCaption();
        // Each file is saved even when one before it failed; the first failure is reported.
        try {
            SaveProject();
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            LinkCheckManager->SaveToFile(GetDataFolder() + QStringLiteral("technical.dat"));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    cdUserPositions.EndUpdateRankingData();
    emit StateChanged();
    if (failure)
        std::rethrow_exception(failure);
}

void TAnalysisRun::SaveProject()
{
    if (qv::SaveOpenProject())
        return;
    // No main window saves the project (tests, tools): the run saves it itself.
    if (!FProject->GetFileName().isEmpty())
        FProject->SaveToFile(FProject->GetFileName());
}

void TAnalysisRun::AfterNormalEnd()
{
    // An unattended run saves the snapshot and asks for the report whatever the two options say.
    // The snapshot comes before HistoryChanged, so the lists that reload on it find the new file.
    if (AutoHistory || qv::IsUnattended())
        FProject->SaveCurrentAnalysis(GetDataFolder());
    emit HistoryChanged();
    if (AutoReport || qv::IsUnattended()) {
        if (auto *optimization = qv::FindViewAs<qv::IOptimizationCommands>(qv::kViewOptimization)) {
            optimization->GenerateAnalysisReport();
            optimization->LoadHistory();
        }
    }
    if (!qv::IsUnattended())
        emit Completed();
}

void TAnalysisRun::acStartNewAnalysisExecute()
{
    if (FBusy)
        return;
    if (!FProject)
        Refuse(AnalysisText("IDS_55"));
    QDir().mkpath(GetDataFolder());
    // The order matters: the old analysis is saved before the fresh one takes its place, and the
    // tree is rebuilt before the start because Walk passes over items without a tree node.
    FProject->SaveCurrentAnalysis(GetDataFolder());
    FProject->StartNewAnalysis();
    RebuildAnalysisTree(*FProject);
    qv::InitializeProject();
    acStartAnalysisExecute();
}

} // namespace qvAnalysis
