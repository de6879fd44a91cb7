#pragma once
// Follows the navigations of one Chromium page and tells the state of the last one: how far its
// document is, how it ended, with the HTTP status and the reason of a failure.
//
// Chromium reports a load's start and end for the page, not for a navigation: a navigation made
// while another still loads (a blank page that a busy machine has not shown yet) reports no
// start, and the end comes when the page stops loading, with the address of the load that ended
// last. So the state starts with the navigation, signals queued before it are dropped, and an
// end or a document at the address of a navigation it cut in on is not its own. When that
// earlier load ends first, the page stops loading in between and the end of this one is never
// reported: its document then tells when it is complete, a page counting as answered (200,
// whatever status it came with) and Chromium's error page as failed for a reason not told
// ("net::ERR_FAILED").

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QTimer;
class QWebEngineLoadingInfo;

// The document's ready state, counted as the platform control counts it.
enum TReadyState : int {
    READYSTATE_UNINITIALIZED = 0,  // nothing navigated yet
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,         // not told apart by Chromium: loading goes on to interactive
    READYSTATE_INTERACTIVE = 3,    // the document is parsed; images and frames may still load
    READYSTATE_COMPLETE = 4,       // loaded, or failed with an error page
};

class TNavigationWatch : public QObject {
    Q_OBJECT
public:
    // Watches APage, whose child it becomes.
    explicit TNavigationWatch(QWebEnginePage *APage);

    // Starts a navigation to AUrl by ALoad, the page's load call.
    void Start(const QUrl &AUrl, const std::function<void()> &ALoad);
    // A main-frame request the page let through (the load, a redirect, a refresh): it belongs
    // to the navigation now running.
    void NoteAddress(const QUrl &AUrl);

    TReadyState ReadyState() const { return FReadyState; }
    // Once it has ended: the server's error status (404, 500...), 200 for a page answered
    // without one; 0 before, and when no answer came (refused, unknown host, stopped).
    int HttpStatus() const { return FHttpStatus; }
    // Why it failed ("HTTP 404", Chromium's reason); empty when it did not.
    QString NavigationError() const { return FNavigationError; }
    // It ended by a stop (its error says so too).
    bool Stopped() const { return FStopped; }

signals:
    // The page began a load of its own (a refresh, a script) after the last one ended.
    void LoadBegan();
    // The navigation, or a load the page began itself, has ended.
    void Ended();

private:
    void Reset();
    bool IsEarlierAddress(const QUrl &AUrl) const;
    void LoadingChanged(const QWebEngineLoadingInfo &AInfo);
    void Complete(int AHttpStatus, const QString &AError);
    void Poll();

    QWebEnginePage *FPage;                 // owns this watch
    QTimer *FPoll = nullptr;               // owned by this watch; runs while loading
    TReadyState FReadyState = READYSTATE_UNINITIALIZED;
    int FHttpStatus = 0;
    QString FNavigationError;
    bool FStopped = false;
    quint64 FLoadSerial = 0;               // tells a late answer of an earlier load apart
    bool FQueuedBeforeNavigation = false;  // the page's signals still come from before it
    QList<QUrl> FAddresses;                // requested by the navigation now running
    QList<QUrl> FEarlierAddresses;         // of navigations still loading when it began
    bool FEndUnreported = false;           // the page's end report went to an earlier one
};

// Chromium's reason for a load that failed without an HTTP status, or its code where it gives
// none.
QString LoadFailureReason(const QWebEngineLoadingInfo &AInfo);

// A page with its watch, which it tells each main-frame request it lets through.
class TWatchedPage : public QWebEnginePage {
public:
    TWatchedPage(QWebEngineProfile *AProfile, QObject *AOwner);

    TNavigationWatch *const Watch;  // owned by this page

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
