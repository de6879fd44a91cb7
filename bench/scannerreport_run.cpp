// The site scanner's report of a large site on screen: 1,816 pages with 11 links each (21,792
// rows, about 2.7 MB of HTML, the size of a documentation site's report). It prints the time to
// build the table, then for each way of showing it the time the main thread was held: the
// plain HTML view (QTextBrowser, which lays the whole table out in the window's thread) and the
// browser (Chromium lays it out in its own process; the figure is the longest pause of a 10 ms
// timer between the load and its end), with the resident memory after each.
//
// Usage: scannerreport_run [pages] [links per page]    (default: 1816 11)
// Figures on the 8-core development machine under load from other builds (21,792 rows, 4.8 MB):
//   building the table                3.5 s, resident 91 MiB
//   browser                           load() 345 ms, longest pause 280 ms, shown after 48 s,
//                                     resident 152 MiB
//   plain HTML view                   the window held 100 s, resident 387 MiB

#include "BenchTools.h"

#include "reports/qvTreeReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

namespace {

void Fill(QStandardItemModel &tree, int pages, int links)
{
    tree.setHorizontalHeaderLabels({"URL", "Status", "Title", "Type", "Size", "Modified", "Linked from"});
    for (int p = 0; p < pages; ++p) {
        const QString page = QStringLiteral("http://docs.example.test/manual/section-%1/page-%2.html?lang=en&v=2").arg(p / 40).arg(p);
        QList<QStandardItem *> row{new QStandardItem(page), new QStandardItem("200 OK"),
                                   new QStandardItem(QStringLiteral("Page %1 of the manual & its <notes>").arg(p)),
                                   new QStandardItem("text/html"), new QStandardItem(QString::number(13000 + p)),
                                   new QStandardItem("12/14/26 9:00 AM"), new QStandardItem()};
        for (int l = 0; l < links; ++l)
            row[0]->appendRow({new QStandardItem(QStringLiteral("http://docs.example.test/manual/section-%1/page-%2.html")
                                                     .arg((p + l) / 40)
                                                     .arg((p * 7 + l) % pages)),
                               new QStandardItem(), new QStandardItem(), new QStandardItem(), new QStandardItem(),
                               new QStandardItem(), new QStandardItem(page)});
        tree.appendRow(row);
    }
}

// The longest time between two ticks of a 10 ms timer until done() holds.
double LongestPauseMs(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    while (!done() && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return double(std::max(longest, clock.elapsed() - last));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1816;
    const int links = argc > 2 ? std::atoi(argv[2]) : 11;

    QStandardItemModel tree;
    Fill(tree, pages, links);
    qv::TReportFacts facts;
    facts.BaseURL = QStringLiteral("http://docs.example.test/");
    facts.RecordCount = pages;
    facts.Now = QDateTime::currentDateTime();
    QElapsedTimer clock;
    clock.start();
    const QByteArray html = "<html><body>" + qv::BuildLinksTable(tree, facts).toUtf8() + "</body></html>";
    std::printf("%d rows, %.1f MB of HTML built in %lld ms, resident %lld MiB\n", pages * (links + 1),
                double(html.size()) / 1e6, clock.elapsed(), qv::bench::ResidentKiB() / 1024);
    std::fflush(stdout);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sitescanner_1.html")));
    file.open(QIODevice::WriteOnly);
    file.write(html);
    file.close();

    {
        QWebEngineView browser;
        browser.resize(1200, 800);
        browser.show();
        bool loaded = false;
        QObject::connect(&browser, &QWebEngineView::loadFinished, [&] { loaded = true; });
        clock.restart();
        browser.load(QUrl::fromLocalFile(file.fileName()));
        const qint64 call = clock.elapsed();
        const double pause = LongestPauseMs([&] { return loaded; });
        std::printf("browser: load() returned in %lld ms, longest pause %.0f ms, loaded after %lld ms, resident %lld MiB\n",
                    call, pause, clock.elapsed(), qv::bench::ResidentKiB() / 1024);
        std::fflush(stdout);
    }
    {
        QTextBrowser text;
        text.resize(1200, 800);
        text.show();
        clock.restart();
        text.setSource(QUrl::fromLocalFile(file.fileName()));
        QCoreApplication::processEvents();
        std::printf("plain HTML view: the window was held %lld ms, resident %lld MiB\n", clock.elapsed(),
                    qv::bench::ResidentKiB() / 1024);
    }
    return 0;
}
