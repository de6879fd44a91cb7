/*
 * Serves canned traffic-rank, archive and page speed answers from one loopback server and points
 * the program's settings at it. The constructor registers the handlers, starts the server and then
 * stores its address both in the globals and in the settings file. The setters may run between
 * requests: they and the handlers take the same mutex, so the next request sees the new figures.
 */
#include "FakeSiteFigures.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"
#include "web/qvWebSettings.h"

namespace qv::test {

namespace {

const char *const kSettings[] = {"TrafficRankServer", "WebArchiveServer", "PageSpeedServer"};

// The header names the charset because the body may hold text outside ASCII and the page itself
// declares none.
void Utf8Html(httplib::Response &res, const std::string &body) { res.set_content(body, "text/html; charset=utf-8"); }

} // namespace

FakeSiteFigures::FakeSiteFigures()
{
    httplib::Server &s = http_.server();
    s.Get(R"(/siteinfo/.*)", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard lock(mutex_);
        std::string body = "<html><body><h1>" + trafficExtra_ + "</h1>";
        if (!rank_.empty())
            body += "<p><strong class=\"metrics-data align-vmiddle\">" + rank_ + "</strong></p>";
        Utf8Html(res, body + "</body></html>");
    });
    // The path is a regular expression, so the star is escaped to match the literal "*" of the
    // listing's address.
    s.Get(R"(/web/\*/.*)", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard lock(mutex_);
        // This link stands outside "wbMeta" and is there even without a capture, so a reader that
        // takes the first "/web/" link gets 1999. A capture of "20050312" gives
        // "/web/20050312120000/site", a 14-digit time stamp.
        std::string body = "<html><body><a href=\"/web/19990101000000/x\">elsewhere</a>";
        if (!capture_.empty())
            body += "<div id=\"wbMeta\"><p>Saved 12 times between <a href=\"/web/" + capture_
                    + "120000/site\">then</a> and now.</p></div>";
        Utf8Html(res, body + "</body></html>");
    });
    s.Get("/pagespeedonline/v2/runPagespeed", [this](const httplib::Request &, httplib::Response &res) {
        std::lock_guard lock(mutex_);
        res.status = pageSpeedStatus_;
        res.set_content(pageSpeed_, "application/json; charset=utf-8");
    });
    http_.Start();
    g_TrafficRankServer = g_WebArchiveServer = g_PageSpeedServer = http_.url(QString());
    TRegistryIniFile settings;
    for (const char *name : kSettings)
        settings.WriteString(SettingsSection, QString::fromLatin1(name), http_.url(QString()));
    settings.UpdateFile();
}

FakeSiteFigures::~FakeSiteFigures()
{
    // Members are destroyed in reverse order, so http_ would outlive the mutex and texts its
    // handlers use; it is stopped here first.
    http_.Stop();
    TRegistryIniFile settings;
    for (const char *name : kSettings)
        settings.DeleteKey(SettingsSection, QString::fromLatin1(name));
    settings.UpdateFile();
    ResetWebSettings();
}

void FakeSiteFigures::SetTrafficRank(const std::string &rank, const std::string &trafficExtra)
{
    std::lock_guard lock(mutex_);
    rank_ = rank;
    trafficExtra_ = trafficExtra;
}

void FakeSiteFigures::SetFirstCapture(const std::string &date)
{
    std::lock_guard lock(mutex_);
    capture_ = date;
}

void FakeSiteFigures::SetPageSpeedAnswer(const std::string &json, int status)
{
    // Body and status change under one lock, so no answer pairs a new body with an old status.
    std::lock_guard lock(mutex_);
    pageSpeed_ = json;
    pageSpeedStatus_ = status;
}

} // namespace qv::test
