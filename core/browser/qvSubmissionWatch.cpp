#include "browser/qvSubmissionWatch.h"

#include "browser/WebBrowser2.h"

#include <QWebEngineLoadingInfo>

namespace qv {

namespace {

// A fragment names no other document.
QUrl DocumentAddress(const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); }

} // namespace

// No child of the browser: a watch its caller holds must not be deleted with it.
TSubmissionWatch::TSubmissionWatch(TWebBrowser2 &ABrowser)
{
    connect(&ABrowser, &TWebBrowser2::MainFrameNavigation, this, &TSubmissionWatch::Requested);
    connect(ABrowser.page(), &QWebEnginePage::loadingChanged, this, &TSubmissionWatch::LoadingChanged);
    connect(ABrowser.page(), &QWebEnginePage::urlChanged, this,
            [this](const QUrl &url) { FAnswerShown = FAnswerShown || IsOwnAddress(url); });
}

bool TSubmissionWatch::IsOwnAddress(const QUrl &AUrl) const
{
    return FAddresses.contains(DocumentAddress(AUrl));
}

void TSubmissionWatch::Requested(const QUrl &AUrl, QWebEnginePage::NavigationType AType)
{
    // An answer stands; a failure may still learn where the page went instead: Chromium tells
    // the submission stopped just before it lets the navigation that cut it off begin.
    if (FResult.Outcome == TSubmissionOutcome::Answered || FResult.Outcome == TSubmissionOutcome::WentElsewhere)
        return;
    // The answer's page moves on by itself (a single sign-on answer posts a form to the service
    // at once): the answer came, whatever its page does next.
    if (FAnswerShown && FResult.Outcome == TSubmissionOutcome::Waiting) {
        FResult.Outcome = TSubmissionOutcome::Answered;
        return;
    }
    const bool submission = AType == QWebEnginePage::NavigationTypeFormSubmitted && FAddresses.isEmpty();
    const bool redirect = AType == QWebEnginePage::NavigationTypeRedirect && !FAddresses.isEmpty()
                          && FResult.Outcome == TSubmissionOutcome::Waiting;
    if (submission || redirect) {
        FAddresses << DocumentAddress(AUrl);
        return;
    }
    FResult = {TSubmissionOutcome::WentElsewhere, AUrl, QString()};
}

void TSubmissionWatch::LoadingChanged(const QWebEngineLoadingInfo &AInfo)
{
    if (FResult.Outcome != TSubmissionOutcome::Waiting || !IsOwnAddress(AInfo.url()))
        return;
    switch (AInfo.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        FResult.Outcome = TSubmissionOutcome::Answered;
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An error status is the server's answer: its page says what went wrong.
        if (AInfo.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            FResult.Outcome = TSubmissionOutcome::Answered;
        else
            FResult = {TSubmissionOutcome::Failed, QUrl(), LoadFailureReason(AInfo)};
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // An answer already shown stops loading when its own page moves on: it came.
        if (FAnswerShown)
            FResult.Outcome = TSubmissionOutcome::Answered;
        else
            FResult = {TSubmissionOutcome::Failed, QUrl(), LoadFailureReason(AInfo)};
        return;
    }
}

} // namespace qv
