#pragma once
// A frame holding an embedded Chromium browser that turns its asynchronous loading into blocking
// calls: navigate and wait for the page, then read its source, text, title or META tags. The
// waits run in the main thread and pump the event loop, so a progress window's Cancel works.
//
// Deliberate choices:
// - a load that starts while the page is settling (script or meta redirect) restarts the
//   settling, so the intermediate page is never taken for the result;
// - NavigateAndWait returns false when every attempt brought an empty page;
// - the pauses between attempts pump the event loop instead of freezing the program;
// - a page source or text larger than the crawler's largest page (setting "MaxPageSizeMB") is
//   a failure, not a result.

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QSplitter;
class QTimer;
class QWebEnginePage;
class QWebEngineView;
class TNavigationWatch;

// Every delay of the loader and the captcha window in one place; tests shorten them.
struct TBrowserTimings {
    int ReadyDelayMs = 1000;       // after the load end, so that scripts of the page can settle
    int RetryDelayMs = 3000;       // before each repeated attempt
    int PollMs = 50;               // one pass of the waiting loops
    int MaxRetries = 5;            // repeats after the first attempt, so 6 attempts in all
    int CaptchaLoadDelayMs = 500;  // from showing the captcha window to loading its page
    int CaptchaCheckMs = 2000;     // how often the captcha window looks for its markers
};

// The timings every loader uses (process-wide).
TBrowserTimings &BrowserTimings();

// Waits up to `ms` while processing events (timers, browser callbacks, input).
void PumpEventsFor(int ms);

class TfrmBrowserChromium : public QWidget {
    Q_OBJECT
public:
    // The caller's cancel check; it ends a wait by throwing.
    using TCheckCancel = std::function<void()>;

    explicit TfrmBrowserChromium(QWidget *AOwner = nullptr);
    ~TfrmBrowserChromium() override;

    void Navigate(const QString &AUrl);
    // Loads AUrl and returns once the page has settled. Throws "Web browser timeout expired!"
    // when a load does not end within g_Timeout seconds, and "Page larger than N MB" for a page
    // past the crawler's largest size; returns false when every attempt gave an empty document
    // (or no address was given).
    bool NavigateAndWait(const QString &AUrl, TCheckCancel ACheckCancel = {});

    // Both throw "Page larger than N MB" for a page of more characters than MaxPageBytes().
    QString GetDocumentSource();
    QString GetDocumentText();
    QString GetDocumentTitle() const { return FDocumentTitle; }
    // The value of the head's own META of that name (FindPageMetas; of two the last, whatever
    // the order of their attributes), as a browser reads it (ReadHTMLText).
    QString GetDocumentMetaDescriptionContent();
    QString GetDocumentMetaKeywordsContent();
    // Runs script code in the main frame; AScriptUrl and AStartLine only label script errors.
    void ExecuteJavaScript(const QString &ACode, const QString &AScriptUrl = {}, int AStartLine = 0);

    // The element to inspect cannot be chosen by position here; the tools open on the page.
    void ShowDevTools(const QPoint &APoint);
    void ShowDevTools();
    void HideDevTools();

    bool IsReady() const { return FIsReady; }
    // How the last load ended: empty when it succeeded or was stopped, else "HTTP <status>" for
    // an error answer of the server or Chromium's reason for its own error page (the last load
    // is that of the last navigation, even while an earlier one still loads: see
    // qvNavigationWatch.h).
    QString LoadError() const { return FLoadError; }
    QWebEnginePage *page() const { return FPage; }

    QWebEngineView *BrowserWindow = nullptr;  // owned by the splitter
    QSplitter *splDevTools = nullptr;         // owned by this frame
    QWebEngineView *cwpDevTools = nullptr;    // created on first use, owned by the splitter

protected:
    virtual void DoHide();
    virtual void DoShow();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void crmBrowserLoadStart();
    void crmBrowserLoadEnd();
    void crmBrowserTitleChange(const QString &title);
    void ClearDocument();
    QString FetchDocument(bool plainText);
    QString MetaContent(const QString &name);
    void CheckCancel() const;

    TCheckCancel FCheckCancel;
    QString FDocumentSource;
    QString FDocumentText;
    QString FDocumentTitle;
    bool FIsReady = false;
    bool FIsRetrievingTextResult = false;
    QString FTextResult;
    QString FLoadError;

    QWebEnginePage *FPage = nullptr;   // owned by this frame
    TNavigationWatch *FWatch = nullptr; // owned by the page
    QTimer *FReadyTimer = nullptr;     // owned by this frame
    quint64 FRequestSerial = 0;        // tells a late answer of an earlier request apart
    bool FShownOnce = false;
    std::shared_ptr<bool> FAlive;      // false once destruction starts; callbacks check it
};
