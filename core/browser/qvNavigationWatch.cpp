/*
 * Follows the loads of one page and turns Chromium's reports into a ready state, an HTTP status
 * and an error text. Start or a reported load start resets the state under a new serial, and
 * LoadingChanged normally ends the load through Complete. Meanwhile Poll asks the document itself,
 * which yields the interactive state, and the end as well when that report was ignored. The serial
 * ties scripts, probes and delayed callbacks to one load, while the address lists sort out late
 * reports of loads that were overtaken.
 */
#include "browser/qvNavigationWatch.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Each document a navigation creates is marked with the navigation's number in the program's
// own script world (pages cannot see it), so the ready state is read from the new document,
// never from the one still shown while the next loads.
const QString kLoadMarker = QStringLiteral("qvLoadMarker");
constexpr int kPollMs = 50;

QWebEngineScript LoadMarkerScript(quint64 serial)
{
    QWebEngineScript script;
    script.setName(kLoadMarker);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    // For serial 7 this sets window.qvLoadSerial = 7. A document created earlier holds another
    // number or none, so Poll's probe for 7 gets an empty list from it.
    script.setSourceCode(QStringLiteral("window.qvLoadSerial = %1;").arg(serial));
    return script;
}

// An address as Chromium reports a load of it: "http://host" is loaded as "http://host/", and a
// fragment names no other document.
QUrl LoadAddress(const QUrl &url)
{
    QUrl address = url.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (address.path().isEmpty() && !address.host().isEmpty())
        address.setPath(QStringLiteral("/"));
    return address;
}

} // namespace

// The page is also the parent, so the watch is destroyed with it and FPage needs no check.
TNavigationWatch::TNavigationWatch(QWebEnginePage *APage) : QObject(APage), FPage(APage)
{
    FPoll = new QTimer(this);
    FPoll->setInterval(kPollMs);
    connect(FPoll, &QTimer::timeout, this, &TNavigationWatch::Poll);
    connect(APage, &QWebEnginePage::loadingChanged, this, &TNavigationWatch::LoadingChanged);
}

void TNavigationWatch::Reset()
{
    FReadyState = READYSTATE_LOADING;
    FHttpStatus = 0;
    FNavigationError.clear();
    FStopped = false;
    FEndUnreported = false;
    // Answers to probes still under way carry the old serial and are dropped from here on. The old
    // marker script must go as well, or both would run in each new document.
    ++FLoadSerial;
    QWebEngineScriptCollection &scripts = FPage->scripts();
    for (const QWebEngineScript &old : scripts.find(kLoadMarker))
        scripts.remove(old);
    scripts.insert(LoadMarkerScript(FLoadSerial));
    FPoll->start();
}

void TNavigationWatch::Start(const QUrl &AUrl, const std::function<void()> &ALoad)
{
    // An unfinished load may still report its end, so its addresses are kept as earlier ones. If B
    // is started while A loads, the lists become earlier {A} and current {B}, and a late failure
    // of A is skipped. Starting A again takes it off the earlier list, or the new load's own
    // reports would be ignored.
    if (FReadyState == READYSTATE_COMPLETE)
        FEarlierAddresses.clear();
    else
        FEarlierAddresses += FAddresses;
    FAddresses = {LoadAddress(AUrl)};
    FEarlierAddresses.removeAll(FAddresses.constFirst());
    Reset();
    // Set before ALoad, so a report delivered during that call is ignored too.
    FQueuedBeforeNavigation = true;
    ALoad();
    // Posted after whatever the page queued up to the load's start, Chromium's own report of it
    // included: everything delivered before it is an earlier load's.
    QTimer::singleShot(0, this, [this, serial = FLoadSerial] {
        // Another Start in the meantime has raised the serial, and only its own callback may clear
        // the flag.
        if (serial == FLoadSerial)
            FQueuedBeforeNavigation = false;
    });
}

void TNavigationWatch::NoteAddress(const QUrl &AUrl)
{
    const QUrl address = LoadAddress(AUrl);
    if (!FAddresses.contains(address))
        FAddresses << address;
    // Once the current load reaches an address, reports for it must be heard, even if an overtaken
    // load used it too.
    FEarlierAddresses.removeAll(address);
}

bool TNavigationWatch::IsEarlierAddress(const QUrl &AUrl) const
{
    return FEarlierAddresses.contains(LoadAddress(AUrl));
}

void TNavigationWatch::LoadingChanged(const QWebEngineLoadingInfo &AInfo)
{
    if (FQueuedBeforeNavigation)
        return;
    if (IsEarlierAddress(AInfo.url())) {
        // An ignored end lets Poll finish the load from the document's own state; an ignored start
        // does not count. The flag holds until the next Reset.
        FEndUnreported = FEndUnreported || AInfo.status() != QWebEngineLoadingInfo::LoadStartedStatus;
        return;
    }
    switch (AInfo.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // Loads that the page begins itself arrive here without Start and need a fresh serial as
        // well.
        Reset();
        emit LoadBegan();
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        Complete(200, QString());
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Set before Complete, whose signal may lead a listener to read it.
        FStopped = AInfo.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
        // A 404 answer gives status 404 and "HTTP 404"; a failure outside the HTTP domain gives
        // status 0 and Chromium's reason.
        if (AInfo.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            Complete(AInfo.errorCode(), QStringLiteral("HTTP %1").arg(AInfo.errorCode()));
        else
            Complete(0, LoadFailureReason(AInfo));
        return;
    }
}

void TNavigationWatch::Complete(int AHttpStatus, const QString &AError)
{
    FPoll->stop();
    FReadyState = READYSTATE_COMPLETE;
    FHttpStatus = AHttpStatus;
    FNavigationError = AError;
    // Emitted last, so a slot sees the final state and may start the next load without anything
    // here overwriting it.
    emit Ended();
}

void TNavigationWatch::Poll()
{
    const quint64 serial = FLoadSerial;
    const QString probe =
        QStringLiteral("window.qvLoadSerial === %1 ? [document.readyState, location.href] : []").arg(serial);
    // The answer arrives later, when the watch may be gone or the load replaced or already
    // complete; each case is tested before anything is changed.
    FPage->runJavaScript(probe, QWebEngineScript::ApplicationWorld, [watch = QPointer(this), serial](const QVariant &answer) {
        const QVariantList document = answer.toList();
        if (!watch || serial != watch->FLoadSerial || watch->FReadyState == READYSTATE_COMPLETE || document.size() != 2)
            return;
        const QString state = document[0].toString();
        const QUrl address(document[1].toString());
        if (watch->IsEarlierAddress(address))
            return;
        if (watch->FEndUnreported && state == QLatin1String("complete")) {
            // Chromium's error page reaches "complete" like any other document, so only its
            // address shows the failure.
            if (address.scheme() == QLatin1String("chrome-error"))
                watch->Complete(0, QStringLiteral("net::ERR_FAILED"));
            else
                watch->Complete(200, QString());
        } else if (state == QLatin1String("interactive") || state == QLatin1String("complete")) {
            // "complete" waits for the load's end: the page's own load handlers still run.
            watch->FReadyState = READYSTATE_INTERACTIVE;
        }
    });
}

QString LoadFailureReason(const QWebEngineLoadingInfo &AInfo)
{
    return AInfo.errorString().isEmpty() ? QStringLiteral("Error %1").arg(AInfo.errorCode()) : AInfo.errorString();
}

TWatchedPage::TWatchedPage(QWebEngineProfile *AProfile, QObject *AOwner)
    : QWebEnginePage(AProfile, AOwner), Watch(new TNavigationWatch(this))
{
}

bool TWatchedPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    // Frames inside the page and refused requests do not change which document the watch follows.
    if (accepted && isMainFrame)
        Watch->NoteAddress(url);
    return accepted;
}
