/*
 * Serves a small fixed web site from a local HTTP server, with every page built in code. The
 * constructor registers the routes and then starts the server, whose worker threads run the
 * handlers from then on. One route for "/" serves three sites, told apart by the Host header of
 * the request. The list of extra style sheets is the state that tests change while the server
 * runs, so a mutex guards it. Paths without a route are answered 404, which the links to missing
 * pages rely on.
 */
#include "AnalysisFixtureSite.h"

#include <chrono>
#include <thread>

namespace qv::test {

namespace {

constexpr int kLargeHTMLBytes = 100 * 1024;
constexpr int kLargePictureBytes = 200 * 1024;
constexpr auto kLargeDelay = std::chrono::milliseconds(1500);
const char *const kRivalHosts[] = {"rival-one.test", "rival-two.test"};

// The index counts from 0 and the text from 1, so index 0 gives "Rival 1".
std::string RivalPage(int index)
{
    const std::string n = std::to_string(index + 1);
    return "<html><head><title>Rival " + n + " shoes shop</title>"
           "<meta name=\"description\" content=\"Rival " + n + " sells shoes and boots.\"></head>"
           "<body><h1>Rival " + n + " shoes</h1><p>Shoes, boots and sandals from rival " + n + ".</p></body></html>";
}

std::string LargePage()
{
    std::string page = "<html><head><title>Catalogue</title></head><body><h1>Catalogue</h1>"
                       "<img src=\"/large.jpg\" width=\"800\" height=\"600\" alt=\"catalogue\">";
    const std::string paragraph = "<p>Shoes for walking, running and dancing in every size.</p>\n";
    // Stops while at least 20 bytes are free. The closing tags take 14 of them, so the resize
    // below pads with blanks up to exactly 102400 bytes and cannot cut the markup.
    while (page.size() + paragraph.size() < kLargeHTMLBytes - 20)
        page += paragraph;
    page += "</body></html>";
    page.resize(kLargeHTMLBytes, ' ');
    return page;
}

} // namespace

AnalysisFixtureSite::AnalysisFixtureSite()
{
    httplib::Server &server = FServer.server();
    // Browser, crawl workers and checks ask at once; a slow page must not hold the others.
    server.new_task_queue = [] { return new httplib::ThreadPool(24); };
    // One request per connection: an idle connection kept open by the browser would otherwise hold
    // a worker thread.
    server.set_keep_alive_max_count(1);
    server.Get("/", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string host = req.get_header_value("Host");
        // The Host header also carries the port, as in "rival-one.test:8080", so the name is
        // compared as a prefix. Any other host gets the start page.
        for (int i = 0; i < 2; ++i)
            if (host.rfind(kRivalHosts[i], 0) == 0) {
                res.set_content(RivalPage(i), "text/html; charset=utf-8");
                return;
            }
        res.set_content(StartPage(), "text/html; charset=utf-8");
    });
    server.Get("/about.html", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head></head><body><p>About the shoe shop.</p>"
                        "<a href=\"/\">Home</a></body></html>", "text/html");
    });
    server.Get("/large.html", [](const httplib::Request &, httplib::Response &res) {
        // The delay blocks the one worker thread that serves this request; the pool leaves others
        // free.
        std::this_thread::sleep_for(kLargeDelay);
        res.set_content(LargePage(), "text/html");
    });
    server.Get("/large.jpg", [](const httplib::Request &, httplib::Response &res) {
        std::string picture(kLargePictureBytes, '\x55');
        // Three bytes replace three, so the size stays at 200 KB. Just the start looks like a
        // JPEG; the rest is filler and holds no picture.
        picture.replace(0, 3, "\xFF\xD8\xFF");
        res.set_content(picture, "image/jpeg");
    });
    server.Get("/logo.png", [](const httplib::Request &, httplib::Response &res) {
        // The 8-byte PNG signature alone, without image data; the page gives the size of the logo
        // in its tag.
        res.set_content(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
    });
    // Answers any path that ends in .css or .cds, so sheets added by a test need no route of their
    // own. The path in the text makes each sheet's content different.
    server.Get(R"(/.*\.(css|cds))", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content("/* " + req.path + " */ body { color: #222; }", "text/css");
    });
    server.Get("/robots.txt", [this](const httplib::Request &, httplib::Response &res) {
        // Built for each request, so the address with its port is asked for after the server has
        // started.
        res.set_content("User-agent: *\nDisallow: /private/\nSitemap: " + FServer.urlStd("/sitemap.xml") + "\n",
                        "text/plain");
    });
    server.Get("/sitemap.xml", [this](const httplib::Request &, httplib::Response &res) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        // "/gone.html" has no route and is therefore the broken entry.
        for (const char *path : {"/", "/about.html", "/gone.html"})
            xml += "  <url><loc>" + FServer.urlStd(path) + "</loc></url>\n";
        res.set_content(xml + "</urlset>\n", "application/xml");
    });
    // Comes last, so no request can arrive before its route is there.
    FServer.Start();
}

QStringList AnalysisFixtureSite::CompetitorURLs() const
{
    QStringList urls;
    for (const char *host : kRivalHosts)
        urls << QStringLiteral("http://%1:%2/").arg(QLatin1String(host)).arg(FServer.port());
    return urls;
}

QString AnalysisFixtureSite::HostResolverRules()
{
    // The rules name hosts without a port, so the port in the competitor addresses stays in force.
    return QStringLiteral("MAP %1 127.0.0.1, MAP %2 127.0.0.1")
        .arg(QLatin1String(kRivalHosts[0]), QLatin1String(kRivalHosts[1]));
}

std::string AnalysisFixtureSite::Description()
{
    std::string text = "Fixture Shoes sells comfortable shoes for walking, running and dancing. "
                       "Every pair is made of soft leather, fits from the first day and comes with free delivery. "
                       "Order shoes online today and return them within thirty days if they do not fit.";
    // The sentences come to 241 characters, so nine dots fill the rest. The resize keeps the
    // length at 250 even if the wording changes.
    text.resize(250, '.');
    return text;
}

void AnalysisFixtureSite::SetExtraStyleSheets(const QStringList &hrefs)
{
    // The handlers read the list on server threads while a test may be replacing it.
    std::lock_guard lock(FMutex);
    FExtraStyleSheets = hrefs;
}

std::string AnalysisFixtureSite::StartPage() const
{
    std::string sheets;
    {
        // The lock covers just the reading of the list; the page is put together after it is
        // released.
        std::lock_guard lock(FMutex);
        for (const QString &href : FExtraStyleSheets)
            sheets += "<link rel=\"stylesheet\" href=\"" + href.toStdString() + "\">";
    }
    const std::string title = kTitle;
    return "<!DOCTYPE html>\n<html><head><title>" + title + "</title>"
           "<meta name=\"description\" content=\"" + Description() + "\">"
           "<meta name=\"keywords\" content=\"shoes, boots, sandals\">"
           "<link rel=\"stylesheet\" href=\"/style.css\">" + sheets + "</head>"
           "<body><h1>" + title + "</h1><p>Welcome to Fixture Shoes. We sell shoes for every day.</p>"
           "<h1>" + title + "</h1>"
           "<a href=\"/about.html\">About us</a> <a href=\"/missing.html\">Old offers</a> "
           "<a href=\"/large.html\">Shoe catalogue</a>"
           "<img src=\"/logo.png\" width=\"120\" height=\"60\" alt=\"Fixture shoes logo\">"
           "</body></html>";
}

} // namespace qv::test
