// The analyzer window, its run and the exchange with the site value service. The steps are in
// qvSVIAnalyzerSteps.cpp.

#include "qvSVIAnalyzer.h"

#include "qvSVIFactorTree.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvTextTable.h"
#include "engines/qvSiteMapWorker.h"
#include "host/qvShellHost.h"
#include "html/HTMLParser.h"
#include "model/qvClassesTypes.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace qvSVIAnalyzer {

namespace {

const QString kSVIAnalyzerUnit = QStringLiteral("qvSVIAnalyzer");

// Keeps the main window disabled while it lives; the analyzer stays usable.
class TMainWindowLock {
public:
    explicit TMainWindowLock(QWidget *analyzer) : FMain(qv::MainWindow())
    {
        if (FMain)
            FMain->setEnabled(false);
        // Disabling the main window disables the windows it owns too.
        analyzer->setEnabled(true);
    }
    ~TMainWindowLock()
    {
        // The QPointer is null when there was no main window or when it was destroyed while the
        // run processed events, so a deleted widget is not touched.
        if (FMain)
            FMain->setEnabled(true);
    }
    TMainWindowLock(const TMainWindowLock &) = delete;
    TMainWindowLock &operator=(const TMainWindowLock &) = delete;

private:
    QPointer<QWidget> FMain;
};

// The analyzer's copy of a project goes back to it; a run with failed factors marks it.
void HandBack(TsviProject &project, const TfrmSVIAnalyzer &window, TSVIOutcome outcome)
{
    project.Assign(*window.FProject);
    if (outcome == TSVIOutcome::Ignore)
        project.SetFailed(true);
}

} // namespace

TfrmSVIAnalyzer::TfrmSVIAnalyzer(QWidget *parent)
    : QDialog(parent), FProject(new TsviProject), FHosts(ReadSVIServiceHosts())
{
    setObjectName(QStringLiteral("frmSVIAnalyzer"));
    setWindowTitle(Text("Caption"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblMainInstruction = new QLabel(Text("lblMainInstruction"), this);
    lblMainInstruction->setWordWrap(true);
    lblKeyword = new QLabel(this);
    lblKeyword->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setValue(0);
    btnCancel = new QPushButton(Text("btnCancel"), this);
    btnCancel->setDefault(true);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSVIAnalyzer::btnCancelClick);

    // The browsers work out of sight: the window only tells how far the run is.
    WebBrowser = new TWebBrowser2(this);
    WebBrowser->SetDownloadOptions(TDownloadControlOptions(DownloadImages) | DontExecuteJava | DownloadInSilentMode);
    WebBrowser->hide();
    // A load that a new navigation cut short may still report its end: only the end of a load
    // that started after the navigation counts.
    connect(WebBrowser, &QWebEngineView::loadStarted, this, [this] {
        FBrowserLoading = true;
        FAwaitingLoadStart = false;
    });
    // The end of an older load can arrive while FAwaitingLoadStart is set: it clears
    // FBrowserLoading only, and FBrowserBusy stays. After the next loadStarted the flag is down,
    // and the end that follows clears FBrowserBusy and decides FBrowserFailed.
    connect(WebBrowser, &QWebEngineView::loadFinished, this, [this](bool ok) {
        FBrowserLoading = false;
        if (FAwaitingLoadStart)
            return;
        FBrowserBusy = false;
        FBrowserFailed = !ok;
    });
    frmBrowserChromium = new TfrmBrowserChromium(this);
    frmBrowserChromium->hide();
    HTMLParser = new THTMLParser(this);
    InitProject2(*FProject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMainInstruction);
    layout->addWidget(lblKeyword);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());
}

TfrmSVIAnalyzer::~TfrmSVIAnalyzer()
{
    delete FProject;
    // GetSiteAnalysis removes the former copy whenever it makes a new one, so only the last is
    // left to remove here.
    if (!FLocalCopy.isEmpty())
        QFile::remove(FLocalCopy);
}

QString TfrmSVIAnalyzer::Text(const char *key) const
{
    return qv::qvText(kSVIAnalyzerUnit, QString::fromLatin1(key));
}

void TfrmSVIAnalyzer::reject()
{
    btnCancelClick(); // Escape cancels the run; the window goes with its caller
}

// The window lives in the stack frame of AnalyzeSiteValue or AnalyzeSiteValues, so closing only
// asks for the cancel and the event is refused; the window stays until the run has unwound.
void TfrmSVIAnalyzer::closeEvent(QCloseEvent *event)
{
    btnCancelClick();
    event->ignore();
}

void TfrmSVIAnalyzer::ShowStatus(const QString &text)
{
    lblKeyword->setText(text);
    // Painted at once, since the step that follows may keep the main thread from its event loop.
    repaint();
}

QString TfrmSVIAnalyzer::SiteURL() const
{
    return FProject->GetURL();
}

void TfrmSVIAnalyzer::ProcessAndCheckAbort()
{
    QCoreApplication::processEvents();
    {
        QTimer wake; // ends the wait when no input comes
        wake.start(SVITimings().PauseWaitMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    // Cancel merely sets FAborted; the exception thrown here is what ends the run, unwinding
    // through Run to RunAnalysis.
    if (FAborted || QCoreApplication::closingDown())
        throw qv::EAbort();
}

void TfrmSVIAnalyzer::Wait(int ms)
{
    QCoreApplication::processEvents();
    PumpEventsFor(ms);
    QCoreApplication::processEvents();
}

// Turns whatever Run throws into Abort, so callers deal with an outcome and not with exceptions.
// FAborted is cleared first because one window can serve several sites. The cancel text goes into
// FLastError only after a Cancel; the program's end throws the same EAbort with FAborted false and
// leaves FLastError as it was.
TSVIOutcome TfrmSVIAnalyzer::RunAnalysis()
{
    FAborted = false;
    try {
        FModalResult = Run();
    } catch (...) {
        FModalResult = TSVIOutcome::Abort;
        if (FAborted)
            FLastError = qvSiteMapTypes::LinkCheckErrorText(qvSiteMapTypes::kErrorOperationAborted);
    }
    return FModalResult;
}

TSVIOutcome TfrmSVIAnalyzer::Run()
{
    InitHTTPClient();
    if (IsSiteValueFresh(FProject->GetLastUpdated(), NowAsDayNumber()))
        return TSVIOutcome::OK;
    // The results of both requests are not looked at: without an answer the project keeps its old
    // date, the test below fails again and the steps determine the values here.
    CheckURLExists();
    LoadDataFromServer();
    if (IsSiteValueFresh(FProject->GetLastUpdated(), NowAsDayNumber()))
        return TSVIOutcome::OK; // the service's values are recent enough

    // Whatever address the loaded data brought, the steps work on the one the caller gave.
    FProject->SetURL(FBaseURL);
    ProgressBar1->setRange(0, FProject->ItemsCount());
    ProgressBar1->setValue(0);
    using TStep = bool (TfrmSVIAnalyzer::*)();
    // GetSiteAnalysis has to stand before the six steps after it, which work on what it leaves in
    // FDocSource, FDoc, FLocalCopy, FBody and FImagesArea. The traffic rank page is kept in
    // FDocSource too, so the steps that load it must stay ahead of GetSiteAnalysis.
    static const TStep steps[] = {
        &TfrmSVIAnalyzer::GetGooglePageRank, &TfrmSVIAnalyzer::GetYahooRank,       &TfrmSVIAnalyzer::GetSiteAge,
        &TfrmSVIAnalyzer::GetSEOmozLinks,    &TfrmSVIAnalyzer::GetAlexaRank,       &TfrmSVIAnalyzer::GetAlexaReputation,
        &TfrmSVIAnalyzer::GetDomainAuthority, &TfrmSVIAnalyzer::GetSocialDELICIOUS, &TfrmSVIAnalyzer::GetSocialLinkARENA,
        &TfrmSVIAnalyzer::GetSiteAnalysis,   &TfrmSVIAnalyzer::GetHTMLCheck,       &TfrmSVIAnalyzer::GetNoFrames,
        &TfrmSVIAnalyzer::GetNoScripts,      &TfrmSVIAnalyzer::GetNoCSSs,          &TfrmSVIAnalyzer::GetSiteMapFiles,
        &TfrmSVIAnalyzer::GetTextToImages,
    };
    bool allDetermined = true;
    for (const TStep step : steps) {
        // The step stands left of && so that it runs even after an earlier failure; the other way
        // round, the first false would skip the later steps. One false is kept to the end.
        allDetermined = (this->*step)() && allDetermined;
        ProcessAndCheckAbort();
    }

    // Rating and date are set before PostDataToServer, which builds its body from the project.
    FProject->SetRating(FProject->GetRating());
    FProject->SetLastUpdated(NowAsDayNumber());
    ProcessAndCheckAbort();
    // Called on the control itself and not through NavigateBrowser, so the end of this load is not
    // waited for; the signal handlers still track it in FBrowserLoading.
    WebBrowser->Navigate(QStringLiteral("about:blank"));
    QCoreApplication::processEvents();
    if (!allDetermined)
        return TSVIOutcome::Ignore; // the service gets only complete determinations
    PostDataToServer();
    return TSVIOutcome::OK;
}

bool TfrmSVIAnalyzer::InitHTTPClient()
{
    HttpCli1.Settings.ProxyHost = g_HTTPProxy;
    HttpCli1.Settings.ProxyPort = g_HTTPProxyPort;
    HttpCli1.Settings.ProxyUserName = g_HTTPProxyUserName;
    HttpCli1.Settings.ProxyPassword = g_HTTPProxyPassword;
    return true;
}

// Sends a GET, or a POST when postBody is given; takeReply judges the answer and runs only when
// one came. The reason of a failure, from the client or from takeReply, goes to FErrorDesc and not
// to FLastError, which is what the callers get as ErrorText.
bool TfrmSVIAnalyzer::ServiceRequest(const char *statusKey, const char *verb, const QByteArray *postBody,
                                     const std::function<bool(const QByteArray &, QString &)> &takeReply)
{
    ShowStatus(Text(statusKey));
    const QString host = ExtractHost(SiteURL());
    const QString url = qvSVIService::RequestURL(FHosts.SiteValueServer, verb, host);
    QByteArray reply;
    QString error;
    const bool answered = postBody ? HttpCli1.Post(url, *postBody, reply, error) : HttpCli1.Get(url, reply, error);
    if (answered && takeReply(reply, error))
        return true;
    FErrorDesc = error;
    return false;
}

bool TfrmSVIAnalyzer::CheckURLExists()
{
    return ServiceRequest("IDS_24", qvSVIService::kCheckVerb, nullptr, [this](const QByteArray &reply, QString &error) {
        return qvSVIService::ApplyReply(reply, *FProject, error);
    });
}

bool TfrmSVIAnalyzer::LoadDataFromServer()
{
    return ServiceRequest("IDS_74", qvSVIService::kDataVerb, nullptr, [this](const QByteArray &reply, QString &) {
        // Taken whole or not at all: a refused value must not leave the reply's date behind.
        FProject->LoadXML(AnsiToString(reply).trimmed(), TsviProject::TLoad::WholeOrNothing);
        return true;
    });
}

bool TfrmSVIAnalyzer::PostDataToServer()
{
    const QByteArray body = qvSVIService::PostBody(*FProject, ExtractHost(SiteURL()));
    return ServiceRequest("IDS_76", qvSVIService::kPostVerb, &body, [this](const QByteArray &reply, QString &error) {
        return qvSVIService::ApplyReply(reply, *FProject, error);
    });
}

bool AnalyzeSiteValue(TsviProject &Project, QString &ErrorText)
{
    TfrmSVIAnalyzer window(qv::MainWindow());
    // Locals are destroyed in reverse order: the lock frees the main window, then this guard
    // copies the text while the analyzer still exists, then the analyzer goes. The guard also runs
    // on the early return.
    const auto handOverError = qScopeGuard([&] { ErrorText = window.FLastError; });
    window.FBaseURL = Project.GetURL();
    window.FProject->Assign(Project);
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" - ") + Project.GetURL());
    window.show();
    const TMainWindowLock lock(&window);
    const TSVIOutcome outcome = window.RunAnalysis();
    // After an Abort the half-finished copy is dropped and Project keeps its values.
    if (outcome == TSVIOutcome::Abort)
        return false;
    HandBack(Project, window, outcome);
    return true;
}

bool AnalyzeSiteValues(const TsviProjectsArray &Projects, QString &ErrorText)
{
    TfrmSVIAnalyzer window(qv::MainWindow());
    const auto handOverError = qScopeGuard([&] { ErrorText = window.FLastError; });
    window.show();
    const TMainWindowLock lock(&window);
    for (TsviProject *project : Projects) {
        window.FBaseURL = project->GetURL();
        window.FProject->Assign(*project);
        const TSVIOutcome outcome = window.RunAnalysis();
        // Sites before this one have already taken their results and keep them. An exception
        // inside a run ends up here as well as a Cancel, since RunAnalysis reports both as Abort.
        if (outcome == TSVIOutcome::Abort)
            throw qv::EAbort();
        HandBack(*project, window, outcome);
    }
    return true;
}

} // namespace qvSVIAnalyzer
