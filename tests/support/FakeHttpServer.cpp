/*
 * Serves HTTP from a background thread and logs the requests it answers. Both Start() overloads
 * bind the socket in the calling thread, so a taken port throws there, and then hand over to
 * Serve(), which returns once the server runs. Handlers run on the server's threads while the test
 * reads the log, so the log is reached under logMutex_ and handed out as a copy.
 */
#include "FakeHttpServer.h"

#include <chrono>
#include <stdexcept>

namespace qv::test {

std::string LoggedRequest::header(const std::string &name) const
{
    // httplib::Headers compares names without regard to case.
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

FakeHttpServer::FakeHttpServer()
{
    server_.set_post_routing_handler([this](const httplib::Request &req, httplib::Response &) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back({req.method, req.target, req.headers, req.body});
    });
}

FakeHttpServer::~FakeHttpServer() { Stop(); }

void FakeHttpServer::Start()
{
    port_ = server_.bind_to_any_port(address_.c_str());
    if (port_ <= 0)
        throw std::runtime_error("FakeHttpServer: no free loopback port");
    Serve();
}

void FakeHttpServer::Start(const std::string &address, int port)
{
    address_ = address;
    // Port 0 is bound here already and skips the bind in the condition below; a given port is
    // bound there. With 8080, port_ becomes 8080 and bind_to_port() decides; with 0, port_ is the
    // port the system chose, or negative on failure.
    port_ = port == 0 ? server_.bind_to_any_port(address_.c_str()) : port;
    if (port_ <= 0 || (port != 0 && !server_.bind_to_port(address_.c_str(), port_)))
        throw std::runtime_error("FakeHttpServer: port " + std::to_string(port) + " is taken on " + address);
    Serve();
}

void FakeHttpServer::Serve()
{
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // listen_after_bind() flips is_running() once it accepts; wait for that.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeHttpServer::Stop()
{
    // A server that was never started, or is stopped already, has no joinable thread, so repeated
    // calls do nothing. The flag is set before the join so that a trickled body gives up at its
    // next byte, within about half a second, instead of holding up the join.
    if (thread_.joinable()) {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
}

QString FakeHttpServer::url(const QString &path) const { return QString::fromStdString(urlStd(path.toStdString())); }

std::string FakeHttpServer::urlStd(const std::string &path) const
{
    const bool ipv6 = address_.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + address_ + "]" : address_) + ":" + std::to_string(port_) + path;
}

void FakeHttpServer::ServeEndlessBodies(const std::string &declaredPath, const std::string &chunkedPath)
{
    const auto endless = [](size_t, httplib::DataSink &sink) {
        // One block shared by all calls, so an endless body costs no memory of its own. A failed
        // write returns false, which ends the transfer once the client has gone.
        static const std::string block(64 * 1024, 'x');
        return sink.write(block.data(), block.size());
    };
    server_.Get(declaredPath, [endless](const httplib::Request &, httplib::Response &res) {
        // The cast matters: 2 << 30 does not fit a 32-bit int, while as size_t it is 2147483648.
        res.set_content_provider(size_t(2) << 30, "text/html",
                                 [endless](size_t offset, size_t, httplib::DataSink &sink) { return endless(offset, sink); });
    });
    server_.Get(chunkedPath, [endless](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/html", endless);
    });
}

void FakeHttpServer::ServeTrickle(const std::string &path, size_t declaredLength)
{
    server_.Get(path, [this, declaredLength](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(declaredLength, "application/octet-stream",
                                 [this](size_t, size_t, httplib::DataSink &sink) {
                                     // The default length of 1048576 bytes would take about 145
                                     // hours at this pace. The flag is read after the sleep, so a
                                     // stop during the wait is noticed before another byte goes
                                     // out.
                                     std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                     return !stopping_ && sink.write("x", 1);
                                 });
    });
}

} // namespace qv::test

namespace qv::test {

std::vector<LoggedRequest> FakeHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

std::vector<LoggedRequest> FakeHttpServer::requestsTo(const std::string &path) const
{
    std::vector<LoggedRequest> matching;
    // Without a query, find() gives npos and the whole target is compared; "/a?x=1" and "/a" both
    // match the path "/a".
    for (const LoggedRequest &request : requests())
        if (request.target.substr(0, request.target.find('?')) == path)
            matching.push_back(request);
    return matching;
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(logMutex_);
    std::vector<LoggedRequest>().swap(log_); // its room too: a memory run forgets a crawl's log
}

} // namespace qv::test
