/*
 * Loads a site's pages through a page loader behind a small progress window and gathers what it
 * learns in a TProjectFacts. Single operations go through RunFetch, which opens a window for the
 * call, runs one or more steps on it and hands back an error text. Steps turn exceptions into a
 * bool and a stored reason. Cancel merely sets a flag, which WaitStep turns into EFetchAbort at
 * the next wait. The same window class also serves other jobs as a plain progress display, reached
 * through g_shared: show it first, then update it, then hide it.
 */
#include "qvFetchURL.h"

#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "dialogs/qvProgressBarRule.h"
#include "dialogs/qvStatusLine.h"
#include "host/qvShellHost.h"
#include "qvFetchPageLoader.h"
#include "web/qvVerifyURL.h"
#include "web/qvWebSettings.h"
#include "web/SEOmozAPI.h"
#include "web/ThisAndThatRanks.h"
#include "web/ThisAndThatURL.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace qv {

namespace {

const QString kFetchURLUnit = QStringLiteral("qvFetchURL");
// Becomes null by itself when the window is deleted, so a test of g_shared never meets a dead
// window.
QPointer<TfrmFetchURL> g_shared;
// While empty, PageLoader() builds the embedded browser's loader.
FetchPageLoaderFactory g_loaderFactory;
// The web utilities' clients and the data module's lookups, until the program installs others.
TSiteFactServices DefaultServices()
{
    TSiteFactServices s;
    s.pageRank = [](const QString &url) { return GetPageRank(url); };
    s.parseAlexaRank = [](const QString &page) { return ParseAlexaRank(page); };
    s.verifyURLOrFile = [](QString &url) { return VerifyURLOrFile(nullptr, url); };
    return s;
}

TFactLookups DefaultLookups()
{
    // DM is tested at each call, not when the lookup is built: g_lookups is initialised before
    // main() runs. Without a data module each lookup answers -1.
    auto viaDM = [](int (TDM::*lookup)(const QString &)) {
        return [lookup](const QString &text) { return DM ? (DM->*lookup)(text) : -1; };
    };
    return {viaDM(&TDM::CountryAbbrToID), viaDM(&TDM::LangAbbrToID), viaDM(&TDM::CategoryToID),
            viaDM(&TDM::SiteTypeToID)};
}

// Tests start without the link metrics clients, which would reach the outside service; the
// program installs DefaultSiteFactServices() at start.
TSiteFactServices g_services = DefaultServices();
TFactLookups g_lookups = DefaultLookups();

QString FetchURLText(const char *key, const QStringList &args = {}) { return FormatText(qvText(kFetchURLUnit, QString::fromLatin1(key)), args); }

// Handles the events that are already waiting and returns. This is how a click on Cancel gets
// through while a fetch holds the thread.
void PumpOnce() { QCoreApplication::processEvents(); }

// Disables the calling window for the time of a fetch operation and frees the fetch window.
class FetchSession {
public:
    explicit FetchSession(QWidget *owner, bool shared) : m_owner(owner), m_shared(shared)
    {
        // Without a parent the window does not share the disabled state its owner gets below, and
        // this session alone deletes it.
        m_window = new TfrmFetchURL(nullptr);
        if (shared)
            g_shared = m_window;
        if (m_owner)
            m_owner->setEnabled(false);
    }
    ~FetchSession()
    {
        // Events are pumped during a fetch, so the owner may be destroyed meanwhile; the QPointer
        // is null then.
        if (m_owner)
            m_owner->setEnabled(true);
        delete m_window;
        if (m_shared)
            g_shared = nullptr;
    }
    TfrmFetchURL *window() const { return m_window; }
    void ShowOpening(const QString &url)
    {
        SetStatusLine(m_window->lblStatus, FetchURLText("IDS_5", {url}));
        Show();
    }
    // Modal on top of the dialog that called: a window beside a modal dialog takes no input,
    // and its Cancel could not be pressed.
    void Show()
    {
        // Modality has to be set before show(); on a visible window it takes no effect until the
        // window is hidden and shown again.
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->show();
        m_window->repaint();
    }

private:
    QPointer<QWidget> m_owner;
    bool m_shared;
    TfrmFetchURL *m_window;
};

} // namespace

void SetFetchPageLoaderFactory(FetchPageLoaderFactory factory) { g_loaderFactory = std::move(factory); }
void SetSiteFactServices(TSiteFactServices services) { g_services = std::move(services); }

TSiteFactServices DefaultSiteFactServices()
{
    TSiteFactServices services = DefaultServices();
    services.subDomainMozRank = [](const QString &siteRoot) { return GetSubDomainMozRank(siteRoot); };
    services.domainAuthority = [](const QString &siteRoot) { return GetDomainAuthority(siteRoot); };
    return services;
}
TSiteFactServices CurrentSiteFactServices() { return g_services; }
void SetFactLookups(TFactLookups lookups) { g_lookups = std::move(lookups); }

TfrmFetchURL::TfrmFetchURL(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QApplication::applicationDisplayName());
    // The title bar gets no close button, which leaves Cancel and Esc as the user's ways to end a
    // job.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblMainInstruction = new QLabel(FetchURLText("lblMainInstruction"), this);
    lblMainInstruction->setWordWrap(true);
    lblStatus = NewStatusLine(this, true);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    btnCancel = new QPushButton(FetchURLText("btnCancel"), this);
    btnCancel->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMainInstruction);
    layout->addWidget(lblStatus);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
    connect(btnCancel, &QPushButton::clicked, this, &TfrmFetchURL::btnCancelClick);
}

// Set before members and child widgets go, so that WebBrowserProgressChange no longer touches the
// bar.
TfrmFetchURL::~TfrmFetchURL() { m_destroying = true; }

IFetchPageLoader *TfrmFetchURL::PageLoader()
{
    // Created on first use: a window that serves only as a progress display never starts a
    // browser.
    if (!m_loader) {
        m_loader = g_loaderFactory ? g_loaderFactory() : NewBrowserPageLoader();
        // A page's load fills the first half of the bar; the site facts the rest.
        m_loader->SetProgressHandler([this](int percent) { ShowStepsDone(qBound(0, percent, 100), 200); });
    }
    return m_loader.get();
}

void TfrmFetchURL::WaitStep()
{
    // Each wait handles events three times: before, during the 10 ms loop and after the repaint.
    // The flag is tested last, so a Cancel pressed during this wait ends this wait and not the
    // next one.
    PumpOnce();
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    repaint();
    PumpOnce();
    // Program shutdown raises the same exception with FAborted still false; RunStep then reports
    // the exception's own text instead of the cancel text.
    if (FAborted || QCoreApplication::closingDown())
        throw EFetchAbort();
}

void TfrmFetchURL::NavigateAndWait(const QString &url)
{
    PageLoader()->NavigateAndWait(url, [this] { WaitStep(); });
}

void TfrmFetchURL::btnCancelClick()
{
    // The flag comes before Stop(), so whoever returns from a wait because the load stopped
    // already finds it set. Nothing is thrown here, as an exception must not leave a slot through
    // Qt's event handling.
    FAborted = true;
    // Tests the member instead of calling PageLoader(), which would create a loader just to stop
    // it.
    if (m_loader)
        m_loader->Stop();
    PostJobMessage(FParent, WM_JOB_CANCEL, 0);
}

void TfrmFetchURL::reject()
{
    // QDialog::reject() is not called: the window stays until its job has ended. With Cancel
    // disabled, Esc does nothing.
    if (btnCancel->isEnabled())
        btnCancelClick();
}

void TfrmFetchURL::ShowStepsDone(int done, int total)
{
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(AdvanceBar(ProgressBar1->value(), done, total));
    repaint();
}

void TfrmFetchURL::WebBrowserProgressChange(int progress, int progressMax)
{
    if (m_destroying)
        return;
    if (progressMax > 0) {
        // The maximum goes first because QProgressBar ignores a value outside its range: for 150
        // of 200 on a bar that ends at 100, the value alone would be dropped.
        ProgressBar1->setMaximum(progressMax);
        ProgressBar1->setValue(qBound(0, progress, progressMax));
    }
}

// Runs one page step and keeps its exceptions from the caller. The cancel flag is cleared at the
// start, so an earlier cancel does not end this step. A cancel counts as failure only if it made
// the body throw.
bool TfrmFetchURL::RunStep(const std::function<void()> &body)
{
    FAborted = false;
    m_lastStepError.clear();
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        m_lastStepError = QString::fromStdString(e.what());
    } catch (...) {
        m_lastStepError = QStringLiteral("Unknown error");
    }
    // After a cancel the loader may fail with an error of its own, such as a stopped load; the
    // cancel text replaces it.
    if (FAborted) {
        FLastError = FetchURLText("IDS_Aborted");
        m_lastStepError = FLastError;
    }
    return false;
}

bool TfrmFetchURL::ScreenshotStep(const QString &url, const QString &fileName)
{
    return RunStep([&] {
        NavigateAndWait(url);
        PageLoader()->SavePicture(fileName);
        // The waits after the picture is written still check for a cancel, so one pressed
        // meanwhile fails the step.
        PageLoader()->Clear([this] { WaitStep(); });
        WaitStep();
    });
}

bool TfrmFetchURL::FullPageStep(const QString &url, const QString &screenshotFile, TProjectFacts &facts)
{
    return RunStep([&] {
        NavigateAndWait(url);
        PageLoader()->SavePicture(screenshotFile);
        // Must come before Clear(), which drops the document the facts are read from.
        ReadPageFacts(PageLoader()->Document(), g_lookups, g_Language, facts);
        // This callback pumps without raising: once the facts are read, a cancel no longer fails
        // the page step. FAborted stays set, though, and ends SiteFactsStep at its first wait.
        PageLoader()->Clear([] { PumpOnce(); });
    });
}

bool TfrmFetchURL::MetaStep(const QString &url, TProjectFacts &facts)
{
    return RunStep([&] {
        NavigateAndWait(url);
        ReadPageFacts(PageLoader()->Document(), g_lookups, g_Language, facts);
        // Unlike FullPageStep, a cancel here still fails the step, although the facts are already
        // filled in.
        PageLoader()->Clear([this] { WaitStep(); });
    });
}

bool TfrmFetchURL::SiteFactsStep(const QString &url, TProjectFacts &facts)
{
    // A service the program has no client for is left out; the others still run.
    m_lastStepError.clear();
    // Not run through RunStep, which would clear FAborted and so forget a cancel pressed at the
    // end of the page step. Each fact is stored as soon as it is known, so a later failure keeps
    // the earlier ones.
    try {
        const QString host = ExtractHost(url);
        auto wait = [this] { WaitStep(); };
        const auto step = [this](int done) {
            SetStatusLine(lblStatus, FetchURLText("IDS_SiteFacts"));
            // step(0) stands at 4 of 8, half the bar, and step(3) at 7 of 8. The page loads in
            // between report at most 100 of 200 and so do not move the bar, which never goes back.
            ShowStepsDone(4 + done, 8); // after the page's half of the bar
        };
        step(0);
        if (g_services.subDomainMozRank)
            facts.domainMozRank = g_services.subDomainMozRank(SiteRoot(url));
        WaitStep();
        if (g_services.pageRank)
            facts.pageRank = g_services.pageRank(url);
        // Drops the site's page, so its source cannot be taken for the answer of the service
        // loaded next.
        PageLoader()->Clear(wait);
        step(1);
        // The traffic rank site failing (an error page) leaves only its fact out; a cancel
        // still ends the step.
        try {
            NavigateAndWait(TrafficRankPageURL(g_TrafficRankServer, host));
            if (g_services.parseAlexaRank)
                facts.alexaRank = g_services.parseAlexaRank(PageLoader()->DocumentSource());
        } catch (const EFetchAbort &) {
            // This handler has to stand first: EFetchAbort is a std::exception too, and the next
            // handler would swallow the cancel.
            throw;
        } catch (const std::exception &) {
        }
        PageLoader()->Clear(wait);
        step(2);
        if (g_services.domainAuthority)
            facts.domainAuthority = g_services.domainAuthority(SiteRoot(url));
        WaitStep();
        step(3);
        const QString archive = ArchiveListingURL(g_WebArchiveServer, host);
        NavigateAndWait(archive);
        const std::optional<QDate> first = ParseArchiveFirstDate(PageLoader()->DocumentSource());
        if (!first) {
            // The listing loaded but held no date. The step counts as failed, yet the ranks found
            // above stay in facts.
            m_lastStepError = FetchURLText("IDS_NoArchiveDate", {archive});
            return false;
        }
        facts.siteAge = *first;
        return true;
    } catch (const EFetchAbort &) {
        FLastError = FetchURLText("IDS_Aborted");
        m_lastStepError = FLastError;
    } catch (const std::exception &e) {
        m_lastStepError = QString::fromStdString(e.what());
    } catch (...) {
        m_lastStepError = QStringLiteral("Unknown error");
    }
    return false;
}

QString UnreachableAddressText(const QString &url) { return FetchURLText("IDS_Unreachable", {url}); }

bool IsFetchableAddress(const QString &url)
{
    // An address without a scheme, such as a bare host name, has an empty one here and is refused.
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file")};
    return schemes.contains(QUrl(url.trimmed()).scheme(), Qt::CaseInsensitive);
}

TfrmFetchURL *SharedFetchWindow() { return g_shared.data(); }

bool ShowFetchProgress(QWidget *owner, const QString &caption, const QString &status)
{
    if (IsUnattended())
        return false;
    try {
        // A window that is still open is reused with new texts and an empty bar.
        if (!g_shared)
            g_shared = new TfrmFetchURL(MainWindow());
        TfrmFetchURL *w = g_shared;
        w->btnCancel->setEnabled(true);
        w->FParent = owner;
        w->setWindowTitle(caption);
        SetStatusLine(w->lblStatus, status);
        w->ProgressBar1->setMaximum(100);
        w->ProgressBar1->setValue(0);
        w->repaint();
        w->show();
        if (owner)
            owner->setEnabled(false);
        if (QWidget *main = MainWindow())
            main->setEnabled(false);
        // Disabling the main window disables its child windows too: Cancel stays usable.
        w->setEnabled(true);
        SetTaskbarProgress(0, 100, TaskbarState::Normal);
        PumpOnce();
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

constexpr qint64 kRepaintMs = 200;

void SetFetchProgress(const QString &status, const std::function<int(int current)> &bar)
{
    // Jobs may report progress without checking whether a window is open; the call then does
    // nothing.
    if (IsUnattended() || !g_shared)
        return;
    try {
        TfrmFetchURL *w = g_shared;
        SetStatusLine(w->lblStatus, status);
        w->ProgressBar1->setMaximum(100);
        w->ProgressBar1->setValue(bar(w->ProgressBar1->value()));
        SetTaskbarProgress(w->ProgressBar1->value(), 100, TaskbarState::Normal);
        // The texts follow every call; raising and painting at once waits 200 ms since the
        // last time: a crawl reports every page, and painting each cost more than the crawl.
        // Texts set in between are painted by the next pump of events.
        static QElapsedTimer lastPainted;
        // The timer is static and so shared by all callers. It is invalid at first, so the first
        // call paints at once: of calls at 0, 50 and 210 ms, the first and the third paint.
        if (lastPainted.isValid() && !lastPainted.hasExpired(kRepaintMs))
            return;
        lastPainted.start();
        w->raise();
        w->repaint();
    } catch (...) {
    }
}

} // namespace

void UpdateFetchProgress(const QString &status, int position, int max)
{
    SetFetchProgress(status, [&](int current) { return AdvanceBar(current, position, max); });
}

void FollowFetchProgress(const QString &status, int position, int max)
{
    // Ignores the current value: 50 of 100 shows 50, and when the total has grown, 60 of 200 shows
    // 30.
    SetFetchProgress(status, [&](int) { return qMax(0, BarPercent(position, max)); });
}

bool HideFetchProgress()
{
    if (IsUnattended())
        return false;
    if (!g_shared)
        return true;
    try {
        SetTaskbarProgress(0, 100, TaskbarState::None);
        if (QWidget *main = MainWindow())
            main->setEnabled(true);
        // FParent is null if the owner was destroyed during the job; the cast then yields null and
        // the step is skipped.
        if (auto *owner = qobject_cast<QWidget *>(g_shared->FParent.data()))
            owner->setEnabled(true);
        // This also empties g_shared, so the next ShowFetchProgress() makes a new window.
        delete g_shared.data();
    } catch (...) {
    }
    return true;
}

namespace {

// One fetch operation: its own shared window for the time of `step`, the error text handed back.
bool RunFetch(QWidget *owner, const QString &url, QString &errorText,
              const std::function<bool(TfrmFetchURL *)> &step)
{
    // A stored address may hold anything (a script address, a mail link): only pages load.
    if (!IsFetchableAddress(url)) {
        errorText = FetchURLText("IDS_WrongUrl");
        return false;
    }
    // Lives to the end of the function: every way out, an exception included, enables the owner
    // and deletes the window. The error texts must therefore be read before the return.
    FetchSession session(owner, true);
    session.ShowOpening(url);
    const bool ok = step(session.window());
    // A cancel names itself; any other failed page step hands back its reason.
    errorText = session.window()->FLastError;
    // FLastError is set by a cancel only, and is handed back even when the result is true:
    // FetchNewProjectData succeeds although its site facts were cancelled.
    if (!ok && errorText.isEmpty())
        errorText = session.window()->LastStepError();
    return ok;
}

} // namespace

bool FetchURLScreenshot(QWidget *owner, const QString &url, const QString &fileName, QString &errorText)
{
    return RunFetch(owner, url, errorText, [&](TfrmFetchURL *w) {
        const bool ok = w->ScreenshotStep(url, fileName);
        w->ShowStepsDone(1, 1);
        return ok;
    });
}

bool FetchNewProjectData(QWidget *owner, TProjectFacts &facts, const QString &url,
                         QString &errorText, const QString &screenshotFile)
{
    return RunFetch(owner, url, errorText, [&](TfrmFetchURL *w) {
        // Without the page there is nothing to base a project on, so the site facts are not asked
        // for.
        if (!w->FullPageStep(url, screenshotFile, facts))
            return false;
        w->ShowStepsDone(1, 2);
        w->SiteFactsStep(url, facts); // its own result does not count here
        w->ShowStepsDone(2, 2);
        return true;
    });
}

bool FetchProjectSiteFacts(QWidget *owner, TProjectFacts &facts, const QString &url, QString &errorText)
{
    // False also when only the archive date is missing; the other facts may be filled in all the
    // same.
    return RunFetch(owner, url, errorText, [&](TfrmFetchURL *w) { return w->SiteFactsStep(url, facts); });
}

bool FetchProjectMetaData(QWidget *owner, TProjectFacts &facts, const QString &url, QString &errorText)
{
    return RunFetch(owner, url, errorText, [&](TfrmFetchURL *w) { return w->MetaStep(url, facts); });
}

bool FetchBulkProjectsData(QWidget *owner, QList<TBulkProjectFetch> &projects, QStringList &log)
{
    // Not shared: progress calls of other code do not reach this window through g_shared.
    FetchSession session(owner, false);
    TfrmFetchURL *w = session.window();
    w->lblStatus->clear();
    session.Show();
    for (TBulkProjectFetch &project : projects) {
        PumpOnce();
        // Has to be tested before the next page step, because RunStep clears the flag.
        if (w->FAborted)
            return false;
        // A copy, because the address check may rewrite it; the project keeps the address it came
        // with.
        QString url = project.url;
        SetStatusLine(w->lblStatus, FetchURLText("IDS_5", {url}));
        try {
            if (!g_services.verifyURLOrFile || !g_services.verifyURLOrFile(url))
                throw std::runtime_error(UnreachableAddressText(url).toStdString());
            // A failed page step is a failure of this project, logged with its reason.
            const bool pageLoaded = w->FullPageStep(url, project.screenshotFile, project.facts);
            // Kept now, because SiteFactsStep clears the stored reason when it starts.
            const QString stepError = w->LastStepError();
            w->SiteFactsStep(url, project.facts);
            if (project.facts.keywords && !project.facts.keywords->isEmpty())
                project.facts.primaryKeyword = project.facts.keywords->first();
            // Thrown only after the site facts, so a project whose page failed still gets those,
            // and its failure is logged by the handler below.
            if (!pageLoaded)
                throw std::runtime_error(stepError.toStdString());
            log << FetchURLText("IDS_BulkOK", {url});
        } catch (const std::exception &e) {
            log << FetchURLText("IDS_BulkError", {url, QString::fromStdString(e.what())});
        }
    }
    return true;
}

} // namespace qv
