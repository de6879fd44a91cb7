// The automatic submission end to end: an engine table in the database folder pointing at a
// fake submission server on loopback, the hidden browser sending each engine's request, the
// statuses, the reply files, Cancel, and the view's commands that start a run.

#include "EventWait.h"
#include "FakeSubmissionServer.h"

#include "submission/qvSubmission.h"
#include "submission/qvSubmissionExport.h"
#include "submission/qvSubmissionNodes.h"
#include "submission/qvSubmissionRun.h"

#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportBuilders.h"
#include "web/qvWebSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvSubmission;
using qv::test::FakeSubmissionServer;
using qv::test::SubmissionEngine;

namespace {

QString ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

class SubmissionRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        // Room for the browser on a loaded machine. The server's "/never" answers only when the
        // fixture ends: its engine waits a short time-out out, set once its request is seen
        // (the run reads the time-out on each step of its wait) and put back at the run's next
        // step where an engine follows.
        g_Timeout = qv::test::kLoadTimeout;
        server.SetOnRequest([](const std::string &path) {
            if (path == "/never")
                QMetaObject::invokeMethod(qApp, [] { g_Timeout = 2; }, Qt::QueuedConnection);
        });
        // A reply page larger than the largest page size the tests set (1 MiB), of characters
        // that take three bytes each; the dot puts the browser's copy of it 1 MiB into one.
        // They are hidden: laying out a line of 400,000 characters took a loaded machine longer
        // than the time limit, and nothing here reads them on screen.
        server.http.server().Get("/large", [](const httplib::Request &, httplib::Response &res) {
            std::string euros;
            for (int i = 0; i < 400000; ++i)
                euros += "\xe2\x82\xac"; // the euro sign
            res.set_content("<html><body><p>reply-large</p><p hidden>." + euros + "</p></body></html>",
                            "text/html; charset=utf-8");
        });
        server.Start();
        const QString closed = server.ClosedPortURL();
        engines = {
            {101, "Get Engine", "GET", server.http.url("/get")},
            {102, "Post Engine", "POST", server.http.url("/post")},
            {103, "Forbidding Engine", "get", server.http.url("/forbidden")},
            {104, "Failing Engine", "", server.http.url("/error")},
            {105, "Silent Engine", "GET", server.http.url("/never")},
            {106, "Closed Engine", "POST", closed},
            {107, "Closed Down Engine", "GET", server.http.url("/get"), 2},
            {108, "Large Engine", "GET", server.http.url("/large")},
        };
        qv::test::WriteSubmissionTables(database.path(), engines);
        ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), database.path()}));
        project.SetURL("http://www.mysite.test/");
        project.SetWebmasterEmail("me@mysite.test");
        project.SetTitle("R&D = 1");
        project.SetCity("Zürich");
        qv::DM->LoadEnginesToSubmission(&project, project.GetEngineSubmissionItems());
    }
    void TearDown() override { qv::FreeDataModule(); }

    TEngineSubmissionItem *Item(int id) { return project.GetEngineSubmissionItems()->FindItem(id); }
    QString Status(int id) { return StatusText(*Item(id), "Error %d", "Cancelled"); }
    QString Reply(int id) { return ReadFile(QDir(replies.path()).filePath(QStringLiteral("sr_%1.html").arg(id))); }
    QList<TEngineSubmissionItem *> Items(std::initializer_list<int> ids)
    {
        QList<TEngineSubmissionItem *> items;
        for (int id : ids)
            items << (id ? Item(id) : nullptr);
        return items;
    }

    FakeSubmissionServer server;
    QList<SubmissionEngine> engines;
    QTemporaryDir database, data, replies;
    TQVProject project;
};

} // namespace

// Catches 403 and 5xx counted as submitted, raw form data, a request without an answer that
// keeps an earlier engine's page as its reply, and a deactivated engine submitted.
TEST_F(SubmissionRunTest, StatusesRepliesAndFormData)
{
    TWebBrowser2 browser;
    TSubmissionRun run(&browser);
    const QString projectFile = QDir(data.path()).filePath("site.sit");
    project.SetFileName(projectFile);
    QList<int> progress;
    TSubmissionHooks hooks;
    hooks.Progress = [&progress](int position) {
        progress << position;
        g_Timeout = qv::test::kLoadTimeout; // the silent engine's short one ends with its step
    };
    ASSERT_TRUE(run.Run(project, nullptr, Items({0, 101, 102, 103, 104, 105, 106, 107}), replies.path(), hooks));

    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "the country node is a step without a request";
    const QStringList statuses{Status(101), Status(102), Status(103), Status(104), Status(105), Status(106)};
    EXPECT_EQ(statuses, (QStringList{"OK 200", "OK 200", "Error 403", "Error 500", "Error -1", "Error -1"}));
    EXPECT_GT(Item(101)->GetLastSubmitted(), 1);
    EXPECT_EQ(Item(103)->GetLastSubmitted(), 0) << "a refused submission keeps its date";
    EXPECT_EQ(Item(107)->GetStatus(), tsPending) << "a deactivated engine is passed over";
    EXPECT_EQ(server.http.requestsTo("/get").size(), 1u);

    const std::pair<int, const char *> replyMarkers[] = {
        {101, "reply-get"}, {102, "reply-post"}, {103, "reply-forbidden"}, {104, "reply-error"}};
    for (const auto &[id, marker] : replyMarkers)
        EXPECT_TRUE(Reply(id).contains(marker)) << id << ": " << Reply(id).toStdString();
    EXPECT_FALSE(QFile::exists(QDir(replies.path()).filePath("sr_105.html")));
    EXPECT_FALSE(QFile::exists(QDir(replies.path()).filePath("sr_106.html")));

    const auto gets = server.http.requestsTo("/get");
    ASSERT_EQ(gets.size(), 1u);
    const qsizetype query = QString::fromStdString(gets[0].target).indexOf('?');
    const auto getForm = qv::test::ParseForm(gets[0].target.substr(query + 1));
    EXPECT_EQ(getForm.value("title"), "R&D = 1");
    EXPECT_EQ(getForm.value("city"), "Zürich");
    EXPECT_EQ(getForm.value("x"), "1");

    const auto posts = server.http.requestsTo("/post");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(QString::fromStdString(posts[0].body).section('&', 0, 0), "url=http%3A%2F%2Fwww.mysite.test%2F");
    const auto form = qv::test::ParseForm(posts[0].body);
    EXPECT_EQ(form.value("url"), "http://www.mysite.test/");
    EXPECT_EQ(form.value("email"), "me@mysite.test");
    EXPECT_EQ(form.value("title"), "R&D = 1");
    EXPECT_EQ(form.value("city"), "Zürich");
    EXPECT_TRUE(QFile::exists(projectFile)) << "a run that ends normally saves the project";

    // The report and its CSV rows list the failed first attempts too, with their codes.
    QStringList rows;
    for (const qv::TExportRow &row : SubmissionResultTable(*project.GetEngineSubmissionItems(), TSubmissionTexts::FromReports()).Rows)
        rows << row.Cells.value(0) + ' ' + row.Cells.value(1) + ' ' + row.Cells.value(4);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"No Closed Engine -1", "No Failing Engine 500", "No Forbidding Engine 403",
                                 "No Silent Engine -1", "Yes Get Engine 200", "Yes Post Engine 200"}));
    const QString html = QString::fromUtf8(qv::BuildSubmissionTable(&project));
    EXPECT_TRUE(html.contains("Successful Submissions:</td><td>2</td>")) << html.toStdString();
    EXPECT_TRUE(html.contains("Failed Submissions:</td><td>4</td>"));
    EXPECT_TRUE(html.contains("<td>No</td>\r\n<td>Forbidding Engine</td>"));
}

// Catches a reply page written whole however large it is, and one cut inside a character.
TEST_F(SubmissionRunTest, ReplyFileIsCutAtTheLargestPageSize)
{
    g_MaxPageSizeMB = 1;
    const qint64 maxBytes = MaxPageBytes();
    TWebBrowser2 browser;
    TSubmissionRun run(&browser);
    const bool ran = run.Run(project, nullptr, Items({108}), replies.path());
    ResetProgramSettings();
    ASSERT_TRUE(ran);
    EXPECT_EQ(Status(108), "OK 200");
    QFile file(QDir(replies.path()).filePath("sr_108.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray reply = file.readAll();
    EXPECT_LE(reply.size(), maxBytes);
    EXPECT_GT(reply.size(), maxBytes - 3) << "the cut leaves out at most one character";
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(reply);
    EXPECT_FALSE(utf8.hasError()) << "the last character is whole";
    EXPECT_TRUE(text.contains("reply-large"));
    EXPECT_TRUE(text.endsWith(QChar(0x20ac)));
}

// Catches a Cancel that lets the run go on to later engines or saves the project, and the
// engine whose request Cancel stopped reported as refused ("No", code -1) instead of cancelled.
TEST_F(SubmissionRunTest, CancelDuringTheThirdEngineStopsTheRun)
{
    TWebBrowser2 browser;
    TSubmissionRun run(&browser);
    const QString projectFile = QDir(data.path()).filePath("site.sit");
    project.SetFileName(projectFile);
    server.SetOnRequest([&run](const std::string &path) {
        if (path == "/forbidden")
            run.AbortFlag() = true;
    });
    EXPECT_FALSE(run.Run(project, nullptr, Items({101, 102, 103, 104, 105}), replies.path()));
    EXPECT_EQ(Item(101)->GetStatus(), tsCompleted);
    EXPECT_EQ(Item(102)->GetStatus(), tsCompleted);
    EXPECT_EQ(Item(104)->GetStatus(), tsPending);
    EXPECT_EQ(Item(105)->GetStatus(), tsPending);
    EXPECT_TRUE(server.http.requestsTo("/error").empty());
    EXPECT_FALSE(QFile::exists(projectFile));
    EXPECT_FALSE(run.IsRunning());

    EXPECT_EQ(Item(103)->GetStatus(), tsAborted);
    EXPECT_EQ(Status(103), "Cancelled");
    EXPECT_EQ(run.Failed(), 0) << run.Failures().join(", ").toStdString();
    QStringList rows; // success, engine, date, code
    for (const qv::TExportRow &row : SubmissionResultTable(*project.GetEngineSubmissionItems(), TSubmissionTexts::FromReports()).Rows)
        rows << QStringList{row.Cells.value(0), row.Cells.value(1), row.Cells.value(3), row.Cells.value(4)}.join('|');
    EXPECT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.contains("Cancelled|Forbidding Engine||")) << rows.join('\n').toStdString();
    const QString html = QString::fromUtf8(qv::BuildSubmissionTable(&project));
    EXPECT_TRUE(html.contains(QRegularExpression("<td>Cancelled</td>\\s*<td>Forbidding Engine</td>\\s*<td>[^<]*</td>"
                                                 "\\s*<td></td>\\s*<td></td>")))
        << html.toStdString();
    EXPECT_TRUE(html.contains("Failed Submissions:</td><td>0</td>"));
}

// Catches the fix editor's engine submitted among others, or not at once.
TEST_F(SubmissionRunTest, SelectEngineForSubmissionSubmitsThatEngineAlone)
{
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&project);
    TsviValueItem finding;
    finding.EngineData = Item(102);
    view->SelectEngineForSubmission(&finding);

    EXPECT_TRUE(view->acShowSelection->isChecked());
    EXPECT_EQ(Item(102)->GetStatus(), tsCompleted);
    EXPECT_EQ(Item(101)->GetStatus(), tsPending);
    EXPECT_FALSE(Item(101)->GetSelected());
    EXPECT_EQ(server.http.requestsTo("/post").size(), 1u);
    EXPECT_TRUE(server.http.requestsTo("/get").empty());
    EXPECT_EQ(view->vtAutomatic->topLevelItemCount(), 1);
    EXPECT_EQ(view->vtAutomatic->topLevelItem(0)->childCount(), 1);
    TQVCustomForm::Free(view);
}

// Catches an engine the user never saw in the view submitted by a scheduled run, and a run
// whose every request failed reported as success.
TEST_F(SubmissionRunTest, UnattendedRunSkipsNewEnginesAndRaisesWhenAllFail)
{
    TQVProject scheduled;
    scheduled.SetURL("http://www.mysite.test/");
    // The list as the user left it: engines 103 and 105 were known and selected.
    for (int id : {103, 105}) {
        TEngineSubmissionItem *item = scheduled.GetEngineSubmissionItems()->Add();
        item->SetID(id);
        item->SetSelected(true);
    }
    qv::SetUnattended(true);
    auto *view = TQVCustomForm::Create<TfrmSubmission>();
    view->InitProject(&scheduled);
    EXPECT_THROW(view->acSubmitExecute(), std::runtime_error);
    qv::SetUnattended(false);
    TEngineSubmissionItems &items = *scheduled.GetEngineSubmissionItems();
    EXPECT_EQ(items.FindItem(103)->GetStatus(), tsFailed);
    EXPECT_EQ(items.FindItem(105)->GetStatus(), tsFailed);
    EXPECT_EQ(items.FindItem(101)->GetStatus(), tsPending) << "new in the table: not submitted unattended";
    EXPECT_TRUE(server.http.requestsTo("/get").empty());
    TQVCustomForm::Free(view);
}
