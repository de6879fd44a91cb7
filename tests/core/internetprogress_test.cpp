// The transfer window's entry points: files from and to an FTP server, pages into files.

#include "FakeFtpServer.h"
#include "FakeHttpServer.h"
#include "TestFiles.h"

#include "model/qvClassesProject.h"
#include "browser/qvInternetProgress.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using qv::test::FakeFtpServer;
using qv::test::ReadBytes;
using qv::test::WriteBytes;
using qv::test::FakeHttpServer;

// The download and upload calls under test don't return until the transfer ends, so this is called
// from timer callbacks that run while they pump events. Invisible dialogs are skipped, and null
// means no transfer window is on screen at that moment.
TfrmInternetDlg *ShownTransferWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dlg = qobject_cast<TfrmInternetDlg *>(w); dlg && dlg->isVisible())
            return dlg;
    return nullptr;
}

// Presses Cancel as soon as a transfer window shows.
struct CancelPresser {
    QTimer timer;
    // Create this before the blocking call: the click can come only from a timer tick inside that
    // call's event loop. Ticks repeat every 20 ms and do nothing until the window is visible.
    CancelPresser()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (TfrmInternetDlg *w = ShownTransferWindow())
                w->btnCancel->click();
        });
        timer.start(20);
    }
};

// Samples whether the owner was disabled while a call pumped events.
struct OwnerWatch {
    QWidget owner;
    bool sawDisabled = false;
    QTimer timer;
    OwnerWatch()
    {
        // The flag is sticky, so one disabled sample is enough even though the owner is enabled
        // again before the call returns. The lambda holds this, so the object must stay where it
        // was built.
        QObject::connect(&timer, &QTimer::timeout, [this] { sawDisabled |= !owner.isEnabled(); });
        timer.start(0);  // at every pass of the event loop
    }
};

// Bytes a code page conversion or a rewrite of the document would change.
// Long enough to arrive in several pieces, between which the event loop runs.
constexpr char kPageHead[] = "<html><body>caf\xc3\xa9 \xff\xfe\r\n\r\nend</body></html>\0tail";
// The explicit length keeps the null byte before "tail", where a plain char pointer would end the
// text; the minus one drops just the literal's own terminator.
const QByteArray kPage = QByteArray(kPageHead, sizeof kPageHead - 1) + QByteArray(200000, '.');

// Gives each test its own HTTP server and temporary folder. "/page" answers at once with fixed
// bytes, while "/slow" trickles data so that a test can interrupt it.
class DownloadUrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One request per connection: the server closes it after the answer instead of holding it
        // open for another request.
        server.server().set_keep_alive_max_count(1);
        server.server().Get("/page", [](const httplib::Request &, httplib::Response &res) {
            // The size is passed along because the page holds a null byte.
            res.set_content(std::string(kPage.constData(), kPage.size()), "text/html");
        });
        server.server().Get("/slow", [](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink &sink) {
                // One 1024-byte chunk per 100 ms: offsets 0 to 29696 send data, and at 30720 the
                // provider returns false. The body thus takes about 3 seconds, far longer than the
                // 20 ms cancel tick or the 300 ms timeout.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const std::string chunk(1024, 'x');
                return offset < 30 * 1024 && sink.write(chunk.data(), chunk.size());
            });
        });
        server.Start();
    }
    // The timings are shared by the whole process, so a timeout shortened by one test has to be
    // reset before the next one runs.
    void TearDown() override { InternetTransferTimings() = TInternetTransferTimings(); }
    QString Local(const QString &name) const { return dir.filePath(name); }
    FakeHttpServer server;
    QTemporaryDir dir;
};

// Catches rewritten bytes, a window shown in hidden mode, and an owner left enabled.
TEST_F(DownloadUrl, WritesTheReceivedBytesUnchangedInBothModes)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        OwnerWatch watch;
        bool windowSeen = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] { windowSeen |= ShownTransferWindow() != nullptr; });
        look.start(5);
        // Rewritten in both passes, so the hidden pass can't succeed on the file the shown pass
        // left behind.
        ASSERT_TRUE(WriteBytes(Local("page.html"), "old content"));
        // A value the call would not produce, which proves that the shown mode really clears the
        // text.
        QString error = "unset";
        ASSERT_TRUE(DownloadURL(&watch.owner, server.url("/page"), Local("page.html"), error, hidden))
            << error.toStdString();
        EXPECT_EQ(ReadBytes(Local("page.html")), kPage);
        EXPECT_EQ(error, hidden ? "OK" : "") << "hidden: the server's status text";
        EXPECT_TRUE(watch.sawDisabled);
        EXPECT_TRUE(watch.owner.isEnabled());
        // Sampled every 5 ms during the call: the window must have appeared in shown mode and must
        // not have appeared in hidden mode.
        EXPECT_EQ(windowSeen, !hidden);
    }
}

// All failures aim at the same file, so the single content check at the end covers a missing page,
// a bad protocol, a cancel and a timeout together.
TEST_F(DownloadUrl, FailureCancelAndTimeoutKeepTheOldFile)
{
    ASSERT_TRUE(WriteBytes(Local("keep.html"), "old content"));
    QString error;
    // Longer than the 3 seconds "/slow" needs, so the cancel case below can't end as a timeout.
    InternetTransferTimings().DownloadTimeoutMs = 5000;
    EXPECT_FALSE(DownloadURL(nullptr, server.url("/missing"), Local("keep.html"), error, false));
    EXPECT_TRUE(error.startsWith("Error: ")) << error.toStdString();
    EXPECT_FALSE(DownloadURL(nullptr, server.url("/missing"), Local("keep.html"), error, true));
    // Hidden mode hands back the bare status text, without the "Error: " prefix of shown mode.
    EXPECT_EQ(error, "Not Found");
    EXPECT_FALSE(DownloadURL(nullptr, "mailto:someone@example.com", Local("keep.html"), error, false));
    EXPECT_EQ(error, "Error: Invalid Protocol");

    {
        // The block ends the presser's life before the timeout case; still ticking, it would
        // cancel that transfer too and leave an empty error instead of "Timeout".
        CancelPresser cancel;
        error = "unset";
        EXPECT_FALSE(DownloadURL(nullptr, server.url("/slow"), Local("keep.html"), error, false));
        EXPECT_EQ(error, "") << "Cancel shows no message";
    }

    // Chunks keep arriving every 100 ms, so the limit has to cover the whole transfer; one that
    // restarted with new data would not expire.
    InternetTransferTimings().DownloadTimeoutMs = 300;
    EXPECT_FALSE(DownloadURL(nullptr, server.url("/slow"), Local("keep.html"), error, false));
    EXPECT_EQ(error, "Timeout");
    EXPECT_EQ(ReadBytes(Local("keep.html")), "old content");
}

// One FTP server serves the whole suite, so files left in its root outlive a test; the tests
// therefore use different remote names.
class FtpTransferWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new FakeFtpServer;
        server->Start();
    }
    static void TearDownTestSuite() { delete server; }
    // An empty password stands for the server's correct one; pass another text to provoke a
    // refused login.
    static TFTPConnection Server(const QString &password = {})
    {
        return {ftpstFTP, "127.0.0.1", QString::number(server->port()), server->user(),
                password.isEmpty() ? server->password() : password, true};
    }
    QString Local(const QString &name) const { return dir.filePath(name); }
    static FakeFtpServer *server;
    QTemporaryDir dir;
};
FakeFtpServer *FtpTransferWindow::server = nullptr;

TEST_F(FtpTransferWindow, UploadShownThenDownloadHidden)
{
    const QByteArray data(200000, '\x7f');
    ASSERT_TRUE(WriteBytes(Local("up.bin"), data));
    OwnerWatch watch;
    QString error;
    ASSERT_TRUE(FTPUploadFile(&watch.owner, Server(), "up.bin", Local("up.bin"), error, false)) << error.toStdString();
    EXPECT_TRUE(error.startsWith("226")) << "the server's last answer: " << error.toStdString();
    EXPECT_TRUE(watch.sawDisabled);
    EXPECT_TRUE(watch.owner.isEnabled());
    // Compares the server's own copy, so the upload is proven without relying on the download
    // below.
    EXPECT_EQ(ReadBytes(server->root() + "/up.bin"), data);
    EXPECT_EQ(FTPClient(), nullptr) << "the client lives for one call";

    TQVProject project;  // the tools pass the project's publishing settings
    project.SetLocationType(tlFTP);
    project.SetHostName("127.0.0.1");
    project.SetHostPort(server->port());
    project.SetFTPUserName(server->user());
    project.SetPassword(server->password());
    // Fetches the file just uploaded, this time through the overload that takes its connection
    // from a project.
    ASSERT_TRUE(FTPDownloadFile(&watch.owner, project, "up.bin", Local("down.bin"), error, true)) << error.toStdString();
    EXPECT_EQ(ReadBytes(Local("down.bin")), data);
}

TEST_F(FtpTransferWindow, RefusedLoginAndCancelGiveFalse)
{
    QString error;
    EXPECT_FALSE(FTPDownloadFile(nullptr, Server("wrong"), "x", Local("x"), error, false));
    EXPECT_TRUE(error.startsWith("530")) << error.toStdString();

    // 8 MiB, placed directly in the server's root, keeps the download busy long enough for a
    // cancel tick to land.
    ASSERT_TRUE(WriteBytes(server->root() + "/big.bin", QByteArray(8 << 20, 'b')));
    CancelPresser cancel;
    EXPECT_FALSE(FTPDownloadFile(nullptr, Server(), "big.bin", Local("big.bin"), error, false));
    // A cancelled download must not leave a partial file under the target name.
    EXPECT_FALSE(QFile::exists(Local("big.bin")));
}

} // namespace

namespace {

// Catches a question whose buttons map to the wrong answers.
TEST(HostKeyQuestion, EachButtonGivesItsAnswer)
{
    const THostKeyQuestion question{"sftp.example", 2222, "ssh-ed25519", "SHA256:abc"};
    const std::pair<QString, THostKeyAnswer> cases[] = {
        {"Only this time", THostKeyAnswer::AcceptOnce},
        {"&Yes", THostKeyAnswer::AcceptAndRemember},
        {"Cancel", THostKeyAnswer::Refuse},
    };
    for (const auto &[button, expected] : cases) {
        SCOPED_TRACE(button.toStdString());
        QTimer press;
        // The binding is captured through an initializer because a structured binding can't be
        // captured directly before C++20.
        QObject::connect(&press, &QTimer::timeout, [&, &button = button] {
            // The question blocks in its own event loop, so the answer has to come from this
            // timer; ticks before the box is active are ignored.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            EXPECT_TRUE(box->text().contains("SHA256:abc"));
            // Texts are compared exactly, including the "&" that marks the shortcut letter.
            for (QAbstractButton *b : box->buttons())
                if (b->text() == button)
                    b->click();
        });
        press.start(20);
        EXPECT_EQ(AskHostKeyQuestion(question), expected);
    }
}

} // namespace
