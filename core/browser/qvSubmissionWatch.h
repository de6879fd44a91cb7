#pragma once
// Follows what becomes of a form that a script submits in a browser control: whether the server
// the form goes to answers it, or the page moves on before that answer (its own script sending
// it to another address cuts the submission off, even after the request went out), or the
// submission fails. A script's "submitted" says only that the form was asked to go.

#include <QObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineLoadingInfo;
class TWebBrowser2;

namespace qv {

enum class TSubmissionOutcome {
    Waiting,       // no answer yet, or the submission never started
    Answered,      // the submission's answer (or where its redirects led) loaded, an error status too,
                   // or was shown before its own page moved on
    Failed,        // its load failed or was stopped without an answer
    WentElsewhere, // another navigation of the page took the submission's place
};
struct TSubmission {
    TSubmissionOutcome Outcome = TSubmissionOutcome::Waiting;
    QUrl Elsewhere; // WentElsewhere: the address the page went to
    QString Error;  // Failed: Chromium's reason
};

class TSubmissionWatch : public QObject {
    Q_OBJECT
public:
    // Made before the form is submitted: the submission's first request may come before the
    // script's answer.
    explicit TSubmissionWatch(TWebBrowser2 &ABrowser);

    const TSubmission &Result() const { return FResult; }
    // The page shows a document of the submission's answer, its load not ended yet.
    bool AnswerShown() const { return FAnswerShown; }

private:
    void Requested(const QUrl &AUrl, QWebEnginePage::NavigationType AType);
    void LoadingChanged(const QWebEngineLoadingInfo &AInfo);
    bool IsOwnAddress(const QUrl &AUrl) const;

    TSubmission FResult;
    QList<QUrl> FAddresses; // the submission's and those its redirects led to
    bool FAnswerShown = false;
};

} // namespace qv
