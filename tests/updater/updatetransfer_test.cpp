// The update service's probe and download against a server on loopback.

#include "FakeHttpServer.h"
#include "HeldClosedPort.h"
#include "QStringPrinter.h"
#include "skUpdateTransfer.h"

#include "app/qvOptions.h"
#include "web/ThisAndThatHttp.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const std::string kBody(100000, 'x');

class UpdateTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &server = http.server();
        server.Get("/file", [](const httplib::Request &, httplib::Response &response) {
            response.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
            response.set_content(kBody, "application/zip");
        });
        // No length announced: the size shows only while the body arrives.
        server.Get("/chunked", [](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider("application/zip", [](size_t offset, httplib::DataSink &sink) {
                if (offset >= kBody.size())
                    sink.done();
                else
                    sink.write(kBody.data() + offset, 10000);
                return true;
            });
        });
        http.Start();
    }

    qv::test::FakeHttpServer http;
    QTemporaryDir dir;
};

} // namespace

// Catches a download that keeps a refused status's body, runs past the announced size (with or
// without a length header), or reports progress in other blocks than 16 KiB.
TEST_F(UpdateTransfer, DownloadKeepsOnlyWhatWasAnnounced)
{
    const QString file = dir.filePath("p.zip");
    QString statusText;
    int status = 0;
    qint64 calls = 0, largestStep = 0, last = 0;
    const auto progress = [&](qint64 written, qint64) {
        ++calls;
        largestStep = std::max(largestStep, written - last);
        last = written;
        return true;
    };
    ASSERT_TRUE(sk::DownloadFile(http.url("/file"), file, qint64(kBody.size()), progress, statusText, status)) << statusText.toStdString();
    EXPECT_EQ(QFile(file).size(), qint64(kBody.size()));
    EXPECT_GE(calls, 7);
    EXPECT_LE(largestStep, 16384);

    for (const char *path : {"/file", "/chunked"}) {
        EXPECT_FALSE(sk::DownloadFile(http.url(path), file, qint64(kBody.size()) - 1, {}, statusText, status)) << path;
        EXPECT_TRUE(statusText.contains("larger")) << path << ": " << statusText.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << path;
    }
    EXPECT_FALSE(sk::DownloadFile(http.url("/missing"), file, 1000, {}, statusText, status));
    EXPECT_EQ(status, 404);
    EXPECT_EQ(statusText, "404 Not Found");
    EXPECT_FALSE(QFile::exists(file));
    // A cancelled download leaves nothing either.
    EXPECT_FALSE(sk::DownloadFile(http.url("/file"), file, qint64(kBody.size()), [](qint64, qint64) { return false; }, statusText, status));
    EXPECT_FALSE(QFile::exists(file));
}

// Catches a probe that fails on a refused status (the download reports it), or loses the size
// and date the server sent.
TEST_F(UpdateTransfer, ProbeReportsStatusSizeAndDate)
{
    sk::TProbe probe;
    QString error;
    ASSERT_TRUE(sk::ProbeFile(http.url("/file"), probe, error));
    EXPECT_EQ(probe.Status, 200);
    EXPECT_EQ(probe.Size, qint64(kBody.size()));
    EXPECT_EQ(probe.Date.toUTC(), QDateTime(QDate(2015, 10, 21), QTime(7, 28), Qt::UTC));
    ASSERT_TRUE(sk::ProbeFile(http.url("/missing"), probe, error));
    EXPECT_EQ(probe.Status, 404);
    const qv::test::HeldClosedPort closed;
    EXPECT_FALSE(sk::ProbeFile(QStringLiteral("http://127.0.0.1:%1/file").arg(closed.port), probe, error));
    EXPECT_TRUE(error.endsWith("(Code 12029)")) << error.toStdString();
}

// Catches a download that a server trickling 2 bytes a second keeps going for days: the
// low-speed limit is met, the time limit (g_Timeout and the largest size at 32 KiB a second,
// 2 + 1 s here) is not. Nothing of the part read stays.
TEST_F(UpdateTransfer, TrickledDownloadEndsAtItsTimeLimit)
{
    http.ServeTrickle("/trickle", 500);
    g_Timeout = 2;
    const QString file = dir.filePath("qv11.info");
    QString statusText;
    int status = 0;
    EXPECT_FALSE(sk::DownloadFile(http.url("/trickle"), file, 1000, {}, statusText, status));
    EXPECT_EQ(statusText, InternetErrorText(ieTimeout));
    EXPECT_FALSE(QFile::exists(file));
    ResetProgramSettings();
}
