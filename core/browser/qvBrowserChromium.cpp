#include "browser/qvBrowserChromium.h"

#include "browser/qvBrowserRuntime.h"
#include "browser/qvGoogleCaptchaChromium.h"
#include "browser/qvNavigationWatch.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSplitter>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <stdexcept>

namespace {

const char kBlankPage[] = "about:blank";
// What Chromium serialises for a page without content.
const char kEmptyDocument[] = "html><head></head><body></body></html>";
const char kCaptchaMarker[] = "captcha-form";

} // namespace

TBrowserTimings &BrowserTimings()
{
    static TBrowserTimings timings;
    return timings;
}

void PumpEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TfrmBrowserChromium::TfrmBrowserChromium(QWidget *AOwner)
    : QWidget(AOwner), FAlive(std::make_shared<bool>(true))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splDevTools = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splDevTools);
    BrowserWindow = new QWebEngineView(splDevTools);
    auto *page = new TWatchedPage(BrowserProfile(), this);
    FPage = page;
    FWatch = page->Watch;
    BrowserWindow->setPage(FPage);
    splDevTools->addWidget(BrowserWindow);

    FReadyTimer = new QTimer(this);
    FReadyTimer->setSingleShot(true);
    connect(FReadyTimer, &QTimer::timeout, this, [this] { FIsReady = true; });
    // The ends of the navigation itself: an earlier one that ends late is not its end.
    connect(FWatch, &TNavigationWatch::LoadBegan, this, &TfrmBrowserChromium::crmBrowserLoadStart);
    connect(FWatch, &TNavigationWatch::Ended, this, &TfrmBrowserChromium::crmBrowserLoadEnd);
    connect(FPage, &QWebEnginePage::titleChanged, this, &TfrmBrowserChromium::crmBrowserTitleChange);

    // The browser exists as soon as the page does.
    FIsReady = true;
}

TfrmBrowserChromium::~TfrmBrowserChromium()
{
    *FAlive = false;
    BrowserWindow->setPage(nullptr);
    if (cwpDevTools)
        FPage->setDevToolsPage(nullptr);
    delete FPage;
}

void TfrmBrowserChromium::ClearDocument()
{
    FIsReady = false;
    FIsRetrievingTextResult = false;
    FDocumentSource.clear();
    FDocumentText.clear();
    FDocumentTitle.clear();
    FTextResult.clear();
}

void TfrmBrowserChromium::Navigate(const QString &AUrl)
{
    ClearDocument();
    FLoadError.clear();
    FReadyTimer->stop();
    // An empty address would start no load at all and only run into the time-out.
    const QUrl url(AUrl.isEmpty() ? QString::fromLatin1(kBlankPage) : AUrl);
    FWatch->Start(url, [this, url] { FPage->load(url); });
}

void TfrmBrowserChromium::crmBrowserLoadStart()
{
    // A redirect of a page that is still settling starts over: that page was not the result.
    FReadyTimer->stop();
    ClearDocument();
    FLoadError.clear();
}

void TfrmBrowserChromium::crmBrowserLoadEnd()
{
    // Failed loads end here as well; their error page is judged like any other document. A stop
    // is no failure of the page.
    FLoadError = FWatch->Stopped() ? QString() : FWatch->NavigationError();
    FReadyTimer->start(BrowserTimings().ReadyDelayMs);
}

void TfrmBrowserChromium::crmBrowserTitleChange(const QString &title) { FDocumentTitle = title; }

void TfrmBrowserChromium::CheckCancel() const
{
    if (FCheckCancel)
        FCheckCancel();
}

bool TfrmBrowserChromium::NavigateAndWait(const QString &AUrl, TCheckCancel ACheckCancel)
{
    FCheckCancel = std::move(ACheckCancel);
    const TBrowserTimings &timings = BrowserTimings();
    const qint64 timeoutMs = qint64(g_Timeout) * 1000;
    bool loaded = false;
    for (int attempt = 1;; ++attempt) {
        Navigate(AUrl);
        if (attempt > 1)
            PumpEventsFor(timings.RetryDelayMs);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        while (!FIsReady) {
            PumpEventsFor(timings.PollMs);
            CheckCancel();
            if (clock.elapsed() >= timeoutMs) {
                QCoreApplication::processEvents();
                throw std::runtime_error("Web browser timeout expired!");
            }
        }
        const QString source = GetDocumentSource();
        loaded = !AUrl.isEmpty() && AUrl != QLatin1String(kBlankPage) && !source.isEmpty()
                 && !source.contains(QLatin1String(kEmptyDocument));
        if (loaded || attempt > timings.MaxRetries)
            break;
    }
    // An unattended run has nobody to solve the captcha; its caller gets the captcha page.
    if (FDocumentSource.contains(QLatin1String(kCaptchaMarker)) && !qv::IsUnattended()
        && TfrmGoogleCaptchaChromium::Execute(AUrl, {QStringLiteral("SearchResultsPage"),
                                                     QStringLiteral("advanced_search")}))
        return NavigateAndWait(AUrl, FCheckCancel);
    return loaded;
}

QString TfrmBrowserChromium::FetchDocument(bool plainText)
{
    const TBrowserTimings &timings = BrowserTimings();
    const qint64 timeoutMs = qint64(g_Timeout) * 1000;
    for (int attempt = 1;; ++attempt) {
        FIsRetrievingTextResult = true;
        (plainText ? FDocumentText : FDocumentSource).clear();
        FTextResult.clear();
        const quint64 serial = ++FRequestSerial;
        auto answer = [this, serial, alive = FAlive](const QString &text) {
            if (!*alive || serial != FRequestSerial)
                return;
            FTextResult = text;
            FIsRetrievingTextResult = false;
        };
        if (plainText)
            FPage->toPlainText(answer);
        else
            FPage->toHtml(answer);
        if (attempt > 1)
            PumpEventsFor(timings.RetryDelayMs);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        while (FIsRetrievingTextResult && clock.elapsed() < timeoutMs) {
            PumpEventsFor(timings.PollMs);
            CheckCancel();
        }
        if (!FIsRetrievingTextResult || attempt > timings.MaxRetries)
            break;
    }
    // A script can make a page of any size; past the crawler's largest page nothing reads it
    // (characters compared with bytes: each takes at least one byte).
    const qint64 maxPageBytes = MaxPageBytes();
    if (FTextResult.size() > maxPageBytes) {
        FTextResult = QString(); // its memory goes now, not with the next page
        throw std::runtime_error(PageLargerText(maxPageBytes).toStdString());
    }
    (plainText ? FDocumentText : FDocumentSource) = FTextResult;
    return FTextResult;
}

QString TfrmBrowserChromium::GetDocumentSource() { return FetchDocument(false); }

QString TfrmBrowserChromium::GetDocumentText() { return FetchDocument(true); }

QString TfrmBrowserChromium::MetaContent(const QString &name)
{
    // The head's own META of that name (not a template's or the body's), whatever the order of
    // its attributes and whatever others it carries; of two, the last, as every reader of a
    // page's META takes it.
    THTMLParser parser;
    parser.SetHTML(GetDocumentSource());
    // Chromium writes the value's "&", '"' and no-break spaces as references: read as a browser
    // reads the attribute, it is the value the page holds.
    return ReadHTMLText(parser.GetMetaSource(name), true);
}

QString TfrmBrowserChromium::GetDocumentMetaDescriptionContent()
{
    return MetaContent(QStringLiteral("description"));
}

QString TfrmBrowserChromium::GetDocumentMetaKeywordsContent()
{
    return MetaContent(QStringLiteral("keywords"));
}

void TfrmBrowserChromium::ExecuteJavaScript(const QString &ACode, const QString &, int)
{
    FPage->runJavaScript(ACode);
}

void TfrmBrowserChromium::ShowDevTools(const QPoint &) { ShowDevTools(); }

void TfrmBrowserChromium::ShowDevTools()
{
    if (!cwpDevTools) {
        cwpDevTools = new QWebEngineView(splDevTools);
        cwpDevTools->setPage(new QWebEnginePage(BrowserProfile(), cwpDevTools));
        splDevTools->addWidget(cwpDevTools);
    }
    FPage->setDevToolsPage(cwpDevTools->page());
    cwpDevTools->show();
    const int total = splDevTools->height();
    splDevTools->setSizes({total - total / 4, total / 4});
}

void TfrmBrowserChromium::HideDevTools()
{
    if (!cwpDevTools)
        return;
    FPage->setDevToolsPage(nullptr);
    cwpDevTools->hide();
}

void TfrmBrowserChromium::DoHide() {}

void TfrmBrowserChromium::DoShow()
{
    HideDevTools();
    Navigate(QString::fromLatin1(kBlankPage));
}

void TfrmBrowserChromium::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The browser starts blank once; showing the frame again keeps the page it holds.
    if (!FShownOnce) {
        FShownOnce = true;
        DoShow();
    }
}

void TfrmBrowserChromium::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    DoHide();
}
