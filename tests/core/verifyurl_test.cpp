// Checks of entered addresses against a local web server: canonical forms, redirects, the
// confirmation of a failing address and local files.

#include "FakeHttpServer.h"
#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "web/qvUtilsText.h"
#include "web/qvVerifyURL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Each test gets a fresh fixture, so the questions start empty and the answer is No until a test
// sets answerYes. Any address without a route here, such as "/missing", is answered with 404.
class VerifyURLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server().Get("/ok", [](const httplib::Request &, httplib::Response &res) { res.set_content("ok", "text/plain"); });
        server.server().Get("/old", [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/ok", 301); });
        server.Start();
        // Every text is recorded before its kind is looked at, so a question of another kind also
        // breaks the isEmpty checks, though it is answered false.
        SetInteraction({[this](TAskKind kind, const QString &, const QString &text) {
                            questions << text;
                            return kind == TAskKind::Confirmation && answerYes;
                        },
                        {}});
    }
    // The handler captures this fixture, so it must be replaced before the fixture is destroyed.
    void TearDown() override { SetInteraction({}); }
    test::FakeHttpServer server;
    QStringList questions;
    bool answerYes = false;
};

} // namespace

TEST_F(VerifyURLTest, BareHostWithoutCheckNeedsNoNetwork)
{
    QString url = "www.example.test";
    EXPECT_TRUE(VerifyURL(url, false));
    EXPECT_EQ(url, "http://www.example.test/");
    EXPECT_TRUE(questions.isEmpty());
}

// Catches a failing address used without asking, or changed although the user said No.
TEST_F(VerifyURLTest, FailingAddressNeedsConfirmation)
{
    QString url = server.url("/missing");
    const QString given = url;
    EXPECT_FALSE(VerifyURL(url, true));
    EXPECT_EQ(url, given);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("The application cannot validate the entered URL \"" + given + "\".")) << questions[0].toStdString();
    // The same address is tried again with only the answer changed, so the result turns on the
    // user's Yes.
    answerYes = true;
    EXPECT_TRUE(VerifyURL(url, true));

    // A long address is asked about cut, as the views show it; its answer keeps it whole.
    QString longURL = server.url("/missing/") + QString(40000, u'm');
    const QString longGiven = longURL;
    // The two calls above each left a question; without clearing, the count and questions[0] would
    // be about the short address.
    questions.clear();
    EXPECT_TRUE(VerifyURL(longURL, true));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(CutForDisplay(longGiven))) << questions[0].left(80).toStdString();
    // The limit leaves room for the sentence around the cut address, yet 40000 uncut characters
    // would exceed it.
    EXPECT_LT(questions[0].size(), 2 * kShownTextChars);
    // Compared inside EXPECT_TRUE so that a failure prints the length, not both long addresses.
    EXPECT_TRUE(longURL == longGiven) << longURL.size() << " characters";
}

TEST_F(VerifyURLTest, PermanentRedirectReplacesTheAddress)
{
    QString url = server.url("/old");
    EXPECT_TRUE(VerifyURL(url, true));
    EXPECT_EQ(url, server.url("/ok"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(VerifyURLTest, OrFileNeverAsksAndFindsLocalFiles)
{
    QTemporaryDir dir;
    QFile page(dir.filePath("index.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // A plain path goes in and is rewritten in place as a file URL.
    QString url = dir.filePath("index.html");
    EXPECT_TRUE(VerifyURLOrFile(nullptr, url));
    EXPECT_TRUE(url.startsWith("file://")) << url.toStdString();
    QString broken = server.url("/missing");
    EXPECT_FALSE(VerifyURLOrFile(nullptr, broken));
    EXPECT_TRUE(questions.isEmpty());
}
