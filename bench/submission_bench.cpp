// The automatic submission's cost: 50 engines on loopback (half by GET, half by POST) submitted
// through the run with its waiting steps and reply files, against the same 50 answers loaded
// by a bare QWebEnginePage one after another; then the resident memory after 50 and after 200
// engines. Prints both times and the memory growth; exits 1 when the run is more than 20%
// slower or grows by more than 30 MB between 50 and 200 engines.
//
// Usage: submission_bench
// Figures on the development machine under load from other builds: run 3.6 s against a bare
// page 3.5 s (+4%); resident growth 50 to 200 engines 1.2 MB. Before the browser's answers
// ended their wait at once (the reply file's document waited for the next 50 ms poll) the run
// took 5.5 s against 4.0 s (+40%).

#include "BenchTools.h"
#include "FakeSubmissionServer.h"

#include "submission/qvSubmissionRun.h"

#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>

#include <cstdio>

namespace {

QList<qv::test::SubmissionEngine> Engines(qv::test::FakeSubmissionServer &server, int count)
{
    QList<qv::test::SubmissionEngine> engines;
    for (int i = 0; i < count; ++i) {
        const bool get = i % 2 == 0;
        engines.append({1000 + i, QStringLiteral("Engine %1").arg(i), get ? "GET" : "POST",
                        server.http.url(get ? "/get" : "/post")});
    }
    return engines;
}

double BarePageSeconds(const QList<qv::test::SubmissionEngine> &engines)
{
    QWebEnginePage page;
    QElapsedTimer clock;
    clock.start();
    for (const auto &engine : engines) {
        QEventLoop wait;
        QObject::connect(&page, &QWebEnginePage::loadFinished, &wait, &QEventLoop::quit);
        QWebEngineHttpRequest request{QUrl(engine.url),
                                      engine.method == "GET" ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post};
        if (engine.method != "GET") {
            request.setHeader("Content-Type", "application/x-www-form-urlencoded");
            request.setPostData("url=x&email=y&x=1");
        }
        page.load(request);
        wait.exec();
    }
    return clock.elapsed() / 1000.0;
}

// Submits to the first `count` engines of the table; returns the seconds it took.
double RunSeconds(TQVProject &project, qvSubmission::TSubmissionRun &run, const QString &replies)
{
    QList<TEngineSubmissionItem *> items;
    for (TEngineSubmissionItem *item : *project.GetEngineSubmissionItems())
        items << item;
    QElapsedTimer clock;
    clock.start();
    run.Run(project, nullptr, items, replies);
    return clock.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir database, data, replies;
    qv::test::FakeSubmissionServer server;
    server.Start();
    const auto engines = Engines(server, 200);
    qv::test::WriteSubmissionTables(database.path(), engines);
    if (!qv::CreateDataModule({QCoreApplication::applicationDirPath() + QStringLiteral("/.."), data.path(), database.path()}))
        return 2;
    const auto load = [](TQVProject &project, int count) {
        qv::DM->LoadEnginesToSubmission(&project, project.GetEngineSubmissionItems());
        while (project.GetEngineSubmissionItems()->Count() > count)
            project.GetEngineSubmissionItems()->Delete(project.GetEngineSubmissionItems()->Count() - 1);
    };
    TWebBrowser2 browser;
    qvSubmission::TSubmissionRun run(&browser);
    TQVProject warmUp;
    load(warmUp, 4);
    RunSeconds(warmUp, run, replies.path()); // the browser's start-up is no part of either figure
    BarePageSeconds(engines.mid(0, 4));

    const double bare = BarePageSeconds(engines.mid(0, 50));
    TQVProject fifty;
    load(fifty, 50);
    const double submitted = RunSeconds(fifty, run, replies.path());
    const qint64 after50 = qv::bench::ResidentKiB();
    TQVProject all;
    load(all, 200);
    RunSeconds(all, run, replies.path());
    const qint64 after200 = qv::bench::ResidentKiB();

    std::printf("50 engines: run %.2f s, bare page %.2f s (%+.0f%%)\n", submitted, bare, (submitted / bare - 1) * 100);
    std::printf("resident after 50 engines %lld KiB, after 200 %lld KiB (%+lld KiB)\n", after50, after200,
                after200 - after50);
    qv::FreeDataModule();
    const bool fast = submitted <= bare * 1.2;
    const bool lean = after200 - after50 <= 30 * 1024;
    return fast && lean ? 0 : 1;
}
