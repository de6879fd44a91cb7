/*
 * Imitates a search engine with a start page and a paged result list, and writes the table that
 * describes it to the program. Both routes go through Intercepted(), which logs the request and
 * lets a test replace the answer; otherwise "/search" builds its page from the callbacks set.
 * Handlers run on server threads, so the callbacks and the log are shared under m_mutex. The
 * markup in ResultPage() and the patterns in WriteEngineTable() must be changed together.
 */
#include "FakeSearchEngine.h"

#include "data/qvClientDataSet.h"
#include "data/qvLookupTables.h"

#include <QDir>

namespace qv::test {

namespace {

std::string ResultPage(const QString &term, int start, const FakeSearchEngine::Results &results,
                       const QString &count)
{
    // The adverts stand outside the results markers, here and at the bottom, so a reader that
    // ignores the markers picks up links that are not results.
    QString page = QStringLiteral("<html><head><title>%1 - FakeEngine</title></head><body>"
                                  "<a href=\"http://ads.example/top\">Advert</a>")
                       .arg(term.toHtmlEscaped());
    if (!count.isEmpty())
        page += QStringLiteral("<div id=\"stats\">About %1 results</div>").arg(count);
    page += QStringLiteral("<ol><!--results-->");
    // Positions count from 1 while start counts from 0: start 10 gives the results 11 to 20.
    for (int position = start + 1; position <= start + 10; ++position) {
        QString address = results ? results(term, position) : QString();
        // An empty address from the callback falls back to the numbered site, so a test can place
        // a single address and leave the rest.
        if (address.isEmpty())
            address = QStringLiteral("http://site%1.example/page").arg(position);
        page += QStringLiteral("<li><a class=\"r\" href=\"%1\">Result %2</a></li>").arg(address).arg(position);
    }
    page += QStringLiteral("<!--/results--></ol><a href=\"http://ads.example/bottom\">More</a></body></html>");
    return page.toStdString();
}

} // namespace

FakeSearchEngine::FakeSearchEngine()
{
    m_http.server().set_keep_alive_max_count(1); // Chromium keeps connections; the server stops at once
    m_http.server().Get("/", [this](const httplib::Request &req, httplib::Response &res) {
        // The start page has no search term, so the interceptor gets an empty one and start 0.
        if (Intercepted(req, {}, 0, res))
            return;
        res.set_content("<html><head><title>FakeEngine</title></head><body><form action=\"/search\">"
                        "<input name=\"q\"></form></body></html>",
                        "text/html");
    });
    m_http.server().Get("/search", [this](const httplib::Request &req, httplib::Response &res) {
        const QString term = QString::fromStdString(req.get_param_value("q"));
        // A query without "start" is the first page; one that is present must be numeric, or
        // std::stoi throws.
        const int start = req.has_param("start") ? std::stoi(req.get_param_value("start")) : 0;
        if (Intercepted(req, term, start, res))
            return;
        Results results;
        ResultCount count;
        {
            // The callbacks are copied under the lock and called after it is released, so they may
            // use this object's setters or Requests() without deadlock, and a slow one does not
            // hold up other requests.
            std::lock_guard lock(m_mutex);
            results = m_results;
            count = m_count;
        }
        res.set_content(ResultPage(term, start, results, count ? count(term) : QString()), "text/html; charset=utf-8");
    });
}

bool FakeSearchEngine::Intercepted(const httplib::Request &req, const QString &term, int start, httplib::Response &res)
{
    Interceptor interceptor;
    {
        std::lock_guard lock(m_mutex);
        // Logged before the interceptor is asked, so replaced answers count as requests too.
        m_requests << QString::fromStdString(req.target);
        interceptor = m_interceptor;
    }
    if (!interceptor)
        return false;
    const Reply reply = interceptor(QString::fromStdString(req.path), term, start);
    // Status 0 means the interceptor declines and the normal page is served; any other status is
    // sent with the reply's body.
    if (reply.status == 0)
        return false;
    res.status = reply.status;
    res.set_content(reply.body, "text/html");
    return true;
}

void FakeSearchEngine::SetResults(Results results)
{
    std::lock_guard lock(m_mutex);
    m_results = std::move(results);
}

void FakeSearchEngine::SetResultCount(ResultCount count)
{
    std::lock_guard lock(m_mutex);
    m_count = std::move(count);
}

void FakeSearchEngine::SetInterceptor(Interceptor interceptor)
{
    std::lock_guard lock(m_mutex);
    m_interceptor = std::move(interceptor);
}

void FakeSearchEngine::Start() { m_http.Start(); }

QString FakeSearchEngine::url(const QString &path) const
{
    // The .test domain is reserved and not in public DNS, so the client must be told to map this
    // host to the loopback address. The path is filled in last, so percent signs in it are not
    // taken for place markers.
    return QStringLiteral("http://search.test:%1%2").arg(m_http.port()).arg(path);
}

QStringList FakeSearchEngine::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeSearchEngine::ClearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeSearchEngine::WriteEngineTable(const QString &folder, const QString &name) const
{
    WriteEngineTable(folder, QStringList{name});
}

void FakeSearchEngine::WriteEngineTable(const QString &folder, const QStringList &names) const
{
    TClientDataSet table(QStringLiteral("SearchEngine"));
    DefineSearchEngine(table);
    table.CreateDataSet();
    // With two names, the first row's queries carry no mark and the second's end in "&engine=1".
    // The page does not depend on the parameter, but it shows in Requests() which row a query came
    // from.
    for (int row = 0; row < names.size(); ++row) {
        // Every row but the first tells itself apart by an "engine" parameter of its queries.
        const QString mark = row == 0 ? QString() : QStringLiteral("&engine=%1").arg(row);
        table.Append();
        // These values mirror ResultPage(): the same markers around the list, the same start of a
        // result link and ten results a page. The "$" given as the parameter mark is the one that
        // begins $SEARCHTERM and $PERPAGE in the addresses.
        const std::pair<const char *, QVariant> values[] = {
            {"Name", names[row]},
            {"Country_ID", 840},
            {"Language_ID", 38},
            {"EngineType_ID", 1},
            {"URL", url()},
            {"EncodeURL", false},
            {"SubManual", false},
            {"Importance_ID", 1},
            {"Status_ID", 0},
            {"RanStartURL", url(QStringLiteral("/search?q=$SEARCHTERM&start=0") + mark)},
            {"RanNextURL", url(QStringLiteral("/search?q=$SEARCHTERM&start=$PERPAGE") + mark)},
            {"RanFoundTitleBegin", QStringLiteral("<a class=\"r\" href=\"")},
            {"RanMatchesStart", QStringLiteral("<!--results-->")},
            {"RanMatchesEnd", QStringLiteral("<!--/results-->")},
            {"RanResultsPerPage", 10},
            {"RanNextPageStarts", 1.0},
            {"RanResetCounter", false},
            {"RanParameterMark", QStringLiteral("$")},
        };
        for (const auto &[field, value] : values)
            table.SetField(QString::fromLatin1(field), value);
        table.Post();
    }
    // Makes missing parent folders too, and does no harm when the folder exists.
    QDir().mkpath(folder);
    table.SaveToFile(QDir(folder).filePath(QStringLiteral("SearchEngine.cds")));
}

} // namespace qv::test
