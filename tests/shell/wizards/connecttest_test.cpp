// The connection test wizard against local servers: success, a failure whose log is mailed,
// a test through a proxy with credentials, and the proxy read from the system.

#include "app/qvOptions.h"
#include "FakeHttpServer.h"
#include "FakeMailProgram.h"
#include "HeldClosedPort.h"
#include "web/qvWebSettings.h"
#include "wizards/qvConnectTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::FakeHttpServer;
using qv::test::FakeMailProgram;

namespace {

class ConnectTestWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramSettings();
        site.server().Get("/test", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(answer, "text/plain");
        });
        site.Start();
        g_ConnectionTestURL = site.url("/test");
    }
    void TearDown() override { ResetProgramSettings(); }

    // Runs the test from the first page and returns the log lines.
    QStringList RunTest(TfrmConnectTest &wizard)
    {
        wizard.btnNext->click();
        EXPECT_EQ(wizard.pcWizard->currentIndex(), TfrmConnectTest::pgResult);
        EXPECT_EQ(wizard.btnNext->text(), "&Finish");
        return wizard.memLog->toPlainText().split('\n');
    }

    FakeHttpServer site;
    std::string answer = "success\n"; // as the default test address answers
};

bool HasLine(const QStringList &log, const QString &pattern)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return std::any_of(log.cbegin(), log.cend(), [&](const QString &line) { return re.match(line).hasMatch(); });
}

const QString kTime = QStringLiteral(R"(\(\d\d:\d\d:\d\d\.\d\d\d\))");

} // namespace

// Catches a working connection reported as a problem, or a mail sent after success.
TEST_F(ConnectTestWizard, AnswerOKSucceedsAndFinishClosesWithoutMail)
{
    FakeMailProgram mail(0);
    TfrmConnectTest wizard;
    EXPECT_EQ(wizard.windowTitle(), "Connection Test Wizard");
    EXPECT_FALSE(wizard.ckbUseProxy->isChecked());
    EXPECT_EQ(RunTest(wizard), QStringList({"The wizard has found no connection problems"}));
    EXPECT_TRUE(wizard.Success());
    EXPECT_TRUE(wizard.lblReview->isHidden());
    EXPECT_TRUE(wizard.lblSend->isHidden());
    wizard.btnNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_FALSE(mail.Called());
}

// Catches a failure reported as success, a log without its header or client steps, and a
// log that does not reach the mail program.
TEST_F(ConnectTestWizard, OtherAnswerFailsAndFinishMailsTheLog)
{
    answer = "Service moved";
    FakeMailProgram mail(0);
    TfrmConnectTest wizard;
    const QStringList log = RunTest(wizard);
    EXPECT_FALSE(wizard.Success());
    EXPECT_FALSE(wizard.lblReview->isHidden());
    EXPECT_FALSE(wizard.lblSend->isHidden());
    ASSERT_GE(log.size(), 8);
    EXPECT_TRUE(log[0].startsWith("Log Started - ")) << log[0].toStdString();
    EXPECT_EQ(log.mid(1, 7), QStringList({"", "Use HTTP Proxy = False", "HTTP Proxy Server = ", "HTTP Proxy Port = ",
                                          "HTTP Proxy UserName = ", "HTTP Proxy Password = ", ""}));
    const QString joined = log.join('\n');
    EXPECT_TRUE(HasLine(log, "HttpCli1BeforeHeaderSend " + kTime + ":  GET")) << joined.toStdString();
    EXPECT_TRUE(HasLine(log, "HttpCli1Command " + kTime + ":  GET /test HTTP/1.0")) << joined.toStdString();
    EXPECT_TRUE(HasLine(log, "HttpCli1DocBegin " + kTime + R"(: HTTP/1\.[01] 200 OK )")) << joined.toStdString();
    EXPECT_TRUE(HasLine(log, "HttpCli1DocData " + kTime + R"(: HTTP/1\.[01] 200 OK )")) << joined.toStdString();
    EXPECT_TRUE(HasLine(log, "HttpCli1RequestDone " + kTime + R"(: HTTP/1\.[01] 200 OK ErrorCode=0)"))
        << joined.toStdString();

    wizard.btnNext->click();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(mail.Option("--subject"), "Connection Testing Results [Quorvane 11]");
    EXPECT_EQ(mail.Option("--body"), joined);
    EXPECT_FALSE(mail.Arguments().contains("--attach"));
    EXPECT_EQ(mail.Arguments().value(mail.Arguments().size() - 1), g_SupportEmail);
}

// Catches a refused connection that leaves the wizard or is not logged with its error code.
TEST_F(ConnectTestWizard, RefusedConnectionIsLoggedAndOfferedForMail)
{
    const qv::test::HeldClosedPort closed;
    g_ConnectionTestURL = QStringLiteral("http://127.0.0.1:%1/test").arg(closed.port);
    FakeMailProgram noMailProgram(3);
    TfrmConnectTest wizard;
    const QStringList log = RunTest(wizard);
    EXPECT_FALSE(wizard.Success());
    EXPECT_TRUE(HasLine(log, "HttpCli1RequestDone " + kTime + ":  ErrorCode=7")) << log.join('\n').toStdString();
    wizard.btnNext->click(); // no mail program: the wizard stays
    EXPECT_NE(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(wizard.pcWizard->currentIndex(), TfrmConnectTest::pgResult);
}

// Catches the proxy left out, its credentials not sent, the password or user name logged in
// the clear, and the wizard writing the proxy fields back into the settings.
TEST_F(ConnectTestWizard, ProxyGetsTheAbsoluteRequestWithCredentials)
{
    FakeHttpServer proxy;
    std::string target, authorization;
    proxy.server().Get(".*", [&](const httplib::Request &req, httplib::Response &res) {
        target = req.target;
        authorization = req.get_header_value("Proxy-Authorization");
        res.set_content("proxy says no", "text/plain");
    });
    proxy.Start();
    g_ConnectionTestURL = "http://site.test/test";
    g_HTTPProxyType = 1;
    g_HTTPProxy = "127.0.0.1";
    g_HTTPProxyPort = QString::number(proxy.port());
    g_HTTPProxyUserName = "abc";
    g_HTTPProxyPassword = "secret";

    TfrmConnectTest wizard;
    EXPECT_TRUE(wizard.ckbUseProxy->isChecked());
    EXPECT_TRUE(wizard.edProxy->isEnabled());
    EXPECT_EQ(wizard.edProxyUsername->text(), "abc");
    const QStringList log = RunTest(wizard);
    EXPECT_EQ(target, "http://site.test/test");
    EXPECT_EQ(authorization, "Basic " + QByteArray("abc:secret").toBase64().toStdString());
    EXPECT_EQ(log.mid(2, 5), QStringList({"Use HTTP Proxy = True", "HTTP Proxy Server = 127.0.0.1",
                                          "HTTP Proxy Port = " + g_HTTPProxyPort, "HTTP Proxy UserName = ***",
                                          "HTTP Proxy Password = ******"}));
    EXPECT_FALSE(log.join('\n').contains("secret"));

    wizard.ckbUseProxy->setChecked(false);
    EXPECT_FALSE(wizard.edProxy->isEnabled());
    wizard.edProxy->setText("elsewhere.test");
    EXPECT_EQ(g_HTTPProxyType, 1);
    EXPECT_EQ(g_HTTPProxy, "127.0.0.1");
}

// Catches the whole "host:port" put into the server field, credentials of the system proxy
// lost, and old field values kept when the system sets no proxy.
TEST_F(ConnectTestWizard, SystemSettingsReadTheSystemProxy)
{
    const struct {
        const char *environment;
        bool use;
        const char *server, *port, *user, *password;
    } cases[] = {
        {"http://abc:p%40ss@proxy.test:3128/", true, "proxy.test", "3128", "abc", "p@ss"},
        {"proxy.test:8080", true, "proxy.test", "8080", "", ""},
        {"", false, "", "", "", ""},
    };
    const QByteArray saved = qgetenv("http_proxy"), savedUpper = qgetenv("HTTP_PROXY");
    qunsetenv("HTTP_PROXY");
    for (const auto &c : cases) {
        qputenv("http_proxy", c.environment);
        TfrmConnectTest wizard;
        wizard.ckbUseProxy->setChecked(true);
        wizard.edProxy->setText("old.test");
        wizard.edProxyUsername->setText("old");
        wizard.btnWinEinlesen->click();
        EXPECT_EQ(wizard.ckbUseProxy->isChecked(), c.use) << c.environment;
        EXPECT_EQ(wizard.edProxy->text(), c.server) << c.environment;
        EXPECT_EQ(wizard.edProxyPort->text(), c.port) << c.environment;
        EXPECT_EQ(wizard.edProxyUsername->text(), c.user) << c.environment;
        EXPECT_EQ(wizard.edProxyPassword->text(), c.password) << c.environment;
    }
    qputenv("http_proxy", saved);
    qputenv("HTTP_PROXY", savedUpper);
}

// Catches a failed test that did not say which address it asked: the default address never
// resolved and the log gave no clue.
TEST_F(ConnectTestWizard, FailedTestNamesTheAddressItAsked)
{
    answer = "<html>Log in to the hotel network</html>";
    TfrmConnectTest wizard;
    const QString log = RunTest(wizard).join('\n');
    EXPECT_FALSE(wizard.Success());
    EXPECT_TRUE(log.contains(g_ConnectionTestURL)) << log.toStdString();
    EXPECT_TRUE(log.contains("Answer: <html>Log in to the hotel network</html>")) << log.toStdString();
}
