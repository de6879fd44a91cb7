#pragma once
// The browser control of the windows that show or process pages (fetch window, editor preview,
// web robot, ranking, keyword, submission and analysis tools): a Chromium view that lets its
// window decide what a page may load and run, sends the program's user agent, and never shows
// a dialog of its own (script alerts, confirmations and prompts are answered silently).
//
// Its callers drive it like the platform control they were written for: navigate (also with a
// POST body and extra headers), poll the ready state while they pump events, read the HTTP
// status of the last navigation and the document as the page has it now, print it.
// Chromium does not tell a successful answer's status: any page the server answered without an
// error status counts as 200. What the callers read is the last navigation's own, even while an
// earlier one still loads (qvNavigationWatch.h).

#include "browser/qvNavigationWatch.h"

#include <QFlags>
#include <QString>
#include <QWebEngineView>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;

// The download-control flags; each value is the flag's bit in the flag word.
enum TDownloadControlOption : quint32 {
    DownloadImages = 0x10,
    DownloadVideos = 0x20,
    DownloadBGSounds = 0x40,
    DontExecuteScripts = 0x80,
    DontExecuteJava = 0x100,
    DontExecuteActiveX = 0x200,
    DontDownloadActiveX = 0x400,
    DownloadButDontDisplay = 0x800,
    DontDownloadFrame = 0x1000,
    CheckPageResynchronize = 0x2000,
    DownloadAndIgnoreCache = 0x4000,
    DontDownloadBehaviors = 0x8000,
    SuppressedMetaCharset = 0x10000,
    DisableUrlIfEncodingUTF8 = 0x20000,
    EnableUrlIfEncodingUTF8 = 0x40000,
    ForceOfflineMode = 0x10000000,
    DontPerformClientPull = 0x20000000,
    DownloadInSilentMode = 0x40000000,
    WorkOffline = 0x80000000,
};
Q_DECLARE_FLAGS(TDownloadControlOptions, TDownloadControlOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDownloadControlOptions)

class TWebBrowser2Interceptor;

class TWebBrowser2 : public QWebEngineView {
    Q_OBJECT
public:
    static constexpr TDownloadControlOptions DefaultDownloadOptions =
        TDownloadControlOptions(DownloadImages) | DontExecuteScripts | DontExecuteJava | DownloadInSilentMode;
    static QString DefaultUserAgent();

    explicit TWebBrowser2(QWidget *AOwner = nullptr);
    ~TWebBrowser2() override;

    TDownloadControlOptions GetDownloadOptions() const { return FDownloadControlOptions; }
    void SetDownloadOptions(TDownloadControlOptions AOptions);
    // The flag word the page is held to: the sum of the chosen flags.
    quint32 GetDownloadOptionValue() const { return FDownloadOptionValue; }

    QString GetUserAgent() const { return FUserAgent; }
    // Takes effect at the next navigation.
    void SetUserAgent(const QString &AUserAgent) { FUserAgent = AUserAgent; }

    // Asked before every navigation of the page, its frames' included (isMainFrame tells which);
    // false cancels it. None lets every navigation through. New windows are always refused.
    std::function<bool(const QUrl &url, bool isMainFrame)> OnBeforeNavigate;

    // Loads the address with this control's user agent.
    void Navigate(const QString &AUrl);
    // Sends APostData to the address by POST with extra request headers, given as "Name: value"
    // lines separated by CR LF (a request's own "Content-Type" among them). Without a body and
    // headers this is the plain Navigate.
    void Navigate(const QString &AUrl, const QByteArray &APostData, const QString &AHeaders);
    // Loads the address by GET asking every cache on the way for a fresh answer.
    void NavigateUncached(const QString &AUrl);
    void Stop();

    TReadyState ReadyState() const { return FWatch->ReadyState(); }
    // The HTTP status of the last main-frame navigation once it has ended: the server's error
    // status (404, 500...), 200 for a page answered without one, 0 before the first navigation,
    // while one runs, and when no answer came (refused connection, unknown host, stopped).
    int HttpStatus() const { return FWatch->HttpStatus(); }
    // Why the last navigation failed ("HTTP 404", Chromium's reason); empty when it did not.
    QString NavigationError() const { return FWatch->NavigationError(); }

    // The document as the page has it now, its DOM serialised as HTML (with whatever scripts
    // changed), waiting for it up to ATimeoutMs while events run; empty without an answer.
    QString DocumentHTML(int ATimeoutMs = 10000);

    // Prints the document on APrinter and returns once it is printed; false when printing failed.
    bool PrintTo(QPrinter *APrinter);
    // The print command: with APrompt the print dialog first (false when cancelled), else the
    // default printer.
    bool Print(bool APrompt);
    // The print preview dialog over the document.
    void PrintPreview();

    // Called before every navigation of the control: the user agent is process-wide, so the
    // control hands its own over when another one set a different text.
    void ApplyUserAgent();

signals:
    // A main-frame navigation the control let through (a load, a link, a form, a redirect, a
    // page's own script): its address and how it came about.
    void MainFrameNavigation(const QUrl &url, QWebEnginePage::NavigationType type);

private:
    void StartNavigation(const QUrl &AUrl, const std::function<void()> &ALoad);

    quint32 FDownloadOptionValue = 0;
    TDownloadControlOptions FDownloadControlOptions;
    QString FUserAgent;
    TWebBrowser2Interceptor *FInterceptor = nullptr;  // owned by this control
    TNavigationWatch *FWatch = nullptr;                // owned by the page
};

// Prints a web view's page on a printer and returns once it is printed (Chromium prints
// asynchronously); false when printing failed.
bool PrintWebView(QWebEngineView *AView, QPrinter *APrinter);

// Has a print preview's paint requests drawn by print (in context). A print that waits for
// Chromium runs an event loop, and a command of the preview given meanwhile (orientation, page
// setup) would start a second paint request inside the first, which the preview cannot nest:
// its page recorder then records into itself and recurses until the stack runs out. The
// dialog takes no input while a request is drawn.
void PaintPreviewWith(QPrintPreviewDialog &ADialog, QObject *AContext, std::function<void(QPrinter *)> APrint);
