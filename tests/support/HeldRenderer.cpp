/*
 * Blocks a page's renderer with a synchronous request whose handler waits on a gate, while scripts
 * sent later to read the page's address must wait behind it.
 */
#include "HeldRenderer.h"

#include "EventWait.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace qv::test {

bool HeldRenderer::Hold(FakeHttpServer &server, QWebEnginePage *page)
{
    static std::atomic<int> holds{0};
    const std::string path = "/held-renderer-" + std::to_string(++holds); // a server keeps its routes
    page_ = page;
    server.server().Get(path, [state = state_](const httplib::Request &, httplib::Response &res) {
        // Set before the wait, so Hold can return while the renderer is still blocked.
        state->held = true;
        state->gate.Wait();
        res.set_content("released", "text/plain");
    });
    // The program's own script world runs where the page's scripts are switched off.
    page->runJavaScript(QStringLiteral("var held = new XMLHttpRequest(); held.open('GET', '%1', false); held.send();")
                            .arg(QString::fromStdString(path)),
                        QWebEngineScript::ApplicationWorld);
    // runJavaScript returns at once, so only this flag tells that the request arrived.
    return WaitFor([this] { return state_->held.load(); });
}

QString HeldRenderer::LookAtDocument()
{
    // Hold must have run first: page_ is null until then.
    page_->runJavaScript(QStringLiteral("location.href"), QWebEngineScript::ApplicationWorld,
                         [state = state_](const QVariant &address) { state->shown = address.toString(); });
    return state_->shown;
}

} // namespace qv::test
