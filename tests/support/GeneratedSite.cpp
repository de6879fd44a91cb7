#include "GeneratedSite.h"

#include <memory>
#include <condition_variable>
#include <mutex>

namespace qv::test {

namespace {

// Runs every connection on a thread of its own; the server's end waits for them all. The
// count lives apart from the queue, which the server deletes right after shutdown().
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override
    {
        {
            std::lock_guard lock(FState->mutex);
            ++FState->running;
        }
        std::thread([state = FState, fn = std::move(fn)] {
            fn();
            std::lock_guard lock(state->mutex);
            if (--state->running == 0)
                state->done.notify_all();
        }).detach();
    }
    void shutdown() override
    {
        std::unique_lock lock(FState->mutex);
        FState->done.wait(lock, [this] { return FState->running == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        int running = 0; // guarded by mutex
    };
    std::shared_ptr<State> FState = std::make_shared<State>();
};

constexpr int kImages = 4;

std::string PagePath(int index)
{
    return index == 0 ? "/" : "/p" + std::to_string(index) + ".html";
}

} // namespace

GeneratedSite::GeneratedSite(int pages, int linksPerPage) : FPages(pages), FLinksPerPage(linksPerPage)
{
    FServer.server().new_task_queue = [] { return new ThreadPerConnection; };
    // linkchecker paces its requests to a host unless the host answers with this header.
    FServer.server().set_default_headers({{"LinkChecker", "unthrottled"}});
    FServer.server().Get(R"(/(p(\d+)\.html)?)", [this](const httplib::Request &req, httplib::Response &res) {
        const int index = req.matches[2].length() ? std::stoi(req.matches[2].str()) : 0;
        if (index < 0 || index >= FPages) {
            res.status = 404;
            return;
        }
        res.set_content(Page(index), "text/html");
    });
    FServer.server().Get(R"(/img(\d)\.png)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string(2048, 'x'), "image/png");
    });
    FServer.server().Get("/site.css", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("body { margin: 0 }", "text/css");
    });
}

QString GeneratedSite::StartURL() const
{
    return FServer.url();
}

std::string GeneratedSite::Page(int index) const
{
    std::string html = "<html><head><title>Page " + std::to_string(index) +
                       "</title><link rel=\"stylesheet\" href=\"/site.css\"></head><body>";
    // The next page keeps every page reachable; the others spread the links over the site.
    html += "<a href=\"" + PagePath((index + 1) % FPages) + "\">next</a>";
    unsigned spread = unsigned(index) * 2654435761u;
    for (int i = 1; i < FLinksPerPage; ++i) {
        spread = spread * 1103515245u + 12345u;
        html += "<a href=\"" + PagePath(int(spread % unsigned(FPages))) + "\">link</a>";
    }
    html += "<img src=\"/img" + std::to_string(index % kImages) + ".png\"></body></html>";
    return html;
}

} // namespace qv::test
