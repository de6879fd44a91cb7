#pragma once
// The automatic submission of a project: for every checked engine, one after another in the
// main thread, the engine's request is built from the engine table of the data module and
// sent through the hidden browser; the answer's status goes into the engine's submission item
// and the answer page into "sr_<engine id>.html" of the reply folder. Between steps the run
// lets events through and ends at the next step once Cancel set the abort flag.
//
// Deliberate deviations from the run as first written:
// - a request that got no answer (-1: time-out, failed call, refused connection, Cancel)
//   writes no reply file: the document the browser holds then is an earlier engine's;
// - the request that Cancel stops leaves its engine cancelled (tsAborted, code -1), not
//   failed: the engine did not refuse anything;
// - a deactivated engine is never submitted, even when its node is checked;
// - only 2xx and 3xx answers count as submitted (see qvSubmissionRequest.h);
// - a reply file holds the answer page up to the largest page size (MaxPageBytes, in UTF-8
//   bytes, never half a character): a page of any size would otherwise be written whole.

#include "qvSubmissionRequest.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TEngineSubmissionItem;
class TQVProject;
class TSubmissionTemplateItem;
class TWebBrowser2;

namespace qvSubmission {

struct TSubmissionHooks {
    std::function<void(int position)> Progress;                  // one step per checked node
    std::function<void(const QString &engineName)> EngineStarted;
    std::function<void(TEngineSubmissionItem *item)> ItemChanged;
};

class TSubmissionRun {
public:
    // The browser belongs to the caller and outlives the run.
    explicit TSubmissionRun(TWebBrowser2 *ABrowser) : FBrowser(ABrowser) {}

    // Submits to the engines of the checked nodes in order (nullptr stands for a country node:
    // a progress step without a request). True when the loop ended normally: the project is
    // then marked modified and saved to its file. False after Cancel (nothing saved). Other
    // failures (a reply file that cannot be written) raise.
    bool Run(TQVProject &AProject, const TSubmissionTemplateItem *ATemplate,
             const QList<TEngineSubmissionItem *> &ACheckedNodes, const QString &AReplyFolder,
             const TSubmissionHooks &AHooks = {});

    // Cancel of the progress window; read at every waiting step.
    std::atomic<bool> &AbortFlag() { return FAborted; }
    bool IsRunning() const { return FRunning; }
    // Requests sent in the last run and how many of them failed.
    int Sent() const { return FSent; }
    int Failed() const { return FFailed; }
    // "Name: code" of every failed request of the last run.
    QStringList Failures() const { return FFailures; }

    // The engine's request from the engine table; false when the table has no such engine.
    static bool ReadDetailEngine(int AEngineID, TDetailEngine &AEngine, QString &AName);
    // Lets events through, waiting up to 50 ms for new ones while a request is under way (the
    // steps between engines do not wait); raises qv::EAbort once Cancel was asked for or the
    // program is ending.
    void WaitStep(bool AWaitForEvents = true);

private:
    // The status code of one request: the answer's, 200 for a page still interactive at the
    // time-out, -1 without an answer.
    int Submit(const TSubmitRequest &ARequest);

    TWebBrowser2 *FBrowser; // not owned
    std::atomic<bool> FAborted{false};
    bool FRunning = false;
    int FSent = 0, FFailed = 0;
    QStringList FFailures;
};

} // namespace qvSubmission
