#pragma once
// A browser page held as a machine too busy to show the next page in time holds it: its renderer
// waits on a synchronous request that the page's server answers only after Release(). A
// navigation made meanwhile (a blank page) is shown only then, after any later navigation has
// begun.

#include "FakeHttpServer.h"
#include "Gate.h"

#include <QString>

#include <atomic>
#include <memory>

class QWebEnginePage;

namespace qv::test {

class HeldRenderer {
public:
    // Holds the renderer of `page`, which shows a page of `server`; false when the server did not
    // get the request.
    bool Hold(FakeHttpServer &server, QWebEnginePage *page);
    void Release() { state_->gate.Open(); }
    ~HeldRenderer() { Release(); }

    // The address of the document the page showed at the last answer to a look, empty before the
    // first; each call looks again (answers come while events run, and only once released).
    QString LookAtDocument();

private:
    // Shared with the server's thread and the page's answers, which may outlive this object.
    struct State {
        Gate gate;
        std::atomic<bool> held{false};
        QString shown; // main thread only
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QWebEnginePage *page_ = nullptr; // not owned
};

} // namespace qv::test
