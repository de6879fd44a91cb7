#include "browser/WebBrowser2.h"

#include "browser/qvBrowserRuntime.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// The text last handed to the controls' profile: one for the whole process.
QString &ProcessUserAgent()
{
    static QString text;
    return text;
}

// A page that keeps quiet: nothing a script asks for opens a dialog.
class TSilentPage : public QWebEnginePage {
public:
    TSilentPage(TWebBrowser2 *browser) : QWebEnginePage(BrowserControlProfile(), browser), FBrowser(browser) {}

protected:
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && FBrowser->OnBeforeNavigate && !FBrowser->OnBeforeNavigate(url))
            return false;
        if (isMainFrame)
            FBrowser->ApplyUserAgent();
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    TWebBrowser2 *FBrowser;  // owns this page
};

bool IsNetworkScheme(const QUrl &url)
{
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
        bool block = offline && IsNetworkScheme(info.requestUrl());
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMedia:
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
    auto *silentPage = new TSilentPage(this);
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
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                    !AOptions.testAnyFlags(TDownloadControlOptions(DownloadVideos) | DownloadBGSounds));
}

void TWebBrowser2::ApplyUserAgent()
{
    if (FUserAgent == ProcessUserAgent())
        return;
    ProcessUserAgent() = FUserAgent;
    BrowserControlProfile()->setHttpUserAgent(FUserAgent);
}

void TWebBrowser2::Navigate(const QString &AUrl)
{
    ApplyUserAgent();
    load(QUrl(AUrl));
}
