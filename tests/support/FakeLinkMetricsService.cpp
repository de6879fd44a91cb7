/*
 * Answers the two link-metrics queries from values a test can change while the server runs. Each
 * handler first passes the request through Accept(), which checks the Authorization header, and
 * then builds its JSON. Start() writes the server's address to the program's settings and the
 * destructor removes that section, so the object must outlive the code that queries it.
 */
#include "FakeLinkMetricsService.h"

#include "platform/qvRegistry.h"

#include <algorithm>

namespace qv::test {

namespace {

const char kSection[] = "SEOmoz";
const std::string kServicePaths = "/linkscape/";

} // namespace

FakeLinkMetricsService::FakeLinkMetricsService()
{
    http_.server().Get(R"(/linkscape/url-metrics/.+)", [this](const httplib::Request &req, httplib::Response &res) {
        if (!Accept(req, res))
            return;
        // Taken after Accept() has returned, because Accept() locks the same non-recursive mutex;
        // locking before the call would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        res.set_content(metricsAnswer_, "application/json");
    });
    http_.server().Get(R"(/linkscape/links/.+)", [this](const httplib::Request &req, httplib::Response &res) {
        if (!Accept(req, res))
            return;
        // Both parameters must be present and numeric, since std::stoi throws on empty text.
        const int limit = std::stoi(req.get_param_value("Limit"));
        const int offset = std::stoi(req.get_param_value("Offset"));
        std::string rows = "[";
        // With 25 links, Limit 10 and Offset 20, min(10, 5) gives the rows s/20 to s/24. An offset
        // at or past the end gives a bound of zero or less, and so the empty array.
        for (int i = 0; i < std::min(limit, linkCount_.load() - offset); ++i)
            rows += (i ? ",{\"uu\":\"s/" : "{\"uu\":\"s/") + std::to_string(offset + i) + "\"}";
        res.set_content(rows + "]", "application/json");
    });
}

FakeLinkMetricsService::~FakeLinkMetricsService()
{
    // The server must stop before the members go: http_ is declared first and so destroyed last,
    // after the mutex and strings its handlers use.
    http_.Stop();
    TRegistryIniFile settings;
    settings.EraseSection(kSection);
    settings.UpdateFile();
}

void FakeLinkMetricsService::Start()
{
    // The port is known only after the start, so the settings are written second.
    http_.Start();
    TRegistryIniFile settings;
    settings.WriteString(kSection, "Host", QStringLiteral("127.0.0.1:%1").arg(http_.port()));
    settings.UpdateFile();
}

void FakeLinkMetricsService::SetMetricsAnswer(const std::string &json)
{
    std::lock_guard<std::mutex> lock(mutex_);
    metricsAnswer_ = json;
}

void FakeLinkMetricsService::RequireAuthorization(const std::string &header)
{
    std::lock_guard<std::mutex> lock(mutex_);
    authorization_ = header;
}

bool FakeLinkMetricsService::Accept(const httplib::Request &req, httplib::Response &res) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (authorization_.empty() || req.get_header_value("Authorization") == authorization_)
        return true;
    res.status = 401;
    return false;
}

std::vector<std::string> FakeLinkMetricsService::Targets() const
{
    std::vector<std::string> targets;
    // rfind() from position 0 tests for a prefix, which leaves out requests to other routes on the
    // shared server.
    for (const LoggedRequest &request : http_.requests())
        if (request.target.rfind(kServicePaths, 0) == 0)
            targets.push_back(request.target);
    return targets;
}

int FakeLinkMetricsService::MetricsQueries() const
{
    const std::vector<std::string> targets = Targets();
    return int(std::count_if(targets.begin(), targets.end(), [](const std::string &target) {
        return target.rfind("/linkscape/url-metrics/", 0) == 0;
    }));
}

} // namespace qv::test
