#include "GeneratedSite.h"

#include <sys/prctl.h>
#include <sys/socket.h>

#include <limits>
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
            // The library waits for a kept-alive connection's next request in 10 ms polls with a
            // 1 ms sleep between them; the system's timer slack would make each later still.
            prctl(PR_SET_TIMERSLACK, 1UL);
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

// Words of the realistic texts, drawn by a small generator seeded from the page's index.
const char *const kWords[] = {
    "garden", "tools",   "winter",   "service", "guide",    "prices",  "delivery", "local",   "quality",
    "repair", "kitchen", "outdoor",  "review",  "compare",  "modern",  "classic",  "family",  "travel",
    "energy", "saving",  "solar",    "panels",  "insurance", "offers", "premium",  "natural", "organic",
    "coffee", "machine", "spare",    "parts",   "customer", "support", "online",   "booking", "hotel",
    "city",   "centre",  "weekend",  "special", "summer",   "season",  "books",    "music",   "lessons",
    "wooden", "flooring", "installation", "bathroom", "design"};
constexpr unsigned kWordCount = sizeof kWords / sizeof kWords[0];

class Words {
public:
    explicit Words(unsigned seed) : FState(seed * 2654435761u + 1u) {}
    unsigned Next(unsigned bound)
    {
        FState = FState * 1103515245u + 12345u;
        return (FState >> 8) % bound;
    }
    // Words until the text is at least `length` characters long.
    std::string Text(std::size_t length, bool capital = true)
    {
        std::string text;
        while (text.size() < length) {
            if (!text.empty())
                text += ' ';
            text += kWords[Next(kWordCount)];
        }
        if (capital && !text.empty())
            text[0] = char(text[0] - 'a' + 'A');
        return text;
    }
    std::string Count(int words)
    {
        std::string text;
        for (int i = 0; i < words; ++i)
            text += (i ? " " : "") + std::string(kWords[Next(kWordCount)]);
        return text;
    }

private:
    unsigned FState;
};

} // namespace

GeneratedSite::GeneratedSite(int pages, int linksPerPage, Texts texts)
    : FPages(pages), FLinksPerPage(linksPerPage), FTexts(texts)
{
    FServer.server().new_task_queue = [] { return new ThreadPerConnection; };
    FServer.server().set_tcp_nodelay(true);
    FServer.server().set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        FListenSocket = int(sock);
    });
    FServer.server().set_keep_alive_max_count(std::numeric_limits<size_t>::max());
    // linkchecker paces its requests to a host unless the host answers with this header.
    FServer.server().set_default_headers({{"LinkChecker", "unthrottled"}});
    FServer.server().Get(R"(/(p(\d+)\.html)?)", [this](const httplib::Request &req, httplib::Response &res) {
        const int index = req.matches[2].length() ? std::stoi(req.matches[2].str()) : 0;
        if (index < 0 || index >= FPages) {
            res.status = 404;
            return;
        }
        // Long pages go out uncompressed: the HTTP library would compress each at its highest
        // brotli quality, which costs more than the crawl it serves. It compresses only types
        // written in lower case; MIME types ignore case.
        res.set_content(Page(index), FTexts == Texts::Long ? "Text/html" : "text/html");
    });
    FServer.server().Get(R"(/img(\d)\.png)", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::string(2048, 'x'), "image/png");
    });
    FServer.server().Get("/site.css", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("body { margin: 0 }", "text/css");
    });
}

void GeneratedSite::Start()
{
    FServer.Start();
    // Listening again on a listening socket only sets its queue's length.
    if (FListenSocket >= 0)
        ::listen(FListenSocket, SOMAXCONN);
}

QString GeneratedSite::StartURL() const
{
    return FServer.url();
}

std::string GeneratedSite::Page(int index) const
{
    const bool realistic = FTexts != Texts::Short;
    const std::size_t paragraph = FTexts == Texts::Long ? 950 : 240;
    Words words{unsigned(index)};
    const std::string title = realistic ? words.Text(40 + words.Next(30)) + " " + std::to_string(index)
                                        : "Page " + std::to_string(index);
    std::string html = "<html><head><title>" + title + "</title>";
    if (realistic)
        html += "<meta name=\"description\" content=\"" + words.Text(145) + ".\">";
    html += "<link rel=\"stylesheet\" href=\"/site.css\"></head><body>";
    if (realistic)
        html += "<h1>" + title + "</h1>";
    auto anchor = [&] { return realistic ? words.Count(2 + int(words.Next(4))) : std::string("link"); };
    // The next page keeps every page reachable; the others spread the links over the site.
    html += "<a href=\"" + PagePath((index + 1) % FPages) + "\">" + (realistic ? anchor() : "next") + "</a>";
    unsigned spread = unsigned(index) * 2654435761u;
    for (int i = 1; i < FLinksPerPage; ++i) {
        spread = spread * 1103515245u + 12345u;
        html += "<a href=\"" + PagePath(int(spread % unsigned(FPages))) + "\">" + anchor() + "</a>";
        if (realistic)
            html += "<p>" + words.Text(paragraph) + ".</p>";
    }
    html += "<img src=\"/img" + std::to_string(index % kImages) + ".png\"></body></html>";
    return html;
}

} // namespace qv::test
