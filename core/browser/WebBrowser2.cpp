/*
 * Wraps a web engine view whose page opens no script dialogs and whose requests are filtered by
 * download flags. The Navigate calls pass through StartNavigation, which sets the user agent and
 * then lets the page's watch start the load; the page in turn can refuse a navigation before it
 * happens. SetDownloadOptions feeds one set of flags to both the request interceptor and the page
 * settings. All controls share one profile, so the user agent is applied again whenever another
 * control has changed it. Reading the HTML and printing wait for asynchronous answers.
 */
#include "browser/WebBrowser2.h"

#include "browser/qvBrowserAnswer.h"
#include "browser/qvBrowserRuntime.h"

#include <QEventLoop>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <memory>


namespace {

// The text last handed to the controls' profile: one for the whole process.
QString &ProcessUserAgent()
{
    static QString text;
    return text;
}

// A page that keeps quiet: nothing a script asks for opens a dialog.
class TSilentPage : public TWatchedPage {
public:
    TSilentPage(TWebBrowser2 *browser) : TWatchedPage(BrowserControlProfile(), browser), FBrowser(browser) {}

protected:
    // Scripts carry on as if the user had dismissed the dialog: confirm gets false and prompt gets
    // no text.
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // The veto comes first, so a refused navigation neither changes the shared user agent nor
        // emits a signal.
        if (FBrowser->OnBeforeNavigate && !FBrowser->OnBeforeNavigate(url, isMainFrame))
            return false;
        // Navigations that did not come through StartNavigation, such as a clicked link, also need
        // this control's agent in the shared profile. Frames inside the page leave it alone.
        if (isMainFrame)
            FBrowser->ApplyUserAgent();
        const bool accepted = TWatchedPage::acceptNavigationRequest(url, type, isMainFrame);
        if (accepted && isMainFrame)
            emit FBrowser->MainFrameNavigation(url, type);
        return accepted;
    }

private:
    TWebBrowser2 *FBrowser;  // owns this page
};

bool IsNetworkScheme(const QUrl &url)
{
    // QUrl gives the scheme in lower case, so plain comparisons are enough.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
           || scheme == QLatin1String("ws") || scheme == QLatin1String("wss");
}

} // namespace

// Holds back what the download-control flags exclude: media, frames, or the network at all.
class TWebBrowser2Interceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    TDownloadControlOptions Options;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const bool offline = Options.testAnyFlags(TDownloadControlOptions(ForceOfflineMode) | WorkOffline);
        // Offline mode stops network schemes only: with WorkOffline set an https page is blocked,
        // while a file address still loads. The cases below can add a block but never lift this
        // one.
        bool block = offline && IsNetworkScheme(info.requestUrl());
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
            // The media type covers both video and sound, so either flag lets both through; media
            // is held back only when neither is set.
            block = block || !Options.testAnyFlags(TDownloadControlOptions(DownloadVideos) | DownloadBGSounds);
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
            block = block || Options.testFlag(DontDownloadFrame);
            break;
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
            block = block || !Options.testFlag(DownloadImages);
            break;
        default:
            break;
        }
        if (block)
            info.block(true);
    }
};

QString TWebBrowser2::DefaultUserAgent()
{
    return QStringLiteral("Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko");
}

TWebBrowser2::TWebBrowser2(QWidget *AOwner) : QWebEngineView(AOwner)
{
    // The order matters: SetDownloadOptions at the end writes to the interceptor and to the
    // settings of page(), so both must be in place by then.
    auto *silentPage = new TSilentPage(this);
    FWatch = silentPage->Watch;
    FInterceptor = new TWebBrowser2Interceptor(this);
    silentPage->setUrlRequestInterceptor(FInterceptor);
    setPage(silentPage);
    FUserAgent = DefaultUserAgent();
    SetDownloadOptions(DefaultDownloadOptions);
}

TWebBrowser2::~TWebBrowser2()
{
    // The page goes first: it still refers to the interceptor.
    delete page();
}

void TWebBrowser2::SetDownloadOptions(TDownloadControlOptions AOptions)
{
    FDownloadControlOptions = AOptions;
    FDownloadOptionValue = quint32(AOptions.toInt());
    FInterceptor->Options = AOptions;
    QWebEngineSettings *s = page()->settings();
    s->setAttribute(QWebEngineSettings::AutoLoadImages, AOptions.testFlag(DownloadImages));
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !AOptions.testFlag(DontExecuteScripts));
    s->setAttribute(QWebEngineSettings::PluginsEnabled,
                    !AOptions.testAnyFlags(TDownloadControlOptions(DontExecuteJava) | DontExecuteActiveX));
    // Media may start by itself as soon as one of the two media flags is set, matching the
    // interceptor's rule.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                    !AOptions.testAnyFlags(TDownloadControlOptions(DownloadVideos) | DownloadBGSounds));
}

void TWebBrowser2::ApplyUserAgent()
{
    // Compares with what the profile was last given, not with this control's own last text. If
    // control A sets its agent, B then sets another and A navigates again, the texts differ and
    // A's is put back.
    if (FUserAgent == ProcessUserAgent())
        return;
    ProcessUserAgent() = FUserAgent;
    BrowserControlProfile()->setHttpUserAgent(FUserAgent);
}

void TWebBrowser2::StartNavigation(const QUrl &AUrl, const std::function<void()> &ALoad)
{
    // ALoad must run before Start returns, because two of the callers pass lambdas that refer to a
    // request on their own stack.
    ApplyUserAgent();
    FWatch->Start(AUrl, ALoad);
}

void TWebBrowser2::Navigate(const QString &AUrl)
{
    const QUrl url(AUrl);
    StartNavigation(url, [this, url] { load(url); });
}

void TWebBrowser2::Navigate(const QString &AUrl, const QByteArray &APostData, const QString &AHeaders)
{
    // Without a body or headers this is a plain load, so it goes to the other overload and is not
    // sent as a POST.
    if (APostData.isEmpty() && AHeaders.trimmed().isEmpty()) {
        Navigate(AUrl);
        return;
    }
    QWebEngineHttpRequest request(QUrl(AUrl), QWebEngineHttpRequest::Post);
    request.setPostData(APostData);
    for (const QString &line : AHeaders.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            request.setHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1());
    }
    StartNavigation(request.url(), [this, &request] { load(request); });
}

void TWebBrowser2::NavigateUncached(const QString &AUrl)
{
    QWebEngineHttpRequest request{QUrl(AUrl)};
    request.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    request.setHeader(QByteArrayLiteral("Pragma"), QByteArrayLiteral("no-cache"));
    StartNavigation(request.url(), [this, &request] { load(request); });
}

void TWebBrowser2::Stop() { stop(); }

QString TWebBrowser2::DocumentHTML(int ATimeoutMs)
{
    // Shared with the callback, so HTML that arrives after the timeout is still written to a
    // living object.
    auto answer = std::make_shared<TBrowserAnswer>();
    page()->toHtml([answer](const QString &html) { answer->Set(html); });
    answer->Wait(this, ATimeoutMs);
    return answer->Value().toString();
}

bool PrintWebView(QWebEngineView *AView, QPrinter *APrinter)
{
    // Stays false unless the view reports success. Printing is asynchronous, so the local loop
    // keeps this call, and with it the caller's printer, alive until printFinished arrives.
    bool printed = false;
    QEventLoop wait;
    QObject::connect(AView, &QWebEngineView::printFinished, &wait, [&](bool success) {
        printed = success;
        wait.quit();
    });
    AView->print(APrinter);
    wait.exec();
    return printed;
}

void PaintPreviewWith(QPrintPreviewDialog &ADialog, QObject *AContext, std::function<void(QPrinter *)> APrint)
{
    QObject::connect(&ADialog, &QPrintPreviewDialog::paintRequested, AContext,
                     [&ADialog, print = std::move(APrint)](QPrinter *target) {
                         // Printing runs a nested event loop, in which the user could otherwise
                         // change or close the preview while its pages are being painted. The
                         // guard enables the dialog again even if print throws.
                         ADialog.setEnabled(false);
                         const auto enable = qScopeGuard([&ADialog] { ADialog.setEnabled(true); });
                         print(target);
                     });
}

bool TWebBrowser2::PrintTo(QPrinter *APrinter) { return PrintWebView(this, APrinter); }

bool TWebBrowser2::Print(bool APrompt)
{
    QPrinter printer;
    if (APrompt) {
        QPrintDialog dialog(&printer, window());
        // Cancelling the dialog returns false, the same answer as a failed print.
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PrintTo(&printer);
}

void TWebBrowser2::PrintPreview()
{
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer, window());
    PaintPreviewWith(dialog, this, [this](QPrinter *target) { PrintTo(target); });
    dialog.exec();
}
