// The duplicate finder's crawl in the analysis progress dialog, then the comparison of every
// pair of HTML pages one pair per turn of the event loop.

#include "qvDuplicateFinder.h"

#include "dialogs/qvAnalysProgress.h"
#include "engines/qvCrawlViewTools.h"
#include "host/qvShellHost.h"
#include "qvDuplicateFinderViewBrowser.h"
#include "qvDuplicateFinderViewGrid.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "data/qvTextTable.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>

namespace qvDuplicateFinder {

using namespace qvSiteMapTypes;
using qv::qvText;

namespace {

const QString kDuplicateFinderViewRunUnit = QStringLiteral("qvDuplicateFinder");
constexpr int kStatusPanel = 1;
constexpr int kAnalysisCompleteSound = 2;

QString DuplicateFinderViewRunText(const char *key)
{
    return qvText(kDuplicateFinderViewRunUnit, QString::fromLatin1(key));
}

// Keeps the order of the records, so a page's index in the grid is also its record's index.
QList<TGridPage> PagesOf(const TXMLUrlItems &records)
{
    QList<TGridPage> pages;
    for (int i = 0; i < records.Count(); ++i) {
        const QString address = records.GetItem(i)->Loc;
        // The path as crawled: "/" stays "/", not the default page the server may not have.
        const QString path = URLPath(address, QString());
        pages << TGridPage{address, path.isEmpty() ? QStringLiteral("/") : path};
    }
    return pages;
}

} // namespace

// The engine drives the view through these three callbacks: the start opens the progress dialog,
// each address refreshes the grid, and the end leads on to the comparison.
void TfrmDuplicateFinder::ConnectEngine()
{
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FManager->OnScanStarted = [this](QObject *) { ScanStarted(); };
    FManager->OnScanCompleted = [this](QObject *) { ScanCompleted(); };
    FManager->OnURLProcessed = [this](QObject *, const QString &url) { URLProcessed(url); };
}

bool TfrmDuplicateFinder::Attach(int AView)
{
    FReport->ViewAttached();
    ShowStatus();
    return TQVCustomForm::Attach(AView);
}

bool TfrmDuplicateFinder::Deattach()
{
    // Cancel ends a comparison; the crawl is stopped and waited for afterwards in either case.
    if (FComparing)
        Cancel();
    return qvCrawler::StopCrawlAndWait(*FManager);
}

void TfrmDuplicateFinder::CloseProject()
{
    ClearResults();
    FReport->SetProject(nullptr);
    FProject = nullptr;
    UpdateActions();
}

void TfrmDuplicateFinder::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    FReport->SetProject(AProject);
    UpdateActions();
}

void TfrmDuplicateFinder::ClearResults()
{
    FGrid->Clear();
    FManager->ClearList();
    FManager->SetBaseURL(QString());
    // A step that still arrives finds no run and finishes instead of comparing pages that are
    // gone.
    FRun.reset();
    FMenuPage = -1;
    FOriginalPane->setTabText(0, DuplicateFinderViewRunText("IDS_10"));
    FCopyPane->setTabText(0, DuplicateFinderViewRunText("IDS_11"));
    for (TPinnedBrowser *browser : {wbOriginal, wbCopy})
        if (!browser->Page().isEmpty())
            browser->ShowPage(QString());
    ShowStatus();
}

void TfrmDuplicateFinder::UpdateActions()
{
    // Crawl and comparison are one job to the user, so a new scan and the exports wait until both
    // are over.
    const bool busy = FManager->Scanning || FComparing;
    const bool pages = FGrid->PageCount() > 0;
    acStartScan->setEnabled(!busy);
    acCustomScan->setEnabled(!busy);
    acLinkNavigate->setEnabled(pages);
    acLinkCopy->setEnabled(pages);
    acExportCSV->setEnabled(pages && !busy);
    acExportExcel->setEnabled(pages && !busy);
    acExportHTML->setEnabled(PageControl->currentIndex() == 1 && !FReport->ShownFile().isEmpty());
}

void TfrmDuplicateFinder::StartScan(bool fromCustomScan)
{
    // A custom scan names its own site; "Start Scan" crawls the project's.
    if (!FProject && !fromCustomScan) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), DuplicateFinderViewRunText("IDS_NoProject"));
        return;
    }
    if (FManager->Scanning || FComparing)
        return;
    // Must precede ScanAddressFits and ApplyScanSettings, so that they see the project's settings;
    // a custom scan keeps those already chosen.
    if (!fromCustomScan)
        qvCrawler::CopyProjectScanSettings(FProject);
    if (!qvCrawler::ScanAddressFits())
        return;
    // Empties the manager's base address too, so it has to run before ApplyScanSettings and before
    // GetBaseURL is read for the left pane.
    ClearResults();
    FAborted = false;
    FPaused = false;
    qvCrawler::ApplyScanSettings(*FManager);
    if (acViewOriginal->isChecked())
        wbOriginal->ShowPage(FManager->GetBaseURL());
    // Set after ApplyScanSettings so that these values win over the general scan settings. Pages
    // of other types are crawled as well and are dropped in StartComparison.
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FManager->HTMLPagesOnly = false;
    FManager->SkipNoFollow = false;
    FManager->ReportLinks = qvCrawler::LinkTagsOfNames(g_LinksToScan);
    FManager->ClearList();
    FManager->SetPaused(false);
    try {
        FManager->Start();
    } catch (const std::exception &e) {
        // No completion will follow a failed start, so the form is made usable here.
        setEnabled(true);
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
    UpdateActions();
}

void TfrmDuplicateFinder::ScanStarted()
{
    FCurrentURL = 0;
    UpdateActions();
    QCoreApplication::processEvents();
    qv::ShowAnalysisProgress(this, windowTitle(), DuplicateFinderViewRunText("IDS_21"));
}

void TfrmDuplicateFinder::URLProcessed(const QString &url)
{
    ++FCurrentURL;
    const int records = FManager->GetXMLUrlItems()->Count();
    // Each processed address rebuilds the whole grid; no similarities are lost, as the comparison
    // starts after the crawl.
    FGrid->SetPages(PagesOf(*FManager->GetXMLUrlItems()));
    // The crawl's share grows with the addresses done but also with the records found: 40 done
    // with 99 records gives 40 * 25 / 100 = 10. The added 1 avoids a division by zero.
    qv::UpdateAnalysisProgress(url, DuplicateFinderViewRunText("IDS_21"), FCurrentURL, records, FCurrentURL * 25 / (records + 1), 50, false);
}

void TfrmDuplicateFinder::ScanCompleted()
{
    FManager->Stopped = true;
    // FComparing is set below before the timer fires, so the view counts as busy in between and a
    // second completion does not start a second comparison.
    if (FComparing)
        return;
    // The engine reports the end from inside its own bookkeeping: compare on the next turn.
    FComparing = true;
    QTimer::singleShot(0, this, &TfrmDuplicateFinder::StartComparison);
}

void TfrmDuplicateFinder::StartComparison()
{
    // A cancelled crawl also passes through FinishComparison, which clears FComparing and hides
    // the dialog.
    if (FAborted) {
        FinishComparison();
        return;
    }
    // A crawl that ended while paused leaves the comparison paused, and the engine free for
    // the next crawl.
    FPaused = FManager->Paused();
    FManager->SetPaused(false);
    qv::UpdateAnalysisProgress(QString(), DuplicateFinderViewRunText("IDS_15"), 0, 100, 50, 100, true);
    TXMLUrlItems &records = *FManager->GetXMLUrlItems();
    // Runs backwards so that a deletion does not shift the records still to be visited. The type
    // is searched for, not compared, so "text/html; charset=utf-8" counts as HTML.
    for (int i = records.Count() - 1; i >= 0; --i)
        if (!records.GetItem(i)->ContentType->contains(QLatin1String("text/html"), Qt::CaseInsensitive))
            FManager->DeleteURL(i);
    // Texts and grid pages are both taken after the deletions and in record order, so the pair
    // numbers of the run fit the grid's rows and columns.
    QList<TComparedText> texts;
    for (int i = 0; i < records.Count(); ++i)
        texts << ComparedText(records.GetItem(i)->DecodedContent());
    FGrid->SetPages(PagesOf(records));
    // Each column as wide as its path, at least as a full percentage, at most 100 pixels.
    const QFontMetrics metrics = vtGrid->horizontalHeader()->fontMetrics();
    // Where a full percentage needs 52 pixels, a path of 10 pixels gets a column of 52 and one of
    // 200 pixels gets 100.
    const int percent = metrics.horizontalAdvance(SimilarityText(100)) + 12;
    for (int c = 0; c < FGrid->PageCount(); ++c)
        vtGrid->setColumnWidth(c, std::min(std::max(metrics.horizontalAdvance(FGrid->Page(c).Path) + 16, percent), 100));
    FRun = std::make_unique<TSimilarityRun>(texts);
    // No row has this number, so the first step reports its progress.
    FShownRow = -1;
    FStep->start();
}

// Compares one pair and starts FStep again, which keeps the window responsive between pairs. Each
// return without a restart ends the chain or leaves it to SetPausedFromDialog.
void TfrmDuplicateFinder::CompareNextPair()
{
    if (!FComparing)
        return;
    if (FAborted || !FRun || FRun->Done()) {
        FinishComparison();
        return;
    }
    if (FPaused)
        return; // resuming starts the next step
    const int pages = FGrid->PageCount();
    // The dialog is updated once per row, not per pair. The comparison fills the upper half of the
    // bar: row 3 of 9 pages gives 3 * 50 / 10 + 50 = 65.
    if (const int row = FRun->Row(); row != FShownRow) {
        FShownRow = row;
        qv::UpdateAnalysisProgress(FGrid->Page(row).Address, DuplicateFinderViewRunText("IDS_15"), row, pages, row * 50 / (pages + 1) + 50, 100,
                                   true);
        // The dialog's update lets the user's Pause or Cancel through: they count before the pair.
        if (!FComparing || FPaused)
            return;
        if (FAborted) {
            FinishComparison();
            return;
        }
    }
    // Step compares the pair and returns its indexes; the result is then read from the run's
    // matrix and shown in both mirrored cells.
    const auto [i, j] = FRun->Step();
    FGrid->SetSimilarity(i, j, FRun->Matrix()[size_t(i)][size_t(j)]);
    FStep->start();
}

void TfrmDuplicateFinder::FinishComparison()
{
    // Cancel and a waiting step can both lead here; the second call does nothing.
    if (!FComparing)
        return;
    FStep->stop();
    // Cleared before processEvents below, so events handled there find the comparison ended.
    FComparing = false;
    FPaused = false;
    setEnabled(true);
    qv::HideAnalysisProgress();
    QCoreApplication::processEvents();
    qv::PlayEventSound(kAnalysisCompleteSound);
    UpdateActions();
    ShowStatus();
}

void TfrmDuplicateFinder::SetPausedFromDialog(bool paused)
{
    // While crawling the pause belongs to the engine; StartComparison takes it over into FPaused.
    if (FManager->Scanning) {
        FManager->SetPaused(paused);
        return;
    }
    FPaused = paused;
    // A step already waiting goes on by itself, and starting it again would restart its wait.
    // Without FRun the comparison has not been set up, so there is nothing to resume.
    if (!paused && FComparing && FRun && !FStep->isActive())
        FStep->start();
}

void TfrmDuplicateFinder::Cancel()
{
    // Set before events are processed, so a step that runs there already sees it. The states are
    // read afterwards because those events may have changed them.
    FAborted = true;
    QCoreApplication::processEvents();
    if (FManager->Scanning)
        FManager->Stop();
    // A paused comparison has no step waiting that would notice.
    else if (FComparing && FPaused)
        FinishComparison();
}

// The dialog's buttons arrive as events; a nonzero wParam pauses and zero resumes.
bool TfrmDuplicateFinder::event(QEvent *e)
{
    if (e->type() == qv::WM_JOB_PAUSE) {
        SetPausedFromDialog(static_cast<qv::TJobEvent *>(e)->wParam() != 0);
        return true;
    }
    if (e->type() == qv::WM_JOB_CANCEL) {
        Cancel();
        return true;
    }
    return TQVCustomForm::event(e);
}

QString TfrmDuplicateFinder::StatusText() const
{
    QString text = DuplicateFinderViewRunText("IDS_74");
    // Each turn replaces the first "%d" still left, so the page count fills the first place and
    // the critical count the second.
    for (int value : {FGrid->PageCount(), CriticalCount(FGrid->Similarities())})
        text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(value));
    return text;
}

void TfrmDuplicateFinder::ShowStatus()
{
    qv::SetStatusText(kStatusPanel, StatusText());
}

} // namespace qvDuplicateFinder
