/*
 * Plays the site value service, the outside pages it is combined with, and the rated sites, all on
 * one server. The constructor registers the routes, starts the server and only then writes its
 * address into the settings, since that address holds the port. Service requests must carry a
 * checksum made with the shared secret; refused ones are counted in badChecks. Handlers run on the
 * server's threads and record what arrives under the mutex, but most figures are read without it,
 * so a test sets them before requests start.
 */
#include "FakeSiteValueWorld.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"
#include "web/ThisAndThatText.h"
#include "web/qvWebSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv::test {

namespace {

const char *const kHostSettings[] = {"SiteValueServer", "PageRankCheckerServer", "DirectorySearchServer",
                                     "DomainAgeServer", "DeliciousServer", "LinkArenaServer"};
// The site pages answer for other numbers too, but the checker and the directory know only 1 to 3.
constexpr int kSites = 3; // sites the outside pages know about

void Html(httplib::Response &res, const std::string &body) { res.set_content(body, "text/html"); }

// The value between "&<name>=" and the next "&" of a post body.
std::string BodyValue(const std::string &body, const std::string &name)
{
    // The leading "&" keeps "Value" from matching the end of a longer name, and means the first
    // field of a body is not found. In "posturldata=a&Value=12&crc2=5" the key starts at 13, the
    // value at 20 and the next "&" is at 22, which gives "12".
    const std::string key = "&" + name + "=";
    const size_t start = body.find(key);
    if (start == std::string::npos)
        return {};
    const size_t from = start + key.size();
    // For the last field find gives npos; the length is then huge and substr stops at the end of
    // the body. The value is returned as sent, without percent-decoding.
    return body.substr(from, body.find('&', from) - from);
}

} // namespace

FakeSiteValueWorld::FakeSiteValueWorld() : secret_("fake-world-check-text")
{
    server.server().set_keep_alive_max_count(1); // Chromium keeps connections; let the server stop at once
    RouteService();
    RouteOutsidePages();
    RouteSites();
    server.Start();

    g_SiteValueCheckText = QString::fromStdString(secret_);
    g_TrafficRankServer = server.url(QString());
    TRegistryIniFile settings;
    for (const char *name : kHostSettings)
        settings.WriteString(SettingsSection, QString::fromLatin1(name), server.url(QString()));
    settings.WriteString(QStringLiteral("SEOmoz"), QStringLiteral("Host"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    settings.UpdateFile();
}

FakeSiteValueWorld::~FakeSiteValueWorld()
{
    // The handlers read secret_, which is declared after server and so destroyed before it; the
    // server has to stop first.
    server.Stop();
    ResetWebSettings();
    TRegistryIniFile settings;
    for (const char *name : kHostSettings)
        settings.DeleteKey(SettingsSection, QString::fromLatin1(name));
    settings.EraseSection(QStringLiteral("SEOmoz"));
    settings.UpdateFile();
}

QString FakeSiteValueWorld::SiteURL(int n) const
{
    return server.url(QStringLiteral("/site%1/").arg(n));
}

std::string FakeSiteValueWorld::DirectoryNeedle(int n) const
{
    return "%2F%2F127.0.0.1:" + std::to_string(server.port()) + "%2Fsite" + std::to_string(n) + "%2F";
}

bool FakeSiteValueWorld::CheckNumberOK(const std::string &text, const std::string &number) const
{
    // The secret goes after the text, and the checksum is compared as a signed decimal: 0xFFFFFFFF
    // is expected as "-1", not "4294967295".
    const auto expected = qint32(StrCRC32(QString::fromStdString(text + secret_)));
    return number == std::to_string(expected);
}

void FakeSiteValueWorld::Note(const httplib::Request &req)
{
    // The mutex is not recursive, so a handler must call this before it takes the lock itself. The
    // path is stored without its query.
    std::lock_guard<std::mutex> lock(mutex);
    outsideRequests.push_back(req.path);
}

void FakeSiteValueWorld::RouteService()
{
    auto &s = server.server();
    s.Get("/svi/sitevalue.php", [this](const httplib::Request &req, httplib::Response &res) {
        // A request without "checkurl" counts as "geturldata". The verb is recorded before the
        // check number is tested, so refused requests appear in serviceVerbs too.
        const std::string verb = req.has_param("checkurl") ? "checkurl" : "geturldata";
        std::lock_guard<std::mutex> lock(mutex);
        serviceVerbs.push_back(verb);
        if (!CheckNumberOK(req.get_param_value(verb.c_str()), req.get_param_value("crc"))) {
            ++badChecks;
            res.status = 403;
            return;
        }
        // Only accepted "checkurl" requests raise the counter, whether or not a first reply is
        // set. With firstCheckReply "busy" and checkReply "unknown", the first check gets "busy"
        // and later ones "unknown".
        const bool first = verb == "checkurl" && ++checkRequests == 1 && !firstCheckReply.empty();
        res.set_content(first ? firstCheckReply : verb == "checkurl" ? checkReply : dataReply, "text/plain");
    });
    s.Post("/svi/sitevalue.php", [this](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard<std::mutex> lock(mutex);
        serviceVerbs.push_back("posturldata");
        posts.push_back(req.body);
        const std::string host = req.get_param_value("posturldata");
        // Two numbers must fit: "crc" covers the host, "crc2" the value followed by the host. The
        // value is taken from the raw body, so its checksum must be made over the text exactly as
        // sent. A post with both wrong still counts once.
        if (!CheckNumberOK(host, req.get_param_value("crc"))
            || !CheckNumberOK(BodyValue(req.body, "Value") + host, BodyValue(req.body, "crc2"))) {
            ++badChecks;
            res.status = 403;
            return;
        }
        if (postReply.empty())
            res.status = 500;
        else
            res.set_content(postReply, "text/plain");
    });
}

void FakeSiteValueWorld::RouteOutsidePages()
{
    auto &s = server.server();
    // The checker answers for the addresses of the sites only: a value pasted into its script
    // without quoting never reaches it whole. The pages' scripts spell the markers the steps look
    // for in pieces, so that only what a click added can be found.
    s.Get("/pagerank.php", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        QJsonArray known;
        for (int n = 1; n <= kSites; ++n)
            known.append(SiteURL(n));
        // An address with quotes and a closing script tag shows whether the caller escapes what it
        // puts into its script.
        known.append(SiteURL(1) + QStringLiteral("?q=\"quoted\"&x=</script>"));
        // "</" would end the script element early.
        const std::string list =
            QString::fromUtf8(QJsonDocument(known).toJson(QJsonDocument::Compact)).replace("</", "<\\/").toStdString();
        // The comparison runs in the page after the click: a listed address adds a progress bar
        // with pageRank, another one a bar with "none".
        Html(res, "<html><body><input id=\"prc_host\"><button id=\"prc_submit\" onclick=\"check()\">Check</button>"
                  "<script>function check() { var v = document.getElementById('prc_host').value;"
                  " var d = document.createElement('div'); d.setAttribute('role', 'progressbar');"
                  " d.setAttribute('aria-' + 'valuenow', " + list + ".indexOf(v) >= 0 ? '" + pageRank + "' : 'none');"
                  " document.body.appendChild(d); }</script></body></html>");
    });
    s.Get("/domain-age", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // The script reads the "value" attribute, not the property, so text that only changed the
        // field's property does not count. With another host the "out" element stays empty.
        Html(res, "<html><body><form><input name=\"domain\"><input type=\"button\" name=\"submit\" value=\"Go\""
                  " onclick=\"check()\"></form><div id=\"out\"></div><script>function check() {"
                  " if (document.getElementsByName('domain')[0].getAttribute('value') === '127.0.0.1')"
                  " document.getElementById('out').innerHTML = '<table><tr><td>Date ' + 'Registered</td><td><' + 'strong>"
                  + registered + "</' + 'strong></td></tr></table>'; }</script></body></html>");
    });
    s.Get("/search", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A query may repeat "p"; equal_range keeps each of its values, where get_param_value
            // would give just one.
            for (auto [it, end] = req.params.equal_range("p"); it != end; ++it)
                directoryQueries.push_back(it->second);
        }
        std::string body = "<html><body>";
        if (directoryHits == 0)
            body += "<p class=\"msg zrpmsg\">We did not find results</p>";
        // The links do not depend on the query. With directoryHits 2 the page holds six links, two
        // for each of the three sites.
        for (int n = 1; n <= kSites; ++n)
            for (int hit = 0; hit < directoryHits; ++hit)
                body += "<a href=\"/r/RU=http:" + DirectoryNeedle(n) + "/RK=0\">result</a>";
        Html(res, body + "</body></html>");
    });
    s.Get(R"(/siteinfo/.*)", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        if (trafficRank.empty())
            return Html(res, "");
        Html(res, "<html><body><p><strong class=\"metrics-data align-vmiddle\">" + trafficRank
                      + "</strong></p><p><span class=\"font-4 box1-r\">" + reputation + "</span></p></body></html>");
    });
    s.Get("/url/view", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // Only the server's own root address has a count; another address, like an empty count,
        // gets an empty page.
        if (req.get_param_value("url") != server.urlStd("/") || deliciousCount.empty())
            return Html(res, "");
        Html(res, "<html><body><span class=\"title\">Saved " + deliciousCount + " times</span></body></html>");
    });
    s.Get("/domain/0/", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // The first form is a decoy with a similar field, and the second has another field before
        // the right one. A client has to pick the POST form and find "Name" although its attribute
        // is written in capitals.
        Html(res, "<html><body><form method=\"get\" action=\"/elsewhere\"><input name=\"name\"></form>"
                  "<form method=\"POST\" action=\"/domain/0/\"><input name=\"other\"><input NAME=\"Name\">"
                  "<input type=\"submit\" name=\"submit\" value=\"Go\"></form></body></html>");
    });
    s.Post("/domain/0/", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // The name becomes part of the path, so a client must follow the redirect to reach the
        // count.
        res.set_redirect("/domain/" + req.get_param_value("Name") + "/");
    });
    // This pattern also matches "/domain/0/". Handlers are tried in the order they were
    // registered, so the form's route has to stay above this one.
    s.Get(R"(/domain/([^/]+)/)", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        const bool known = req.matches[1] == "127.0.0.1";
        Html(res, "<html><body><p id=\"domain_count\">" + (known ? linkArenaCount : "0") + "</p></body></html>");
    });
    s.Get(R"(/linkscape/url-metrics/.+)", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // to_string writes a double with six decimals, so the defaults give
        // {"pda":16.000000,"uid":1}.
        res.set_content("{\"pda\":" + std::to_string(domainAuthority) + ",\"uid\":" + std::to_string(linkCount) + "}",
                        "application/json");
    });
}

void FakeSiteValueWorld::RouteSites()
{
    auto &s = server.server();
    s.Get(R"(/site(\d+)/)", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        // The maps are read without the mutex, so they must be filled before requests arrive. A
        // number without an entry gets a small default page.
        const auto page = sitePages.find(std::stoi(req.matches[1]));
        Html(res, page != sitePages.end() ? page->second
                                          : "<!DOCTYPE html><html><head><title>Site</title></head><body><p>Text</p></body></html>");
    });
    s.Get(R"(/site(\d+)/robots.txt)", [this](const httplib::Request &req, httplib::Response &res) {
        Note(req);
        const auto text = robots.find(std::stoi(req.matches[1]));
        // No entry means 404, while an entry with empty text is an existing, empty robots.txt.
        if (text == robots.end()) {
            res.status = 404;
            return;
        }
        res.set_content(text->second, "text/plain");
    });
    // Requests for the two sitemaps are not recorded in outsideRequests.
    s.Get("/sitemap-ok.xml", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<urlset/>", "application/xml");
    });
    s.Get("/sitemap-missing.xml", [](const httplib::Request &, httplib::Response &res) { res.status = 404; });
}

} // namespace qv::test
