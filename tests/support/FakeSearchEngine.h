#pragma once
// A search engine on 127.0.0.1 for tests of result pages and ranking runs. It answers "/" with
// a home page and "/search?q=<term>&start=<n>" with ten result links, positions n + 1 to
// n + 10, between "<!--results-->" and "<!--/results-->", each after `<a class="r" href="`,
// and more links outside the markers; above them, when the test gives one, the number of
// results as "About <count> results". The test says which address stands at a position;
// every request is recorded. Chromium reaches it as "search.test" once the test's
// QTWEBENGINE_CHROMIUM_FLAGS hold "--host-resolver-rules=MAP search.test 127.0.0.1".

#include "FakeHttpServer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace qv::test {

class FakeSearchEngine {
public:
    // The address at a 1-based position of the results for a term; empty gives an address of
    // some other site.
    using Results = std::function<QString(const QString &term, int position)>;

    FakeSearchEngine();
    void SetResults(Results results);
    // The count a result page of the term states; an empty text states none.
    using ResultCount = std::function<QString(const QString &term)>;
    void SetResultCount(ResultCount count);
    // What a test answers instead of a page: status 0 leaves the page as it is.
    struct Reply {
        int status = 0;
        std::string body;
    };
    // Asked on the server's thread before each page ("/" has an empty term and start 0); it
    // may also hold the answer back.
    using Interceptor = std::function<Reply(const QString &path, const QString &term, int start)>;
    void SetInterceptor(Interceptor interceptor);
    void Start();
    FakeHttpServer &http() { return m_http; }

    // "http://search.test:<port>" + path.
    QString url(const QString &path = QStringLiteral("/")) const;
    // Paths with their query, in order of arrival ("/", "/search?q=alpha&start=0", ...).
    QStringList Requests() const;
    void ClearRequests();

    // Writes "SearchEngine.cds" into `folder` with this engine as its one row named `name`
    // (home page "/", ten results a page, the second page starting at 10).
    void WriteEngineTable(const QString &folder, const QString &name = QStringLiteral("FakeEngine")) const;
    // The same with one row per name; the queries of row n > 0 carry "&engine=n".
    void WriteEngineTable(const QString &folder, const QStringList &names) const;

private:
    // Records the request and asks the interceptor; true when its reply went out instead.
    bool Intercepted(const httplib::Request &req, const QString &term, int start, httplib::Response &res);

    FakeHttpServer m_http;
    mutable std::mutex m_mutex; // guards the members below (the server answers on its own threads)
    Results m_results;
    ResultCount m_count;
    Interceptor m_interceptor;
    QStringList m_requests;
};

} // namespace qv::test
